#pragma once
// The surface every PrintIt of the library draws on: a printer page, an image, a widget or a
// recorder. Coordinates are already scaled twips; font sizes are already scaled points.
#include "pagecraft/Global.h"

#include <QString>

namespace pagecraft {

class PAGECRAFT_EXPORT DrawTarget
{
public:
    virtual ~DrawTarget();

    // The position where the next Print puts the top-left corner of its text.
    virtual void setCurrentX(double x) = 0;
    virtual void setCurrentY(double y) = 0;
    virtual double CurrentX() const = 0;
    virtual double CurrentY() const = 0;

    virtual void setFontName(const QString& name) = 0;
    virtual void setFontSize(double points) = 0;
    virtual void setFontBold(bool on) = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual void setFontUnderLine(bool on) = 0;
    virtual void setFontStrikeThru(bool on) = 0;
    // Colour as 0x00BBGGRR.
    virtual void setForeColor(qint32 color) = 0;
    // Line width in target units.
    virtual void setDrawWidth(int width) = 0;

    // A line from (x1, y1) to (x2, y2) in the given colour (0x00BBGGRR) and the current line width.
    virtual void Line(double x1, double y1, double x2, double y2, qint32 color) = 0;
    // Draws text with its top-left corner at the current position.
    virtual void Print(const QString& text) = 0;
    // Puts on the surface whatever the target still holds back; every PrintIt of the report calls
    // it when its page part is drawn.
    virtual void flush() {}
};

} // namespace pagecraft
