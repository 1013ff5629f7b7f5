#include "pagecraft/windows/frmExport2Prn.h"

#include "pagecraft/Report.h"
#include "pagecraft/windows/ModDeclare.h"
#include "pagecraft/windows/PageRangeRows.h"
#include "pagecraft/windows/flatProgressBar.h"
#include "platform/printer/PrinterService.h"
#include "platform/services/DialogService.h"
#include "platform/services/MessageService.h"
#include "ui_frmExport2Prn.h"

#include <QPrinter>

namespace pagecraft {

frmExport2Prn::frmExport2Prn(Report* rpt, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmExport2Prn>()), m_rpt(rpt)
{
    ui->setupUi(this);
    setUpWindowProgress(ui->prg);

    CenterForm(this);
    ui->cmbPrinter->addItems(printer::PrinterService::instance().printerNames());
    if (ui->cmbPrinter->count() > 0)
        ui->cmbPrinter->setCurrentIndex(0);
    m_range = new PageRangeRows({ui->cmbPageFrom, ui->cmbCutPageFrom, ui->cmbPageTo, ui->cmbCutPageTo, ui->txtRate},
                                this);
    m_range->fill(m_rpt->pages(), m_rpt->cutpages());

    connect(ui->chkFit, &QCheckBox::toggled, ui->txtRate, [this](bool fit) { ui->txtRate->setEnabled(!fit); });
    connect(ui->cmdSet, &QPushButton::clicked, this, &frmExport2Prn::setUpPrinter);
    connect(ui->cmdExport, &QPushButton::clicked, this, &frmExport2Prn::print);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_rpt, &Report::PrintProgress, this, &frmExport2Prn::showProgress);
}

frmExport2Prn::~frmExport2Prn() = default;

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
        m_range->validateRate();
    if (!printRange())
        services::showMessage(this, QStringLiteral("发生不明错误！"), windowTitle(), services::MessageIcon::Warning);
}

bool frmExport2Prn::printRange()
{
    const auto range = m_range->range();
    const bool fit = ui->chkFit->isChecked();
    const auto rate = fit ? std::optional<int>(0) : m_range->rate();
    if (!range || !rate)
        return false;
    // Reversed pages, or one page whose first cut page lies after its last, print nothing.
    if (range->pageFrom > range->pageTo
        || (range->pageFrom == range->pageTo && range->cutPageFrom > range->cutPageTo))
        return true;

    ui->prg->setValue(0);
    ui->prg->show();
    float sRate = fit ? 0.0f : float(*rate) / 100.0f;
    // Only an installed printer prints: a printer that has gone since the list was filled must not
    // send the pages to another one.
    const QString printerName = ui->cmbPrinter->currentText();
    const bool installed = printer::PrinterService::instance().printerNames().contains(printerName);
    const bool printed = installed && m_rpt->Export2Prn(range->pageFrom, range->cutPageFrom, range->pageTo,
                                                        range->cutPageTo, printerName, sRate, fit);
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
