#pragma once
// The operator rights window.
// Shows the seven rights of the operator selected in the operator list and writes changed rights
// back. The built-in administrator's rights are shown read-only and are never written.
#include <QDialog>
#include <memory>

namespace Ui {
class frmUserProperites;
}

namespace quillmark {

class frmUserProperites : public QDialog
{
    Q_OBJECT

public:
    explicit frmUserProperites(QWidget* parent = nullptr);
    ~frmUserProperites() override;

    // False when the operator's row was not found; the window is then not to be shown.
    bool loaded() const { return m_loaded; }

private:
    void load();
    void onApply();
    void onOK();

    std::unique_ptr<Ui::frmUserProperites> ui;
    QString m_userName; // empty when opened for the administrator
    bool m_loaded = false;
};

} // namespace quillmark
