#pragma once
// The operator list: every row of table User with its seven rights. It deletes operators and opens
// the windows that add one, edit one's rights and change one's password. The operator those
// windows work on is the row clicked last (SelIndex), or the built-in administrator when none is.
#include <QDialog>
#include <memory>

class QTreeWidgetItem;

namespace Ui {
class frmLoginSet;
}

namespace database {
class Recordset;
}

namespace quillmark {

class frmPassWord;

class frmLoginSet : public QDialog
{
    Q_OBJECT

public:
    explicit frmLoginSet(QWidget* parent = nullptr);
    ~frmLoginSet() override;

    // Rebuilds the list from table User through a record set of its own (run after an operator was
    // added or changed); SelIndex stays as it is.
    void LoadUserList();

    // The operator the operator windows work on: the text of row SelIndex of the open list, or the
    // administrator when SelIndex is 0 or less (or no list is open).
    static QString selectedOperator();

private:
    void load();
    void fillList(database::Recordset& rows, bool yielding);
    void onRowClicked(QTreeWidgetItem* item);
    void onAddUser();
    void onModUser();
    void onSetPassword();
    void onDeleteUser();
    void showOperator(const QString& name, const QString& passwordTitle);

    std::unique_ptr<Ui::frmLoginSet> ui;
};

// The password window, created hidden (its load step runs) when it does not exist; nullptr when
// its load step found no operator and it closed again.
frmPassWord* passwordWindow();

} // namespace quillmark
