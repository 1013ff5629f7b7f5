#pragma once
// The preview window: the report's page parts as scaled pictures on a grey ground, scrolled by two
// flat scroll bars, keys and dragging by hand, zoomed to fixed factors, the page width, the whole
// page or two pages, with dashed margin lines on demand and printing through the printer dialog.
//
// Positions follow the report's twips: the page area's size is read in twips (15 a pixel at 96
// dpi), the scroll bars count in units of 10 twips, and page part i (1-based, page by page and cut
// page by cut page) sits at the place the window computes for it. Only the parts in or next to the
// view exist; each holds a picture of no more than its visible region and some room around it.
#include "pagecraft/Global.h"
#include "pagecraft/windows/cScrollBar.h"

#include <QDialog>
#include <QPointF>
#include <QSizeF>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace Ui {
class frmPreview;
}

namespace pagecraft {

class Report;
class PageArea;

class PAGECRAFT_EXPORT frmPreview : public QDialog
{
    Q_OBJECT
public:
    // Scroll ranges of a page area of the given size in twips.
    struct ScrollRanges
    {
        int columns = 1;
        double hsMax = 0;
        double vsMax = 0;
    };

    explicit frmPreview(Report* rpt, QWidget* parent = nullptr);
    ~frmPreview() override;

    Report* rpt() const { return m_rpt; }
    float zoom() const { return m_zoom; }
    bool marginLines() const { return m_marginLines; }
    int columns() const { return m_columns; }
    int firstShown() const { return m_firstShown; }
    int lastShown() const { return m_lastShown; }
    cScrollBar& HS() { return m_hs; }
    cScrollBar& VS() { return m_vs; }
    PageArea* pageArea() const;
    // The page area's size in twips.
    QSizeF pageAreaTwips() const;
    double twipsPerPixel() const;
    // Top-left corner of a shown part in twips of the page area; nothing for a part not shown.
    std::optional<QPointF> partPlace(int part) const;
    // Page and cut page of part i.
    int pageOfPart(int part) const;
    int cutPageOfPart(int part) const;

    static ScrollRanges scrollRangesFor(QSizeF area, float width, float height, float zoom, qint64 parts);
    // The factor of "rpage", "rwidth" or "rdblpage" for a page area of the given size in twips.
    static float fittedZoom(const QString& key, QSizeF area, float width, float height);
    // "2100×2970 3页1分页".
    static QString pageStatus(float width, float height, int pages, int cutpages);

    void SetScrollRanges();
    void RenderPages(bool force);
    void PositionPageColumns();
    // Draws a region (part pixels) of one page part: the page at the zoom, its shadow and, when on,
    // the margin lines.
    void DrawPagePart(QPainter& painter, int page, int cutpage, float zoom) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openReport();
    void setUpToolbar();
    void layOut();
    void drawToolbarStrip();
    void drawBottomStrips();
    void showPageStatus();
    void handleKey(int key);
    void pressOnPage(QPoint at);
    void releaseOnPage(QPoint at);
    void chooseZoom(QAction* item);
    void stepZoom();
    void toggleMarginLines();
    void openPrinterDialog();
    void openImageDialog();
    void openSettings();
    qint64 partCount() const;
    int toPixels(double twips) const;

    std::unique_ptr<Ui::frmPreview> ui;
    Report* m_rpt;
    cScrollBar m_hs;
    cScrollBar m_vs;
    QMenu* m_zoomMenu = nullptr;
    QMenu* m_exportMenu = nullptr;
    float m_zoom = 1.0f;
    bool m_marginLines = false;
    int m_columns = 1;
    int m_firstShown = 0;
    int m_lastShown = 0;
    std::map<int, QPointF> m_places;
    bool m_opened = false;
    bool m_dragging = false;
    QPointF m_dragStart;
};

} // namespace pagecraft
