#pragma once
// One text element of a report: a string with its number format, alignment, font, colour, wrap and
// trim rules and a box on the page. It measures itself in GBK bytes, formats its string and draws
// itself horizontally or as a vertical column of characters.
#include "pagecraft/Object.h"

#include <QString>

namespace pagecraft {

class DrawTarget;

class PAGECRAFT_EXPORT clsText : public Object
{
public:
    QString progId() const override { return QStringLiteral("Pagecraft.clsText"); }

    QString stringX;
    typeField fieldtype = tyText;
    bool showzero = true;
    qint16 decimalnumber = -1;
    bool usesperator = false;
    typeAlign Align = tyLeft;
    bool drawBorder = false;
    QString FontName = QStringLiteral("宋体");
    float fontsize = 9;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderLine = false;
    bool FontStrikeThru = false;
    qint32 ForeColor = 0;
    bool autowrap = true;
    bool autotrim = false;
    float width = 0;
    float height = 0;
    float rowheight = 0;
    float Left = 0;
    float Top = 0;
    QString tag;

    typeOrient orient() const { return m_orient; }
    void setOrient(typeOrient value) { m_orient = value; }

    // Text width of GetStr plus the two insets.
    float GetWidth() const;
    // One line plus the two insets, whatever the number of rows.
    float GetHeight() const;
    // The width of a vertical column: one double-byte character plus the two insets.
    float GetWidthVer() const;
    // One line per character of stringX.
    float GetHeightVer() const;
    // Rows the text needs in the box width, 1 to 10.
    int GetRows() const { return GetRowsOf(stringX); }
    // The text as printed: number formats and trimming applied; "" when a conversion fails.
    QString GetStr() const { return GetStrOf(stringX); }
    // The same for another stored text in this item's format (stringX is not touched).
    int GetRowsOf(const QString& stored) const;
    QString GetStrOf(const QString& stored) const;
    // Copies every field but tag into target.
    void Clone(clsText& target) const;
    // Writes the fields as the keys of one section of a template file, or reads them back.
    bool Save(const QString& FileName, const QString& section) const;
    bool Read(const QString& FileName, const QString& section);

    // Draws the item in its box; sRate multiplies every coordinate, length and font size.
    void PrintIt(DrawTarget& obj, float sRate);
    // Draws stringX as a vertical column of characters.
    void PrintItVer(DrawTarget& obj, float sRate);

private:
    void ApplyTextFont(DrawTarget& obj, float sRate) const;
    void DrawTextRow(DrawTarget& obj, int row, int rows, const QString& text, float sRate) const;

    typeOrient m_orient = Landscape;
};

// The line width for a scale: 1 below 1, else the scale rounded half to even.
PAGECRAFT_EXPORT int lineWidthFor(float sRate);
// Rounds half to even, as every rounding of the library does.
PAGECRAFT_EXPORT double roundHalfEven(double value);

} // namespace pagecraft
