#include "platform/workbook/Workbook.h"

#include "platform/codepage/Gbk.h"
#include "platform/codepage/XmlText.h"
#include "platform/files/SafeWrite.h"

#include <QFile>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace workbook {
namespace {

// Excel's widest column.
constexpr int kMaxColumnWidth = 255;
// The most characters a cell holds; the library refuses a longer text.
constexpr int kMaxCellCharacters = 32767;
// A step taken without a workbook, or after one failed (only the first failure is kept).
const QString kNotOpen = QStringLiteral("工作簿未打开");

// The library's failures in reading or writing a file, after which errno holds the system's reason.
bool isFileError(lxw_error result)
{
    switch (result) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return true;
    default:
        return false;
    }
}

int decimalsOf(const QString& numberFormat)
{
    const qsizetype point = numberFormat.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int decimals = 0;
    for (qsizetype i = point + 1; i < numberFormat.size() && numberFormat[i] == QLatin1Char('0'); ++i)
        ++decimals;
    return decimals;
}

// How many characters the number takes when shown in its format: sign, whole digits, point and
// decimals (general format: up to 15 significant digits, counted without formatting them).
int shownLength(double value, const QString& numberFormat)
{
    if (numberFormat.isEmpty() && (value != std::floor(value) || std::fabs(value) >= 1e15))
        return int(QString::number(value, 'g', 15).size());
    const int decimals = numberFormat.isEmpty() ? 0 : decimalsOf(numberFormat);
    int whole = 1;
    for (double magnitude = std::fabs(value); magnitude >= 10.0 && whole < 309; magnitude /= 10.0)
        ++whole;
    return (value < 0 ? 1 : 0) + whole + (decimals > 0 ? decimals + 1 : 0);
}

// The code page 936 length; text of ASCII only, the usual case, needs no conversion.
int gbkLength(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return gbk::byteLength(text);
    return int(text.size());
}

} // namespace

struct Workbook::Impl
{
    struct Sheet
    {
        lxw_worksheet* worksheet = nullptr;
        std::vector<int> widths; // longest entry per column, in code page 936 bytes
    };

    lxw_workbook* book = nullptr;
    std::vector<Sheet> sheets;
    std::map<QString, lxw_format*> formats;
    std::unique_ptr<files::SafeWrite> file; // the target on its way into its folder
    QString targetPath;
    QString error;
    bool cellRefused = false;

    bool fail(const QString& text)
    {
        if (error.isEmpty())
            error = text;
        return false;
    }
    bool refuseCell(int row, int col, const QString& reason)
    {
        cellRefused = cellRefused || error.isEmpty();
        return fail(QStringLiteral("第%1行第%2列").arg(row + 1).arg(col + 1) + reason);
    }
    // A failed step of the library: what failed, then the library's own text.
    bool check(lxw_error result, const QString& step)
    {
        if (result == LXW_NO_ERROR)
            return true;
        return fail(QStringLiteral("%1：%2").arg(step, QString::fromUtf8(lxw_strerror(result))));
    }
    // A failed save names the file and, when the library failed at a file, the system's error
    // ("No space left on device"), which its own text leaves out.
    bool checkSaved(lxw_error result, int systemError)
    {
        if (result != LXW_NO_ERROR && isFileError(result) && systemError != 0)
            return fail(QStringLiteral("%1：写入失败：%2").arg(targetPath, qt_error_string(systemError)));
        return check(result, QStringLiteral("%1：保存失败").arg(targetPath));
    }
    bool writable() const { return book && !sheets.empty() && error.isEmpty(); }

    void noteWidth(int col, int bytes)
    {
        std::vector<int>& widths = sheets.back().widths;
        if (col >= int(widths.size()))
            widths.resize(col + 1, 0);
        widths[col] = std::max(widths[col], bytes);
    }

    lxw_format* format(const QString& numberFormat)
    {
        if (numberFormat.isEmpty())
            return nullptr;
        auto found = formats.find(numberFormat);
        if (found != formats.end())
            return found->second;
        lxw_format* made = workbook_add_format(book);
        format_set_num_format(made, numberFormat.toUtf8().constData());
        formats.emplace(numberFormat, made);
        return made;
    }

    void fitColumns()
    {
        for (Sheet& sheet : sheets)
            for (int col = 0; col < int(sheet.widths.size()); ++col)
                if (sheet.widths[col] > 0)
                    worksheet_set_column(sheet.worksheet, lxw_col_t(col), lxw_col_t(col),
                                         std::min(sheet.widths[col] + 1, kMaxColumnWidth), nullptr);
    }

    void drop()
    {
        if (book)
            lxw_workbook_free(book);
        book = nullptr;
        sheets.clear();
        formats.clear();
        file.reset();
    }
};

Workbook::Workbook() : d(std::make_unique<Impl>()) {}

Workbook::~Workbook() { abandon(); }

bool Workbook::create(const QString& targetPath)
{
    abandon();
    d->error.clear();
    d->cellRefused = false;
    d->targetPath = targetPath;
    const files::FolderAndName target = files::splitPath(targetPath);
    d->file = std::make_unique<files::SafeWrite>(target.folder, target.name);
    if (!d->file->isOpen()) {
        const QString reason = d->file->errorString();
        d->file.reset();
        return d->fail(QStringLiteral("%1：%2").arg(targetPath, reason));
    }
    // The library writes the file by name when it is saved: the name of the open temporary itself.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    d->book = workbook_new_opt(QFile::encodeName(d->file->path()).constData(), &options);
    if (!d->book) {
        d->file.reset();
        return d->fail(QStringLiteral("%1：无法创建工作簿").arg(targetPath));
    }
    return true;
}

bool Workbook::addSheet(const QString& name)
{
    if (!d->book || !d->error.isEmpty())
        return d->fail(kNotOpen);
    lxw_worksheet* sheet = workbook_add_worksheet(d->book, name.toUtf8().constData());
    if (!sheet)
        return d->fail(QStringLiteral("工作表名称“%1”不可用").arg(name));
    d->sheets.push_back({sheet, {}});
    return true;
}

bool Workbook::writeText(int row, int col, const QString& text)
{
    if (!d->writable())
        return d->fail(kNotOpen);
    if (text.isEmpty())
        return true;
    const QString refused = xmltext::whyRefused(text);
    if (!refused.isEmpty())
        return d->refuseCell(row, col, refused);
    const lxw_error written = worksheet_write_string(d->sheets.back().worksheet, lxw_row_t(row), lxw_col_t(col),
                                                     text.toUtf8().constData(), nullptr);
    if (written == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        return d->refuseCell(row, col, QStringLiteral("的文本超过%1个字符").arg(kMaxCellCharacters));
    if (!d->check(written, QStringLiteral("第%1行第%2列无法写入").arg(row + 1).arg(col + 1)))
        return false;
    d->noteWidth(col, gbkLength(text));
    return true;
}

bool Workbook::writeNumber(int row, int col, double value, const QString& numberFormat)
{
    if (!d->writable())
        return d->fail(kNotOpen);
    if (!d->check(worksheet_write_number(d->sheets.back().worksheet, lxw_row_t(row), lxw_col_t(col), value,
                                         d->format(numberFormat)),
                  QStringLiteral("第%1行第%2列无法写入").arg(row + 1).arg(col + 1)))
        return false;
    d->noteWidth(col, shownLength(value, numberFormat));
    return true;
}

bool Workbook::save()
{
    if (!d->book || !d->error.isEmpty()) {
        d->fail(kNotOpen);
        abandon();
        return false;
    }
    d->fitColumns();
    errno = 0;
    const lxw_error closed = workbook_close(d->book); // frees the workbook, written or not
    const int systemError = errno;
    d->book = nullptr;
    d->sheets.clear();
    d->formats.clear();
    const bool saved = d->checkSaved(closed, systemError) && (d->file->commit() || d->fail(d->file->errorString()));
    d->file.reset();
    return saved;
}

void Workbook::abandon() { d->drop(); }

bool Workbook::isOpen() const { return d->book != nullptr; }

QString Workbook::errorText() const { return d->error; }

bool Workbook::cellRefused() const { return d->cellRefused; }

} // namespace workbook
