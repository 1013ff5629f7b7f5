/*
 * Shows a report as a scrollable grid of page parts, numbered from 1 through every cut page of
 * page 1, then page 2, and so on. On the first show the dialog computes the pages, lays out its
 * strips, sets the scroll ranges and the column count for the zoom, and renders. RenderPages
 * creates only the parts whose rows reach into the view, drops parts that have left it, and sets
 * their tops; PositionPageColumns then sets their lefts. PageArea calls back into DrawPagePart to
 * paint each part. Geometry is kept in twips and turned into pixels through the logical DPI, with
 * 10 twips to one scroll unit.
 */
#include "pagecraft/windows/frmPreview.h"

#include "pagecraft/PainterTarget.h"
#include "pagecraft/Report.h"
#include "pagecraft/clsText.h"
#include "pagecraft/windows/ModDeclare.h"
#include "pagecraft/windows/PageArea.h"
#include "pagecraft/windows/PreviewImages.h"
#include "pagecraft/windows/flatProgressBar.h"
#include "pagecraft/windows/frmExport2Jpg.h"
#include "pagecraft/windows/frmExport2Prn.h"
#include "pagecraft/windows/frmSet.h"
#include "pagecraft/windows/modBitmap.h"
#include "ui_frmPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <cmath>

namespace pagecraft {
namespace {

// Colours are kept in blue-green-red order, as colorFromBgr reads them.
constexpr qint32 White = 0xFFFFFF;
constexpr qint32 Grey = 0x808080;
constexpr qint32 Black = 0x000000;
constexpr qint32 ShadowColor = 0x404040;
constexpr double PartGap = 100;       // twips between parts, and around them
constexpr double PartInset = 50;      // twips from the area's edge to the first part
constexpr double UnitsPerStep = 10;   // twips per scroll-bar unit
constexpr double FrameWidth = 150;    // the window's frame across, outer width - client width
constexpr double FrameHeight = 420;   // title bar and frame down, outer height - client height

// Object names of the zoom actions, in menu order; stepZoom counts 1-based positions in this list,
// so ZoomItemCount must equal its length.
const char* const ZoomKeys[] = {"r25", "r50", "r75", "r100", "r125", "r150", "r200", "rwidth", "rpage", "rdblpage"};
constexpr int ZoomItemCount = 10;
constexpr int OpeningZoomItem = 4; // "100%"

// A whole number of scroll units, rounded up when it has a fraction.
double unitsUp(double twips)
{
    // For example, 1234 twips is 123.4 units, which gives 124.
    return std::ceil(twips / UnitsPerStep);
}

} // namespace

frmPreview::frmPreview(Report* rpt, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmPreview>()), m_rpt(rpt)
{
    ui->setupUi(this);
    // Closing only hides the dialog; the object is not deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // "export" is a keyword of the language, so the designer file names the action export_.
    ui->export_->setObjectName(QStringLiteral("export"));

    m_hs.setPictureBoxToUse(ui->picHS);
    m_vs.setPictureBoxToUse(ui->picVS);
    m_vs.setHorizontalScroll(false);
    ui->picBK->setAutoFillBackground(true);
    QPalette grey = ui->picBK->palette();
    grey.setColor(QPalette::Window, colorFromBgr(Grey));
    ui->picBK->setPalette(grey);
    ui->picVS->setAutoFillBackground(true);
    ui->picHS->setAutoFillBackground(true);

    setUpWindowProgress(ui->prg, QFont(QStringLiteral("宋体"), 9));
    ui->labInfo->setTextFormat(Qt::PlainText);

    m_zoom = 1.0f;
    setUpToolbar();
    // PageArea passes a part number; it is split into page and cut page and drawn at the current
    // zoom.
    ui->picPage->setRenderer([this](int part, QPainter& painter, const QRect&) {
        DrawPagePart(painter, pageOfPart(part), cutPageOfPart(part), m_zoom);
    });

    connect(m_rpt, &Report::InitProgress, ui->prg, &flatProgressBar::setValue);
    // A horizontal scroll changes no rows, so only the lefts are set again; a vertical scroll
    // keeps the parts that stay visible.
    connect(&m_hs, &cScrollBar::Change, this, &frmPreview::PositionPageColumns);
    connect(&m_vs, &cScrollBar::Change, this, [this] { RenderPages(false); });

    // The window sees every key before its controls: its filter goes on last, so it runs first.
    installEventFilter(this);
    // Only widgets that exist at this point get the filter.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    ui->picPage->setFocus(Qt::OtherFocusReason);
}

frmPreview::~frmPreview() = default;

PageArea* frmPreview::pageArea() const { return ui->picPage; }
// At 96 dpi this is 1440 / 96 = 15 twips per pixel.
double frmPreview::twipsPerPixel() const { return 1440.0 / logicalDpiX(); }
int frmPreview::toPixels(double twips) const { return int(std::lround(twips / twipsPerPixel())); }

QSizeF frmPreview::pageAreaTwips() const
{
    return QSizeF(ui->picBK->width() * twipsPerPixel(), ui->picBK->height() * twipsPerPixel());
}

std::optional<QPointF> frmPreview::partPlace(int part) const
{
    const auto it = m_places.find(part);
    if (it == m_places.end())
        return std::nullopt;
    return it->second;
}

int frmPreview::pageOfPart(int part) const
{
    // With 3 cut pages, part 7 is page (6/3)+1 = 3. The max(1) keeps a zero count from dividing by
    // zero.
    const int cutpages = std::max(1, m_rpt->cutpages());
    return (part - 1) / cutpages + 1;
}

int frmPreview::cutPageOfPart(int part) const
{
    const int cutpages = std::max(1, m_rpt->cutpages());
    // With 3 cut pages, part 7 gives 1 and part 6 gives 0, which maps to cut page 3.
    const int cut = part % cutpages;
    return cut == 0 ? cutpages : cut;
}

qint64 frmPreview::partCount() const
{
    // The product is taken in 64 bits so a large page count cannot overflow int.
    return qint64(m_rpt->pages()) * m_rpt->cutpages();
}

void frmPreview::setUpToolbar()
{
    for (QAction* action : ui->tbOperate->actions())
        action->setIcon(preview_images::toolbarImage(action->objectName()));

    m_exportMenu = new QMenu(this);
    m_exportMenu->addActions({ui->jpg, ui->html, ui->excel});
    if (auto* button = qobject_cast<QToolButton*>(ui->tbOperate->widgetForAction(ui->export_))) {
        button->setMenu(m_exportMenu);
        // A click on the main part of the button triggers its action; the arrow opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    m_zoomMenu = new QMenu(this);
    for (const char* key : ZoomKeys) {
        // Each key must name an action among the dialog's children.
        QAction* item = findChild<QAction*>(QLatin1String(key));
        m_zoomMenu->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { chooseZoom(item); });
    }
    if (auto* button = qobject_cast<QToolButton*>(ui->tbOperate->widgetForAction(ui->zoom))) {
        button->setMenu(m_zoomMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    ui->tbOperate->resize(ui->tbOperate->sizeHint());


    connect(ui->printer, &QAction::triggered, this, &frmPreview::openPrinterDialog);
    // The button itself acts as its "jpg" item.
    connect(ui->export_, &QAction::triggered, this, &frmPreview::openImageDialog);
    connect(ui->jpg, &QAction::triggered, this, &frmPreview::openImageDialog);
    connect(ui->set, &QAction::triggered, this, &frmPreview::openSettings);
    connect(ui->margin, &QAction::triggered, this, &frmPreview::toggleMarginLines);
    connect(ui->zoom, &QAction::triggered, this, &frmPreview::stepZoom);
    connect(ui->quit, &QAction::triggered, this, &QDialog::close);
}

void frmPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // openReport sets m_opened, so the report is opened on the first show only.
    if (!m_opened)
        openReport();
}

void frmPreview::openReport()
{
    CenterForm(this);
    ui->prg->show();
    // The progress bar is shown while CalPage runs and moves through the InitProgress connection.
    m_rpt->CalPage();
    ui->prg->hide();
    m_opened = true;
    m_vs.setValue(0);
    m_hs.setValue(0);
    // Each open starts from one column; SetScrollRanges then sets the real count.
    m_columns = 1;
    layOut();
    SetScrollRanges();
    RenderPages(false);
    ui->picBK->setCursor(preview_images::openHand());
}

void frmPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
    // Before the report has been opened, a resize only moves the strips.
    if (m_opened) {
        SetScrollRanges();
        RenderPages(false);
    }
}

void frmPreview::layOut()
{
    // The formulas are written for the outer size of a window with a frame of 75 twips a side and
    // a title bar: they leave that frame (150 across, 420 down) out again. Given the outer size, the
    // bottom strip and the right strip end at the client area's edges.
    const double tpp = twipsPerPixel();
    // At 15 twips per pixel, an 800-pixel-wide client becomes 12000 + 150 = 12150 twips.
    const double width = this->width() * tpp + FrameWidth;
    const double height = this->height() * tpp + FrameHeight;
    auto place = [this](QWidget* widget, double left, double top, double w, double h) {
        widget->setGeometry(toPixels(left), toPixels(top), std::max(0, toPixels(w)), std::max(0, toPixels(h)));
    };

    const double toolbarHeight = ui->tbOperate->sizeHint().height() * tpp;
    ui->tbOperate->move(toPixels(180), toPixels(30));
    place(ui->picTb, 0, 0, width - 150, toolbarHeight + 60);
    drawToolbarStrip();

    const double bkTop = ui->picTb->y() * tpp + ui->picTb->height() * tpp;
    // Taking the frame back out leaves the client width minus the 280-twip right strip, and the
    // client height minus the top of the area and the 280-twip bottom strip.
    place(ui->picBK, 0, bkTop, width - 150 - 280, height - bkTop - 420 - 280);
    ui->picPage->setGeometry(ui->picBK->rect());
    const double bkWidth = ui->picBK->width() * tpp;
    const double bkHeight = ui->picBK->height() * tpp;

    place(ui->picBot, 15, bkTop + bkHeight, bkWidth - 20 + 280, 280);
    // The bar starts at 2050 twips, to the right of the 2000-twip info label and progress bar,
    // which share the same spot.
    place(ui->picHS, 2050, 0, ui->picBot->width() * tpp - 2000 - 310, 250);
    place(ui->labInfo, 10, 40, 2000, 200);
    place(ui->prg, 30, 40, 2000, 200);
    place(ui->picRight, bkWidth + 5, bkTop, 280, bkHeight);
    place(ui->picVS, 0, 5, 250, ui->picRight->height() * tpp);
    drawBottomStrips();
}

void frmPreview::drawToolbarStrip()
{
    PictureBox& tb = *ui->picTb;
    const double tpp = twipsPerPixel();
    const double w = tb.width() * tpp;
    const double h = tb.height() * tpp;
    // The strip is cleared first because layOut redraws it on every resize.
    tb.Cls();
    for (const auto& [x, color] : {std::pair{60, White}, {90, Grey}, {120, White}, {150, Grey}})
        tb.Line(x, 50, x, 50 + h - 120, color);
    tb.Line(0, 0, w - 20, 0, White);
    tb.Line(0, h - 20, w - 10, h - 20, Grey);
    tb.Line(0, 10, 0, 10 + h - 20, White);
    tb.Line(w - 20, 10, w - 20, 10 + h - 10, Grey);
    tb.FilledBox(0, h - 30, w, h - 25, Grey);
    tb.Line(0, h - 20, w, h - 20, Black);
}

void frmPreview::drawBottomStrips()
{
    const double tpp = twipsPerPixel();
    PictureBox& bot = *ui->picBot;
    const double w = bot.width() * tpp;
    const double h = bot.height() * tpp;
    bot.Cls();
    bot.FilledBox(0, 0, 2050, 6, Black);
    bot.Line(0, h - 10, w, h - 10, White);
    bot.Line(0, h - 30, w, h - 30, Grey);
    bot.Line(w - 10, 10, w - 10, 10 + h - 20, White);
    bot.Line(w - 30, 10, w - 30, 10 + h - 20, Grey);

    PictureBox& right = *ui->picRight;
    const double rw = right.width() * tpp;
    const double rh = right.height() * tpp;
    right.Line(rw - 15, 0, rw - 15, rh, White);
    right.Line(rw - 30, 0, rw - 30, rh, Grey);
}

frmPreview::ScrollRanges frmPreview::scrollRangesFor(QSizeF area, float width, float height, float zoom,
                                                     qint64 parts)
{
    ScrollRanges ranges;
    const double pw = double(width) * zoom + PartGap;
    // A part 5000 twips wide at zoom 1 takes 5100 twips with its gap, so an area 12000 wide holds
    // trunc(2.35) = 2 columns. If even one column does not fit, the count stays 1 and only then
    // does the horizontal bar get a range.
    ranges.columns = std::max(1, int(std::trunc(area.width() / pw)));
    if (pw > area.width() && ranges.columns <= 1)
        ranges.hsMax = unitsUp(pw - area.width());
    // Rows are counted as a fraction: 5 parts in 2 columns count as 2.5 rows. With a row of 8100
    // that is 20250 twips; in a 9000-twip area, vsMax = ceil(11250 / 10) = 1125.
    const double totalHeight = (double(height) * zoom + PartGap) * double(parts) / ranges.columns;
    if (totalHeight > area.height())
        ranges.vsMax = unitsUp(totalHeight - area.height());
    return ranges;
}

void frmPreview::SetScrollRanges()
{
    const ScrollRanges ranges = scrollRangesFor(pageAreaTwips(), m_rpt->width(), m_rpt->height(), m_zoom,
                                                partCount());
    m_columns = ranges.columns;
    m_hs.setMax(ranges.hsMax);
    // Steps are in scroll units: 10 units is 100 twips and 300 units is 3000 twips.
    m_hs.setSmallChange(10);
    m_hs.setLargeChange(300);
    m_vs.setMax(ranges.vsMax);
    m_vs.setSmallChange(10);
    m_vs.setLargeChange(300);
    showPageStatus();
}

void frmPreview::RenderPages(bool force)
{
    PageArea& area = *ui->picPage;
    // Updates are turned back on only at the end of PositionPageColumns, which this method always
    // calls last.
    area.setUpdatesEnabled(false);
    const double rh = double(m_rpt->height()) * m_zoom + PartGap;
    const double areaHeight = pageAreaTwips().height();
    const double value = m_vs.Value();
    const qint64 parts = partCount();
    // With row height 8100, a scroll value of 1000 units (10000 twips) and 2 columns, trunc(1.23)
    // = 1 row is above the view, so the first part is 1*2+1 = 3.
    const qint64 first = std::max<qint64>(1, qint64(std::trunc(value / rh * UnitsPerStep)) * m_columns + 1);
    // In a 9000-twip area, trunc(1.23 + 1.11) + 1 = 3 rows reach into view, so the last part is 6,
    // capped at the part count.
    const qint64 last = std::min<qint64>(parts, (qint64(std::trunc(value / rh * UnitsPerStep + areaHeight / rh)) + 1)
                                                    * m_columns);

    for (qint64 i = m_firstShown; i <= m_lastShown; ++i) {
        // Parts that have left the view are dropped; with force every old part goes, so a new zoom
        // or new margin lines repaint. A part number of 0 marks that nothing was shown.
        if (force || ((i < first || i > last) && i != 0)) {
            area.destroyPart(int(i));
            m_places.erase(int(i));
        }
    }
    const QSize partSize(toPixels(double(m_rpt->width()) * m_zoom), toPixels(double(m_rpt->height()) * m_zoom));
    const double roundedValue = std::round(value);
    for (qint64 i = first; i <= last; ++i) {
        // A part that was already shown keeps its widget and only moves.
        if (force || i < m_firstShown || i > m_lastShown)
            area.createPart(int(i), partSize);
        // The top is the row's offset minus the scrolled twips plus the inset. Part 3 in the
        // example above: 8100 - 10000 + 50 = -1850, partly above the view.
        const double top = double((i - 1) / m_columns) * rh - roundedValue * UnitsPerStep + PartInset;
        m_places[int(i)].setY(top);
        area.setPartTop(int(i), toPixels(top));
    }
    m_firstShown = int(first);
    m_lastShown = int(std::max<qint64>(last, 0));
    // With no parts, last is 0 and first is 1, so nothing is recorded as shown.
    if (last < first)
        m_firstShown = m_lastShown = 0;
    PositionPageColumns();
}

void frmPreview::PositionPageColumns()
{
    PageArea& area = *ui->picPage;
    area.setUpdatesEnabled(false);
    const double cw = double(m_rpt->width()) * m_zoom + PartGap;
    // With a horizontal range, the left edge follows the bar; otherwise the columns are centred.
    // For an area 12000 wide with 2 columns of 5100: (12000 - 10200) / 2 + 50 = 950.
    const double x0 = m_hs.Max() != 0 ? -m_hs.Value() * UnitsPerStep + PartInset
                                      : (pageAreaTwips().width() - m_columns * cw) / 2 + PartInset;
    for (auto& [part, place] : m_places) {
        place.setX(double((part - 1) % m_columns) * cw + x0);
        area.setPartLeft(part, toPixels(place.x()));
    }
    // Every part is placed before painting resumes, so the moves show in one repaint.
    area.placeDone();
    area.setUpdatesEnabled(true);
}

void frmPreview::DrawPagePart(QPainter& painter, int page, int cutpage, float zoom) const
{
    const double w = double(m_rpt->width()) * zoom;
    const double h = double(m_rpt->height()) * zoom;
    const double ppt = 1.0 / twipsPerPixel();
    painter.fillRect(QRectF(0, 0, w * ppt, h * ppt), colorFromBgr(TranslateColor(SysColorWindow, palette())));

    PainterTarget target(painter, ppt);
    m_rpt->PrintIt(target, page, cutpage, zoom);

    painter.save();
    painter.scale(ppt, ppt);
    // After the scale, units are twips: two 30-twip shadow bands lie inside the page's right and
    // bottom edges.
    painter.fillRect(QRectF(QPointF(w - 30, 0), QPointF(w, h + 30)), colorFromBgr(ShadowColor));
    painter.fillRect(QRectF(QPointF(0, h - 30), QPointF(w + 30, h)), colorFromBgr(ShadowColor));
    if (m_marginLines) {
        QPen pen(colorFromBgr(TranslateColor(SysColorInactiveCaption, palette())));
        // A cosmetic pen stays one pixel wide whatever the painter's scale.
        pen.setCosmetic(true);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        const double top = double(m_rpt->TopMargin()) * zoom;
        const double left = double(m_rpt->LeftMargin()) * zoom;
        const double bottom = h - double(m_rpt->BottomMargin()) * zoom;
        const double right = w - double(m_rpt->RightMargin()) * zoom;
        painter.drawLine(QPointF(0, top), QPointF(w, top));
        painter.drawLine(QPointF(left, 0), QPointF(left, h));
        painter.drawLine(QPointF(0, bottom), QPointF(w, bottom));
        painter.drawLine(QPointF(right, 0), QPointF(right, h));
    }
    painter.restore();
}

float frmPreview::fittedZoom(const QString& key, QSizeF area, float width, float height)
{
    const double b = area.width();
    const double g = area.height();
    if (key == QLatin1String("rpage"))
        return float(std::min(b / (double(width) + 100), g / (double(height) + 100)));
    if (key == QLatin1String("rwidth"))
        return float(b / (double(width) + 100));
    // Every other fitted key fits two pages across, each with 150 twips. A 12000-wide area and a
    // part 11900 wide give 12000 / 12050 / 2, about 0.498.
    return float(b / (double(width) + 150) / 2);
}

void frmPreview::chooseZoom(QAction* item)
{
    const QString key = item->objectName();
    // Only names starting with r are zoom items; anything else is ignored.
    if (!key.startsWith(QLatin1Char('r')))
        return;
    const QString tag = item->property("tag").toString();
    // The tag "no" marks the fitted items; any other tag is read as the zoom factor itself.
    if (tag == QLatin1String("no"))
        m_zoom = fittedZoom(key, pageAreaTwips(), m_rpt->width(), m_rpt->height());
    else
        m_zoom = tag.toFloat();
    SetScrollRanges();
    // A new zoom changes the part size, so every part is rebuilt.
    RenderPages(true);
    ui->zoom->setText(item->text());
}

void frmPreview::stepZoom()
{
    // The zoom action's tag holds the 1-based position of the item last stepped to. Before the
    // first step it starts at 4; after 10 it wraps to 1; "4" steps to 5. Choosing from the menu
    // leaves the tag unchanged.
    const QString tag = ui->zoom->property("tag").toString();
    int position = OpeningZoomItem;
    if (!tag.isEmpty())
        position = tag.toInt() == ZoomItemCount ? 1 : tag.toInt() + 1;
    // This depends on the menu's actions being in ZoomKeys order.
    chooseZoom(m_zoomMenu->actions().at(position - 1));
    ui->zoom->setProperty("tag", QString::number(position));
}

void frmPreview::toggleMarginLines()
{
    m_marginLines = !m_marginLines;
    RenderPages(true);
}

void frmPreview::openPrinterDialog()
{
    frmExport2Prn dialog(m_rpt, this);
    dialog.exec();
}

void frmPreview::openSettings()
{
    {
        // The inner scope destroys the settings dialog before the preview recomputes and redraws.
        frmSet settings(m_rpt, this);
        settings.exec();
    }
    SetScrollRanges();
    RenderPages(true);
}

void frmPreview::openImageDialog()
{
    frmExport2Jpg dialog(m_rpt, this);
    dialog.exec();
}

QString frmPreview::pageStatus(float width, float height, int pages, int cutpages)
{
    // Divides by about 56.69 twips per millimetre, then counts tenths: 11906 twips / 56.6928 * 10
    // = 2100.1, which rounds to 2100.
    auto tenthsOfMm = [](float twips) { return qint64(roundHalfEven(double(twips) / 56.6928 * 10)); };
    return QStringLiteral("%1×%2 %3页%4分页")
        .arg(tenthsOfMm(width))
        .arg(tenthsOfMm(height))
        .arg(pages)
        .arg(cutpages);
}

void frmPreview::showPageStatus()
{
    ui->labInfo->setText(pageStatus(m_rpt->width(), m_rpt->height(), m_rpt->pages(), m_rpt->cutpages()));
}

void frmPreview::handleKey(int key)
{
    // A step that leaves a bar's range is refused by the bar and ignored here.
    switch (key) {
    // Arrow keys step 3 units (30 twips); Page Up and Page Down step 30 units (300 twips).
    case Qt::Key_Up: m_vs.setValue(m_vs.Value() - 3); break;
    case Qt::Key_Down: m_vs.setValue(m_vs.Value() + 3); break;
    case Qt::Key_Left: m_hs.setValue(m_hs.Value() - 3); break;
    case Qt::Key_Right: m_hs.setValue(m_hs.Value() + 3); break;
    case Qt::Key_PageUp: m_vs.setValue(m_vs.Value() - 30); break;
    case Qt::Key_PageDown: m_vs.setValue(m_vs.Value() + 30); break;
    case Qt::Key_Home: m_vs.setValue(0); break;
    case Qt::Key_End: m_vs.setValue(m_vs.Max()); break;
    default: break;
    }
    // The parts are rendered again after any key, including keys with no case here.
    RenderPages(false);
}

void frmPreview::pressOnPage(QPoint at)
{
    // A drag starts only on a part, not on the grey space between parts.
    if (!ui->picPage->partAt(at))
        return;
    m_dragging = true;
    m_dragStart = QPointF(at) * twipsPerPixel();
    ui->picBK->setCursor(preview_images::closedHand());
}

void frmPreview::releaseOnPage(QPoint at)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    const QPointF end = QPointF(at) * twipsPerPixel();
    auto within = [](double value, double max) {
        // A rounded value below 1 becomes 0, and one above the bar's maximum becomes that maximum.
        value = roundHalfEven(value);
        if (value < 1)
            return 0.0;
        return value > max ? roundHalfEven(max) : value;
    };
    const double h = within((m_dragStart.x() - end.x()) / UnitsPerStep + m_hs.Value(), m_hs.Max());
    // Dragging up moves the view down. For example, from y 3000 to 1500 twips adds 150 units to
    // the bar's value, then the result is clamped.
    const double v = within((m_dragStart.y() - end.y()) / UnitsPerStep + m_vs.Value(), m_vs.Max());
    m_hs.setValue(h);
    m_vs.setValue(v);
    ui->picBK->setCursor(preview_images::openHand());
}

bool frmPreview::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A key reaches this filter on its way to the focused control and again on every parent
        // it passes to; it is handled once, at the control that has the focus.
        QWidget* focus = focusWidget();
        // When no widget has focus, the dialog handles the key itself. Returning false still lets
        // the control receive it.
        if (watched == focus || (watched == this && !focus))
            handleKey(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
    case QEvent::MouseButtonPress:
        // The position is in picPage's own coordinates, because the event was sent to picPage.
        if (watched == ui->picPage)
            pressOnPage(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    case QEvent::MouseButtonRelease:
        if (watched == ui->picPage)
            releaseOnPage(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void frmPreview::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close the preview; only 退出 and the window's close button do.
    if (event->key() == Qt::Key_Escape) {
        // Accepting and returning keeps Esc away from QDialog's own key handling, which would
        // reject the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace pagecraft
