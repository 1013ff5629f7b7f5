#pragma once
// The database backup window.
// Copies the database file into a backup file "InvoiceBackup" + yyyymmdd + ".BF" in a folder the
// operator picks. The copy is made while the shared connection is closed and checked before it
// replaces a backup of the same day; the connection is reopened in every outcome.
#include "quillmark/admin/MaintenanceRun.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmDataBaseBackup;
}

namespace quillmark {

class frmDataBaseBackup : public QDialog
{
    Q_OBJECT

public:
    explicit frmDataBaseBackup(QWidget* parent = nullptr);
    ~frmDataBaseBackup() override;

private:
    void onBrowse();
    void onBackup();
    QString makeFolder(const QString& folder);
    PlacedFile backUp(QString& target);

    std::unique_ptr<Ui::frmDataBaseBackup> ui;
    QString m_browsedFolder; // the folder the dialog last gave, exactly
    QString m_caption;       // the window's own caption, before any run
};

// Copies the program's database file to target while the shared connection is closed (it stays
// closed). The database is opened first as the program's start opens it, so a transaction another
// program was cut short in is rolled back from its journal before the copy. Leftovers of a backup cut short in target's folder are removed first. Throws
// database::CopyError, and an earlier file at target is then untouched; when the new file is in
// place but its folder could not be flushed, the result says why.
PlacedFile backUpDatabase(const QString& target);

// Runs backUp (backUpDatabase) and tells how it ended, as the window reports it.
RunReport reportBackup(const std::function<PlacedFile()>& backUp);

// Where the last backup's path is recorded (per-user settings of the program).
inline constexpr const char* kBackupSettingsGroup = "DataBackup";
inline constexpr const char* kBackupSettingsKey = "BackupPath";

} // namespace quillmark
