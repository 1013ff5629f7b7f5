#include "platform/services/DialogService.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace services {
namespace {

class QtDialogService final : public DialogService
{
public:
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& start) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, start);
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                         const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, start, filter);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                         const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, start, filter);
    }
    std::optional<QFont> font(QWidget* parent, const QFont& initial) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    }
    std::optional<QColor> color(QWidget* parent, const QColor& initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    }
    bool printSetup(QWidget* parent, QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    std::optional<PrintTarget> printTarget(QWidget* parent, const PrintTarget& preset) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (!preset.printerName.isEmpty())
            printer.setPrinterName(preset.printerName);
        if (!preset.pdfPath.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(preset.pdfPath);
        }
        printer.setPageLayout(QPageLayout(preset.paper, preset.orientation, QMarginsF()));
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        PrintTarget chosen;
        if (printer.outputFormat() == QPrinter::PdfFormat)
            chosen.pdfPath = printer.outputFileName();
        else
            chosen.printerName = printer.printerName();
        chosen.paper = printer.pageLayout().pageSize();
        chosen.orientation = printer.pageLayout().orientation();
        return chosen;
    }
};

DialogService* installed = nullptr;

} // namespace

DialogService& DialogService::instance()
{
    static QtDialogService dialogs;
    return installed ? *installed : dialogs;
}

void DialogService::install(DialogService* service) { installed = service; }

} // namespace services
