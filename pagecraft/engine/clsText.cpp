/*
 * Measures, formats and draws one text field. Widths and heights include a 56.6928 inset on each
 * side. Rows come from forEachBreak's width rule, capped at MaxRows. GetStrOf reformats numbers
 * and trims non-wrapping text to the width. PrintIt splits the height into equal bands, one per
 * row, and centres each row in its band; PrintItVer stacks one character per line.
 */
#include "pagecraft/clsText.h"

#include "NumberFormat.h"
#include "TextMeasure.h"
#include "pagecraft/DrawTarget.h"

#include <cmath>

namespace pagecraft {

namespace {

constexpr int MaxRows = 10;
constexpr int GroupedMaxDecimals = 10;

// A decimalnumber of -1 keeps the text, reformatted first when usesperator is set. Above 0, the
// stored text is reformatted to that many decimals; 0 requires a whole number; below -1 nothing
// prints. With showzero off, an unparsable value or one within 1e-9 of zero also prints nothing.
QString numericText(const clsText& item, const QString& stored)
{
    QString s = stored;
    if (item.usesperator)
        s = numbers::formatText(stored, 1, GroupedMaxDecimals, true);
    if (item.decimalnumber < -1)
        return {};
    if (item.decimalnumber > 0) {
        s = numbers::formatText(stored, item.decimalnumber, item.decimalnumber, item.usesperator);
    } else if (item.decimalnumber == 0) {
        const auto whole = numbers::toWholeNumber(s);
        if (!whole)
            return {};
        s = *whole;
    }
    if (!item.showzero) {
        const auto value = numbers::parse(s);
        if (!value || std::fabs(*value) < 1e-9)
            return {};
    }
    return s;
}

// Keeps the longest run of whole characters whose widths (bytes × fontsize × 10, no insets) fit
// width. At fontsize 9 and width 400, four ASCII characters (360) fit and a fifth (450) does not.
QString trimmedToWidth(const QString& text, float fontsize, float width)
{
    float sum = 0;
    qsizetype end = 0;
    bool full = false;
    measure::forEachCharacter(text, [&](qsizetype pos, qsizetype len, int bytes) {
        if (full)
            return;
        const float next = sum + float(bytes * fontsize * 10.0f);
        if (next > width) {
            full = true;
            return;
        }
        sum = next;
        end = pos + len;
    });
    return text.left(end);
}

} // namespace

// Under the default rounding mode, ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double value)
{
    return std::nearbyint(value);
}

int lineWidthFor(float sRate)
{
    // Scales below 1 still draw one unit wide.
    return sRate < 1 ? 1 : int(roundHalfEven(sRate));
}

float clsText::GetWidth() const
{
    return float(double(TextWidthOf(GetStr(), fontsize)) + 113.3856);
}

float clsText::GetHeight() const
{
    return float(double(LineHeightOf(fontsize)) + 113.3856);
}

float clsText::GetWidthVer() const
{
    // One double-byte character's width plus both insets, which is the width of a one-character
    // column.
    return float(double(fontsize) * 2 * 10 + 113.3856);
}

float clsText::GetHeightVer() const
{
    int characters = 0;
    measure::forEachCharacter(stringX, [&characters](qsizetype, qsizetype, int) { ++characters; });
    return LineHeightOf(fontsize) * float(characters);
}

int clsText::GetRowsOf(const QString& stored) const
{
    // A number or an unwrapped text is one row whatever it prints; only wrapping text is measured.
    if (fieldtype == tyNumeric || !autowrap)
        return 1;
    // A wrapping text or date prints as stored.
    int breaks = 0;
    measure::forEachBreak(stored, fontsize, width, [&breaks](qsizetype) { ++breaks; });
    // Every break starts a new row; more than MaxRows rows are counted as MaxRows.
    return std::min(breaks + 1, MaxRows);
}

QString clsText::GetStrOf(const QString& stored) const
{
    if (fieldtype == tyNumeric)
        return numericText(*this, stored);
    if (fieldtype == tyText && !autowrap && autotrim)
        return trimmedToWidth(stored, fontsize, width);
    return stored;
}

void clsText::Clone(clsText& target) const
{
    const QString keptTag = target.tag;
    target = *this;
    target.tag = keptTag;
}

void clsText::ApplyTextFont(DrawTarget& obj, float sRate) const
{
    obj.setFontName(FontName);
    obj.setFontSize(double(fontsize) * double(sRate));
    obj.setFontBold(FontBold);
    obj.setFontItalic(FontItalic);
    obj.setFontUnderLine(FontUnderLine);
    obj.setFontStrikeThru(FontStrikeThru);
    obj.setForeColor(ForeColor);
}

// Left and right alignment keep the inset, while centring uses the full width. The height is split
// into rows equal bands with the text centred in its band. For example, height 600, 2 rows and
// line height 200 put row 2 at Top + 350.
void clsText::DrawTextRow(DrawTarget& obj, int row, int rows, const QString& text, float sRate) const
{
    double x = double(Left) + 56.6928;
    if (Align == tymiddle)
        x = double(Left) + (double(width) - double(TextWidthOf(text, fontsize))) / 2;
    else if (Align == tyRight)
        x = double(Left) + double(width) - double(TextWidthOf(text, fontsize)) - 56.6928;
    const double band = double(height) / rows;
    const double y = double(Top) + (row - 1) * band + (band - double(LineHeightOf(fontsize))) / 2;
    obj.setCurrentX(x * sRate);
    obj.setCurrentY(y * sRate);
    obj.Print(text);
}

// Only the bottom and right lines are drawn here; clsColHeader and clsContent draw the outer top
// and left. Without autowrap only the first row is drawn, so text past the first break is dropped.
void clsText::PrintIt(DrawTarget& obj, float sRate)
{
    if (drawBorder) {
        obj.setDrawWidth(lineWidthFor(sRate));
        const double r = double(Left) + double(width);
        const double b = double(Top) + double(height);
        obj.Line(double(Left) * sRate, b * sRate, r * sRate, b * sRate, 0);
        obj.Line(r * sRate, double(Top) * sRate, r * sRate, b * sRate, 0);
    }
    ApplyTextFont(obj, sRate);
    const int rows = GetRows();
    if (height == 0)
        height = GetHeight();
    if (rowheight == 0)
        rowheight = height;
    const QString s = GetStr();
    if (fieldtype == tyNumeric) {
        DrawTextRow(obj, 1, rows, s, sRate);
        return;
    }
    const int rowLimit = autowrap ? MaxRows : 1;
    int row = 1;
    qsizetype rowStart = 0;
    measure::forEachBreak(s, fontsize, width, [&](qsizetype pos) {
        if (row <= rowLimit)
            DrawTextRow(obj, row, rows, s.mid(rowStart, pos - rowStart), sRate);
        ++row;
        rowStart = pos;
    });
    if (row <= rowLimit)
        DrawTextRow(obj, row, rows, s.mid(rowStart), sRate);
}

// Each character is centred across width on its own line; tymiddle centres the column of n lines
// in height, and tyRight puts it at the bottom.
void clsText::PrintItVer(DrawTarget& obj, float sRate)
{
    ApplyTextFont(obj, sRate);
    const double lh = LineHeightOf(fontsize);
    int n = 0;
    measure::forEachCharacter(stringX, [&n](qsizetype, qsizetype, int) { ++n; });
    double y = Top;
    if (Align == tymiddle)
        y = double(Top) + (double(height) - lh * n) / 2;
    else if (Align == tyRight)
        y = double(Top) + double(height) - lh * n;
    measure::forEachCharacter(stringX, [&](qsizetype pos, qsizetype len, int) {
        const QString c = stringX.mid(pos, len);
        const double x = double(Left) + (double(width) - double(TextWidthOf(c, fontsize))) / 2;
        obj.setCurrentX(x * sRate);
        obj.setCurrentY(y * sRate);
        obj.Print(c);
        y += lh;
    });
}

} // namespace pagecraft
