#pragma once
// The password change window.
// Changes an operator's password: the old password, then the new one twice. The operator list
// creates this window hidden and sets its title; it lives on until its own buttons close it. The
// operator whose password changes is decided at 确定, by the list's selection at that moment.
#include <QDialog>
#include <memory>

namespace Ui {
class frmPassWord;
}

namespace quillmark {

class frmPassWord : public QDialog
{
    Q_OBJECT

public:
    explicit frmPassWord(QWidget* parent = nullptr);
    ~frmPassWord() override;

    // False when the load step found no operator row.
    bool loaded() const { return m_loaded; }

private:
    bool findOperator();
    void onOK();
    void onCancel();

    std::unique_ptr<Ui::frmPassWord> ui;
    QString m_userName;
    bool m_loaded = false;
};

} // namespace quillmark
