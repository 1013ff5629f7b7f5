/*
 * Builds a 160-row sample order grid and attaches it to a report with page, margin and alignment
 * settings and titles. It then opens the report's preview and the windows reached from it and
 * saves each through grab. takePagecraftShots sets the order: fillGrid, AttachFlexGrid, addTitles,
 * one preview with its print, image, settings and text-editor windows, and then a wide two-page
 * preview. Each result is folded into one flag as `step && ok`, so a failed picture does not stop
 * the later ones. A failed attach skips every picture.
 */
#include "tools/screenshots/PagecraftShots.h"

#include "tools/screenshots/Shots.h"

#include "pagecraft/Report.h"
#include "pagecraft/clsText.h"
#include "pagecraft/windows/frmExport2Jpg.h"
#include "pagecraft/windows/frmExport2Prn.h"
#include "pagecraft/windows/frmPreview.h"
#include "pagecraft/windows/frmSet.h"
#include "pagecraft/windows/frmText.h"
#include "platform/widgets/FlexGrid.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>

namespace screenshots {
namespace {

// Row 0 holds the headers and is fixed. Rows 1 to 160 take values computed only from the row
// number, so every run writes the same table. Columns 4 to 6 get alignment 7 and the other columns
// get 1.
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
        grid.setColAlignment(c, c >= 4 && c <= 6 ? 7 : 1);
    }
    for (int r = 1; r <= rows; ++r) {
        // Row 3 works out as quantity 1 + 21 % 40 = 22, price 2.5 + 39 % 90 = 41.5, and amount
        // 41.5 * 22 = 913.00. Quantity stays within 1..40 and price within 2.5..91.5.
        const int quantity = 1 + (r * 7) % 40;
        const double price = 2.5 + (r * 13) % 90;
        grid.setTextMatrix(r, 0, QStringLiteral("XS%1").arg(20240000 + r));
        // The month is 1 + r % 12 and the day is 1 + r % 28, both zero-padded to two digits, so
        // the day never goes past 28.
        grid.setTextMatrix(r, 1, QStringLiteral("2024-%1-%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        grid.setTextMatrix(r, 2, customers[r % customers.size()]);
        grid.setTextMatrix(r, 3, goods[r % goods.size()]);
        grid.setTextMatrix(r, 4, QString::number(quantity));
        grid.setTextMatrix(r, 5, QString::number(price, 'f', 2));
        grid.setTextMatrix(r, 6, QString::number(price * quantity, 'f', 2));
        // Every ninth row gets 加急 in the last column; the other rows leave it empty.
        grid.setTextMatrix(r, 7, r % 9 == 0 ? QStringLiteral("加急") : QString());
    }
}

void addTitles(pagecraft::Report& report)
{
    // Makes centred text with the given string, size and weight; callers can change fields on the
    // returned pointer before adding it.
    auto text = [](const QString& s, float size, bool bold) {
        auto t = std::make_shared<pagecraft::clsText>();
        t->stringX = s;
        t->fontsize = size;
        t->FontBold = bold;
        t->Align = pagecraft::tymiddle;
        return t;
    };
    // Only the title and the tail get AlignMode tyPage; the header texts keep the header's own
    // mode.
    report.Title()->AlignMode = pagecraft::tyPage;
    report.Title()->AddText("title", text("销售订单明细", 16, true));
    report.Tail()->AlignMode = pagecraft::tyPage;
    report.Tail()->AddText("page", text("第&P页 共&S页", 9, false));
    // The date note overrides the lambda's centred alignment with tyRight and a ForeColor before
    // it is added.
    auto note = text("打印日期：&D", 9, false);
    note->Align = pagecraft::tyRight;
    note->ForeColor = 0x800000;
    report.Header()->AddText("date", note);
    report.Header()->AddText("shop", text("门店：城东店|制表：王丽", 9, false));
}

// The settings window on each of its tabs.
bool grabSettings(pagecraft::Report& report, QWidget& owner, const QDir& out)
{
    // names[tab] gives each file name, so its five entries must follow the tab order of the
    // window.
    static const char* const names[] = {"page", "collection", "colheader", "content", "template"};
    // The template file is set only while the settings window is open. It is cleared afterwards,
    // so the text editor taken next sees the report without it.
    report.setTemplateFile(QStringLiteral("/home/operator/报表模板/销售订单.txt"));
    pagecraft::frmSet settings(&report, &owner);
    settings.show();
    bool ok = true;
    for (int tab = 0; tab < 5; ++tab) {
        // Emits tabBarClicked of "tabBK" rather than setting the current index, so the switch
        // happens through whatever the window connects to that signal.
        emit settings.findChild<QTabBar*>("tabBK")->tabBarClicked(tab);
        // grab runs before `&& ok`, so each later tab is still saved after an earlier one fails.
        ok = grab(settings, out, QStringLiteral("pagecraft-settings-%1.png").arg(QLatin1String(names[tab]))) && ok;
    }
    settings.close();
    report.setTemplateFile(QString());
    return ok;
}

// The text editor on a title text, on its text tab and on its font tab with the sample.
bool grabTextEditor(pagecraft::Report& report, QWidget& owner, const QDir& out)
{
    pagecraft::frmText editor(&owner);
    // Edits the text that addTitles stored under "title". The four bEdit flags are set before
    // show.
    editor.cText = report.Title()->GetText("title");
    editor.bEditStringX = editor.bEditWidth = editor.bEditHeight = editor.bEditRowHeight = true;
    editor.show();
    bool ok = grab(editor, out, "pagecraft-text-editor.png");
    // Index 3 of "tbBK" is the tab the font picture is taken on.
    editor.findChild<QTabBar*>("tbBK")->setCurrentIndex(3);
    ok = grab(editor, out, "pagecraft-text-editor-font.png") && ok;
    editor.close();
    return ok;
}

bool grabImageDialog(pagecraft::Report& report, QWidget& owner, const QDir& out)
{
    // The path and prefix boxes are filled before show. The dialog is not closed; it goes when the
    // function returns.
    pagecraft::frmExport2Jpg dialog(&report, &owner);
    dialog.findChild<QLineEdit*>("txtPath")->setText(QStringLiteral("/home/operator/图形输出"));
    dialog.findChild<QLineEdit*>("txtPrefix")->setText(QStringLiteral("订单"));
    dialog.show();
    return grab(dialog, out, "pagecraft-image-dialog.png");
}

// The preview at 100 % and at "整页", and the dialogs it opens.
bool grabPreviewAndDialogs(pagecraft::Report& report, const QDir& out)
{
    bool ok = true;
    pagecraft::frmPreview preview(&report);
    preview.resize(900, 640);
    preview.show();
    ok = grab(preview, out, "pagecraft-preview-100.png") && ok;
    // Triggers "rpage" on the same preview, so the second picture shows the changed view of the
    // same report.
    preview.findChild<QAction*>("rpage")->trigger();
    ok = grab(preview, out, "pagecraft-preview-page.png") && ok;

    // The print dialog and the three windows after it are owned by the preview. Each is a stack
    // object, so it is destroyed before the preview.
    pagecraft::frmExport2Prn dialog(&report, &preview);
    dialog.show();
    ok = grab(dialog, out, "pagecraft-print-dialog.png") && ok;
    dialog.close();
    ok = grabImageDialog(report, preview, out) && ok;
    ok = grabSettings(report, preview, out) && ok;
    ok = grabTextEditor(report, preview, out) && ok;
    return ok;
}

// "双页" with margin lines on a wide window.
bool grabTwoPages(pagecraft::Report& report, const QDir& out)
{
    // A separate preview, so the 900 x 640 window's view does not carry over. Both actions are
    // triggered after show.
    pagecraft::frmPreview preview(&report);
    preview.resize(1400, 700);
    preview.show();
    preview.findChild<QAction*>("rdblpage")->trigger();
    preview.findChild<QAction*>("margin")->trigger();
    return grab(preview, out, "pagecraft-preview-two-pages.png");
}

} // namespace

bool takePagecraftShots(const QDir& out)
{
    // Dates in page texts as in China.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // grid is declared before report, so it outlives the report that AttachFlexGrid gives its
    // address to.
    FlexGrid grid;
    fillGrid(grid);
    pagecraft::Report report;
    report.SetPrinter(11906, 16838, pagecraft::Portrait);
    report.SetMargin(1134, 1134, 1134, 1134);
    report.setAlign(pagecraft::tymiddle);
    // When attaching fails, no window is opened and false is returned.
    bool ok = report.AttachFlexGrid(&grid);
    if (ok) {
        addTitles(report);
        ok = grabPreviewAndDialogs(report, out);
        ok = grabTwoPages(report, out) && ok;
    }
    return ok;
}

} // namespace screenshots
