#pragma once
// The login window the program starts with: it opens the database, offers the operators of table
// User, checks the chosen operator's password and hands over to the main window. The fourth refused
// attempt ends the program. It closes only through its two buttons (Esc counts as 取消).
#include <QDialog>
#include <memory>

namespace Ui {
class Login;
}

namespace quillmark {

class Login : public QDialog
{
    Q_OBJECT

public:
    explicit Login(QWidget* parent = nullptr);
    ~Login() override;

    int loginFailures() const { return LoginFailures; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void fillUserList();
    void preselectLastUser();
    void onOK();
    void onCancel();
    bool checkLogin();
    void handOverToMainWindow();
    void refuse();
    void setInputsEnabled(bool enabled);

    std::unique_ptr<Ui::Login> ui;
    qint16 LoginFailures = 0;
    bool m_closingByButton = false;
};

} // namespace quillmark
