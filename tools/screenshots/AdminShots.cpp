/*
 * Fills a fresh program's database with sample code tables and one operator, then opens each admin
 * window and saves PNG shots of it into the output folder. Controls are found by object name,
 * filled in or clicked, and then grabbed. duringModal handles windows that open modally: a
 * zero-delay single-shot timer fires inside the modal window's own event loop, so its callback can
 * fill in, grab and close the window before the triggering call returns. Results are combined with
 * `grab(...) && ok`, so a failed shot does not stop the rest.
 */
#include "tools/screenshots/AdminShots.h"

#include "tools/screenshots/Shots.h"

#include "platform/database/Connection.h"
#include "quillmark/admin/frmDataBaseBackup.h"
#include "quillmark/admin/frmDataDelete.h"
#include "quillmark/admin/frmDataRenew.h"
#include "quillmark/admin/frmLoginSet.h"
#include "quillmark/admin/frmfpdmsz.h"
#include "quillmark/admin/frmfpyjjg.h"
#include "quillmark/admin/frmfpzlsz.h"
#include "quillmark/common/Passwords.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/WindowsFonts.h"
#include "quillmark/common/mDateBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace screenshots {
namespace {

void execute(const QString& sql, const QVariantList& values = {})
{
    // Goes straight to the shared connection; it is called only after program.ready() has
    // succeeded.
    quillmark::SharedConnection->execute(sql, values);
}

void addSamples()
{
    // Each code table gets more than one row, so the lists in the shots are not empty; FPZL gets
    // three types and FPDM three codes.
    execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES ('普通发票', '01'), ('定额发票', '02'), ('机打发票', '03')"));
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('144001900111'), ('144001900112'), ('244001900113')"));
    for (const char* result : {"10正常填开", "21填用作废", "22空白发票作废", "30未按规定开具发票", "31红字发票", "90其他"})
        execute(QStringLiteral("INSERT INTO YJJG (YJJG) VALUES (?)"), {QString::fromUtf8(result)});
    // 张三 may run the database tools only; his (empty) password is stored in the legacy form.
    const QString no = QStringLiteral("否");
    // User is quoted because USER is a reserved word in SQL.
    execute(QStringLiteral("INSERT INTO \"User\" (UserName, Password, CanInvoice, CanManage, CanInvoiceManage, "
                           "CanReport, CanOwnerInfo, CanDataManage, CanHalt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("张三"), quillmark::EncodePassword(QString()), no, no, no, no, no, QStringLiteral("是"), no});
}

template <class T>
T* child(QWidget* window, const char* name)
{
    // findChild returns null when no child has that object name.
    return window->findChild<T*>(QString::fromLatin1(name));
}

QLineEdit* box(QWidget* window, const char* name) { return child<QLineEdit>(window, name); }
void click(QWidget* window, const char* name) { child<QAbstractButton>(window, name)->click(); }

// Runs trigger; when it opens a modal window, act runs on that window (and must close it).
void duringModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& act)
{
    // The timer is started with a zero delay just before trigger, so it first fires once an event
    // loop spins; for a modal window, that is the window's own loop.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // If no modal window is active when the timer fires, act is never called.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->activateWindow();
            waitUntilShown(*modal, true);
            QCoreApplication::processEvents();
            act(modal);
        }
    });
    timer.start(0);
    trigger();
    // Stopping the timer drops a timeout that never fired, for example when trigger opened no
    // modal window.
    timer.stop();
}

bool grabCodeTables(const QDir& out)
{
    auto* types = openShown<quillmark::frmfpzlsz>();
    // The second type row is ticked so the shot shows a checked item; addSamples inserted three
    // types, so row 1 exists.
    child<QTreeWidget>(types, "lvwTable")->topLevelItem(1)->setCheckState(0, Qt::Checked);
    bool ok = grab(*types, out, QStringLiteral("admin-invoice-types.png"));
    ok = grab(*openShown<quillmark::frmfpdmsz>(), out, QStringLiteral("admin-invoice-codes.png")) && ok;
    ok = grab(*openShown<quillmark::frmfpyjjg>(), out, QStringLiteral("admin-verification-results.png")) && ok;
    // All windows opened for this group are closed before the next group opens its own.
    destroyOpenWindows();
    return ok;
}

bool grabOperators(const QDir& out)
{
    auto* list = openShown<quillmark::frmLoginSet>();
    bool ok = grab(*list, out, QStringLiteral("admin-operators.png"));
    duringModal([&] { click(list, "cmdAddUser"); },
                [&](QWidget* add) {
                    box(add, "TxtUserName")->setText(QStringLiteral("李四"));
                    for (const char* password : {"TxtPassWord", "TxtConfirmPassWord"})
                        box(add, password)->setText(QStringLiteral("123456"));
                    ok = grab(*add, out, QStringLiteral("admin-add-operator.png")) && ok;
                    // Tab 1 holds the rights check boxes shown in admin-add-operator-rights.png.
                    child<QTabWidget>(add, "TabStrip1")->setCurrentIndex(1);
                    child<QCheckBox>(add, "ChkCanInvoice")->setChecked(true);
                    ok = grab(*add, out, QStringLiteral("admin-add-operator-rights.png")) && ok;
                    // Closing the dialog ends its modal loop, so the click in trigger returns and
                    // duringModal can finish.
                    add->close();
                });
    auto* users = child<QTreeWidget>(list, "lstUserView");
    // Emitting itemClicked selects the second user row, so the modify and password buttons act on
    // that user.
    emit users->itemClicked(users->topLevelItem(1), 0);
    duringModal([&] { click(list, "cmdModUser"); },
                [&](QWidget* properties) {
                    ok = grab(*properties, out, QStringLiteral("admin-operator-rights.png")) && ok;
                    properties->close();
                });
    duringModal([&] { click(list, "CmdSetPassword"); },
                [&](QWidget* password) {
                    for (const char* name : {"TxtOldPassWord", "TxtNewPassWord", "TxtConfirmNewPassWord"})
                        box(password, name)->setText(QStringLiteral("123456"));
                    ok = grab(*password, out, QStringLiteral("admin-password.png")) && ok;
                    password->close();
                });
    destroyOpenWindows();
    return ok;
}

bool grabDatabaseTools(const QDir& out)
{
    auto* backup = openShown<quillmark::frmDataBaseBackup>();
    // The paths are only typed into the boxes for the shot; no backup or restore is started.
    box(backup, "TxtDir")->setText(QStringLiteral("/home/operator/资料备份"));
    bool ok = grab(*backup, out, QStringLiteral("admin-backup.png"));
    auto* restore = openShown<quillmark::frmDataRenew>();
    box(restore, "TxtDir")->setText(QStringLiteral("/home/operator/资料备份/InvoiceBackup20260305.BF"));
    ok = grab(*restore, out, QStringLiteral("admin-restore.png")) && ok;
    // The grab runs before ok is tested, so the cleanup shot is taken even if an earlier shot
    // failed.
    return grab(*openShown<quillmark::frmDataDelete>(), out, QStringLiteral("admin-cleanup.png")) && ok;
}

} // namespace

bool takeAdminShots(const QDir& out)
{
    FreshProgram program;
    if (!program.ready(QStringLiteral("admin-*.png")))
        return false;
    // Fonts are set before any window opens, so every admin window is shown in 宋体 at 9 points.
    quillmark::installWindowsFontSubstitutes();
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    addSamples();
    bool ok = grabCodeTables(out);
    ok = grabOperators(out) && ok;
    ok = grabDatabaseTools(out) && ok;
    return ok;
}

} // namespace screenshots
