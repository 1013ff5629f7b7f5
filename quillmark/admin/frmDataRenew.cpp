/*
 * Lets the operator pick a .BF backup file and restore it over the live database. 恢复 runs
 * restoreDatabase through reportRestore while a busy window is shown, then reopens the shared
 * database whatever the outcome, then reports. On success it offers to quit; otherwise focus
 * returns to the path box. The window title shows the last run's outcome until a new file is
 * chosen.
 */
#include "quillmark/admin/frmDataRenew.h"

#include "ui_frmDataRenew.h"

#include "platform/database/DatabaseCopy.h"
#include "platform/files/FileNames.h"
#include "platform/services/FileChoice.h"
#include "platform/services/MessageService.h"
#include "quillmark/admin/DatabaseRestore.h"
#include "quillmark/admin/MaintenanceRun.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/ProgramImages.h"

namespace quillmark {

frmDataRenew::frmDataRenew(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDataRenew>())
{
    loadProgramImages();
    ui->setupUi(this);
    m_caption = windowTitle();
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")).scaled(48, 48, Qt::KeepAspectRatio));
    connect(ui->CmdBrowser, &QPushButton::clicked, this, &frmDataRenew::onBrowse);
    connect(ui->CmdRenew, &QPushButton::clicked, this, &frmDataRenew::onRenew);
    connect(ui->CmdQuit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->TxtDir, &QLineEdit::textChanged, ui->CmdRenew, [this] { ui->CmdRenew->setEnabled(true); });
    ui->TxtDir->setFocus();
}

frmDataRenew::~frmDataRenew() = default;

void frmDataRenew::onBrowse()
{
    // Browsing re-enables 恢复 even when the path text ends up unchanged, because textChanged does
    // not fire in that case.
    ui->CmdRenew->setEnabled(true);
    // The dialog starts from the current text only when it names an existing file or folder.
    const QString start = files::exists(ui->TxtDir->text()) ? ui->TxtDir->text() : QString();
    // A new choice, and a refusal of it, is no longer under the last run's outcome; a cancelled
    // dialog chooses nothing and leaves the outcome shown.
    const QString outcome = windowTitle();
    setWindowTitle(m_caption);
    const services::FileChoice chosen = services::chooseFileToOpen(
        this, QStringLiteral("请选择已备份文件的目录和文件名"), start, QStringLiteral("备份文件(*.BF)"));
    if (chosen.refused)
        ui->TxtDir->clear(); // 恢复 must not restore the file chosen before
    else if (!chosen.path.isEmpty())
        ui->TxtDir->setText(chosen.path);
    else
        setWindowTitle(outcome);
}

void frmDataRenew::onRenew()
{
    using services::MessageIcon;
    // An empty path is refused before the busy window opens and before anything is run.
    if (ui->TxtDir->text().isEmpty()) {
        services::showMessage(this, QStringLiteral("请先指定欲恢复的文件的路径和文件名！"), kHint,
                              MessageIcon::Warning);
        ui->TxtDir->setFocus();
        return;
    }
    BusyWindow busy(this, QStringLiteral("正在恢复数据,请稍候..."));
    const QString backup = ui->TxtDir->text();
    const RunReport report = reportRestore([&] { return restoreDatabase(backup, liveDatabasePath()); });
    // The database is reopened before the report is shown, so the program is back on a database,
    // restored or as it was, while the messages are up.
    reopenSharedDatabase(this);
    showRunReport(this, busy, report);
    if (report.outcome == RunOutcome::Done)
        offerQuitAfterSuccess(ui->CmdRenew, ui->CmdQuit);
    else
        ui->TxtDir->setFocus();
}

RunReport reportRestore(const std::function<PlacedFile()>& restore)
{
    RunTexts texts;
    texts.doneCaption = QStringLiteral("恢复完成！");
    texts.doneText = QStringLiteral("数据恢复成功");
    texts.notConfirmedCaption = QStringLiteral("恢复完成，但未能确认已写入磁盘！");
    texts.notConfirmedText = QStringLiteral("数据已恢复，程序现在使用的是备份中的数据，但未能确认已写入磁盘；"
                                            "若此时断电，重新启动后可能仍是恢复前的数据。原因：");
    texts.failedCaption = QStringLiteral("数据恢复失败！");
    texts.failedIcon = services::MessageIcon::Critical;
    // The failure text depends on the system error: a missing backup file, a database another
    // program holds (kDatabaseInUseError, followed by the error's own text), or otherwise
    // errnoAndText.
    texts.failedText = [](const database::Error& error, int systemError) {
        if (isNotFound(systemError))
            return QStringLiteral("指定的备份文件未找到，恢复失败！");
        if (systemError == kDatabaseInUseError)
            return QStringLiteral("另一个程序正在使用数据库，恢复未进行，原数据未改动。\n请先关闭使用数据库的其他程序，再恢复数据！\n")
                   + error.text();
        return errnoAndText(error, systemError);
    };
    // Each holder gets one line. For example, a program with pid 4120 is listed as its name
    // followed by （进程号 4120）, between the opening and closing sentences.
    texts.oldFileHeldText = [](const QList<database::FileHolder>& holders) {
        QStringList programs;
        for (const database::FileHolder& holder : holders)
            programs.append(QStringLiteral("%1（进程号 %2）").arg(holder.program).arg(holder.pid));
        return QStringLiteral("但以下程序仍打开着恢复前的数据库，看到的仍是恢复前的数据，也无法再保存修改：\n")
               + programs.join(QLatin1Char('\n')) + QStringLiteral("\n请关闭并重新启动这些程序，才能看到恢复后的数据！");
    };
    // This text is used when the check for other programs holding the old database file could not
    // be made.
    texts.oldFileUncheckedText = QStringLiteral("但未能检查是否还有其他程序仍打开着恢复前的数据库（这样的程序看到的仍是恢复前的数据，"
                                                "也无法再保存修改）。\n如有本程序的其他副本正在运行，请关闭并重新启动它们，"
                                                "才能看到恢复后的数据！");
    return runAndReport(restore, texts);
}

} // namespace quillmark
