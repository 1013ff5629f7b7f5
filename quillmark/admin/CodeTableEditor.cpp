/*
 * A dialog that lists one code table's rows with check boxes and adds, modifies or deletes rows
 * through the shared connection and recordset. Everything table-specific comes from the
 * CodeTableKind, which it holds by reference. Clicking a row copies its values into the input
 * boxes and records SelIndex (its 1-based list position), which Modify then uses. Add and Modify
 * validate with checkInput, refuse duplicates through isDuplicate and rebuild the whole list from
 * the table. Delete removes either the whole table or only the checked rows, in one transaction.
 * m_bNoCheckClick keeps programmatic changes of the select-all box from checking every row, and
 * m_checkToggled tells a click on a check box from a click on the row.
 */
#include "quillmark/admin/CodeTableEditor.h"

#include "ui_CodeTableEditor.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "platform/database/Transaction.h"
#include "platform/services/MessageService.h"
#include "platform/widgets/HostUnits.h"
#include "quillmark/admin/AdminFailure.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/common/MGLOBALFUNCTION.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/ProgramImages.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/mDateBase.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quillmark {
namespace {

using services::MessageIcon;

// SQLite binds at most 999 values in one statement.
constexpr int kMaxBoundValues = 999;

// Callers pass a title only for the empty-table notice and the modify failure; every other message
// uses kHint.
void tell(QWidget* parent, const QString& text, MessageIcon icon, const QString& title = kHint)
{
    services::showMessage(parent, text, title, icon);
}

// True for a key that would type a printable character other than a single ASCII digit;
// eventFilter swallows such keys in digits-only boxes. Example: 'a' or a full-width '１' gives
// true, '7' gives false, and Backspace, which has no printable text, gives false.
bool isTypedNonDigit(const QKeyEvent* key)
{
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false; // Backspace, editing keys and shortcuts such as a paste
    return !(text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9');
}

} // namespace

// Signals are connected before load(), but fillList blocks the list's signals while filling, so
// building the rows never reaches onRowChanged. m_boxes.first() exists because each of the three
// kinds has at least one field.
CodeTableEditor::CodeTableEditor(const CodeTableKind& kind, QWidget* parent)
    : QDialog(parent)
    , m_kind(kind)
    , ui(std::make_unique<Ui::CodeTableEditor>())
{
    loadProgramImages();
    ui->setupUi(this);
    buildLayout();
    connect(ui->Check1, &QCheckBox::toggled, this, &CodeTableEditor::onSelectAll);
    connect(ui->lvwTable, &QTreeWidget::itemChanged, this, &CodeTableEditor::onRowChanged);
    connect(ui->lvwTable, &QTreeWidget::itemClicked, this, &CodeTableEditor::onRowClicked);
    connect(ui->cmdSave, &QPushButton::clicked, this, &CodeTableEditor::onAdd);
    connect(ui->Commodify, &QPushButton::clicked, this, &CodeTableEditor::onModify);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &CodeTableEditor::onDelete);
    connect(ui->cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    load();
    m_boxes.first()->setFocus();
}

CodeTableEditor::~CodeTableEditor() = default;

// With one field, row 0 of the form (the name row) is removed and the lone field uses Label2; with
// two fields, field 0 gets Label1 and field 1 gets Label2. The index labels.size() - fields.size()
// + i gives 2-1+0 = 1 for one field, and 0 and 1 for two.
void CodeTableEditor::buildLayout()
{
    setObjectName(m_kind.windowName);
    setWindowTitle(m_kind.caption);
    ui->Frame1->setTitle(m_kind.frameCaption);
    if (m_kind.fields.size() == 1) {
        ui->fields->removeRow(0); // the editors of one field have no name box
    }
    const QList<QLabel*> labels = {m_kind.fields.size() == 2 ? ui->Label1 : nullptr, ui->Label2};
    for (int i = 0; i < m_kind.fields.size(); ++i) {
        const CodeTableField& field = m_kind.fields[i];
        // field.box must be the object name of a QLineEdit in the form.
        QLineEdit* box = findChild<QLineEdit*>(field.box);
        box->setMaxLength(field.maxTyped);
        box->installEventFilter(this);
        labels[labels.size() - m_kind.fields.size() + i]->setText(field.label);
        m_boxes.append(box);
    }
    // Tab order runs from the first box to the last box, then save, exit, modify, delete, the list
    // and the select-all box. With one field the first and last box are the same widget, so that
    // pair is skipped.
    QWidget* previous = m_boxes.first();
    for (QWidget* next : QList<QWidget*>{m_boxes.last(), ui->cmdSave, ui->cmdExit, ui->Commodify, ui->cmdDelete,
                                         ui->lvwTable, ui->Check1}) {
        if (next != previous)
            setTabOrder(previous, next);
        previous = next;
    }
    // Filtering the viewport rather than the list is what sees mouse releases on empty space below
    // the rows.
    ui->lvwTable->viewport()->installEventFilter(this);
}

bool CodeTableEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lvwTable->viewport()) {
        // The verification-result editor takes any click in the list as a click on its selected row.
        if (m_kind.anyClickTakesSelectedRow && event->type() == QEvent::MouseButtonRelease
            && !ui->lvwTable->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())
            && !ui->lvwTable->selectedItems().isEmpty())
            onRowClicked(ui->lvwTable->selectedItems().first());
        // Viewport events are never consumed; the list still handles them.
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Watched objects that are not one of the boxes give index -1 and pass through.
    const int index = int(m_boxes.indexOf(box));
    if (index < 0)
        return false;
    // Selecting the text on focus lets typing replace the old value.
    if (event->type() == QEvent::FocusIn && !box->text().isEmpty())
        box->selectAll();
    // Returning true drops the key, so it never reaches the box.
    if (event->type() == QEvent::KeyPress && m_kind.fields[index].digitsOnly
        && isTypedNonDigit(static_cast<QKeyEvent*>(event)))
        return true;
    return false;
}

// Clears the select-all guard and the selection, then fills the list from the table ordered by ID.
// A database error leaves the list as far as fillList got, with no message.
void CodeTableEditor::load()
{
    m_bNoCheckClick = false;
    SelIndex = -1;
    try {
        reopenSharedRecordset(QStringLiteral("Select * From [%1] Order By ID").arg(m_kind.table));
        fillList();
    } catch (const database::Error&) {
        // The window opens with what could be listed.
    }
}

// Rebuilds the list from whatever row set SharedRecordset holds, so callers open it first.
// m_checkToggled is cleared because clear() deletes the item it may point to.
void CodeTableEditor::fillList()
{
    QTreeWidget* list = ui->lvwTable;
    const QSignalBlocker blocker(list);
    m_checkToggled = nullptr;
    list->clear();
    list->setColumnCount(int(m_kind.columns.size()));
    list->setHeaderLabels(m_kind.columns);
    for (int column = 0; column < m_kind.columnTwips.size(); ++column)
        list->setColumnWidth(column, hostunits::pixelsFromTwips(m_kind.columnTwips[column]));

    database::Recordset& rows = *SharedRecordset;
    // A table with no rows shows emptyTableMessage and leaves the list with headers only.
    if (rows.recordCount() == 0) {
        tell(this, m_kind.emptyTableMessage, MessageIcon::Information, QStringLiteral("操作提示"));
    } else {
        const QIcon icon(QStringLiteral(":/images/invoice.png"));
        QList<QTreeWidgetItem*> items;
        items.reserve(rows.recordCount());
        // The window is disabled while rows are read, and LoopYield lets events run during a long
        // table; the items go in with a single addTopLevelItems call.
        const DisabledWhileRunning disabled(this);
        LoopYield pacer;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            pacer.maybeYield();
            auto* item = new QTreeWidgetItem;
            item->setText(0, rows.text(QStringLiteral("ID")));
            for (int i = 0; i < m_kind.fields.size(); ++i)
                item->setText(i + 1, rows.text(m_kind.fields[i].column));
            item->setIcon(0, icon);
            // Items are not editable; only the check box in column 0 changes.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            items.append(item);
        }
        list->addTopLevelItems(items);
    }
    // The verification-result kind skips this, so its select-all box keeps its state across
    // rebuilds.
    if (m_kind.fillUnchecksSelectAll)
        setSelectAll(false);
}

// Changes the select-all box without touching the rows: the flag makes onSelectAll return at once.
void CodeTableEditor::setSelectAll(bool checked)
{
    m_bNoCheckClick = true;
    ui->Check1->setChecked(checked);
    m_bNoCheckClick = false;
}

// Sets every row's check to match the box, changing only rows that differ. List signals are
// blocked so that onRowChanged does not turn the box back partway through the loop.
void CodeTableEditor::onSelectAll(bool checked)
{
    if (m_bNoCheckClick)
        return;
    const DisabledWhileRunning disabled(this);
    const QSignalBlocker blocker(ui->lvwTable);
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    LoopYield pacer;
    for (int row = 0, rows = ui->lvwTable->topLevelItemCount(); row < rows; ++row) {
        QTreeWidgetItem* item = ui->lvwTable->topLevelItem(row);
        if (item->checkState(0) != state)
            item->setCheckState(0, state);
        pacer.maybeYield();
    }
}

// Keeps the select-all box in line with a row's check: unchecking any row clears the box, and
// checking the last unchecked row sets it. Example: with 3 rows of which two are checked, checking
// the third keeps allChecked true through all three rows, so the box is set.
void CodeTableEditor::onRowChanged(QTreeWidgetItem* item, int column)
{
    if (column != 0)
        return;
    // Remembered so that the itemClicked that follows the same click is ignored by onRowClicked.
    m_checkToggled = item;
    QTreeWidget* list = ui->lvwTable;
    if (item->checkState(0) == Qt::Unchecked) {
        if (ui->Check1->isChecked())
            setSelectAll(false);
    } else if (!ui->Check1->isChecked()) {
        bool allChecked = true;
        for (int row = 0, rows = list->topLevelItemCount(); row < rows && allChecked; ++row)
            allChecked = list->topLevelItem(row)->checkState(0) == Qt::Checked;
        if (allChecked)
            setSelectAll(true);
    }
    // Signals are blocked so that making the row current emits nothing further.
    if (m_kind.checkSelectsRow) {
        const QSignalBlocker blocker(list);
        list->setCurrentItem(item);
    }
}

void CodeTableEditor::onRowClicked(QTreeWidgetItem* item)
{
    // A click on a row's check box changes the box only.
    if (item == m_checkToggled) {
        m_checkToggled = nullptr;
        return;
    }
    m_checkToggled = nullptr;
    if (!item || ui->lvwTable->topLevelItemCount() == 0)
        return;
    // SelIndex is the 1-based list position; 0 is not used and -1 means nothing is selected.
    SelIndex = int16_t(ui->lvwTable->indexOfTopLevelItem(item) + 1);
    // Column i+1 goes to box i, so the boxes follow field order after the ID column.
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(item->text(i + 1));
}

// Trims each box in place, then checks the fields in order and stops at the first failure, showing
// its message and focusing that box. Money fields must pass IsMoney; other fields with a byteLimit
// are measured by AnsiByteLength. Example: 21 Chinese characters in the invoice-type name are 42
// bytes, which is more than 40, so the name is refused.
bool CodeTableEditor::checkInput()
{
    for (int i = 0; i < m_kind.fields.size(); ++i) {
        const CodeTableField& field = m_kind.fields[i];
        QLineEdit* box = m_boxes[i];
        box->setText(trimBlanks(box->text()));
        if (box->text().isEmpty()) {
            tell(this, field.emptyMessage, MessageIcon::Warning);
            box->setFocus();
            return false;
        }
        QString copy = box->text();
        const bool refused = field.mustBeMoney ? !IsMoney(copy)
                                               : (field.byteLimit > 0 && AnsiByteLength(box->text()) > field.byteLimit);
        if (refused) {
            // A failed money check warns; a failed length check only informs.
            tell(this, field.lengthMessage, field.mustBeMoney ? MessageIcon::Warning : MessageIcon::Information);
            box->setFocus();
            box->selectAll();
            return false;
        }
    }
    return true;
}

// Values follow field order, matching the column lists that onAdd, onModify and isDuplicate build.
QVariantList CodeTableEditor::trimmedValues() const
{
    QVariantList values;
    for (const QLineEdit* box : m_boxes)
        values.append(trimBlanks(box->text()));
    return values;
}

// A row counts as a duplicate when it equals the new values in any one field (the conditions are
// joined with Or), not only in all of them. Example for invoice types: Select * From [FPZL] Where
// (FPZL = ? Or FPZLDM = ?) And ID <> ?, where the last part appears only when editedId is given.
bool CodeTableEditor::isDuplicate(const QVariantList& values, const QString& editedId)
{
    QStringList equal;
    for (const CodeTableField& field : m_kind.fields)
        equal.append(field.column + QStringLiteral(" = ?"));
    QString sql = QStringLiteral("Select * From [%1] Where (%2)").arg(m_kind.table, equal.join(QStringLiteral(" Or ")));
    QVariantList bound = values;
    if (!editedId.isEmpty()) {
        sql += QStringLiteral(" And ID <> ?");
        bound.append(editedId.toLongLong());
    }
    const bool found = reopenSharedRecordset(sql, bound).recordCount() > 0;
    // Closes the shared row set, so a caller that lists again must reopen it first.
    closeSharedRecordset();
    return found;
}

void CodeTableEditor::refuseDuplicate()
{
    tell(this, m_kind.duplicateMessage, MessageIcon::Information);
    clearBoxes();
    SelIndex = -1;
    m_boxes.first()->setFocus();
}

// Lists the table again from a fresh query. Unlike load, this query has no Order By, so the row
// order is whatever the database returns.
void CodeTableEditor::rebuildAfterWrite()
{
    reopenSharedRecordset(QStringLiteral("select * from %1 ").arg(m_kind.table));
    fillList();
    closeSharedRecordset();
}

void CodeTableEditor::clearBoxes()
{
    for (QLineEdit* box : m_boxes)
        box->clear();
}

// Inserts the boxes' values into the kind's field columns, for example Insert Into [FPZL]
// (FPZL,FPZLDM) Values (?,?). On a database error the failure is reported and the boxes keep their
// text.
void CodeTableEditor::onAdd()
{
    if (!checkInput())
        return;
    const QVariantList values = trimmedValues();
    try {
        if (isDuplicate(values, QString())) {
            refuseDuplicate();
            return;
        }
        QStringList columns, marks;
        for (const CodeTableField& field : m_kind.fields) {
            columns.append(field.column);
            marks.append(QStringLiteral("?"));
        }
        openSharedConnection().execute(QStringLiteral("Insert Into [%1] (%2) Values (%3)")
                                           .arg(m_kind.table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                       values);
        rebuildAfterWrite();
    } catch (const database::Error& error) {
        reportDatabaseFailure(this, error);
        return;
    }
    tell(this, QStringLiteral("信息添加成功"), MessageIcon::Information);
    m_bNoCheckClick = false;
    // Re-enables Delete, which a delete-all turns off.
    ui->cmdDelete->setEnabled(true);
    SelIndex = -1;
    clearBoxes();
    m_boxes.first()->setFocus();
}

void CodeTableEditor::onModify()
{
    // A SelIndex of -1, or a position past the end of the list, leaves row null and counts as
    // nothing selected.
    QTreeWidgetItem* row = SelIndex >= 1 ? ui->lvwTable->topLevelItem(SelIndex - 1) : nullptr;
    if (!row) {
        tell(this, m_kind.noSelectionMessage, MessageIcon::Information);
        SelIndex = -1;
        return;
    }
    if (!checkInput())
        return;
    // The ID is read from the list row, so the update targets the row as it was listed when
    // clicked.
    const QString id = row->text(0);
    const QVariantList values = trimmedValues();
    bool written = false;
    try {
        // Only the invoice-type kind excludes the edited row here. For the other two kinds, saving
        // a row unchanged finds that same row and is refused as a duplicate.
        if (isDuplicate(values, m_kind.modifyExcludesEditedRow ? id : QString())) {
            refuseDuplicate();
            return;
        }
        QStringList assignments;
        for (const CodeTableField& field : m_kind.fields)
            assignments.append(field.column + QStringLiteral(" = ?"));
        // The result of execute is compared with 0; 0 means no row with that ID was changed.
        written = openSharedConnection().execute(QStringLiteral("Update [%1] Set %2 Where ID = ?")
                                                     .arg(m_kind.table, assignments.join(QLatin1Char(','))),
                                                 values + QVariantList{id.toLongLong()})
                  > 0;
        rebuildAfterWrite();
    } catch (const database::Error& error) {
        reportDatabaseFailure(this, error);
        return;
    }
    if (written)
        tell(this, QStringLiteral("信息修改成功"), MessageIcon::Information);
    else
        tell(this, QStringLiteral("信息修改失败，该记录已不存在！"), MessageIcon::Critical, QStringLiteral("错误"));
    clearBoxes();
    SelIndex = -1;
}

void CodeTableEditor::onDelete()
{
    QTreeWidget* list = ui->lvwTable;
    const int rows = list->topLevelItemCount();
    if (rows == 0)
        return;
    int checked = 0;
    for (int row = 0; row < rows; ++row)
        checked += list->topLevelItem(row)->checkState(0) == Qt::Checked;
    if (checked == 0) {
        tell(this, m_kind.nothingCheckedMessage, MessageIcon::Information);
        return;
    }
    // Only a list whose every row is checked is deleted as a whole; the select-all box alone can be
    // stale (the verification-result editor keeps it across rebuilds).
    const bool all = ui->Check1->isChecked() && checked == rows;
    // Answering No clears the boxes and the selection, and nothing is deleted.
    if (services::showMessage(this, all ? m_kind.deleteAllQuestion : m_kind.deleteQuestion, QStringLiteral("询问"),
                              MessageIcon::Question, services::MessageButtons::YesNo)
        != services::MessageAnswer::Yes) {
        clearBoxes();
        SelIndex = -1;
        return;
    }
    {
        const DisabledWhileRunning disabled(this);
        try {
            if (all) {
                // Delete-all empties the list without rebuilding it and disables Delete until the
                // next add.
                openSharedConnection().execute(QStringLiteral("Delete From [%1]").arg(m_kind.table));
                list->clear();
                clearBoxes();
                ui->cmdDelete->setEnabled(false);
                setSelectAll(false);
            } else {
                deleteCheckedRows();
            }
        } catch (const database::Error& error) {
            // After a failure the message names the reason, and the list keeps the rows the failed
            // step did not remove.
            reportDatabaseFailure(this, error);
        }
    }
    clearBoxes();
    SelIndex = -1;
}

// Builds the row-value tuple of ID and every field column, such as (ID,FPZL,FPZLDM) for invoice
// types; deleteCheckedRows compares it with Values tuples.
QString CodeTableEditor::keyCondition() const
{
    QStringList key{QStringLiteral("ID")};
    for (const CodeTableField& field : m_kind.fields)
        key.append(field.column);
    return QStringLiteral("(%1)").arg(key.join(QLatin1Char(',')));
}

// Walks the list bottom-up, collecting checked items and their keys (the ID, then each field's
// trimmed text). Unchecked items are prepended, so they keep their order.
void CodeTableEditor::deleteCheckedRows()
{
    QTreeWidget* list = ui->lvwTable;
    LoopYield pacer;
    QList<QTreeWidgetItem*> kept;
    QList<QTreeWidgetItem*> removed;
    QVariantList keys;
    for (int row = list->topLevelItemCount() - 1; row >= 0; --row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (item->checkState(0) != Qt::Checked) {
            kept.prepend(item);
            continue;
        }
        removed.append(item);
        keys.append(item->text(0).toLongLong());
        for (int i = 0; i < m_kind.fields.size(); ++i)
            keys.append(trimBlanks(item->text(i + 1)));
        pacer.maybeYield();
    }

    // One transaction; the keys go in as bound values, as many rows per statement as SQLite binds.
    // "ID In (...)" lets SQLite find the rows by their key; the row values then must match too.
    const int perRow = int(m_kind.fields.size()) + 1;
    // Each row binds its ID once for the In list and perRow values for its tuple, hence perRow +
    // 1. Example: two fields give perRow 3, and 999 / 4 = 249 rows, or 996 bound values, per
    // statement.
    const int rowsPerStatement = kMaxBoundValues / (perRow + 1);
    // For perRow 3 this is (?,?,?).
    const QString tuple = QStringLiteral("(?") + QStringLiteral(",?").repeated(perRow - 1) + QLatin1Char(')');
    database::Connection& connection = openSharedConnection();
    database::Transaction transaction(connection);
    // Steps through keys one chunk of up to rowsPerStatement rows at a time; the last chunk may be
    // shorter.
    for (qsizetype first = 0; first < keys.size(); first += qsizetype(rowsPerStatement) * perRow) {
        const QVariantList chunk = keys.mid(first, qsizetype(rowsPerStatement) * perRow);
        const int rows = int(chunk.size() / perRow);
        QVariantList values;
        values.reserve(rows + chunk.size());
        // IDs come first, in the same order as the In placeholders, and the tuples follow, because
        // bound values must match the placeholder order.
        for (int row = 0; row < rows; ++row)
            values.append(chunk[row * perRow]);
        values += chunk;
        // Example with one field and two rows: Delete From [FPDM] Where ID In (?,?) And (ID,FPDM)
        // In (Values (?,?),(?,?)).
        connection.execute(QStringLiteral("Delete From [%1] Where ID In (%2) And %3 In (Values %4)")
                               .arg(m_kind.table, QStringLiteral("?,").repeated(rows - 1) + QLatin1Char('?'), keyCondition(),
                                    QStringList(rows, tuple).join(QLatin1Char(','))),
                           values);
        pacer.maybeYield();
    }
    // Commits only after every chunk has run; an exception before this point skips commit() and
    // the list update below.
    transaction.commit();

    // The list rows go whether or not the table still held them.
    const QSignalBlocker blocker(list);
    m_checkToggled = nullptr;
    list->setUpdatesEnabled(false);
    // takeChildren detaches the items without deleting them. The kept items go back into the list
    // and the removed ones are freed afterwards.
    list->invisibleRootItem()->takeChildren();
    list->addTopLevelItems(kept);
    list->setUpdatesEnabled(true);
    qDeleteAll(removed);
}

} // namespace quillmark
