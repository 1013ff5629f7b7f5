#include "Attach.h"

#include "HostObject.h"
#include "pagecraft/Report.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QLoggingCategory>
#include <QStringList>
#include <vector>

namespace pagecraft {

namespace {

Q_LOGGING_CATEGORY(attachLog, "pagecraft.attach")

// Columns at most this wide (twips) are hidden and left out of the report.
constexpr int HiddenWidth = 200;

// The flex grid's defaults written back into the host before copying.
constexpr int DefaultColWidth = 1005;
constexpr int AlignmentGeneral = 9;
constexpr int DefaultColAlignment = 1;
constexpr int DefaultHeaderAlignment = 3;

// A colour read from the host: a QColor, or a number in 0x00BBGGRR form.
std::optional<qint32> getColor(const HostObject& host, const char* name)
{
    const auto v = host.get(name);
    if (!v)
        return std::nullopt;
    if (v->metaType().id() == QMetaType::QColor) {
        const QColor c = v->value<QColor>();
        return qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
    }
    bool ok = false;
    const qint32 value = v->toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// The name as written: colWidth(4), or row for a plain property.
QString writtenName(const char* name, std::initializer_list<QVariant> args)
{
    if (args.size() == 0)
        return QString::fromLatin1(name);
    QStringList indexes;
    for (const QVariant& arg : args)
        indexes << arg.toString();
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name), indexes.join(QStringLiteral(", ")));
}

// Writes a value into the host's flex grid. The attach answers only false, so a write the control
// does not take is logged with the control, the name and the value for the host's developer.
bool writeBack(const HostObject& grid, const char* name, std::initializer_list<QVariant> args, int value)
{
    if (grid.set(name, args, value))
        return true;
    const QObject* control = grid.object();
    qCWarning(attachLog).noquote()
        << QStringLiteral("AttachFlexGrid: the host control \"%1\" (%2) did not take %3 = %4 (no setter "
                          "by that name, or the setter refused the value); the attach returns false")
               .arg(control ? control->objectName() : QString(),
                    control ? QString::fromLatin1(control->metaObject()->className()) : QStringLiteral("none"),
                    writtenName(name, args), QString::number(value));
    return false;
}

typeAlign flexAlignment(int value)
{
    switch (value / 3) {
    case 0:
        return tyLeft;
    case 1:
        return tymiddle;
    default:
        return tyRight;
    }
}

std::shared_ptr<clsCell> headerCell(int col, int row, const QString& text, float width, float height,
                                    qint32 color)
{
    auto cell = std::make_shared<clsCell>();
    cell->colFrom = cell->colTo = col;
    cell->rowFrom = cell->rowTo = row;
    clsText& t = *cell->text;
    t.drawBorder = true;
    t.stringX = text;
    t.Align = tymiddle;
    t.width = width;
    t.height = height;
    t.rowheight = height;
    t.ForeColor = color;
    return cell;
}

std::shared_ptr<clsText> columnFormat(float width, float rowheight, typeAlign align, qint32 color)
{
    auto format = std::make_shared<clsText>();
    format->rowheight = rowheight;
    format->width = width;
    format->drawBorder = true;
    format->Align = align;
    format->ForeColor = color;
    return format;
}

clsCellNew bodyCell(int col, int row, QString text, float height)
{
    clsCellNew cell;
    cell.colFrom = cell.colTo = col;
    cell.rowFrom = cell.rowTo = row;
    cell.stringX = std::move(text);
    cell.height = height;
    return cell;
}

// The texts of a flex grid's cells. A host that offers its cells as a table model (the host itself,
// or its `model`) of exactly the grid's rows and columns is read through the model, row by row,
// with no call by name per cell; any other host through TextMatrix.
class FlexCellReader
{
public:
    FlexCellReader(const HostObject& grid, int rows, int cols)
        : m_grid(grid)
        , m_model(offeredModel(grid, rows, cols))
    {
    }

    std::optional<QString> text(int row, int col) const
    {
        if (!m_model)
            return m_grid.getString("TextMatrix", {row, col});
        QVariant value = m_model->data(m_model->index(row, col), Qt::DisplayRole);
        if (value.metaType() == QMetaType::fromType<QString>())
            return std::move(*static_cast<QString*>(value.data())); // the text itself, not a copy
        if (!value.isValid())
            return QString();
        if (!value.canConvert<QString>())
            return std::nullopt;
        return value.toString();
    }

private:
    static const QAbstractItemModel* offeredModel(const HostObject& grid, int rows, int cols)
    {
        const QAbstractItemModel* model = qobject_cast<QAbstractItemModel*>(grid.object());
        if (!model)
            model = qobject_cast<QAbstractItemModel*>(grid.getObject("model").object());
        if (!model || model->rowCount() != rows || model->columnCount() != cols)
            return nullptr;
        return model;
    }

    const HostObject& m_grid;
    const QAbstractItemModel* m_model;
};

// Writes the grid's defaults back and returns its visible columns (0-based), or nothing.
std::optional<std::vector<int>> visibleFlexColumns(const HostObject& grid)
{
    const auto cols = grid.getInt("Cols");
    if (!cols)
        return std::nullopt;
    std::vector<int> visible;
    for (int i = 0; i < *cols; ++i) {
        const auto width = grid.getInt("colWidth", {i});
        const auto alignment = grid.getInt("ColAlignment", {i});
        const auto headerAlignment = grid.getInt("ColAlignmentHeader", {0, i});
        if (!width || !alignment || !headerAlignment)
            return std::nullopt;
        if (*width == -1 && !writeBack(grid, "colWidth", {i}, DefaultColWidth))
            return std::nullopt;
        if (*alignment == AlignmentGeneral && !writeBack(grid, "ColAlignment", {i}, DefaultColAlignment))
            return std::nullopt;
        if (*headerAlignment == AlignmentGeneral
            && !writeBack(grid, "ColAlignmentHeader", {0, i}, DefaultHeaderAlignment))
            return std::nullopt;
        const auto written = grid.getInt("colWidth", {i});
        if (!written)
            return std::nullopt;
        if (*written > HiddenWidth)
            visible.push_back(i);
    }
    return visible;
}

// Header cells and the column format of one visible column (grid column i, report column c).
bool copyFlexColumnFormat(const HostObject& grid, const FlexCellReader& cells, Report& report, int i, int c,
                          int fixedRows, const std::vector<float>& rowHeights)
{
    const auto width = grid.getInt("colWidth", {i});
    const auto alignment = grid.getInt("ColAlignment", {i});
    if (!width || !alignment || !writeBack(grid, "col", {}, i))
        return false;
    for (int j = 1; j <= fixedRows; ++j) {
        if (!writeBack(grid, "row", {}, j - 1))
            return false;
        const auto text = cells.text(j - 1, i);
        const auto color = getColor(grid, "CellForeColor");
        if (!text || !color)
            return false;
        report.ColHeader()->SetCell(headerCell(c, j, *text, float(*width), rowHeights[size_t(j - 1)], *color));
    }
    if (!writeBack(grid, "row", {}, fixedRows))
        return false;
    const auto color = getColor(grid, "CellForeColor");
    if (!color)
        return false;
    report.Content()->SetColText(
        c, columnFormat(float(*width), rowHeights[size_t(fixedRows)], flexAlignment(*alignment), *color));
    const auto merge = grid.getBool("mergeCol", {i});
    if (!merge)
        return false;
    if (*merge)
        report.Content()->SetMergeCol(c, true);
    return true;
}

// The data rows, copied row by row so that the texts of one row lie together in memory, as the
// pagination reads them.
bool copyFlexRows(const FlexCellReader& cells, Report& report, const std::vector<int>& visible, int fixedRows,
                  const std::vector<float>& rowHeights)
{
    clsContent& body = *report.Content();
    const int dataRows = int(rowHeights.size()) - fixedRows;
    for (int k = 1; k <= dataRows; ++k) {
        const int gridRow = fixedRows + k - 1;
        for (size_t c = 0; c < visible.size(); ++c) {
            auto text = cells.text(gridRow, visible[c]);
            if (!text)
                return false;
            body.SetCell(bodyCell(int(c) + 1, k, std::move(*text), rowHeights[size_t(gridRow)]));
        }
    }
    return true;
}

// The list view's alignment codes: 0 left, 1 right, 2 centre; others keep the previous column's.
typeAlign listAlignment(int value, typeAlign previous)
{
    switch (value) {
    case 0:
        return tyLeft;
    case 1:
        return tyRight;
    case 2:
        return tymiddle;
    default:
        return previous;
    }
}

std::optional<double> listFontSize(const HostObject& listview)
{
    const auto font = listview.get("Font");
    if (!font)
        return std::nullopt;
    if (font->metaType().id() == QMetaType::QFont)
        return font->value<QFont>().pointSizeF();
    return HostObject(font->value<QObject*>()).getDouble("Size");
}

} // namespace

bool AttachFlexGridData(Report& report, QObject* control)
{
    const HostObject grid(control);
    const auto visible = visibleFlexColumns(grid);
    const auto fixedRows = grid.getInt("FixedRows");
    const auto rows = grid.getInt("rows");
    const auto cols = grid.getInt("Cols");
    if (!visible || !fixedRows || !rows || !cols)
        return false;
    if (visible->empty() || *fixedRows < 1 || *rows - *fixedRows < 1)
        return false;
    std::vector<float> rowHeights(size_t(*rows), 0.0f);
    for (int r = 0; r < *rows; ++r) {
        const auto h = grid.getDouble("rowheight", {r});
        if (!h)
            return false;
        rowHeights[size_t(r)] = float(*h);
    }
    const FlexCellReader cells(grid, *rows, *cols);
    const int count = int(visible->size());
    report.ColHeader()->SetColRows(count, *fixedRows);
    report.Content()->SetColRows(count, *rows - *fixedRows);
    for (int c = 1; c <= count; ++c) {
        if (!copyFlexColumnFormat(grid, cells, report, (*visible)[size_t(c - 1)], c, *fixedRows, rowHeights))
            return false;
    }
    return copyFlexRows(cells, report, *visible, *fixedRows, rowHeights);
}

bool AttachListViewData(Report& report, QObject* control)
{
    const HostObject listview(control);
    const HostObject headers = listview.getObject("ColumnHeaders");
    const HostObject items = listview.getObject("ListItems");
    const auto headerCount = headers.getInt("Count");
    const auto itemCount = items.getInt("Count");
    const auto fontSize = listFontSize(listview);
    if (!headerCount || !itemCount || !fontSize)
        return false;
    std::vector<int> visible;
    for (int j = 1; j <= *headerCount; ++j) {
        const auto width = headers.getObject("Item", {j}).getInt("width");
        if (!width)
            return false;
        if (*width > HiddenWidth)
            visible.push_back(j);
    }
    if (visible.empty() || *itemCount < 1)
        return false;
    const int count = int(visible.size());
    report.ColHeader()->SetColRows(count, 1);
    report.Content()->SetColRows(count, *itemCount);
    const float h = float(*fontSize * 20 + 113.3856);
    const auto itemColor = getColor(items.getObject("Item", {1}), "ForeColor");
    if (!itemColor)
        return false;
    typeAlign align = tyLeft;
    for (int c = 1; c <= count; ++c) {
        const int j = visible[size_t(c - 1)];
        const HostObject header = headers.getObject("Item", {j});
        const auto width = header.getInt("width");
        const auto alignment = header.getInt("Alignment");
        const auto text = header.getString("text");
        if (!width || !alignment || !text)
            return false;
        align = listAlignment(*alignment, align);
        report.ColHeader()->SetCell(headerCell(c, 1, *text, float(*width), h, 0));
        report.Content()->SetColText(c, columnFormat(float(*width), h, align, *itemColor));
    }
    // The items, one at a time with all their columns, so the texts of a row lie together.
    for (int k = 1; k <= *itemCount; ++k) {
        const HostObject item = items.getObject("Item", {k});
        for (int c = 1; c <= count; ++c) {
            const int j = visible[size_t(c - 1)];
            auto value = j == 1 ? item.getString("text") : item.getString("SubItems", {j - 1});
            if (!value)
                return false;
            report.Content()->SetCell(bodyCell(c, k, std::move(*value), h));
        }
    }
    return true;
}

} // namespace pagecraft
