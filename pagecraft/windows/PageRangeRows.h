#pragma once
// The rows both export dialogs share: first page and its first cut page, last page and its last
// cut page (editable lists of 1 .. pages and 1 .. cut pages), and the scale box in whole percent
// (10 .. 500) that selects its text on focus and puts its last accepted value back on leaving.
#include "pagecraft/Global.h"

#include <QObject>
#include <optional>

class QComboBox;
class QLineEdit;

namespace pagecraft {

// A box's text read as a whole number (halves to even); nothing when it is not one.
PAGECRAFT_EXPORT std::optional<int> wholeNumber(const QString& text);

class PAGECRAFT_EXPORT PageRangeRows : public QObject
{
    Q_OBJECT
public:
    struct Boxes
    {
        QComboBox* pageFrom;
        QComboBox* cutPageFrom;
        QComboBox* pageTo;
        QComboBox* cutPageTo;
        QLineEdit* rate;
    };
    struct Range
    {
        int pageFrom = 0;
        int cutPageFrom = 0;
        int pageTo = 0;
        int cutPageTo = 0;
    };

    PageRangeRows(const Boxes& boxes, QObject* parent);

    // Lists 1 .. pages and 1 .. cutpages; the texts "1", pages, "1", cutpages; the scale shown as
    // its accepted whole number.
    void fill(int pages, int cutpages);
    // Checks the scale box as leaving it does.
    void validateRate();
    // The four boxes as whole numbers; nothing when one of them is not a number.
    std::optional<Range> range() const;
    std::optional<int> firstCutPage() const;
    std::optional<int> lastCutPage() const;
    // The scale box as a whole percentage.
    std::optional<int> rate() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Boxes m_boxes;
};

} // namespace pagecraft
