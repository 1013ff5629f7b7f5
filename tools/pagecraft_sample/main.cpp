// pagecraft_sample <output folder>: builds a wide sales table with a two-row merged header in a
// FlexGrid, attaches it to a report, computes the pages and draws page 1 of cut pages 1 and 2 with
// PrintIt on an image, as pagecraft-page1-cut1.png and pagecraft-page1-cut2.png.
#include "pagecraft/PainterTarget.h"
#include "pagecraft/Report.h"
#include "platform/files/FileNames.h"
#include "platform/files/RuntimeFolder.h"
#include "platform/widgets/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <cstdio>

namespace {

// At 1440 twips per inch, 144 dpi is 0.1 pixel per twip, so an A4 page of 11906 × 16838 twips
// becomes a 1190 × 1683 pixel image.
constexpr double ImageDpi = 144;

void fillGrid(FlexGrid& grid)
{
    // The first two entries are blank because row 0 takes months[c] for those columns instead.
    const QStringList group{"", "", "第一季度", "第一季度", "第一季度", "第二季度", "第二季度", "第二季度",
                            "第三季度", "第三季度", "第三季度", "全年"};
    const QStringList months{"地区", "门店", "一月", "二月", "三月", "四月", "五月", "六月",
                             "七月", "八月", "九月", "合计"};
    const QStringList regions{"华北", "华北", "华北", "华东", "华东", "华东", "华南", "华南", "华南", "西南", "西南"};
    const QStringList roads{"中山路", "人民路", "解放路", "建设路", "长江路", "黄河路", "和平路", "新华路"};
    grid.setCols(int(months.size()));
    // Each of the 11 region entries covers three stores, so the grid has 2 header rows plus 33
    // store rows, 35 in all.
    grid.setRows(2 + int(regions.size()) * 3);
    grid.setFixedRows(2);
    for (int c = 0; c < months.size(); ++c) {
        // The first two columns span both header rows: the same text above and below merges.
        grid.setTextMatrix(0, c, c < 2 ? months[c] : group[c]);
        grid.setTextMatrix(1, c, months[c]);
        // Column 1 is wider to hold store names such as 第1门店（中山路11号）.
        grid.setColWidth(c, c == 1 ? 2600 : 1500);
        grid.setColAlignment(c, c < 2 ? 1 : 7);
    }
    // With merging on in column 0, runs of equal region text join; regions repeats each name, so
    // 华北 covers rows 2 to 10 and 西南 only the last six rows.
    grid.setMergeCol(0, true);
    for (int r = 0; r < regions.size() * 3; ++r) {
        const int row = 2 + r;
        grid.setTextMatrix(row, 0, regions[r / 3]);
        // For r = 0 this gives store 1 on 中山路 with house number 11; numbers rise by 7 per store.
        grid.setTextMatrix(row, 1, QStringLiteral("第%1门店（%2%3号）").arg(r + 1).arg(roads[r % roads.size()]).arg(r * 7 + 11));
        double total = 0;
        // Columns 2 to 10 are 一月 to 九月, and their sum goes into column 11, 合计.
        for (int c = 2; c < 11; ++c) {
            // Values range from 1000 to 1899.5; odd columns add 0.50, so r = 0 gives 1226.00 in
            // column 2 and 1339.50 in column 3.
            const double value = 1000 + (r * 37 + c * 113) % 900 + 0.5 * (c % 2);
            total += value;
            grid.setTextMatrix(row, c, QString::number(value, 'f', 2));
        }
        grid.setTextMatrix(row, 11, QString::number(total, 'f', 2));
    }
}

void addTexts(pagecraft::Report& report)
{
    auto line = [](const QString& s, float size, bool bold = false, pagecraft::typeAlign align = pagecraft::tymiddle) {
        auto t = std::make_shared<pagecraft::clsText>();
        t->stringX = s;
        t->fontsize = size;
        t->FontBold = bold;
        t->Align = align;
        return t;
    };
    report.Title()->AlignMode = pagecraft::tyPage;
    report.Title()->AddText("title", line("门店销售统计表", 16, true));
    report.Header()->AddText("unit", line("统计期间：2024年1月—9月|单位：元|制表日期：&D", 9));
    report.Footer()->AddText("sum", line("注：合计为一月至九月之和。", 9, false, pagecraft::tyLeft));
    report.Tail()->AlignMode = pagecraft::tyPage;
    report.Tail()->AddText("page", line("第&P页 共&S页 — 分页 &C/&A", 9));
    report.LeftSection()->AddText("side", line("内部资料", 9, false, pagecraft::tymiddle));
    // The loop covers ten columns, numbered 3 to 12, as many as the ten numeric grid columns
    // (months and total); each is made numeric with usesperator on and two decimals.
    for (int c = 3; c <= 12; ++c) {
        auto format = report.Content()->GetColText(c);
        format->fieldtype = pagecraft::tyNumeric;
        format->usesperator = true;
        format->decimalnumber = 2;
    }
}

bool drawPart(pagecraft::Report& report, int page, int cutpage, const QString& file)
{
    const double unitsPerTwip = ImageDpi / 1440;
    // The image covers the whole report page, not just the printable area inside the margins.
    QImage image(int(report.width() * unitsPerTwip), int(report.height() * unitsPerTwip), QImage::Format_RGB32);
    // Dots per metre is dpi / 0.0254, about 5669, so text sized in points is scaled to the same
    // 144 dpi as the page.
    image.setDotsPerMeterX(int(ImageDpi / 0.0254));
    image.setDotsPerMeterY(int(ImageDpi / 0.0254));
    // A Format_RGB32 image starts with undefined pixels, so the page background is painted white
    // first.
    image.fill(Qt::white);
    {
        // The painter lives in its own block so painting has ended before the image is saved, also
        // when PrintIt fails and the function returns early.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        pagecraft::PainterTarget target(painter, unitsPerTwip);
        if (!report.PrintIt(target, page, cutpage, 1))
            return false;
    }
    return image.save(file, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    files::ProvideRuntimeFolder(); // the program's runtime folder, before Qt looks for one
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); // dates in page texts as in China
    const QDir out(argc > 1 ? files::decodedPath(argv[1]) : QDir::currentPath());
    FlexGrid grid;
    fillGrid(grid);
    pagecraft::Report report;
    report.SetPrinter(11906, 16838, pagecraft::Portrait);
    report.SetMargin(1134, 1134, 1134, 1134);
    report.setAlign(pagecraft::tymiddle);
    if (!report.AttachFlexGrid(&grid))
        return 1;
    addTexts(report);
    // Pages are computed after every text is added and before anything is drawn; pages() and
    // cutpages() are read only after this succeeds.
    if (!report.CalPage())
        return 1;
    std::printf("pages %d, cut pages %d\n", report.pages(), report.cutpages());
    // With &&, the second cut is drawn only if the first one succeeded.
    const bool ok = drawPart(report, 1, 1, out.filePath("pagecraft-page1-cut1.png"))
                    && drawPart(report, 1, 2, out.filePath("pagecraft-page1-cut2.png"));
    return ok ? 0 : 1;
}
