#pragma once
// One workbook file (xlsx) written row by row in constant memory: rows go to the file in order and
// are not kept. The file goes into its folder through files::SafeWrite: made under a temporary name
// there and renamed over the target only when it is complete, so a failed or abandoned workbook
// leaves any earlier file as it was. A read-only target, a link or a folder at the target is never
// replaced.
//
// Cells: text is always stored as a string (never read as a formula or a number); numbers carry
// the number format they are written with. Rows and columns count from 0. Every column is as wide
// as its longest entry in code page 936 bytes (a Chinese character counts 2), which stands in for
// fitting the columns to their contents.
//
// Every operation answers false once anything has failed; errorText() then says why.
#include <QString>
#include <memory>

namespace workbook {

class Workbook
{
public:
    Workbook();
    ~Workbook(); // abandons a workbook that was not saved
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Starts a workbook that save() will put at targetPath. Refuses what files::SafeWrite refuses (a
    // read-only target, a link or folder there, a missing folder, one that cannot hold the temporary);
    // errorText() is then the path and the reason.
    bool create(const QString& targetPath);
    // Adds a worksheet; later cells go to it. Rows of a sheet are written in ascending order.
    bool addSheet(const QString& name);

    // An empty text leaves the cell empty. A text holding a character XML 1.0 forbids (see
    // platform/codepage/XmlText.h) or longer than a cell holds (32,767 characters) is refused:
    // cellRefused() is true and errorText() names the cell's row and column (from 1).
    bool writeText(int row, int col, const QString& text);
    // numberFormat is the cell's number format, such as "0.00"; empty for the general format.
    bool writeNumber(int row, int col, double value, const QString& numberFormat = QString());

    // Fits the columns, writes the file and renames it over the target.
    bool save();
    // Drops the workbook and its temporary file; the target is not touched.
    void abandon();

    bool isOpen() const;
    QString errorText() const;
    // Whether the failure is a refused cell value rather than a file or the library; its errorText()
    // is then meant for the user: "第3行第5列含有…".
    bool cellRefused() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace workbook
