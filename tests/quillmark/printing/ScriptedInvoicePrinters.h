/*
 * A printer service that installs itself on construction and removes itself on destruction, so its
 * scope decides which code sees it. NoPrinter lists no printers; RefusesPaper lists only "Office",
 * reports a fixed paper size for it and accepts no paper. startJob only counts calls and returns
 * no job.
 */
#pragma once
// A printer service with no printer, or with one that refuses every paper the program asks for.
#include "platform/printer/PrinterService.h"

namespace printing_testing {

class ScriptedInvoicePrinters final : public printer::PrinterService
{
public:
    enum class Kind { NoPrinter, RefusesPaper };

    explicit ScriptedInvoicePrinters(Kind kind) : m_kind(kind) { install(this); }
    ~ScriptedInvoicePrinters() override { install(nullptr); }

    int jobsStarted = 0;

    QStringList printerNames() const override
    {
        return m_kind == Kind::NoPrinter ? QStringList() : QStringList{QStringLiteral("Office")};
    }
    QString defaultPrinterName() const override { return printerNames().value(0); }
    std::optional<QSizeF> paperTwips(const QString& name, QPageLayout::Orientation) const override
    {
        // Unknown names, which under NoPrinter means every name, get no size.
        if (!printerNames().contains(name))
            return std::nullopt;
        return QSizeF(11906, 16838);
    }
    bool acceptsPaper(const QString&, const QPageSize&) const override { return false; }
    std::unique_ptr<printer::PrintJob> startJob(const printer::JobSetup&) override
    {
        ++jobsStarted;
        return nullptr;
    }

private:
    Kind m_kind;
};

} // namespace printing_testing
