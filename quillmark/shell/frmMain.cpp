/*
 * The main window opens its own database connection and shows the operator and taxpayer in
 * status-bar panels. It hides and disables menus marked in the form, then enables entries from the
 * operator's rights. Menu entries open windows directly or through the command-window registry,
 * and toolbar buttons re-trigger their matching menu entries. The commands that need rights check
 * them again. Closing asks for confirmation, waits for a running loop to finish, releases the data
 * in order, closes the other windows and ends the program.
 */
#include "quillmark/shell/frmMain.h"

#include "ui_frmMain.h"

#include "platform/services/MessageService.h"
#include "quillmark/admin/frmCompanyInfo.h"
#include "quillmark/printing/frmInfo.h"
#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/shell/frmAbout.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/shell/ProgramEnd.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/common/ProgramImages.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/WindowRegistry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

using services::MessageAnswer;
using services::MessageButtons;
using services::MessageIcon;
using services::showMessage;

namespace quillmark {
namespace {

const QString kCompanySection = QStringLiteral("COMPAYINFO");
const QString kEntryTitle = QStringLiteral("操作提示：");

void tellBeforeEntry(QWidget* parent, const QString& text)
{
    showMessage(parent, text, kEntryTitle, MessageIcon::None, MessageButtons::Ok);
}

// An empty table means a record count below one. The set stays open for the caller to close.
bool tableIsEmpty(const QString& sql) { return reopenSharedRecordset(sql).recordCount() < 1; }

template <class Action>
void ignoringFailure(Action action)
{
    try {
        action();
    } catch (...) {
    }
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::frmMain>())
{
    loadProgramImages();
    ui->setupUi(this);
    setUpStatusBar();
    setUpMenuStates();
    connectCommands();
    load();
}

frmMain::~frmMain() = default;

void frmMain::setUpStatusBar()
{
    // Panels 2 and 3 stretch with the window, while panels 1 and 4 keep their minimum widths.
    const std::array<int, 4> widths{200, 150, 150, 320};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(ui->stuMain);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText); // operator and taxpayer names as typed
        panel->setMinimumWidth(widths[i]);
        ui->stuMain->addPermanentWidget(panel, i == 1 || i == 2 ? 1 : 0);
        m_panels[i] = panel;
    }
}

void frmMain::setUpMenuStates()
{
    // The form marks separators and hidden top-level menus with dynamic properties. A menu without
    // "shownInMenuBar" stays visible.
    for (QAction* action : findChildren<QAction*>())
        if (action->property("separatorEntry").toBool())
            action->setSeparator(true);
    for (QMenu* menu : ui->menuBar->findChildren<QMenu*>())
        if (menu->property("shownInMenuBar").isValid() && !menu->property("shownInMenuBar").toBool())
            menu->menuAction()->setVisible(false);
    // Entries inside a hidden menu cannot be chosen, so their shortcuts must not fire either.
    for (QMenu* menu : ui->menuBar->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (!reachable(action))
                action->setEnabled(false);
}

// An entry is unreachable when it is hidden itself, or when any menu it was added to has its menu
// entry hidden.
bool frmMain::reachable(const QAction* action) const
{
    if (!action->isVisible())
        return false;
    for (QObject* owner : action->associatedObjects())
        if (const auto* menu = qobject_cast<const QMenu*>(owner); menu && !menu->menuAction()->isVisible())
            return false;
    return true;
}

// Rights can only enable entries that are reachable, so an entry in a hidden menu stays disabled
// whatever the rights say.
void frmMain::setAvailable(QAction* action, bool available) { action->setEnabled(available && reachable(action)); }

void frmMain::connectCommands()
{
    connect(ui->mnuOwnerInfoSet, &QAction::triggered, this, &frmMain::onOwnerInfoSet);
    connect(ui->mnuPasswordSet, &QAction::triggered, this, &frmMain::onOperatorList);
    connect(ui->mnufpzlsz, &QAction::triggered, this, [this] { openCommandWindow(CommandWindow::InvoiceTypes, this); });
    connect(ui->mnufpdmsz, &QAction::triggered, this, [this] { openCommandWindow(CommandWindow::InvoiceCodes, this); });
    connect(ui->mnufpyjjg, &QAction::triggered, this,
            [this] { openCommandWindow(CommandWindow::VerificationResults, this); });
    connect(ui->mnuLRFPYJXX, &QAction::triggered, this, &frmMain::onVerificationEntry);
    connect(ui->mnuLSFPYJCX, &QAction::triggered, this, [this] { openCommandWindow(CommandWindow::History, this); });
    connect(ui->mnuBackUp, &QAction::triggered, this, [this] { onDataTool(CommandWindow::DatabaseBackup); });
    connect(ui->mnuResume, &QAction::triggered, this, [this] { onDataTool(CommandWindow::DatabaseRestore); });
    connect(ui->mnuClear, &QAction::triggered, this, [this] { onDataTool(CommandWindow::DatabaseCleanup); });
    connect(ui->mnuAbout, &QAction::triggered, this, &frmMain::onAbout);
    connect(ui->mnuExit, &QAction::triggered, this, &QWidget::close);
    // Positions are one-based and count separators as actions. For example, the fifth action gives
    // position 5, which triggers mnuLRFPYJXX.
    connect(ui->Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction* button) { runToolbarButton(int(ui->Toolbar1->actions().indexOf(button)) + 1); });
}

void frmMain::load()
{
    // The window stays disabled while the connection opens, so no command runs against a
    // half-opened database.
    setEnabled(false);
    AppPath = programFolder();
    DbPassword = readDbPassword(AppPath);
    OpenDbConnection(AppPath + kDatabaseFileName);
    m_panels[0]->setText(QStringLiteral("登录：") + CurrentUser);
    const QString enterprise = ReadIni(kCompanySection, QStringLiteral("QYNAME"), QString());
    // Without an enterprise name, the fourth panel stays blank rather than showing the bare label.
    if (!enterprise.isEmpty())
        m_panels[3]->setText(QStringLiteral("纳税人：") + enterprise);
    setEnabled(true);
}

void frmMain::ApplyUserRights(const database::Recordset& userRow) { ApplyUserRights(UserRights::ofRow(userRow)); }

void frmMain::ApplyUserRights(const UserRights& rights)
{
    // The rights are stored because the command handlers check them again when the command runs.
    m_rights = rights;
    setAvailable(ui->mnuOwnerInfoSet, rights.canOwnerInfo);
    setAvailable(ui->mnuPrinerSet, rights.canOwnerInfo);
    ui->Toolbar1Button1->setVisible(rights.canOwnerInfo);
    ui->Toolbar1Button2->setVisible(rights.canOwnerInfo);
    setAvailable(ui->mnuPasswordSet, rights.canManage);
    for (QAction* tool : {ui->mnuBackUp, ui->mnuResume, ui->mnuClear})
        setAvailable(tool, rights.canDataManage);
}

QAction* frmMain::menuEntryOfToolbarButton(int position) const
{
    switch (position) {
    case 1: return ui->mnuOwnerInfoSet;
    case 2: return ui->mnufpzlsz;
    case 3: return ui->mnufpdmsz;
    case 5: return ui->mnuLRFPYJXX;
    case 7: return ui->mnuLSFPYJCX;
    case 13: return ui->mnuExit;
    // Unlisted positions do nothing when clicked.
    default: return nullptr; // 9 and 11 have no command; the rest are separators
    }
}

void frmMain::runToolbarButton(int position)
{
    if (QAction* entry = menuEntryOfToolbarButton(position))
        entry->trigger();
}

void frmMain::onOwnerInfoSet()
{
    // Checked again here, so the command does nothing for an operator without the right, whichever
    // path triggered it.
    if (!m_rights.canOwnerInfo)
        return;
    openWindow<frmCompanyInfo>(this)->exec();
}

void frmMain::onOperatorList()
{
    if (m_rights.canManage)
        openCommandWindow(CommandWindow::OperatorList, this);
}

void frmMain::onDataTool(CommandWindow window)
{
    if (m_rights.canDataManage)
        openCommandWindow(window, this);
}

void frmMain::onAbout() { openWindow<frmAbout>(this)->exec(); }

void frmMain::onVerificationEntry()
{
    const auto filled = [](const char* key) { return !ReadIni(kCompanySection, QString::fromLatin1(key), QString()).isEmpty(); };
    // All three taxpayer fields must be non-empty before either table is checked.
    if (!filled("QYNAME") || !filled("SH") || !filled("MDNAME")) {
        tellBeforeEntry(this, QStringLiteral("您还没有进行纳税人基本信息设置或设置有误，请在“信息设置->纳税人基本信息设置”下进行设置！"));
        return;
    }
    // The window is disabled during the table checks and re-enabled whatever the outcome.
    setEnabled(false);
    if (verificationEntryAllowed())
        openCommandWindow(CommandWindow::VerificationEntry, this);
    setEnabled(true);
}

bool frmMain::verificationEntryAllowed()
{
    try {
        if (tableIsEmpty(QStringLiteral("select * from FPZL"))) {
            tellBeforeEntry(this, QStringLiteral("您还没有设置发票种类信息，请先设置！"));
            // Each return path first closes the shared record set that tableIsEmpty left open.
            closeSharedRecordset();
            return false;
        }
        if (tableIsEmpty(QStringLiteral("select * from FPDM"))) {
            tellBeforeEntry(this, QStringLiteral("您还没有设置发票代码信息，请先设置！"));
            closeSharedRecordset();
            return false;
        }
        closeSharedRecordset();
        return true;
    } catch (const std::exception&) {
        showMessage(this, QStringLiteral("读取数据库失败，无法打开验旧信息录入窗口！"), QStringLiteral("错误"),
                    MessageIcon::Critical);
        return false;
    }
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Set once the exit is confirmed, so a later close request during Shutdown is accepted without
    // asking again.
    if (m_exiting) {
        event->accept();
        return;
    }
    // The exit frees the shared record set and the connection a running loop reads: a close request
    // that reaches the window inside a loop (by an event loop the loop's body opens) waits for its end.
    if (LoopYield::isRunning()) {
        event->ignore();
        // The close is ignored now and requested again by LoopYield once the running loop is over.
        LoopYield::closeWhenOver(this);
        return;
    }
    if (showMessage(this, QStringLiteral("您确实要退出系统吗？"), QStringLiteral("询问"), MessageIcon::Question,
                    MessageButtons::YesNo)
        != MessageAnswer::Yes) {
        event->ignore();
        return;
    }
    // The data is closed before the other windows go, and Shutdown is forced, so the program ends
    // even if some window refuses to close.
    m_exiting = true;
    event->accept();
    closeDataForExit();
    Shutdown(true);
}

void frmMain::closeDataForExit()
{
    ignoringFailure([] {
        if (frmInfo* sending = openWindowOf<frmInfo>()) {
            // The sending window's timer is stopped before it closes, so no tick runs against the
            // connection being closed.
            sending->stopTimer();
            sending->close();
        }
    });
    // The record set goes before the connection it was read from.
    ignoringFailure([] {
        closeSharedRecordset();
        SharedRecordset.reset();
    });
    ignoringFailure([] {
        // Only an existing, open connection is closed, so the step does nothing after the
        // connection is gone.
        if (SharedConnection && SharedConnection->isOpen())
            SharedConnection->close();
    });
}

void frmMain::Shutdown(bool force)
{
    bool allClosed = false;
    ignoringFailure([&] { allClosed = WindowRegistry::instance().closeFromLast(force); });
    // Unforced, the program ends only when every registered window closed. A throwing
    // closeFromLast leaves allClosed false, so only a forced shutdown ends the program then.
    if (!force && !allClosed)
        return;
    // The program keeps no file open between commands, so there is nothing more to close.
    EndProgram();
}

} // namespace quillmark
