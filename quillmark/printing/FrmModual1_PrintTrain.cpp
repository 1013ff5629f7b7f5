/*
 * Runs the practice invoice form. Item rows come from a fixed two-entry list, picked by a
 * double-click or a code search, and fill rows from the top. Double-clicking an item box removes
 * that row and shifts the later rows up. An application-wide event filter sends every focus-out
 * from a quantity, price or amount box through TrainingAmounts, which returns the row's new
 * values, any total and any refusal; a refusal keeps the focus in the box. m_quiet suppresses
 * these checks while the window rewrites its own boxes, and m_checking keeps a check from starting
 * while another runs.
 */
#include "quillmark/printing/FrmModual1_PrintTrain.h"

#include "ui_FrmModual1_PrintTrain.h"

#include "platform/database/DatabaseError.h"
#include "platform/services/Clock.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/MGLOBALFUNCTION.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/printing/InvoiceText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QScopedValueRollback>

namespace quillmark {
namespace {

using services::MessageIcon;

// Sizes of the side panel in twips; at 15 twips per pixel, 2775 twips are 185 pixels.
constexpr int kPanelTwips = 2775;
constexpr int kTwipsPerPixel = 15;

// Accepts Backspace, keys without text, a dot and a single ASCII digit. For example, "5" and "."
// pass, while "-" or a letter is swallowed by eventFilter.
bool allowedInNumber(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_Backspace)
        return true;
    // Keys without a character (arrows, Tab, Shift) are not filtered.
    const QString text = key->text();
    return text.isEmpty() || text == QStringLiteral(".") || (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9');
}

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

} // namespace

FrmModual1_PrintTrain::FrmModual1_PrintTrain(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::FrmModual1_PrintTrain>())
{
    ui->setupUi(this);
    // Fixes the size designed in the form; toggleSidePanel later changes only the width.
    setFixedSize(size());
    setStyleSheet(QStringLiteral(
        "QDialog { background: white; }"
        "QLabel { color: rgb(255, 128, 128); }"
        "QLabel#LblprintNo, QLabel#LbldeviceNo, QLabel#Lblpayee, QLabel#LbltaxNo, QLabel#Lblfiscalcode { color: blue; }"
        "QLineEdit, QPlainTextEdit, QComboBox, QDateEdit { color: blue; }"
        "QPlainTextEdit#Txtcapital { color: rgb(255, 128, 128); }"
        "QFrame#FormBorder { border: 1px solid rgb(255, 128, 128); }"
        "QTabWidget QLabel { color: black; }"));
    connect(ui->CmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // Clicking 清空 first moves the focus out of the box being edited. If that check refused, the
    // box holds the focus again and the form is not cleared.
    connect(ui->CmdClear, &QPushButton::clicked, this, [this] {
        if (!lastCheckRefused())
            clearForm();
    });
    connect(ui->CmdPrint, &QPushButton::clicked, this, &FrmModual1_PrintTrain::printTraining);
    connect(ui->cmdRightAndLeft, &QPushButton::clicked, this, &FrmModual1_PrintTrain::toggleSidePanel);
    connect(ui->LstTax, &QTreeWidget::itemDoubleClicked, this, &FrmModual1_PrintTrain::addSelectedItem);
    // setPlainText emits textChanged again, and that second call finds the text short enough, so
    // the handler does not loop.
    connect(ui->Txtpayer, &QPlainTextEdit::textChanged, this, [this] {
        // At most 200 characters, as the box allows.
        if (ui->Txtpayer->toPlainText().size() > 200)
            ui->Txtpayer->setPlainText(ui->Txtpayer->toPlainText().left(200));
    });
    // Right clicks on item boxes are handled in eventFilter, so they open no edit menu.
    for (int row = 0; row < kRows; ++row)
        box(Column::Item, row)->setContextMenuPolicy(Qt::NoContextMenu);
    // Filtering the whole application lets one filter see the focus and key events of every box;
    // eventFilter passes on widgets of other windows.
    qApp->installEventFilter(this);

    // Load.
    m_overLimit = false;
    FillTaxItemList();
    ui->Txtissuer->setText(ReadIni(QStringLiteral("USER"), QStringLiteral("USERNAME"), QString()));
    ui->DTPicker1->setDate(services::Clock::now().date());
    ui->LblprintNo->setText(QStringLiteral("********"));
    ui->Lblpayee->setText(QStringLiteral("不可报销"));
    ui->LbltaxNo->setText(QString(15, QLatin1Char('*')));
    ui->LbldeviceNo->setText(QString(12, QLatin1Char('*')));
    ui->Lblfiscalcode->setText(QString(20, QLatin1Char('*')));
    m_itemCount = 0;
    ui->Combohy->addItems({QStringLiteral("工业"), QStringLiteral("商业"), QStringLiteral("修理业"), QStringLiteral("加工业")});
    // Index -1 leaves the combo with no choice, as clearForm does.
    ui->Combohy->setCurrentIndex(-1);
    ui->Txtpayer->setFocus();
}

FrmModual1_PrintTrain::~FrmModual1_PrintTrain()
{
    // The filter is removed first, so no event is routed into the window while its members are
    // being destroyed.
    qApp->removeEventFilter(this);
    // Unload: the next user of the shared record set gets a fresh one.
    try {
        // A database error while closing is dropped because a destructor must not throw, and the
        // record set is released right after in any case.
        closeSharedRecordset();
    } catch (const database::Error&) {
    }
    SharedRecordset.reset();
}

QLineEdit* FrmModual1_PrintTrain::box(Column column, int row) const
{
    static const char* const names[] = {"Txtitem", "Txtzy", "Txtdw", "Txtnumber", "Txtprice", "Txtsubamount"};
    // Builds the object name from the column's prefix and the row; for example, Column::Price in
    // row 2 gives Txtprice_2. The names array must stay in the order of Column, and findChild
    // gives nullptr for a name the form lacks.
    return findChild<QLineEdit*>(QStringLiteral("%1_%2").arg(QLatin1String(names[int(column)])).arg(row));
}

// A linear search over the rows; -1 means the widget is not a box of that column, which is how
// eventFilter classifies any widget.
int FrmModual1_PrintTrain::rowOf(const QObject* widget, Column column) const
{
    for (int row = 0; row < kRows; ++row) {
        if (widget == box(column, row))
            return row;
    }
    return -1;
}

void FrmModual1_PrintTrain::setRowInputsEnabled(int row, bool enabled)
{
    for (Column column : {Column::Guige, Column::Unit, Column::Quantity, Column::Price, Column::Amount})
        box(column, row)->setEnabled(enabled);
}

// Clears the texts and the tax item but leaves the enabled state, which the callers set.
void FrmModual1_PrintTrain::blankRow(int row)
{
    m_taxItems[size_t(row)] = {};
    for (Column column : {Column::Item, Column::Guige, Column::Unit, Column::Quantity, Column::Price, Column::Amount})
        box(column, row)->clear();
}

void FrmModual1_PrintTrain::FillTaxItemList()
{
    // Runs quiet so clearing boxes starts no focus checks. Rows whose item box holds text keep
    // their contents and stay enabled; blank rows lose item, amount and tax item and are disabled.
    QScopedValueRollback quiet(m_quiet, true);
    ui->SSTab1->setCurrentIndex(0);
    ui->LstTax->clear();
    ui->LstTax->setColumnCount(4);
    ui->LstTax->setHeaderLabels({QStringLiteral("经营项目备选栏"), QStringLiteral("索引号"), QStringLiteral("税率"), QStringLiteral("标识号")});
    // 2295 twips / 15 = 153 pixels.
    ui->LstTax->setColumnWidth(0, 2295 / kTwipsPerPixel);
    ui->LstTax->addTopLevelItem(new QTreeWidgetItem(
        QStringList{QStringLiteral("测试项目1"), QStringLiteral("01"), QStringLiteral("0.01%"), QStringLiteral("1234567890")}));
    ui->LstTax->addTopLevelItem(new QTreeWidgetItem(
        QStringList{QStringLiteral("测试项目2"), QStringLiteral("02"), QStringLiteral("0.02%"), QStringLiteral("2345678901")}));
    ui->LstTax->setCurrentItem(nullptr);
    for (int row = 0; row < kRows; ++row) {
        const bool inUse = !isBlank(box(Column::Item, row)->text());
        if (!inUse) {
            box(Column::Item, row)->clear();
            box(Column::Amount, row)->clear();
            m_taxItems[size_t(row)] = {};
        }
        setRowInputsEnabled(row, inUse);
    }
    ui->Txttotalamount->setEnabled(false);
    closeSharedRecordset();
}

void FrmModual1_PrintTrain::addSelectedItem()
{
    const QTreeWidgetItem* item = ui->LstTax->currentItem();
    if (!item)
        return;
    // Rows fill from the top, so m_itemCount is both the number of rows in use and the index of
    // the next free row.
    if (m_itemCount == kRows) {
        services::showMessage(this, QStringLiteral("您最多只能打印%1条经营项目！").arg(kRows), QStringLiteral("错误"),
                              MessageIcon::Warning);
        return;
    }
    const int row = m_itemCount;
    box(Column::Item, row)->setText(item->text(0));
    // The rate is stored without its percent sign: "0.02%" becomes "0.02".
    m_taxItems[size_t(row)] = {item->text(1), QString(item->text(2)).remove(QLatin1Char('%'))};
    setRowInputsEnabled(row, true);
    ++m_itemCount;
}

void FrmModual1_PrintTrain::searchByCode()
{
    const QString code = ui->TxtPlucode->text();
    if (isBlank(code)) {
        services::showMessage(this, QStringLiteral("请输入标识号"), kHint, MessageIcon::Information);
        ui->TxtPlucode->setFocus();
        return;
    }
    QTreeWidgetItem* found = nullptr;
    // Takes the first entry whose index, rate or code column (1 to 3, not the name) starts with
    // the typed text. For example, "01" matches 测试项目1 by its index, and "2" matches 测试项目2 through
    // its code 2345678901.
    for (int i = 0; i < ui->LstTax->topLevelItemCount() && !found; ++i) {
        QTreeWidgetItem* item = ui->LstTax->topLevelItem(i);
        for (int column = 1; column <= 3; ++column) {
            if (item->text(column).startsWith(code)) {
                found = item;
                break;
            }
        }
    }
    if (!found) {
        services::showMessage(this, QStringLiteral("没有找到符合记录的项目!"), kHint, MessageIcon::Information);
        return;
    }
    ui->LstTax->scrollToItem(found);
    ui->LstTax->setCurrentItem(found);
    ui->LstTax->setFocus();
    // Adds the found entry as a new row, as a double-click would, then returns the focus to the
    // code box for the next code.
    addSelectedItem();
    ui->TxtPlucode->setFocus();
    ui->TxtPlucode->selectAll();
}

void FrmModual1_PrintTrain::deleteRow(int row)
{
    // A blank item box marks a row not in use, so nothing shifts and the count is unchanged.
    if (isBlank(box(Column::Item, row)->text()))
        return;
    QScopedValueRollback quiet(m_quiet, true);
    // Shifts each later row up by one, then blanks and disables the old last row. For example,
    // with 3 rows in use, deleting row 0 copies rows 1 and 2 into 0 and 1 and clears row 2.
    const int last = --m_itemCount;
    for (int j = row; j < last; ++j) {
        for (Column column : {Column::Item, Column::Guige, Column::Unit, Column::Quantity, Column::Price, Column::Amount})
            box(column, j)->setText(box(column, j + 1)->text());
        m_taxItems[size_t(j)] = m_taxItems[size_t(j + 1)];
        // The amount box's enabled state moves with its row because TrainingAmounts decides it per
        // row.
        box(Column::Amount, j)->setEnabled(box(Column::Amount, j + 1)->isEnabled());
    }
    if (last >= 0) {
        blankRow(last);
        setRowInputsEnabled(last, false);
    }
    // The total is recomputed from the shifted rows.
    UpdateTotals();
}

void FrmModual1_PrintTrain::clearForm()
{
    QScopedValueRollback quiet(m_quiet, true);
    ui->Combohy->setCurrentIndex(-1);
    ui->TxtPlucode->clear();
    ui->TxtZP->clear();
    ui->Txtpayer->clear();
    for (int row = 0; row < kRows; ++row) {
        blankRow(row);
        // Item boxes stay enabled, while the rest of each row stays disabled until an item fills
        // it.
        box(Column::Item, row)->setEnabled(true);
        setRowInputsEnabled(row, false);
    }
    ui->Txttotalamount->clear();
    ui->Txtcapital->clear();
    ui->SSTab1->setEnabled(true);
    m_itemCount = 0;
    // No total, so no limit is exceeded.
    m_overLimit = false;
    // Forgets the refused box so that a later 清空 is not blocked by it.
    m_refusedBox = nullptr;
    ui->Txtpayer->setEnabled(true);
    ui->Txtpayer->setFocus();
}

void FrmModual1_PrintTrain::toggleSidePanel()
{
    // The button text shows the panel's state: ">>" means the panel is shown and is about to be
    // hidden.
    const bool hiding = ui->cmdRightAndLeft->text() == QStringLiteral(">>");
    // Integer division gives 2795 / 15 = 186 pixels for the shift of the other children, and 185
    // for the change in width.
    const int shift = (kPanelTwips + 20) / kTwipsPerPixel;
    const int panelWidth = kPanelTwips / kTwipsPerPixel;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != ui->SSTab1)
            child->move(child->x() + (hiding ? -shift : shift), child->y());
    }
    setFixedWidth(width() + (hiding ? -panelWidth : panelWidth));
    ui->cmdRightAndLeft->setText(hiding ? QStringLiteral("<<") : QStringLiteral(">>"));
    ui->SSTab1->setVisible(!ui->SSTab1->isVisible());
    // 100 twips / 15 = 6 pixels from the left edge.
    ui->SSTab1->move(100 / kTwipsPerPixel, ui->SSTab1->y());
    // Recentres horizontally on the window's screen and keeps the vertical position.
    if (const QScreen* screen = this->screen())
        move((screen->geometry().width() - width()) / 2, y());
}

void FrmModual1_PrintTrain::DisableTrainingInputs()
{
    // Runs quiet so that disabling a focused box does not trigger a focus-out check.
    QScopedValueRollback quiet(m_quiet, true);
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->CmdClear, ui->CmdPrint, ui->CmdExit, ui->SSTab1, ui->Combohy,
                                                            ui->Txtpayer, ui->Txtissuer})
        widget->setEnabled(false);
    setCursor(Qt::WaitCursor);
    for (int row = 0; row < kRows; ++row) {
        box(Column::Item, row)->setEnabled(false);
        setRowInputsEnabled(row, false);
    }
}

void FrmModual1_PrintTrain::EnableTrainingInputs()
{
    QScopedValueRollback quiet(m_quiet, true);
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->CmdClear, ui->CmdPrint, ui->CmdExit, ui->SSTab1, ui->Combohy,
                                                            ui->Txtpayer})
        widget->setEnabled(true);
    unsetCursor();
    for (int row = 0; row < kRows; ++row) {
        box(Column::Item, row)->setEnabled(true);
        // A row's boxes come back only when its item box holds text.
        setRowInputsEnabled(row, !isBlank(box(Column::Item, row)->text()));
    }
}

std::array<TrainingRow, FrmModual1_PrintTrain::kRows> FrmModual1_PrintTrain::amountRows() const
{
    // A snapshot of quantity, price, amount and amount-enabled for every row, which is the input
    // TrainingAmounts works on.
    std::array<TrainingRow, kRows> rows;
    for (int row = 0; row < kRows; ++row)
        rows[size_t(row)] = {box(Column::Quantity, row)->text(), box(Column::Price, row)->text(),
                             box(Column::Amount, row)->text(), box(Column::Amount, row)->isEnabled()};
    return rows;
}

void FrmModual1_PrintTrain::showAmountRow(int row, const TrainingRow& values)
{
    const std::pair<Column, QString> texts[] = {
        {Column::Quantity, values.quantity}, {Column::Price, values.price}, {Column::Amount, values.amount}};
    for (const auto& [column, text] : texts)
        if (box(column, row)->text() != text)
            box(column, row)->setText(text);
    box(Column::Amount, row)->setEnabled(values.amountEnabled);
}

void FrmModual1_PrintTrain::showTotal(const TrainingTotal& total)
{
    ui->Txttotalamount->setText(total.figures);
    m_overLimit = total.overLimit;
    // When no capitals are given, the box keeps its previous text.
    if (total.capitals)
        ui->Txtcapital->setPlainText(*total.capitals);
}

// Recomputes from all rows, shows the result and may change m_overLimit.
void FrmModual1_PrintTrain::UpdateTotals() { showTotal(TrainingAmounts(amountRows()).total()); }

bool FrmModual1_PrintTrain::refuse(QLineEdit* box, const QString& message)
{
    services::showMessage(this, message, kHint, MessageIcon::Warning);
    box->setFocus();
    box->selectAll();
    // Remembering the box lets lastCheckRefused tell whether it still holds the focus. The
    // constant false lets callers return the call directly.
    m_refusedBox = box;
    return false;
}

bool FrmModual1_PrintTrain::lastCheckRefused() const { return m_refusedBox && m_refusedBox->hasFocus(); }

bool FrmModual1_PrintTrain::amountCheck(int row, TrainingBox left, QLineEdit* leaving)
{
    // Built from every row, not only the one left, because the total depends on all of them. The
    // shown row values are read back from amounts after leave.
    TrainingAmounts amounts(amountRows());
    const TrainingLeave outcome = amounts.leave(row, left);
    showAmountRow(row, amounts.row(row));
    if (outcome.product)
        m_productAmount = *outcome.product;
    if (outcome.total)
        showTotal(*outcome.total);
    if (!outcome.notice.isEmpty())
        services::showMessage(this, outcome.notice, kHint, MessageIcon::Warning);
    // An empty refusal means the box is accepted; otherwise refuse reports it and gives false.
    return outcome.refusal.isEmpty() || refuse(leaving, outcome.refusal);
}

bool FrmModual1_PrintTrain::checkLeaving(QLineEdit* leaving)
{
    // Set for the whole check, so focus moves made by messages or refuse start no nested check;
    // the rollback clears it on return.
    QScopedValueRollback checking(m_checking, true);
    bool accepted = true;
    // A box belongs to at most one column, so at most one branch runs; any other widget is
    // accepted.
    if (const int row = rowOf(leaving, Column::Quantity); row >= 0)
        accepted = amountCheck(row, TrainingBox::Quantity, leaving);
    else if (const int row = rowOf(leaving, Column::Price); row >= 0)
        accepted = amountCheck(row, TrainingBox::Price, leaving);
    else if (const int row = rowOf(leaving, Column::Amount); row >= 0)
        accepted = amountCheck(row, TrainingBox::Amount, leaving);
    if (accepted)
        m_refusedBox = nullptr;
    return accepted;
}

bool FrmModual1_PrintTrain::eventFilter(QObject* watched, QEvent* event)
{
    // Widgets whose top-level window is not this dialog, message boxes included, go to the base
    // class untouched.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    auto* lineEdit = qobject_cast<QLineEdit*>(watched);
    const bool numberBox = rowOf(watched, Column::Quantity) >= 0 || rowOf(watched, Column::Price) >= 0;
    const bool amountBox = rowOf(watched, Column::Amount) >= 0;
    switch (event->type()) {
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // No check runs while one is running, while the window edits itself, or when the focus
        // leaves because another window or a popup became active, so a refusal's message box does
        // not re-check the box.
        if (!(numberBox || amountBox) || m_checking || m_quiet || reason == Qt::ActiveWindowFocusReason
            || reason == Qt::PopupFocusReason)
            break;
        // 退出 leaves without checking the box.
        if (QApplication::focusWidget() == ui->CmdExit)
            break;
        // A refused box has taken the focus back: its own focus-out handling (which would drop the
        // selection) must not run.
        if (!checkLeaving(lineEdit))
            return true;
        break;
    }
    case QEvent::FocusIn:
        // A ￥ sign in an amount is removed when the box is entered, so only the number is edited.
        if (amountBox && lineEdit->text().contains(QStringLiteral("￥")))
            lineEdit->setText(QString(lineEdit->text()).remove(QStringLiteral("￥")));
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == ui->TxtPlucode && isEnter(key)) {
            searchByCode();
            return true;
        }
        if (watched == ui->Txtpayer) {
            // Ctrl+G fills the payer with 个人 and the key is swallowed.
            if (key->key() == Qt::Key_G && key->modifiers() == Qt::ControlModifier) {
                ui->Txtpayer->setPlainText(QStringLiteral("个人"));
                return true;
            }
            // Enter adds a line break and moves to the next input; the key itself is swallowed.
            if (isEnter(key)) {
                ui->Txtpayer->insertPlainText(QStringLiteral("\n"));
                focusNextChild();
                return true;
            }
        }
        // Number and amount boxes swallow disallowed keys; Enter is let through.
        if ((numberBox || amountBox) && !isEnter(key) && !allowedInNumber(key))
            return true;
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Double-clicking an item box deletes its row; on a blank row nothing changes, but the
        // event is still consumed.
        if (const int row = rowOf(watched, Column::Item); row >= 0) {
            deleteRow(row);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // Only a right press on an item box shows this message, and the press is consumed.
        if (rowOf(watched, Column::Item) >= 0 && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            services::showMessage(this, QStringLiteral("谢谢您使用本软件！"), QStringLiteral("谢谢"), MessageIcon::Information);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillmark
