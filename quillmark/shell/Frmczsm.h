#pragma once
// The operating-instructions window: a large text box the user can read but not change, and 退出.
#include <QDialog>
#include <memory>

namespace Ui {
class Frmczsm;
}

namespace quillmark {

class Frmczsm : public QDialog
{
    Q_OBJECT

public:
    explicit Frmczsm(QWidget* parent = nullptr);
    ~Frmczsm() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::Frmczsm> ui;
};

} // namespace quillmark
