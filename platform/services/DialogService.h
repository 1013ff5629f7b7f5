#pragma once
// The common dialogs (files, folders, fonts, colours, printer set-up) behind one seam, so tests
// answer them without a window. An empty result means the user cancelled.
#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <optional>

class QWidget;
class QPrinter;

namespace services {

// Where a document is printed: an installed printer (named exactly) or a PDF file.
struct PrintTarget
{
    QString printerName; // empty when printing to a PDF file
    QString pdfPath;
    QPageSize paper{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
};

// A font with its effects (bold, italic, underline, strikeout) and a colour, chosen together.
struct FontAndColor
{
    QFont font;
    QColor color;
};

class DialogService
{
public:
    virtual ~DialogService() = default;

    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& start) = 0;
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                                 const QString& filter) = 0;
    virtual std::optional<QFont> font(QWidget* parent, const QFont& initial) = 0;
    virtual std::optional<QColor> color(QWidget* parent, const QColor& initial) = 0;
    // One dialog for font, effects and colour under the given title; nothing when cancelled.
    virtual std::optional<FontAndColor> fontAndColor(QWidget* parent, const QString& title,
                                                     const FontAndColor& initial) = 0;
    // Lets the user set up the printer; false when cancelled.
    virtual bool printSetup(QWidget* parent, QPrinter& printer) = 0;
    // Lets the user pick a printer or a PDF file, paper and orientation, starting from preset;
    // nothing when cancelled.
    virtual std::optional<PrintTarget> printTarget(QWidget* parent, const PrintTarget& preset) = 0;

    // The service in use: the Qt dialogs unless one was installed.
    static DialogService& instance();
    // Installs a service (not owned); nullptr goes back to the Qt dialogs.
    static void install(DialogService* service);
};

} // namespace services
