#pragma once
// The database restore window.
// Puts a backup file chosen by the operator in place of the database file. Only a sound backup of
// this installation is taken; anything else is refused and the live database stays open as it was.
#include "quillmark/admin/MaintenanceRun.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmDataRenew;
}

namespace quillmark {

class frmDataRenew : public QDialog
{
    Q_OBJECT

public:
    explicit frmDataRenew(QWidget* parent = nullptr);
    ~frmDataRenew() override;

private:
    void onBrowse();
    void onRenew();

    std::unique_ptr<Ui::frmDataRenew> ui;
    QString m_caption; // the window's own caption, before any run
};

// Runs restore (restoreDatabase) and tells how it ended, as the window reports it.
RunReport reportRestore(const std::function<PlacedFile()>& restore);

} // namespace quillmark
