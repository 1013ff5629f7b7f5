// Not a test: takes docs/screenshots/admin-*.png from the real windows with sample data. Run with
//   QM_SCREENSHOT_DIR=docs/screenshots build/test/bin/test_quillmark_admin
//     --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_TakeScreenshots*'
#include "tests/quillmark/admin/AdminTestSupport.h"

#include "quillmark/admin/frmDataBaseBackup.h"
#include "quillmark/admin/frmDataDelete.h"
#include "quillmark/admin/frmDataRenew.h"
#include "quillmark/admin/frmLoginSet.h"
#include "quillmark/admin/frmfpdmsz.h"
#include "quillmark/admin/frmfpyjjg.h"
#include "quillmark/admin/frmfpzlsz.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/WindowsFonts.h"

#include <QCheckBox>
#include <QDir>
#include <QTabWidget>

namespace {

using admin_testing::box;
using admin_testing::child;
using admin_testing::duringModal;

class Screenshots : public admin_testing::AdminFixture
{
protected:
    void save(QWidget* window, const QString& name)
    {
        QApplication::processEvents();
        // processEvents lets pending layout and paint events run first, so the grab shows the
        // text, ticks and tabs just set; EXPECT rather than ASSERT lets the remaining screenshots
        // still be taken after one fails to save.
        EXPECT_TRUE(window->grab().save(QDir(qEnvironmentVariable("QM_SCREENSHOT_DIR")).filePath(name)));
    }
    // Opens window type W through openWindow, shows it and waits until it is exposed, so grab()
    // captures drawn content rather than a blank surface.
    template <class W>
    W* show()
    {
        W* window = quillmark::openWindow<W>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }
};

TEST_F(Screenshots, DISABLED_TakeScreenshots)
{
    // Without the variable, QDir of an empty path is the current folder and the images would land
    // wherever the test runs, so the run stops here.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QM_SCREENSHOT_DIR"));
    // Font substitutes and a 9-point SimSun application font make the shots look like the Windows
    // program.
    quillmark::installWindowsFontSubstitutes();
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    // Seeds sample rows so each list window has entries to show.
    execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES ('普通发票', '01'), ('定额发票', '02'), ('机打发票', '03')"));
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('144001900111'), ('144001900112'), ('244001900113')"));
    for (const char* result : {"10正常填开", "21填用作废", "22空白发票作废", "30未按规定开具发票", "31红字发票", "90其他"})
        execute(QStringLiteral("INSERT INTO YJJG (YJJG) VALUES (?)"), {QString::fromUtf8(result)});
    addLegacyUser(QStringLiteral("张三"), QString(), {QStringLiteral("否"), QStringLiteral("否"), QStringLiteral("是")});

    auto* types = show<quillmark::frmfpzlsz>();
    // Ticks the second invoice type so its screenshot shows a checked row.
    child<QTreeWidget>(types, "lvwTable")->topLevelItem(1)->setCheckState(0, Qt::Checked);
    save(types, QStringLiteral("admin-invoice-types.png"));
    save(show<quillmark::frmfpdmsz>(), QStringLiteral("admin-invoice-codes.png"));
    save(show<quillmark::frmfpyjjg>(), QStringLiteral("admin-verification-results.png"));
    // Clears the invoice windows before the operator windows open.
    shell_testing::destroyOpenWindows();

    auto* list = show<quillmark::frmLoginSet>();
    save(list, QStringLiteral("admin-operators.png"));
    // The click opens a modal dialog that the second lambda fills, grabs and closes.
    duringModal([&] { admin_testing::click(list, "cmdAddUser"); },
                [&](QWidget* add) {
                    box(add, "TxtUserName")->setText(QStringLiteral("李四"));
                    for (const char* password : {"TxtPassWord", "TxtConfirmPassWord"})
                        box(add, password)->setText(QStringLiteral("123456"));
                    save(add, QStringLiteral("admin-add-operator.png"));
                    // The second tab holds the rights checkboxes; ticking one shows a granted
                    // right in the shot.
                    child<QTabWidget>(add, "TabStrip1")->setCurrentIndex(1);
                    child<QCheckBox>(add, "ChkCanInvoice")->setChecked(true);
                    save(add, QStringLiteral("admin-add-operator-rights.png"));
                    add->close();
                });
    // Emitting itemClicked on the second row selects that operator the way a click would, so
    // Modify and Set Password below act on it.
    emit child<QTreeWidget>(list, "lstUserView")->itemClicked(child<QTreeWidget>(list, "lstUserView")->topLevelItem(1), 0);
    duringModal([&] { admin_testing::click(list, "cmdModUser"); },
                [&](QWidget* properties) {
                    save(properties, QStringLiteral("admin-operator-rights.png"));
                    properties->close();
                });
    duringModal([&] { admin_testing::click(list, "CmdSetPassword"); },
                [&](QWidget* password) {
                    // All three boxes get the same text so the dialog shows filled fields.
                    for (const char* name : {"TxtOldPassWord", "TxtNewPassWord", "TxtConfirmNewPassWord"})
                        box(password, name)->setText(QStringLiteral("123456"));
                    save(password, QStringLiteral("admin-password.png"));
                    password->close();
                });
    // Clears the operator windows before the backup windows open.
    shell_testing::destroyOpenWindows();

    auto* backup = show<quillmark::frmDataBaseBackup>();
    // The paths are sample text typed into the box for the picture; nothing is backed up or
    // restored.
    box(backup, "TxtDir")->setText(QStringLiteral("/home/operator/资料备份"));
    save(backup, QStringLiteral("admin-backup.png"));
    auto* restore = show<quillmark::frmDataRenew>();
    box(restore, "TxtDir")->setText(QStringLiteral("/home/operator/资料备份/InvoiceBackup20260305.BF"));
    save(restore, QStringLiteral("admin-restore.png"));
    save(show<quillmark::frmDataDelete>(), QStringLiteral("admin-cleanup.png"));
}

} // namespace
