#pragma once
// The program's main window: menu bar, toolbar Toolbar1, status bar stuMain and the background
// picture Image1. Every command opens one window modally; closing the window asks before the
// program ends.
#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/UserRights.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QAction;
class QLabel;
namespace Ui {
class frmMain;
}
namespace database {
class Recordset;
}

namespace quillmark {

class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    // The load step: reopens the database connection and fills the status bar. Throws
    // database::Error when the connection cannot be opened.
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Applies the rights of the operator's row of table User (the current row of userRow).
    void ApplyUserRights(const database::Recordset& userRow);
    void ApplyUserRights(const UserRights& rights);

    // Closes the open windows from the last opened to the first, then ends the program. Unless
    // forced, stops when a window refuses to close.
    void Shutdown(bool force);

    // Runs the command of the toolbar button at a 1-based position, as clicking it does.
    void runToolbarButton(int position);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void setUpStatusBar();
    void setUpMenuStates();
    void connectCommands();
    bool reachable(const QAction* action) const;
    QAction* menuEntryOfToolbarButton(int position) const;
    void setAvailable(QAction* action, bool available);

    void onOwnerInfoSet();
    void onOperatorList();
    void onVerificationEntry();
    void onDataTool(CommandWindow window);
    void onAbout();
    bool verificationEntryAllowed();
    void closeDataForExit();

    std::unique_ptr<Ui::frmMain> ui;
    std::array<QLabel*, 4> m_panels{};
    UserRights m_rights;
    bool m_exiting = false;
};

} // namespace quillmark
