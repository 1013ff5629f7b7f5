/*
 * Shows table User as a list, one row per operator with UserName and the seven right columns, and
 * edits that table through child windows. Clicking a row stores its 1-based position in SelIndex.
 * selectedOperator turns SelIndex back into a name for the password window, and showOperator
 * retitles that window and the hint. load reads through the shared record set and resets the
 * selection to the administrator; LoadUserList rebuilds through a record set of its own. Clicking
 * 应用 only disables it again.
 */
#include "quillmark/admin/frmLoginSet.h"

#include "ui_frmLoginSet.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "platform/services/MessageService.h"
#include "quillmark/admin/AdminFailure.h"
#include "quillmark/admin/OperatorRights.h"
#include "quillmark/admin/frmAddUser.h"
#include "quillmark/admin/frmPassWord.h"
#include "quillmark/admin/frmUserProperites.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/ProgramImages.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"

namespace quillmark {
namespace {

// Column 0 is the operator name and columns 1 to 7 take kRightColumns in order, so the two lists
// must stay aligned: 8 headers, 7 rights.
const QStringList kHeaders = {QStringLiteral("操作员"),     QStringLiteral("发票打印"), QStringLiteral("操作员权限设置"),
                              QStringLiteral("发票管理"),   QStringLiteral("报表查询"), QStringLiteral("系统相关信息设置"),
                              QStringLiteral("数据库管理"), QStringLiteral("税局文件导出")};
const QStringList kRightColumns = {QStringLiteral("CanInvoice"),   QStringLiteral("CanManage"),
                                   QStringLiteral("CanInvoiceManage"), QStringLiteral("CanReport"),
                                   QStringLiteral("CanOwnerInfo"), QStringLiteral("CanDataManage"),
                                   QStringLiteral("CanHalt")};

QString passwordHint(const QString& name)
{
    return QStringLiteral("要更改 ") + name + QStringLiteral(" 的密码，请单击 设置密码 。");
}

} // namespace

frmPassWord* passwordWindow()
{
    if (auto* open = openWindowOf<frmPassWord>())
        return open;
    auto* window = openWindow<frmPassWord>();
    if (window->loaded())
        return window;
    delete window;
    return nullptr;
}

frmLoginSet::frmLoginSet(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmLoginSet>())
{
    loadProgramImages();
    ui->setupUi(this);
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/images/login.png")).scaled(32, 32, Qt::KeepAspectRatio));
    ui->Image2->setPixmap(QPixmap(QStringLiteral(":/images/login.png")).scaled(32, 32, Qt::KeepAspectRatio));
    connect(ui->lstUserView, &QTreeWidget::itemClicked, this, &frmLoginSet::onRowClicked);
    connect(ui->lstUserView, &QTreeWidget::itemDoubleClicked, this, &frmLoginSet::onModUser);
    connect(ui->cmdAddUser, &QPushButton::clicked, this, &frmLoginSet::onAddUser);
    connect(ui->cmdModUser, &QPushButton::clicked, this, &frmLoginSet::onModUser);
    connect(ui->CmdSetPassword, &QPushButton::clicked, this, &frmLoginSet::onSetPassword);
    connect(ui->cmdDeleteUser, &QPushButton::clicked, this, &frmLoginSet::onDeleteUser);
    connect(ui->CmdApply, &QPushButton::clicked, ui->CmdApply, [this] { ui->CmdApply->setEnabled(false); });
    connect(ui->CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cmdQuit, &QPushButton::clicked, this, &QDialog::reject);
    load();
    ui->cmdAddUser->setFocus();
}

frmLoginSet::~frmLoginSet() = default;

void frmLoginSet::load()
{
    // 0 means no row is chosen, so selectedOperator answers the administrator until a row is
    // clicked.
    SelIndex = 0;
    ui->CmdApply->setEnabled(false);
    try {
        database::Recordset& rows = reopenSharedRecordset(QStringLiteral("Select * From [User]"));
        fillList(rows, true);
        closeSharedRecordset();
    } catch (const database::Error& error) {
        closeSharedRecordset();
        reportDatabaseFailure(this, error);
    }
    // This runs even after a failed read, so after load the hint and the password window's title
    // name the administrator. passwordWindow may create that window here.
    showOperator(kAdministrator, kAdministrator + QStringLiteral(" 密码"));
}

void frmLoginSet::LoadUserList()
{
    try {
        database::Recordset rows;
        // A record set of its own leaves the shared one alone, since the password window may still
        // hold a row there.
        rows.openTable(openSharedConnection(), QStringLiteral("User"));
        fillList(rows, false);
    } catch (const database::Error& error) {
        reportDatabaseFailure(this, error);
    }
}

void frmLoginSet::fillList(database::Recordset& rows, bool yielding)
{
    QTreeWidget* list = ui->lstUserView;
    list->clear();
    list->setColumnCount(int(kHeaders.size()));
    list->setHeaderLabels(kHeaders);
    const QIcon icon(QStringLiteral(":/images/login.png"));
    // The list's signals are blocked while rows are added, so no click handler runs on a
    // half-built list.
    const QSignalBlocker quietList(list);
    const DisabledWhileRunning disabled(this, yielding);
    LoopYield pacer;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // Only load passes yielding, which calls pacer.maybeYield once per row; LoadUserList fills
        // without it.
        if (yielding)
            pacer.maybeYield();
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, rows.text(QStringLiteral("UserName")));
        item->setIcon(0, icon);
        for (int column = 0; column < kRightColumns.size(); ++column)
            item->setText(column + 1, rows.text(kRightColumns[column]));
    }
}

QString frmLoginSet::selectedOperator()
{
    // The method is static, so it reads the open list window rather than an object. Positions are
    // 1-based: SelIndex 3 reads topLevelItem(2), and a SelIndex past the last row gives an empty
    // name.
    const auto* list = openWindowOf<frmLoginSet>();
    if (SelIndex <= 0 || !list)
        return kAdministrator;
    const QTreeWidgetItem* row = list->ui->lstUserView->topLevelItem(SelIndex - 1);
    return row ? row->text(0) : QString();
}

void frmLoginSet::showOperator(const QString& name, const QString& passwordTitle)
{
    // passwordWindow may create the hidden password window here. When its load step fails nothing
    // is retitled, but the hint still changes.
    if (frmPassWord* password = passwordWindow())
        password->setWindowTitle(passwordTitle);
    ui->lblInfomation->setText(passwordHint(name));
}

void frmLoginSet::onRowClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Stored 1-based so that 0 can mean no selection: the first row becomes 1.
    SelIndex = int16_t(ui->lstUserView->indexOfTopLevelItem(item) + 1);
    showOperator(item->text(0), item->text(0) + QStringLiteral("密码"));
}

void frmLoginSet::onAddUser()
{
    ui->CmdApply->setEnabled(true);
    openWindow<frmAddUser>(this)->exec();
}

void frmLoginSet::onModUser()
{
    auto* properties = openWindow<frmUserProperites>(this);
    if (properties->loaded())
        properties->exec();
    else
        delete properties;
    ui->CmdApply->setEnabled(true);
}

void frmLoginSet::onSetPassword()
{
    ui->CmdApply->setEnabled(true);
    if (frmPassWord* password = passwordWindow())
        password->exec();
}

void frmLoginSet::onDeleteUser()
{
    using services::MessageIcon;
    // Each load resets SelIndex, so after a deletion a row must be clicked again before the next
    // one.
    const QTreeWidgetItem* row = SelIndex > 0 ? ui->lstUserView->topLevelItem(SelIndex - 1) : nullptr;
    if (!row) {
        services::showMessage(this, QStringLiteral("请先选定用户！"), QStringLiteral("选定"), MessageIcon::Warning);
        return;
    }
    const QString name = row->text(0);
    if (name == kAdministrator) {
        services::showMessage(this, QStringLiteral("系统不允许删除系统管理员！"), kHint, MessageIcon::Warning);
        return;
    }
    if (services::showMessage(this, QStringLiteral("确定要删除用户") + name + QStringLiteral("吗？"), QStringLiteral("询问"),
                              MessageIcon::Information, services::MessageButtons::YesNo)
        != services::MessageAnswer::Yes)
        return;
    try {
        // Deletes the first row found with that name. When none is found, nothing is deleted and
        // the list is still reloaded.
        database::Recordset& rows = reopenSharedRecordset(QStringLiteral("Select * From [User] Where UserName = ?"), {name});
        if (!rows.eof())
            rows.deleteCurrent();
        closeSharedRecordset();
    } catch (const database::Error& error) {
        closeSharedRecordset();
        reportDatabaseFailure(this, error);
        return;
    }
    // load disables 应用 and resets SelIndex, so 应用 has to be enabled after it.
    load();
    ui->CmdApply->setEnabled(true);
}

} // namespace quillmark
