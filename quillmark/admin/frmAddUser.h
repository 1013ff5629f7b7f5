#pragma once
// The add-operator window.
// Adds one operator to table User: a name, a password typed twice, and the seven rights. 确定
// checks the input, inserts the row and rebuilds the operator list; 取消 writes nothing.
#include <QDialog>
#include <memory>

namespace Ui {
class frmAddUser;
}

namespace quillmark {

class frmAddUser : public QDialog
{
    Q_OBJECT

public:
    explicit frmAddUser(QWidget* parent = nullptr);
    ~frmAddUser() override;

private:
    void onApply();
    bool refuse(const QString& text, QWidget* focus, bool selectText);
    void showFirstTab();
    bool nameExists(const QString& name);
    void insertOperator(const QString& name);

    std::unique_ptr<Ui::frmAddUser> ui;
};

} // namespace quillmark
