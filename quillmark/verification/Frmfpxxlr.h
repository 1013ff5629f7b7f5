#pragma once
// The verification entry window.
// 录入发票验旧信息: the operator keeps verification files (left) and enters, modifies and deletes the
// verification records of the selected file (right), with the running totals below the record
// list. Opened modally by the main window's verification-entry command.
#include "platform/sheet/Sheet.h"
#include "quillmark/verification/RecordEntry.h"
#include "quillmark/verification/VerificationFile.h"
#include "quillmark/verification/VerificationRecord.h"
#include "quillmark/verification/VerificationSnapshot.h"

#include <QDialog>
#include <QList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QTreeWidgetItem;
namespace Ui {
class Frmfpxxlr;
}

namespace quillmark {

// The values of the record row clicked last, as the list showed them, with the file then chosen
// and the row's ID.
struct ClickedRecordRow
{
    QString Dateqs, Datejz, BS, FS, FPQH, FPZH, FPDM, FPZL, YJJG, KPJE, SE, WJM;
    qint64 id = 0;
};

// The fields the window keeps from one opening to the next.
struct FrmfpxxlrFields
{
    QString CurFileName;
    int32_t SelRow = 0;
    ClickedRecordRow OrigRow;
    bool SyncFlag = false;
    int32_t CheckedRow = 0;
    QString LastNumberText;
};

class Frmfpxxlr : public QDialog
{
    Q_OBJECT

public:
    explicit Frmfpxxlr(QWidget* parent = nullptr);
    ~Frmfpxxlr() override;

    // The invoice-type code of an invoice-type name; "" when the table has none of that name.
    QString cxfpzldm(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Refused while an export or a print runs.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrmfpxxlrFields& fields() const;

    // Load step and window routines.
    void load();
    void fillCodeLists();
    void wireInputs();
    void wireFieldRules();
    void DisableInputs();
    void EnableInputs();
    void ClearInputs();
    void DeleteFileRecords();
    void BrowseExportDir();
    void LoadFileList();
    void LoadRecords(const QString& fileName);
    void InitRecordColumns();

    // File commands.
    void onNewFile();
    void onFileClicked();
    void onDeleteFile();

    // Record list.
    void appendRecordRow(const VerificationRecord& record);
    void writeRecordRow(QTreeWidgetItem* item, const VerificationRecord& record);
    void onSelectAllToggled(bool checked);
    void onRecordBoxChanged(QTreeWidgetItem* item, int column);
    void onRecordClicked(QTreeWidgetItem* item);
    void setSelectAllByCode(bool checked);
    // The totals of m_file in Txtzzs and Txtyye.
    void showTotals();

    // Field rules.
    void onResultChosen();
    QString copiesLeaveCheck();
    QString firstNumberLeaveCheck();
    QString amountLeaveCheck(QLineEdit* box, const QString& message);
    bool updateLastNumber();

    // Record commands.
    RecordEntry typedEntry() const;
    QWidget* inputWidget(EntryInput input) const;
    // The refusal's message, then the focus in its input.
    void showRefusal(const EntryRefusal& refusal);
    // The record the inputs hold once the record checks pass; nothing (the refusal shown) otherwise.
    std::optional<VerificationRecord> readRecord();
    void onAdd();
    void onModify();
    void onDelete();
    void deleteCheckedRows();
    void deleteAllRows();
    // The list row at SelRow when it still shows the record with this ID.
    QTreeWidgetItem* recordRowWithId(qint64 id) const;

    // Export and print (FrmfpxxlrOutput.cpp).
    void onExportXml();
    void onPrintSheet();
    // The record list and the fields as they stand, for a run that must not mix files.
    VerificationSnapshot outputSnapshot() const;
    // Lists, file commands and closing are unavailable while a run lasts.
    void setOutputRunning(bool running);
    void setStatusText(const QString& text);

    // A database failure: the operation is abandoned and reported; the window stays usable.
    bool guarded(const std::function<void()>& operation);

    std::unique_ptr<Ui::Frmfpxxlr> ui;
    bool m_boxChangedSinceLastPress = false;
    bool m_outputRunning = false;
    // The records the list shows and the totals below it.
    VerificationFile m_file;
    // The sheet 发票验旧表 is built on and printed from.
    sheet::Sheet Cell20001;
};

} // namespace quillmark
