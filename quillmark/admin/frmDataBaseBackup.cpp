#include "quillmark/admin/frmDataBaseBackup.h"

#include "ui_frmDataBaseBackup.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/services/Clock.h"
#include "platform/services/DialogService.h"
#include "platform/services/MessageService.h"
#include "quillmark/admin/MaintenanceRun.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/ProgramImages.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/mDateBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <sys/stat.h>

namespace quillmark {

void backUpDatabase(const QString& target)
{
    closeSharedDatabase();
    database::copyDatabase(liveDatabasePath(), DbPassword.toUtf8(), target);
}

frmDataBaseBackup::frmDataBaseBackup(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDataBaseBackup>())
{
    loadProgramImages();
    ui->setupUi(this);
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
    const QString folder =
        services::DialogService::instance().existingDirectory(this, QStringLiteral("请选择备份路径："), QString());
    // A cancelled dialog proposes the usual backup folder in the home folder.
    ui->TxtDir->setText(folder.isEmpty() ? QDir::home().filePath(QStringLiteral("资料备份")) : folder);
}

QString frmDataBaseBackup::makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return folder;
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw database::CopyError(QStringLiteral("cannot create the folder \"%1\"").arg(folder), errno);
    return QFileInfo(folder).absoluteFilePath();
}

// Steps that run while the connection is closed; returns the backup's full path.
QString frmDataBaseBackup::backUp()
{
    const QString folder = makeFolder(ui->TxtDir->text());
    if (folder != ui->TxtDir->text())
        ui->TxtDir->setText(folder);
    const QString name =
        QStringLiteral("InvoiceBackup") + services::Clock::now().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".BF");
    const QString target = QDir(folder).filePath(name);
    backUpDatabase(target);
    QSettings settings(QStringLiteral("Quillmark"), QStringLiteral("Quillmark"));
    settings.setValue(QStringLiteral("%1/%2").arg(QLatin1String(kBackupSettingsGroup), QLatin1String(kBackupSettingsKey)),
                      target);
    OpenDbConnection(liveDatabasePath());
    return target;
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
    try {
        target = backUp();
    } catch (const database::Error& error) {
        reopenAfterFailure(this);
        busy.finish(QStringLiteral("备份失败！"));
        const auto* copyError = dynamic_cast<const database::CopyError*>(&error);
        const int number = copyError ? copyError->systemError() : 0;
        services::showMessage(this,
                              isDeviceNotReady(number) ? QStringLiteral("指定的设备没有准备好,请检查后重试!")
                                                       : QString::number(number) + QLatin1Char('\n') + error.text(),
                              QStringLiteral("失败"), MessageIcon::Warning);
        return;
    }
    busy.finish(QStringLiteral("备份完成！"));
    services::showMessage(this, QStringLiteral("数据备份成功"), QStringLiteral("成功"), MessageIcon::Information);
    ui->TxtDir->setText(target);
    offerQuitAfterSuccess(ui->CmdBackup, ui->CmdQuit);
}

} // namespace quillmark
