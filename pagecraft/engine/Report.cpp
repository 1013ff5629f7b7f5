/*
 * Holds one report's page size, margins, alignment, column header, body content and six text
 * collections, and lays them out on a drawing target. The constructor creates every part and the
 * setters refuse null, so every part is always present. Attaching a grid or list view resets the
 * table and records whether data arrived, and Preview and CalPage refuse to run without that data.
 * CalPage fits the header and content into the space left by margins, sections, title, tail,
 * header and footer. PrintIt then draws one page and cut page from top to bottom.
 */
#include "pagecraft/Report.h"

#include "Attach.h"
#include "PreviewOpener.h"
#include "pagecraft/PaperDefaults.h"
#include "platform/services/MessageService.h"

#include <cmath>

namespace pagecraft {

namespace {

// Caption of the message boxes that Preview shows.
const QString LibraryName = QStringLiteral("Pagecraft");

// A page size or margin: not negative, not infinite and not NaN.
bool isFiniteLength(float value) { return value >= 0 && std::isfinite(value); }

// Constant-initialised, so a registration made while the library loads always finds it ready.
constinit PreviewOpener registeredPreviewOpener = nullptr;

} // namespace

// Replaces any earlier opener. While none is registered, Preview returns false without showing a
// message.
void setPreviewOpener(PreviewOpener opener)
{
    registeredPreviewOpener = opener;
}

Report::Report(QObject* parent)
    : QObject(parent)
    , m_colHeader(std::make_shared<clsColHeader>())
    , m_header(std::make_shared<clsCollection>())
    , m_footer(std::make_shared<clsCollection>())
    , m_title(std::make_shared<clsCollection>())
    , m_tail(std::make_shared<clsCollection>())
    , m_leftSection(std::make_shared<clsCollection>())
    , m_rightSection(std::make_shared<clsCollection>())
{
    // Goes through setContent so the content's progress signal is forwarded from the start. The
    // page size comes from the default paper only when one is available.
    setContent(std::make_shared<clsContent>());
    const PaperDefaults paper = currentPaperDefaults();
    if (paper.available) {
        m_width = paper.width;
        m_height = paper.height;
        m_orient = paper.orient;
    }
}

Report::~Report()
{
    // The content is shared and may outlive this report, so its forwarding connection is cut here.
    disconnect(m_contentProgress);
}

bool Report::setColHeader(std::shared_ptr<clsColHeader> value)
{
    // Null is refused so that drawing can dereference every part without checks.
    if (!value)
        return false;
    m_colHeader = std::move(value);
    return true;
}

bool Report::replaceCollection(std::shared_ptr<clsCollection>& field, std::shared_ptr<clsCollection> value)
{
    if (!value)
        return false;
    field = std::move(value);
    return true;
}

bool Report::setHeader(std::shared_ptr<clsCollection> value) { return replaceCollection(m_header, std::move(value)); }
bool Report::setFooter(std::shared_ptr<clsCollection> value) { return replaceCollection(m_footer, std::move(value)); }
bool Report::setTitle(std::shared_ptr<clsCollection> value) { return replaceCollection(m_title, std::move(value)); }
bool Report::setTail(std::shared_ptr<clsCollection> value) { return replaceCollection(m_tail, std::move(value)); }
bool Report::setLeftSection(std::shared_ptr<clsCollection> value)
{
    return replaceCollection(m_leftSection, std::move(value));
}
bool Report::setRightSection(std::shared_ptr<clsCollection> value)
{
    return replaceCollection(m_rightSection, std::move(value));
}

bool Report::setContent(std::shared_ptr<clsContent> value)
{
    if (!value)
        return false;
    // The old content's forwarding is dropped first; otherwise content that has been replaced
    // would still emit InitProgress through this report.
    disconnect(m_contentProgress);
    m_content = std::move(value);
    m_contentProgress = connect(m_content.get(), &clsContent::InitProgress, this, &Report::InitProgress);
    return true;
}

bool Report::SetPrinter(float width, float height, typeOrient orient)
{
    // A size of zero passes here; Preview is what refuses a zero size.
    if (!(isFiniteLength(width) && isFiniteLength(height)))
        return false;
    m_width = width;
    m_height = height;
    m_orient = orient;
    return true;
}

bool Report::SetMargin(float Left, float Top, float Right, float Bottom)
{
    if (!(isFiniteLength(Left) && isFiniteLength(Top) && isFiniteLength(Right) && isFiniteLength(Bottom)))
        return false;
    // Margins must leave a positive printable area within the current page size, so SetPrinter has
    // to be called first. On a page 11906 wide, left 6000 and right 5906 sum to exactly 11906 and
    // are refused.
    if (!(float(Left + Right) < m_width && float(Top + Bottom) < m_height))
        return false;
    m_leftMargin = Left;
    m_topMargin = Top;
    m_rightMargin = Right;
    m_bottomMargin = Bottom;
    return true;
}

void Report::resetTable()
{
    m_colHeader = std::make_shared<clsColHeader>();
    setContent(std::make_shared<clsContent>());
}

bool Report::AttachFlexGrid(QObject* flexgrid)
{
    resetTable();
    // The table is reset first, so a failed attach leaves an empty table and m_hasData false.
    m_hasData = AttachFlexGridData(*this, flexgrid);
    return m_hasData;
}

bool Report::AttachListView(QObject* listview)
{
    resetTable();
    m_hasData = AttachListViewData(*this, listview);
    return m_hasData;
}

bool Report::Preview()
{
    // Checked in this order: data, then paper size, then a registered opener. Only the first two
    // tell the user what went wrong.
    if (!m_hasData) {
        services::showMessage(nullptr, QStringLiteral("没有数据，无法预览！"), LibraryName);
        return false;
    }
    if (m_width == 0 || m_height == 0) {
        services::showMessage(nullptr, QStringLiteral("没有可用的打印机或未设定纸张大小！"), LibraryName);
        return false;
    }
    if (!registeredPreviewOpener)
        return false;
    registeredPreviewOpener(*this);
    return true;
}

int Report::pages() const
{
    return m_content->GetPages();
}

int Report::cutpages() const
{
    return m_colHeader->cutpages();
}

bool Report::CalPage()
{
    if (!m_hasData)
        return false;
    // Width left for the table. For example, a page 11906 wide with margins of 1000 each, a left
    // section of 500 and a right section of 0 gives 9406.
    const float pagewidth = m_width - (m_rightMargin + m_leftMargin) - m_leftSection->GetWidth()
                            - m_rightSection->GetWidth();
    // The column header is split into cut pages by this width. If that fails, the content is not
    // merged.
    if (!m_colHeader->Merge(pagewidth))
        return false;
    const float pageheight = m_height - (m_bottomMargin + m_topMargin) - m_colHeader->GetHeight()
                             - m_title->GetHeight() - m_tail->GetHeight();
    // Only page 1 carries the header and only the last page the footer, which matches how PrintIt
    // draws them.
    const float firstPageHeight = pageheight - m_header->GetHeight();
    const float lastPageHeight = pageheight - m_footer->GetHeight();
    return m_content->Merge(pagewidth, pageheight, firstPageHeight, lastPageHeight);
}

void Report::drawCollection(clsCollection& collection, DrawTarget& obj, float tableWidth, float tableLeft,
                            float top, int page, int cutpage, float sRate)
{
    // tyPage spans the full width between the margins. Any other mode follows the table's width
    // and left edge.
    const bool acrossPage = collection.AlignMode == tyPage;
    const float width = acrossPage ? m_width - (m_rightMargin + m_leftMargin) : tableWidth;
    const float left = acrossPage ? m_leftMargin : tableLeft;
    collection.PrintIt(obj, width, left, top, pages(), cutpages(), page, cutpage, sRate);
}

void Report::drawStrip(clsCollection& strip, DrawTarget& obj, float left, float y, int page, int cutpage,
                       float sRate)
{
    const float printableHeight = m_height - (m_topMargin + m_bottomMargin);
    const bool acrossPage = strip.AlignMode == tyPage;
    // tyPage runs the full printable height from the top margin. Otherwise the strip starts at y
    // with the printable height less y.
    const float height = acrossPage ? printableHeight : printableHeight - y;
    const float top = acrossPage ? m_topMargin : y;
    strip.PrintItVer(obj, height, left, top, pages(), cutpages(), page, cutpage, sRate);
}

bool Report::PrintIt(DrawTarget& obj, int page, int cutpage, float sRate)
{
    // !(sRate > 0) also refuses NaN. Page and cutpage are 1-based.
    if (!(sRate > 0) || page < 1 || page > pages() || cutpage < 1 || cutpage > cutpages())
        return false;
    const float pw = m_width - (m_rightMargin + m_leftMargin);
    const float lsw = m_leftSection->GetWidth();
    const float rsw = m_rightSection->GetWidth();
    const float tw = m_colHeader->GetWidth(cutpage);
    float x = 0;
    // x is the table's left edge, and any alignment outside these three leaves it at 0. Middle
    // example: pw 9906, tw 8000, left margin 1000, left section 500, right 0 gives 953 + 1000 +
    // 250 = 2203.
    switch (m_align) {
    case tyLeft:
        x = m_leftMargin + lsw;
        break;
    case tymiddle:
        x = (pw - tw) / 2 + m_leftMargin + (lsw - rsw) / 2;
        break;
    case tyRight:
        x = pw - tw + m_leftMargin - rsw;
        break;
    }
    float y = m_topMargin;
    drawCollection(*m_title, obj, tw, x, y, page, cutpage, sRate);
    y += m_title->GetHeight();
    if (page == 1) {
        drawCollection(*m_header, obj, tw, x, y, page, cutpage, sRate);
        y += m_header->GetHeight();
    }
    // The left strip sits just left of the table, while the right strip is pinned to the right
    // margin whatever the alignment.
    drawStrip(*m_leftSection, obj, x - lsw, y, page, cutpage, sRate);
    drawStrip(*m_rightSection, obj, m_width - m_rightMargin - rsw, y, page, cutpage, sRate);
    m_colHeader->PrintIt(obj, cutpage, x, y, sRate);
    y += m_colHeader->GetHeight();
    m_content->PrintIt(obj, page, cutpage, x, y, sRate);
    y += m_content->GetHeight(page);
    if (page == m_content->GetPages())
        drawCollection(*m_footer, obj, tw, x, y, page, cutpage, sRate);
    // The tail is anchored to the bottom margin, not to where the body ended.
    y = m_height - m_bottomMargin - m_tail->GetHeight();
    drawCollection(*m_tail, obj, tw, x, y, page, cutpage, sRate);
    // Called only after every part of the page has been drawn.
    obj.flush();
    return true;
}

} // namespace pagecraft
