// 打印 on the print-training window: confirm, check the form, fill in a missing quantity or unit
// price, lock the window, switch to the invoice paper, confirm the values, print the practice
// invoice with every amount masked, put the paper back, clear the form and unlock it.
#include "quillmark/printing/FrmModual1_PrintTrain.h"

#include "ui_FrmModual1_PrintTrain.h"

#include "platform/services/MessageService.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/CenterTopmost.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/common/MGLOBALFUNCTION.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/printing/InvoicePrintInfo.h"
#include "quillmark/printing/InvoiceText.h"
#include "quillmark/printing/frmInfo.h"
#include "quillmark/printing/mPrint.h"

#include <QLocale>
#include <QScopedValueRollback>
#include <cmath>

namespace quillmark {
namespace {

using services::MessageAnswer;
using services::MessageButtons;
using services::MessageIcon;

// Written into every amount of the training record, so the practice invoice shows no real sums.
const QString kMask = QStringLiteral("******");
// Compared with the quantity's digits read as one whole number once the point is removed.
constexpr double kQuantityDigitsLimit = 16777215;

// The paper size keys: whole thousandths of a millimetre; anything else counts as 0.
int32_t paperSide(const QString& key)
{
    // A missing or non-numeric key reads as the default "0" or gives no value, and both end as 0.
    const auto value = settingNumber(ReadIni(kInvoiceSizeSection, key, QStringLiteral("0")));
    // Fractions and values beyond int32_t give 0, so "215900.5" gives 0 while "215900" gives
    // 215900.
    if (!value || *value != std::trunc(*value) || std::abs(*value) > 2147483647.0)
        return 0;
    return int32_t(*value);
}

} // namespace

// Runs the print command: any refusal shows its message, puts the focus on the box at fault and
// returns before the window is locked. Only when every check passes does printOnInvoicePaper lock
// the window and print.
void FrmModual1_PrintTrain::printTraining()
{
    // 打印 runs once at a time, and not past a value its check just refused.
    if (m_printing || lastCheckRefused())
        return;
    // m_printing stays true until any return below, then goes back to its old value, so a second
    // 打印 that arrives while this one is still running returns at once.
    QScopedValueRollback printing(m_printing, true);
    // The form check comes first, so filling only meets rows whose amounts were already confirmed.
    // It stops at the first row it cannot fill.
    if (!checkBeforePrinting() || !fillMissingQuantitiesAndPrices())
        return;
    // The price limit is checked after the fill because a computed price can exceed it: an amount
    // of 100 with a quantity of 0.01 gives a price of 10000.
    for (int row = 0; row < kRows; ++row) {
        QLineEdit* price = box(Column::Price, row);
        if (!isBlank(price->text()) && Money::valueOf(price->text()) > kPriceLimit) {
            services::showMessage(this, QStringLiteral("您输入的单价过大，请检查后重新输入！"), kHint, MessageIcon::Warning);
            price->setFocus();
            price->selectAll();
            return;
        }
    }
    // AnsiByteLength counts a Chinese character as two bytes, so 10 bytes are 10 Latin characters
    // or 5 Chinese ones.
    for (int row = 0; row < kRows; ++row) {
        const struct
        {
            QLineEdit* box;
            int limit;
            QString message;
        } lengths[] = {{box(Column::Guige, row), 10, QStringLiteral("规格最多为10个字符或5个汉字，请检查后重新输入")},
                       {box(Column::Unit, row), 8, QStringLiteral("单位最多为8个字符或4个汉字，请检查后重新输入")}};
        for (const auto& length : lengths) {
            if (!isBlank(length.box->text()) && AnsiByteLength(length.box->text()) > length.limit) {
                services::showMessage(this, length.message, kHint, MessageIcon::Information);
                length.box->setFocus();
                length.box->selectAll();
                return;
            }
        }
    }
    printOnInvoicePaper();
}

// Asks first, then checks the total, payer, industry, issuer and item rows in that order. It stops
// at the first failure and returns true only when all of them pass.
bool FrmModual1_PrintTrain::checkBeforePrinting()
{
    const QString question = QStringLiteral("确认要打印培训票吗?\n注：进行打印之前,请将打印机中的发票取出，并更换普通打印纸!\n[确定]继续 [取消]退出 ");
    if (services::showMessage(this, question, kHint, MessageIcon::Warning, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return false;
    if (isBlank(ui->Txttotalamount->text())) {
        services::showMessage(this, QStringLiteral("在进行发票打印之前请先输入金额！"), kHint, MessageIcon::Warning);
        return false;
    }
    // A blank payer becomes "个人" before the length check, and that text is what gets printed.
    if (isBlank(ui->Txtpayer->toPlainText()))
        ui->Txtpayer->setPlainText(QStringLiteral("个人"));
    if (AnsiByteLength(ui->Txtpayer->toPlainText()) > 200) {
        services::showMessage(this, QStringLiteral("付款单位名称最多为200个字符或100个汉字，请检查后重新输入"), kHint,
                              MessageIcon::Information);
        ui->Txtpayer->setFocus();
        ui->Txtpayer->selectAll();
        return false;
    }
    if (isBlank(ui->Combohy->currentText())) {
        services::showMessage(this, QStringLiteral("请选择行业分类！"), kHint, MessageIcon::Information);
        ui->Combohy->setFocus();
        return false;
    }
    // The issuer box is enabled and made focusable before it takes the focus. Its text is selected
    // only when there is text.
    const bool noIssuer = isBlank(ui->Txtissuer->text());
    if (noIssuer || AnsiByteLength(ui->Txtissuer->text()) > 10) {
        services::showMessage(this,
                              noIssuer ? QStringLiteral("请输入开票人")
                                       : QStringLiteral("开票人名称最多为10个字符或5个汉字，请检查后重新输入"),
                              kHint, MessageIcon::Information);
        ui->Txtissuer->setEnabled(true);
        ui->Txtissuer->setFocusPolicy(Qt::StrongFocus);
        ui->Txtissuer->setFocus();
        if (!noIssuer)
            ui->Txtissuer->selectAll();
        return false;
    }
    // A value of -1 means every row with an item name has an amount.
    int rowWithoutAmount = -1;
    {
        // The braces end both guards before the message below is shown.
        const DisabledWhileRunning disabled(this);
        LoopYield pacer;
        // The loop stops at the first row with an item name but no amount. If rows 0 and 2 both
        // lack amounts, the message names "第1条".
        for (int row = 0; row < kRows && rowWithoutAmount < 0; ++row) {
            pacer.maybeYield();
            if (!isBlank(box(Column::Item, row)->text()) && isBlank(box(Column::Amount, row)->text()))
                rowWithoutAmount = row;
        }
    }
    if (rowWithoutAmount < 0)
        return true;
    services::showMessage(this, QStringLiteral("在开票之前请输入第%1条品名名称的金额").arg(rowWithoutAmount + 1), kHint,
                          MessageIcon::Information);
    // The amount box may be disabled, for example when quantity × price fills it, and then only
    // the message appears.
    if (QLineEdit* amount = box(Column::Amount, rowWithoutAmount); amount->isEnabled())
        amount->setFocus();
    return false;
}

// Fills gaps only in rows that have an amount. A zero quantity or price is never divided by, so
// those rows stay as they are. m_quiet stays true while the boxes are written and is restored on
// every return.
bool FrmModual1_PrintTrain::fillMissingQuantitiesAndPrices()
{
    QScopedValueRollback quiet(m_quiet, true);
    for (int row = 0; row < kRows; ++row) {
        QLineEdit* quantity = box(Column::Quantity, row);
        QLineEdit* price = box(Column::Price, row);
        const QString amount = box(Column::Amount, row)->text();
        if (isBlank(amount))
            continue;
        const bool noQuantity = isBlank(quantity->text());
        const bool noPrice = isBlank(price->text());
        // With both boxes blank, an amount of 35.50 becomes quantity 1 at price 35.50.
        if (noQuantity && noPrice) {
            quantity->setText(QStringLiteral("1"));
            price->setText(amount);
        } else if (noQuantity && !Money::valueOf(price->text()).isZero()) {
            quantity->setText(shortestDecimal(Money::valueOf(amount).toReal() / Money::valueOf(price->text()).toReal(), 2));
            NormalizeAmountBox(quantity);
            // The normalised quantity 33.33 gives "3333", which is compared with the limit.
            const QString digits = shortestDecimal(Quantity::valueOf(quantity->text()).toReal(), 2).remove(QLatin1Char('.'));
            if (digits.toDouble() > kQuantityDigitsLimit) {
                services::showMessage(this, QStringLiteral("您输入的数量有误，请重新输入！"), kHint, MessageIcon::Warning);
                quantity->setFocus();
                quantity->selectAll();
                return false;
            }
        } else if (noPrice && !Quantity::valueOf(quantity->text()).isZero()) {
            price->setText(shortestDecimal(Money::valueOf(amount).toReal() / Quantity::valueOf(quantity->text()).toReal(), 2));
            PadDecimalsBox(price);
        }
    }
    return true;
}

// Undoes the lock of printOnInvoicePaper. An empty message shows nothing, for example after a
// declined confirmation.
void FrmModual1_PrintTrain::stopLocked(const QString& message, const QString& title, bool warning)
{
    if (!message.isEmpty())
        services::showMessage(this, message, title, warning ? MessageIcon::Warning : MessageIcon::Information);
    EnableTrainingInputs();
    RestorePrinterSetting(this);
}

// Locks the inputs and saves the printer setting before anything can fail. Every failure after
// that goes through stopLocked, and a completed print restores, clears and unlocks in the same
// order.
bool FrmModual1_PrintTrain::printOnInvoicePaper()
{
    DisableTrainingInputs();
    SavePrinterSetting(this);
    // The two sides are in thousandths of a millimetre; 0 marks a side that is missing or not
    // whole.
    const PaperSize paper{paperSide(QStringLiteral("北京服务业宽度")), paperSide(QStringLiteral("北京服务业高度"))};
    // An offset that is no number would stop the print only after the paper was set: it counts as
    // a wrong paper configuration here.
    if (paper.width == 0 || paper.height == 0 || !invoiceOffsetsAreNumbers()) {
        stopLocked(QStringLiteral("发票纸型配置错误"), kHint, false);
        return false;
    }
    if (!SetCustomPaper(this, paper)) {
        stopLocked(QStringLiteral("自定义纸型失败，无法进行发票打印！"), QStringLiteral("失败"), true);
        return false;
    }
    const QDate date = ui->DTPicker1->date();
    const QString confirm = QStringLiteral("您确定如下数据完全准确吗？\n日期：%1\n发票号码：%2\n金额：%3")
                                .arg(date.toString(QStringLiteral("yyyy年MM月dd日")), ui->LblprintNo->text(),
                                     ui->Txttotalamount->text());
    if (services::showMessage(this, confirm, QStringLiteral("询问"), MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes) {
        stopLocked(QString(), QString(), false);
        return false;
    }
    // The record is built before clearForm, because it reads the form.
    const InvoicePrintInfo record = trainingRecord();
    CenterTopmost(openWindow<frmInfo>());
    // The printer setting is restored next whatever PrintServiceInvoice returns.
    PrintServiceInvoice(record);
    RestorePrinterSetting(this);
    clearForm();
    FillTaxItemList();
    EnableTrainingInputs();
    return true;
}

// A row with a blank amount leaves its slot empty at the same index, and empty entries print
// nothing.
InvoicePrintInfo FrmModual1_PrintTrain::trainingRecord() const
{
    InvoicePrintInfo record;
    // The payer, payee, tax number, issuer, cheque number and industry are trimmed. The numbers,
    // fiscal code and row texts go in as shown.
    record.Payer = trimBlanks(ui->Txtpayer->toPlainText());
    record.DeviceNo = ui->LbldeviceNo->text();
    record.PrintNo = ui->LblprintNo->text();
    record.FiscalCode = ui->Lblfiscalcode->text();
    record.Payee = trimBlanks(ui->Lblpayee->text());
    record.TaxNo = trimBlanks(ui->LbltaxNo->text());
    for (int row = 0; row < kRows; ++row) {
        if (isBlank(box(Column::Amount, row)->text()))
            continue;
        const size_t r = size_t(row);
        record.Item[r] = box(Column::Item, row)->text();
        record.zy[r] = box(Column::Guige, row)->text();
        record.dw[r] = box(Column::Unit, row)->text();
        record.Number[r] = box(Column::Quantity, row)->text();
        record.Price[r] = box(Column::Price, row)->text();
        // Quantity and price are printed as entered; only the row amount is masked.
        record.SubAmount[r] = kMask;
    }
    record.TotalAmount = kMask;
    record.CapitalAmount = kMask;
    record.IssueDate = ui->DTPicker1->date().toString(QStringLiteral("yyyy年MM月dd日"));
    record.Issuer = trimBlanks(ui->Txtissuer->text());
    record.ZPNo = trimBlanks(ui->TxtZP->text());
    record.hytype = trimBlanks(ui->Combohy->currentText());
    return record;
}

} // namespace quillmark
