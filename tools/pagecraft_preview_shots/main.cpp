// pagecraft_preview_shots <output folder>: opens the preview on a sample order list and grabs it at
// 100 %, at "整页", and at "双页" with margin lines on a wide window, then the printer dialog; run
// it on a real (virtual) display: xvfb-run build/release/bin/pagecraft_preview_shots docs/screenshots
#include "pagecraft/Report.h"
#include "pagecraft/windows/frmExport2Prn.h"
#include "pagecraft/windows/frmPreview.h"
#include "platform/widgets/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

namespace {

// Builds a 161-row grid: row 0 is the one fixed header row and rows 1 to 160 hold orders, enough
// to span several preview pages.
void fillGrid(FlexGrid& grid)
{
    const QStringList headers{"单号", "日期", "客户", "品名", "数量", "单价", "金额", "备注"};
    const QStringList customers{"东方贸易公司", "南山五金店", "北城百货", "西湖文具行", "中原物资站"};
    const QStringList goods{"打印纸A4", "墨盒", "订书机", "档案盒", "签字笔", "计算器"};
    const int rows = 160;
    grid.setCols(int(headers.size()));
    grid.setRows(rows + 1);
    grid.setFixedRows(1);
    const int widths[] = {1300, 1300, 2200, 1600, 900, 1100, 1300, 1600};
    for (int c = 0; c < headers.size(); ++c) {
        grid.setTextMatrix(0, c, headers[c]);
        grid.setColWidth(c, widths[c]);
        // Columns 4 to 6 (数量, 单价, 金额) get alignment 7 and the text columns get 1, the same pair of
        // values the other sample tool uses for number and text columns.
        grid.setColAlignment(c, c >= 4 && c <= 6 ? 7 : 1);
    }
    for (int r = 1; r <= rows; ++r) {
        // Quantity runs from 1 to 40 and price from 2.50 to 91.50; for r = 1 that gives 8 × 15.50,
        // so the amount column reads 124.00.
        const int quantity = 1 + (r * 7) % 40;
        const double price = 2.5 + (r * 13) % 90;
        // Order numbers run from XS20240001 to XS20240160.
        grid.setTextMatrix(r, 0, QStringLiteral("XS%1").arg(20240000 + r));
        // Day is 1 + r % 28, so every date exists in every month; r = 1 gives 2024-02-02.
        grid.setTextMatrix(r, 1, QStringLiteral("2024-%1-%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        grid.setTextMatrix(r, 2, customers[r % customers.size()]);
        grid.setTextMatrix(r, 3, goods[r % goods.size()]);
        grid.setTextMatrix(r, 4, QString::number(quantity));
        grid.setTextMatrix(r, 5, QString::number(price, 'f', 2));
        grid.setTextMatrix(r, 6, QString::number(price * quantity, 'f', 2));
        // Every ninth row is marked 加急 and all other remarks stay empty.
        grid.setTextMatrix(r, 7, r % 9 == 0 ? QStringLiteral("加急") : QString());
    }
}

void addTitles(pagecraft::Report& report)
{
    // Each call makes a new centred text object with the given point size and weight.
    auto text = [](const QString& s, float size, bool bold) {
        auto t = std::make_shared<pagecraft::clsText>();
        t->stringX = s;
        t->fontsize = size;
        t->FontBold = bold;
        t->Align = pagecraft::tymiddle;
        return t;
    };
    report.Title()->AlignMode = pagecraft::tyPage;
    report.Title()->AddText("title", text("销售订单明细", 16, true));
    report.Tail()->AlignMode = pagecraft::tyPage;
    report.Tail()->AddText("page", text("第&P页 共&S页", 9, false));
}

bool grab(QWidget& window, const QDir& out, const QString& name)
{
    // Pending layout and paint events from show, resize or a triggered action are handled first,
    // so the grab shows the window's current state.
    QApplication::processEvents();
    const bool saved = window.grab().save(out.filePath(name), "PNG");
    std::printf("%s %s\n", qPrintable(name), saved ? "written" : "FAILED");
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The folder is not created here; if it is missing, every save fails and is reported as
    // FAILED.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    FlexGrid grid;
    fillGrid(grid);
    pagecraft::Report report;
    // 11906 × 16838 twips is A4 (210 × 297 mm), and margins of 1134 twips are 2 cm on each side.
    report.SetPrinter(11906, 16838, pagecraft::Portrait);
    report.SetMargin(1134, 1134, 1134, 1134);
    report.setAlign(pagecraft::tymiddle);
    if (!report.AttachFlexGrid(&grid))
        return 1;
    addTitles(report);

    // Each `grab(...) && ok` calls grab before testing ok, so every shot is still taken after an
    // earlier one fails.
    bool ok = true;
    {
        // The dialog is declared after the preview, so it is destroyed first when this block ends,
        // before the second preview is built.
        pagecraft::frmPreview preview(&report);
        preview.resize(900, 640);
        preview.show();
        ok = grab(preview, out, "pagecraft-preview-100.png") && ok;
        // Actions are found by object name; triggering "rpage" switches this preview to the 整页
        // view before the second grab.
        preview.findChild<QAction*>("rpage")->trigger();
        ok = grab(preview, out, "pagecraft-preview-page.png") && ok;

        pagecraft::frmExport2Prn dialog(&report, &preview);
        dialog.show();
        ok = grab(dialog, out, "pagecraft-print-dialog.png") && ok;
    }
    {
        // A fresh, wider preview gets two pages side by side; margin lines are switched on after
        // the double-page view, then the window is grabbed once.
        pagecraft::frmPreview preview(&report);
        preview.resize(1400, 700);
        preview.show();
        preview.findChild<QAction*>("rdblpage")->trigger();
        preview.findChild<QAction*>("margin")->trigger();
        ok = grab(preview, out, "pagecraft-preview-two-pages.png") && ok;
    }
    return ok ? 0 : 1;
}
