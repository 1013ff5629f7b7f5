#include "quillmark/admin/frmDataBaseBackup.h"

#include "ui_frmDataBaseBackup.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/services/Clock.h"
#include "platform/files/FileNames.h"
#include "platform/services/FileChoice.h"
#include "platform/services/MessageService.h"
#include "quillmark/admin/MaintenanceRun.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/ProgramImages.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/mDateBase.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <sys/stat.h>

namespace quillmark {

PlacedFile backUpDatabase(const QString& target)
{
    // The copy reads the file read-only and cannot roll back a transaction another program was cut
    // short in: opening it as the program's start does rolls that back from its journal first.
    try {
        OpenDbConnection(liveDatabasePath());
    } catch (const database::Error& error) {
        throw database::CopyError(error.text(), error.systemError()); // a failing disk keeps its errno
    }
    closeSharedDatabase();
    try {
        database::copyDatabase(liveDatabasePath(), DbPassword.toUtf8(), target);
    } catch (const database::UnconfirmedError& error) {
        return {error.text(), {}};
    }
    return {};
}

RunReport reportBackup(const std::function<PlacedFile()>& backUp)
{
    RunTexts texts;
    texts.doneCaption = QStringLiteral("备份完成！");
    texts.doneText = QStringLiteral("数据备份成功");
    texts.notConfirmedCaption = QStringLiteral("备份完成，但未能确认已写入磁盘！");
    texts.notConfirmedText = QStringLiteral("备份文件已写好，但未能确认已写入磁盘；若此时断电或拔出设备，备份文件可能"
                                            "仍是以前的或者丢失，建议再备份一次。原因：");
    texts.failedCaption = QStringLiteral("备份失败！");
    texts.failedIcon = services::MessageIcon::Warning;
    texts.failedText = [](const database::Error& error, int systemError) {
        return isDeviceNotReady(systemError) ? QStringLiteral("指定的设备没有准备好,请检查后重试!")
                                             : errnoAndText(error, systemError);
    };
    return runAndReport(backUp, texts);
}

frmDataBaseBackup::frmDataBaseBackup(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDataBaseBackup>())
{
    loadProgramImages();
    ui->setupUi(this);
    m_caption = windowTitle();
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")).scaled(48, 48, Qt::KeepAspectRatio));
    connect(ui->CmdBrowser, &QPushButton::clicked, this, &frmDataBaseBackup::onBrowse);
    connect(ui->CmdBackup, &QPushButton::clicked, this, &frmDataBaseBackup::onBackup);
    connect(ui->CmdQuit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->TxtDir, &QLineEdit::textChanged, ui->CmdBackup, [this] { ui->CmdBackup->setEnabled(true); });
    ui->TxtDir->setFocus();
}

frmDataBaseBackup::~frmDataBaseBackup() = default;

void frmDataBaseBackup::onBrowse()
{
    // A new choice is no longer under the last run's outcome, nor is a refusal of it.
    setWindowTitle(m_caption);
    const services::FileChoice chosen = services::chooseFolder(this, QStringLiteral("请选择备份路径："), QString());
    if (chosen.refused)
        return;
    // A cancelled dialog proposes the usual backup folder in the home folder.
    m_browsedFolder = chosen.path;
    ui->TxtDir->setText(chosen.path.isEmpty() ? QDir::home().filePath(QStringLiteral("资料备份")) : chosen.path);
}

QString frmDataBaseBackup::makeFolder(const QString& folder)
{
    if (files::isFolder(folder))
        return folder;
    // A folder the dialog showed is never made anew: it was there, and the backup goes nowhere else.
    if (folder == m_browsedFolder)
        throw database::CopyError(QStringLiteral("文件夹“%1”已不存在").arg(folder), ENOENT);
    if (::mkdir(files::encodedPath(folder).constData(), 0700) != 0) {
        const int error = errno;
        throw database::CopyError(QStringLiteral("无法创建文件夹“%1”：%2").arg(folder, qt_error_string(error)), error);
    }
    return QFileInfo(folder).absoluteFilePath();
}

// Steps that run while the connection is closed; target becomes the backup's full path.
PlacedFile frmDataBaseBackup::backUp(QString& target)
{
    const QString folder = makeFolder(ui->TxtDir->text());
    if (folder != ui->TxtDir->text())
        ui->TxtDir->setText(folder);
    const QString name =
        QStringLiteral("InvoiceBackup") + services::Clock::now().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".BF");
    target = QDir(folder).filePath(name);
    const PlacedFile placed = backUpDatabase(target);
    QSettings settings(QStringLiteral("Quillmark"), QStringLiteral("Quillmark"));
    settings.setValue(QStringLiteral("%1/%2").arg(QLatin1String(kBackupSettingsGroup), QLatin1String(kBackupSettingsKey)),
                      target);
    return placed;
}

void frmDataBaseBackup::onBackup()
{
    using services::MessageIcon;
    if (ui->TxtDir->text().isEmpty()) {
        services::showMessage(this, QStringLiteral("请先指定欲备份的路径和文件名！"), kHint, MessageIcon::Warning);
        ui->TxtDir->setFocus();
        return;
    }
    BusyWindow busy(this, QStringLiteral("正在备份数据,请稍候..."));
    QString target;
    const RunReport report = reportBackup([&] { return backUp(target); });
    reopenSharedDatabase(this);
    showRunReport(this, busy, report);
    if (report.outcome != RunOutcome::Done)
        return;
    ui->TxtDir->setText(target);
    offerQuitAfterSuccess(ui->CmdBackup, ui->CmdQuit);
}

} // namespace quillmark
