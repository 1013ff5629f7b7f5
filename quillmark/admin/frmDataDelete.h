#pragma once
// The invoice cleanup window.
// Deletes rows of table Invoice: all of them, those issued up to the start of a day, or those
// issued between the starts of two days. The rows are counted first and then deleted by one
// statement in one transaction, so a failure deletes nothing.
#include <QDialog>
#include <QVariantList>
#include <cstdint>
#include <memory>

namespace Ui {
class frmDataDelete;
}

namespace quillmark {

class frmDataDelete : public QDialog
{
    Q_OBJECT

public:
    explicit frmDataDelete(QWidget* parent = nullptr);
    ~frmDataDelete() override;

private:
    void setMode(int16_t mode);
    void onDelete();
    bool runCleanup(); // true when rows were deleted
    int countSelected(const QString& condition, const QVariantList& values);

    std::unique_ptr<Ui::frmDataDelete> ui;
    int16_t CleanupMode = 1;
    bool m_running = false;
};

} // namespace quillmark
