/*
 * Deletes invoice rows in one of three modes, chosen by the radio buttons: every row (mode 1, no
 * condition), rows whose DateIssue is at or before the start of one day (mode 2), or rows between
 * the starts of two days (mode 3). Changing a date picker selects the mode that uses it, and each
 * mode change enables 删除. A click counts the matching rows through the shared record set and asks
 * for confirmation. It then runs one Delete with the same condition and values, inside a
 * transaction on the shared connection.
 */
#include "quillmark/admin/frmDataDelete.h"

#include "ui_frmDataDelete.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "platform/database/Transaction.h"
#include "platform/services/Clock.h"
#include "platform/services/MessageService.h"
#include "quillmark/admin/MaintenanceRun.h"
#include "quillmark/common/ProgramImages.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/mDateBase.h"

#include <limits>
#include <optional>

namespace quillmark {
namespace {

using services::MessageIcon;

// The count is held as a 16-bit number; a larger selection fails before anything is asked.
class CountOverflow : public database::Error
{
public:
    // It derives from database::Error, so the single catch in runCleanup reports an overflow as an
    // ordinary cleanup failure, before any question is asked.
    CountOverflow() : Error(QStringLiteral("more rows are selected than the cleanup can count")) {}
};

// Every date bound compares at 00:00. For example, a row issued at 10:00 on picker 3's day is not
// at or before that day's start, so mode 2 keeps it.
QDateTime startOf(const QDate& day) { return QDateTime(day, QTime(0, 0)); }

} // namespace

frmDataDelete::frmDataDelete(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDataDelete>())
{
    loadProgramImages();
    ui->setupUi(this);
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")).scaled(48, 48, Qt::KeepAspectRatio));
    const QDate today = services::Clock::now().date();
    for (QDateEdit* picker : {ui->DTPicker1, ui->DTPicker2, ui->DTPicker3})
        picker->setDate(today);
    ui->Option1->setChecked(true);
    connect(ui->Option1, &QRadioButton::toggled, this, [this](bool on) { if (on) setMode(1); });
    connect(ui->Option2, &QRadioButton::toggled, this, [this](bool on) { if (on) setMode(2); });
    connect(ui->Option3, &QRadioButton::toggled, this, [this](bool on) { if (on) setMode(3); });
    connect(ui->DTPicker3, &QDateEdit::dateChanged, ui->Option2, [this] { ui->Option2->setChecked(true); });
    for (QDateEdit* picker : {ui->DTPicker1, ui->DTPicker2})
        connect(picker, &QDateEdit::dateChanged, ui->Option3, [this] { ui->Option3->setChecked(true); });
    connect(ui->CmdDelete, &QPushButton::clicked, this, &frmDataDelete::onDelete);
    connect(ui->CmdQuit, &QPushButton::clicked, this, &QDialog::reject);
    // Option1 is checked before the toggled handlers are connected, so no handler runs for it and
    // mode 1 is stored directly.
    CleanupMode = 1;
}

frmDataDelete::~frmDataDelete() = default;

void frmDataDelete::setMode(int16_t mode)
{
    CleanupMode = mode;
    ui->CmdDelete->setEnabled(true);
}

int frmDataDelete::countSelected(const QString& condition, const QVariantList& values)
{
    const qlonglong count =
        reopenSharedRecordset(QStringLiteral("Select Count(*) From [Invoice]") + condition, values).value(0).toLongLong();
    closeSharedRecordset();
    // The count must fit int16_t: 32767 rows pass and 32768 throw CountOverflow. The record set is
    // already closed in both cases.
    if (count > std::numeric_limits<int16_t>::max())
        throw CountOverflow();
    return int(count);
}

void frmDataDelete::onDelete()
{
    if (m_running) // a click that arrives while the cleanup runs starts nothing
        return;
    m_running = true;
    // The window is disabled for the whole run and enabled again afterwards. runCleanup catches
    // database errors itself, so such a failure does not skip these steps.
    setEnabled(false);
    const bool cleaned = runCleanup();
    setEnabled(true);
    m_running = false;
    if (cleaned)
        offerQuitAfterSuccess(ui->CmdDelete, ui->CmdQuit);
}

bool frmDataDelete::runCleanup()
{
    // Rows without a readable DateIssue (verification records, empty texts) meet no date condition.
    QString condition;
    QVariantList values;
    // Mode 1 (or any other value) leaves condition and values empty, so both the count and the
    // delete cover the whole table.
    if (CleanupMode == 2) {
        condition = QStringLiteral(" Where julianday(DateIssue) <= julianday(?)");
        values = {startOf(ui->DTPicker3->date())};
    } else if (CleanupMode == 3) {
        if (ui->DTPicker1->date() > ui->DTPicker2->date()) {
            services::showMessage(this, QStringLiteral("起始日期不能大于截止日期！"), QStringLiteral("清除"), MessageIcon::Warning);
            return false;
        }
        // Both bounds are starts of days, so with the same day in both pickers only rows issued
        // exactly at that midnight match.
        condition = QStringLiteral(" Where julianday(DateIssue) Between julianday(?) And julianday(?)");
        values = {startOf(ui->DTPicker1->date()), startOf(ui->DTPicker2->date())};
    }
    // The busy window exists only after confirmation. This lets the catch tell a failure while
    // counting (the caption goes on this window) from a failure during the delete.
    std::optional<BusyWindow> busy;
    try {
        // The shared record set is closed first so countSelected can reuse it. The connection to
        // the live database is opened only when it is absent or closed.
        closeSharedRecordset();
        if (!SharedConnection || !SharedConnection->isOpen())
            OpenDbConnection(liveDatabasePath());
        const int count = countSelected(condition, values);
        if (count == 0) {
            services::showMessage(this, QStringLiteral("没有选定的记录可以清除！"), QStringLiteral("清除"), MessageIcon::Warning);
            return false;
        }
        if (services::showMessage(this, QStringLiteral("删除数据前建议先备份。您确认要清除数据吗？"), QStringLiteral("询问"),
                                  MessageIcon::Question, services::MessageButtons::YesNo)
            != services::MessageAnswer::Yes)
            return false;
        busy.emplace(this, QStringLiteral("正在清除数据，请稍候..."));
        database::Connection& connection = openSharedConnection();
        // Commit runs only after the Delete has returned. A throw from execute skips it and lands
        // in the catch.
        database::Transaction transaction(connection);
        connection.execute(QStringLiteral("Delete From [Invoice]") + condition, values);
        transaction.commit();
        busy->finish(QStringLiteral("清除完成！"));
        services::showMessage(this, QStringLiteral("选定的") + QString::number(count) + QStringLiteral("条数据被清除！"),
                              QStringLiteral("成功"), MessageIcon::Information);
    } catch (const database::Error&) {
        if (busy)
            busy->finish(QStringLiteral("清除失败！"));
        else
            setWindowTitle(QStringLiteral("清除失败！"));
        services::showMessage(this, QStringLiteral("清除数据失败！"), QStringLiteral("失败"), MessageIcon::Critical);
        return false;
    }
    return true;
}

} // namespace quillmark
