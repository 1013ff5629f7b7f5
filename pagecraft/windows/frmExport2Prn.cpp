#include "pagecraft/windows/frmExport2Prn.h"

#include "pagecraft/Report.h"
#include "pagecraft/clsText.h"
#include "pagecraft/windows/ModDeclare.h"
#include "pagecraft/windows/ModFmtData.h"
#include "platform/printer/PrinterService.h"
#include "platform/services/DialogService.h"
#include "platform/services/MessageService.h"
#include "ui_frmExport2Prn.h"

#include <QFocusEvent>
#include <QPrinter>
#include <cmath>
#include <limits>

namespace pagecraft {
namespace {

constexpr qint16 RateDecimals = 0;
constexpr double RateMin = 10;
constexpr double RateMax = 500;

// A box's text read as a whole number (halves to even); nothing when it is not one.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = roundHalfEven(value);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(rounded);
}

QStringList numbersUpTo(int count)
{
    QStringList numbers;
    numbers.reserve(std::max(0, count));
    for (int i = 1; i <= count; ++i)
        numbers << QString::number(i);
    return numbers;
}

} // namespace

frmExport2Prn::frmExport2Prn(Report* rpt, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmExport2Prn>()), m_rpt(rpt)
{
    ui->setupUi(this);
    ui->prg->setBorderStyle(0);
    ui->prg->setForeColor(0x000080);
    ui->prg->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    ui->prg->hide();

    CenterForm(this);
    ui->cmbPrinter->addItems(printer::PrinterService::instance().printerNames());
    if (ui->cmbPrinter->count() > 0)
        ui->cmbPrinter->setCurrentIndex(0);
    fillLists();
    FormatNumberBox(ui->txtRate, RateDecimals);

    ui->txtRate->installEventFilter(this);
    connect(ui->chkFit, &QCheckBox::toggled, ui->txtRate, [this](bool fit) { ui->txtRate->setEnabled(!fit); });
    connect(ui->cmdSet, &QPushButton::clicked, this, &frmExport2Prn::setUpPrinter);
    connect(ui->cmdExport, &QPushButton::clicked, this, &frmExport2Prn::print);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_rpt, &Report::PrintProgress, this, &frmExport2Prn::showProgress);
}

frmExport2Prn::~frmExport2Prn() = default;

void frmExport2Prn::fillLists()
{
    const QStringList pages = numbersUpTo(m_rpt->pages());
    const QStringList cutpages = numbersUpTo(m_rpt->cutpages());
    ui->cmbPageFrom->addItems(pages);
    ui->cmbPageTo->addItems(pages);
    ui->cmbCutPageFrom->addItems(cutpages);
    ui->cmbCutPageTo->addItems(cutpages);
    ui->cmbPageFrom->setEditText(QStringLiteral("1"));
    ui->cmbPageTo->setEditText(QString::number(m_rpt->pages()));
    ui->cmbCutPageFrom->setEditText(QStringLiteral("1"));
    ui->cmbCutPageTo->setEditText(QString::number(m_rpt->cutpages()));
}

bool frmExport2Prn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->txtRate) {
        if (event->type() == QEvent::FocusIn)
            SelectAllText(ui->txtRate);
        else if (event->type() == QEvent::FocusOut)
            ValidateNumberBox(ui->txtRate, RateDecimals, RateMax, RateMin);
    }
    return QDialog::eventFilter(watched, event);
}

void frmExport2Prn::setUpPrinter()
{
    // The set-up works on a scratch printer; what the user chooses there is not read back.
    QPrinter scratch;
    if (!ui->cmbPrinter->currentText().isEmpty())
        scratch.setPrinterName(ui->cmbPrinter->currentText());
    services::DialogService::instance().printSetup(this, scratch);
}

void frmExport2Prn::showProgress(int value)
{
    ui->prg->setValue(value);
}

void frmExport2Prn::print()
{
    // A click leaves the scale box like any change of focus does.
    if (ui->txtRate->isEnabled())
        ValidateNumberBox(ui->txtRate, RateDecimals, RateMax, RateMin);
    if (!printRange())
        services::showMessage(this, QStringLiteral("发生不明错误！"), windowTitle(), services::MessageIcon::Warning);
}

bool frmExport2Prn::printRange()
{
    const auto pageFrom = wholeNumber(ui->cmbPageFrom->currentText());
    const auto cutPageFrom = wholeNumber(ui->cmbCutPageFrom->currentText());
    const auto pageTo = wholeNumber(ui->cmbPageTo->currentText());
    const auto cutPageTo = wholeNumber(ui->cmbCutPageTo->currentText());
    const bool fit = ui->chkFit->isChecked();
    const auto rate = fit ? std::optional<int>(0) : wholeNumber(ui->txtRate->text());
    if (!pageFrom || !cutPageFrom || !pageTo || !cutPageTo || !rate)
        return false;
    // Reversed pages, or one page whose first cut page lies after its last, print nothing.
    if (*pageFrom > *pageTo || (*pageFrom == *pageTo && *cutPageFrom > *cutPageTo))
        return true;

    ui->prg->setValue(0);
    ui->prg->show();
    float sRate = fit ? 0.0f : float(*rate) / 100.0f;
    // Only an installed printer prints: a printer that has gone since the list was filled must not
    // send the pages to another one.
    const QString printerName = ui->cmbPrinter->currentText();
    const bool installed = printer::PrinterService::instance().printerNames().contains(printerName);
    const bool printed = installed && m_rpt->Export2Prn(*pageFrom, *cutPageFrom, *pageTo, *cutPageTo,
                                                        printerName, sRate, fit);
    if (!printed) {
        services::showMessage(this, QStringLiteral("输出到打印机错误！"), windowTitle(),
                              services::MessageIcon::Warning);
        return true;
    }
    ui->prg->hide();
    services::showMessage(this, QStringLiteral("输出到打印机成功！"), windowTitle(),
                          services::MessageIcon::Information);
    return true;
}

} // namespace pagecraft
