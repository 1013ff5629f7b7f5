/*
 * Fills and reads the page range boxes and the scale box of the export dialogs. fill comes first:
 * it lists the page numbers, sets the default texts and formats the scale box, which also stores
 * the accepted text validation falls back to. The event filter on the scale box selects its text
 * on focus and validates it on leaving. range and the other readers parse the boxes' current texts
 * with wholeNumber.
 */
#include "pagecraft/windows/PageRangeRows.h"

#include "pagecraft/clsText.h"
#include "pagecraft/windows/ModDeclare.h"
#include "pagecraft/windows/ModFmtData.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <cmath>
#include <limits>

namespace pagecraft {
namespace {

// The scale validation accepts: whole percent from 10 to 500, both included.
constexpr qint16 RateDecimals = 0;
constexpr double RateMin = 10;
constexpr double RateMax = 500;

QStringList numbersUpTo(int count)
{
    QStringList numbers;
    // A count of zero or less gives an empty list, and max keeps reserve from a negative size.
    numbers.reserve(std::max(0, count));
    for (int i = 1; i <= count; ++i)
        numbers << QString::number(i);
    return numbers;
}

void fillBox(QComboBox* box, const QStringList& items, const QString& text)
{
    box->clear();
    box->addItems(items);
    // Set after the items, since adding items to an empty combo box makes the first current and
    // shows its text.
    box->setEditText(text);
}

} // namespace

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = roundHalfEven(value);
    // Values beyond int give nothing rather than an undefined conversion; 3e10 gives nothing.
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(rounded);
}

PageRangeRows::PageRangeRows(const Boxes& boxes, QObject* parent) : QObject(parent), m_boxes(boxes)
{
    m_boxes.rate->installEventFilter(this);
}

void PageRangeRows::fill(int pages, int cutpages)
{
    const QStringList pageNumbers = numbersUpTo(pages);
    const QStringList cutPageNumbers = numbersUpTo(cutpages);
    fillBox(m_boxes.pageFrom, pageNumbers, QStringLiteral("1"));
    // For fill(12, 3) the page lists hold 1 .. 12 with texts "1" and "12", the cut page lists 1 ..
    // 3 with "1" and "3".
    fillBox(m_boxes.pageTo, pageNumbers, QString::number(pages));
    fillBox(m_boxes.cutPageFrom, cutPageNumbers, QStringLiteral("1"));
    fillBox(m_boxes.cutPageTo, cutPageNumbers, QString::number(cutpages));
    // This also makes the formatted text the box's tag, so a bad first entry has a value to fall
    // back to.
    FormatNumberBox(m_boxes.rate, RateDecimals);
}

void PageRangeRows::validateRate()
{
    ValidateNumberBox(m_boxes.rate, RateDecimals, RateMax, RateMin);
}

std::optional<PageRangeRows::Range> PageRangeRows::range() const
{
    const auto pageFrom = wholeNumber(m_boxes.pageFrom->currentText());
    const auto cutPageFrom = firstCutPage();
    const auto pageTo = wholeNumber(m_boxes.pageTo->currentText());
    const auto cutPageTo = lastCutPage();
    // One unreadable box makes the whole range empty, even when the others hold numbers.
    if (!pageFrom || !cutPageFrom || !pageTo || !cutPageTo)
        return std::nullopt;
    return Range{*pageFrom, *cutPageFrom, *pageTo, *cutPageTo};
}

std::optional<int> PageRangeRows::firstCutPage() const { return wholeNumber(m_boxes.cutPageFrom->currentText()); }
std::optional<int> PageRangeRows::lastCutPage() const { return wholeNumber(m_boxes.cutPageTo->currentText()); }
std::optional<int> PageRangeRows::rate() const { return wholeNumber(m_boxes.rate->text()); }

bool PageRangeRows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_boxes.rate) {
        if (event->type() == QEvent::FocusIn)
            SelectAllText(m_boxes.rate);
        else if (event->type() == QEvent::FocusOut)
            validateRate();
    }
    // The event is not consumed, so the box still handles its own focus changes.
    return QObject::eventFilter(watched, event);
}

} // namespace pagecraft
