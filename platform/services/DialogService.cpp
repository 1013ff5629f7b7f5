/*
 * Implements the dialog seam with Qt's standard dialogs and lets a test install another service in
 * their place. instance() returns the installed service when one is set, else a function-local
 * QtDialogService. install() only stores the pointer, so the installed object must outlive every
 * call made through it. Most methods pass straight to the static QFileDialog, QFontDialog and
 * QColorDialog helpers and turn a cancel into an empty result. fontAndColor builds a
 * FontAndColorDialog, which embeds a QFontDialog page and keeps the colour beside it. printTarget
 * runs a QPrintDialog on a printer set up from the preset and reads the choice back.
 */
#include "platform/services/DialogService.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace services {
namespace {

// The font dialog's own page (face, style, size, effects) with a colour button beneath it.
class FontAndColorDialog final : public QDialog
{
public:
    // m_color starts as the caller's colour and only the colour button changes it; the font comes
    // from the embedded page when the dialog is accepted.
    FontAndColorDialog(QWidget* parent, const QString& title, const FontAndColor& initial)
        : QDialog(parent), m_color(initial.color)
    {
        setWindowTitle(title);
        m_fonts = new QFontDialog(initial.font, this);
        // The outer QDialogButtonBox supplies OK and Cancel, so the page shows none of its own; a
        // native dialog could not be embedded as a child widget.
        m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // Turns the QFontDialog from a top-level window into a plain child, so the layout below
        // can place it inside this dialog.
        m_fonts->setWindowFlags(Qt::Widget);
        m_swatch = new QLabel(this);
        m_swatch->setFixedSize(48, 20);
        auto* pick = new QPushButton(QStringLiteral("颜色..."), this);
        connect(pick, &QPushButton::clicked, this, [this] {
            // QColorDialog::getColor returns an invalid colour on cancel, so a cancelled pick
            // keeps the previous colour and swatch.
            const QColor chosen = QColorDialog::getColor(m_color, this);
            if (chosen.isValid()) {
                m_color = chosen;
                showSwatch();
            }
        });
        auto* colorRow = new QHBoxLayout;
        colorRow->addWidget(new QLabel(QStringLiteral("颜色"), this));
        colorRow->addWidget(m_swatch);
        colorRow->addWidget(pick);
        colorRow->addStretch();
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_fonts);
        layout->addLayout(colorRow);
        layout->addWidget(buttons);
        // Paints the swatch with the initial colour before the dialog is first shown.
        showSwatch();
    }

    // Runs the dialog modally; on OK it pairs the page's current font with the chosen colour, on
    // cancel it returns nothing.
    std::optional<FontAndColor> choose()
    {
        if (exec() != QDialog::Accepted)
            return std::nullopt;
        return FontAndColor{m_fonts->currentFont(), m_color};
    }

private:
    void showSwatch()
    {
        // A QLabel paints no background of its own, so without auto-fill the Window colour set
        // below would not show.
        m_swatch->setAutoFillBackground(true);
        QPalette palette = m_swatch->palette();
        palette.setColor(QPalette::Window, m_color);
        m_swatch->setPalette(palette);
    }

    QFontDialog* m_fonts = nullptr;
    QLabel* m_swatch = nullptr;
    QColor m_color;
};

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
        // getFont sets ok to false when the user cancels, and the returned font is then ignored.
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    }
    std::optional<QColor> color(QWidget* parent, const QColor& initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        // A cancelled colour dialog returns an invalid QColor, which maps to nothing.
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    }
    std::optional<FontAndColor> fontAndColor(QWidget* parent, const QString& title,
                                             const FontAndColor& initial) override
    {
        // The dialog lives on the stack for this one modal run.
        return FontAndColorDialog(parent, title, initial).choose();
    }
    bool printSetup(QWidget* parent, QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    std::optional<PrintTarget> printTarget(QWidget* parent, const PrintTarget& preset) override
    {
        // An empty printer name leaves Qt's default printer; a non-empty pdfPath switches output
        // to a PDF file.
        QPrinter printer(QPrinter::HighResolution);
        if (!preset.printerName.isEmpty())
            printer.setPrinterName(preset.printerName);
        if (!preset.pdfPath.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(preset.pdfPath);
        }
        // Zero margins, so paper and orientation are the only page settings carried over from the
        // preset.
        printer.setPageLayout(QPageLayout(preset.paper, preset.orientation, QMarginsF()));
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        PrintTarget chosen;
        // The output format decides which field is filled; the other stays empty, so a PDF choice
        // has no printer name.
        if (printer.outputFormat() == QPrinter::PdfFormat)
            chosen.pdfPath = printer.outputFileName();
        else
            chosen.printerName = printer.printerName();
        chosen.paper = printer.pageLayout().pageSize();
        chosen.orientation = printer.pageLayout().orientation();
        return chosen;
    }
};

// Not owned; nullptr selects the Qt dialogs.
DialogService* installed = nullptr;

} // namespace

DialogService& DialogService::instance()
{
    // Built on first call and kept for the life of the program.
    static QtDialogService dialogs;
    return installed ? *installed : dialogs;
}

void DialogService::install(DialogService* service) { installed = service; }

} // namespace services
