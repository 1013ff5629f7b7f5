#include "quillmark/admin/frmDataRenew.h"

#include "ui_frmDataRenew.h"

#include "platform/database/DatabaseCopy.h"
#include "platform/services/DialogService.h"
#include "platform/services/MessageService.h"
#include "quillmark/admin/DatabaseRestore.h"
#include "quillmark/admin/MaintenanceRun.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/ProgramImages.h"

#include <QFileInfo>

namespace quillmark {

frmDataRenew::frmDataRenew(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDataRenew>())
{
    loadProgramImages();
    ui->setupUi(this);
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
    ui->CmdRenew->setEnabled(true);
    // The dialog starts from the current text only when it names an existing file or folder.
    const QString start = QFileInfo::exists(ui->TxtDir->text()) ? ui->TxtDir->text() : QString();
    const QString chosen = services::DialogService::instance().openFileName(
        this, QStringLiteral("请选择已备份文件的目录和文件名"), start, QStringLiteral("备份文件(*.BF)"));
    if (!chosen.isEmpty())
        ui->TxtDir->setText(chosen);
}

void frmDataRenew::onRenew()
{
    using services::MessageIcon;
    if (ui->TxtDir->text().isEmpty()) {
        services::showMessage(this, QStringLiteral("请先指定欲恢复的文件的路径和文件名！"), kHint,
                              MessageIcon::Warning);
        ui->TxtDir->setFocus();
        return;
    }
    BusyWindow busy(this, QStringLiteral("正在恢复数据,请稍候..."));
    try {
        restoreDatabase(ui->TxtDir->text(), liveDatabasePath());
    } catch (const database::Error& error) {
        reopenAfterFailure(this);
        busy.finish(QStringLiteral("数据恢复失败！"));
        const auto* copyError = dynamic_cast<const database::CopyError*>(&error);
        const int number = copyError ? copyError->systemError() : 0;
        services::showMessage(this,
                              isNotFound(number) ? QStringLiteral("指定的备份文件未找到，恢复失败！")
                                                 : error.text() + QString::number(number),
                              QStringLiteral("失败"), MessageIcon::Critical);
        ui->TxtDir->setFocus();
        return;
    }
    busy.finish(QStringLiteral("恢复完成！"));
    services::showMessage(this, QStringLiteral("数据恢复成功"), QStringLiteral("成功"), MessageIcon::Information);
    offerQuitAfterSuccess(ui->CmdRenew, ui->CmdQuit);
}

} // namespace quillmark
