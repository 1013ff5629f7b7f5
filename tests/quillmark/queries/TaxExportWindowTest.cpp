/*
 * Drives the tax export window in its detail and daily kinds end to end. Sample invoices, item
 * lines and daily rows go into the database, the window opens with a date range, a scripted folder
 * choice is queued, and a button click writes either an XML filing or a workbook into that folder.
 * Results are compared byte for byte with reference files, read back through an XML reader, and
 * checked cell by cell in the workbook, together with the messages shown and the window's state
 * afterwards. Failure cases check that bad date ranges, a bad taxpayer identifier, a read-only or
 * linked target, a value a file cannot hold, or too many rows leave the folder untouched and the
 * window idle.
 */
#include "quillmark/queries/frmQuery.h"

#include "tests/platform/workbook/XlsxSheet.h"
#include "tests/quillmark/queries/QueryFixture.h"
#include "tests/support/ChosenFolders.h"
#include "tests/support/FileBytes.h"

#include "platform/codepage/Gbk.h"
#include "platform/files/FileNames.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/WindowRegistry.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

using quillmark::frmQuery;
using quillmark::TaxExportKind;
using services::MessageAnswer;
using services::MessageIcon;
using testing_support::XlsxSheet;

// Written into the settings as the taxpayer identifier; it appears in every exported file name and
// in column A of the sheets.
const QString kTaxpayerId = QStringLiteral("440100123456789");
// Reference files come from a folder fixed at build time through the QUERIES_GOLDEN_DIR macro.
const QString kGoldenDir = QStringLiteral(QUERIES_GOLDEN_DIR);

class TaxExportWindow : public query_testing::QueryFixture
{
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        // The window reads the identifier and name from COMPAYINFO at each export, as the later
        // rewrites of SH and QYNAME show.
        quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("SH"), kTaxpayerId);
        quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), QStringLiteral("某某商贸有限公司"));
    }

    // The default range ends the day before the fixed today, so rows dated today or in the
    // previous month fall outside it.
    frmQuery* open(TaxExportKind kind, QDate first = {2026, 12, 1}, QDate last = {2026, 12, 16})
    {
        frmQuery* window = quillmark::openWindow<frmQuery>(kind);
        window->show();
        window->activateWindow();
        // Waits for activation so that later focus and key checks act on this window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        picker(window, 0)->setDate(first);
        picker(window, 1)->setDate(last);
        return window;
    }
    // Index 0 is the start picker and index 1 the end picker.
    static QDateEdit* picker(QWidget* w, int i) { return w->findChild<QDateEdit*>(QStringLiteral("DTPicker1_%1").arg(i)); }
    static QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void exportTo(QWidget* w, const char* buttonName)
    {
        // Queues the export folder as the answer the next directory dialog will give.
        dialogs.directories.push_back(exports.path());
        button(w, buttonName)->click();
    }
    // After any export, whether it succeeded or failed, all three buttons and both pickers must be
    // enabled again and both status panels blank, so no run leaves the window locked.
    static void expectIdle(QWidget* w)
    {
        for (const char* name : {"Command1", "CmdSaveToExcel", "Command3"})
            EXPECT_TRUE(button(w, name)->isEnabled()) << name;
        EXPECT_TRUE(picker(w, 0)->isEnabled());
        EXPECT_TRUE(picker(w, 1)->isEnabled());
        for (const char* panel : {"Panel1", "Panel2"})
            EXPECT_EQ(w->findChild<QLabel*>(QString::fromLatin1(panel))->text(), QString()) << panel;
    }

    // Every case the filings must carry: each state, item lines or none, a number stored short,
    // a payer that is NULL, needs escaping or holds a character GBK lacks;
    // rows just inside and just outside the range; another invoice's item lines.
    void addFilingSample()
    {
        // The payer holds XML special characters; the next two item lines belong to this invoice.
        addInvoice({"2026-12-01T08:30:00", "144001", "00000001", "正常", QStringLiteral("甲公司&<>\""), 12.5, "张三", 1.5, "13%", "P1"});
        addItem("144001", "00000001", QStringLiteral("服务费"), 1, 10, 10);
        addItem("144001", "00000001", QStringLiteral("材料"), 2, 1.25, 2.5);
        // Same number under another code: the filing must not pick this line up, so item lines
        // must match on code and number together.
        addItem("244001", "00000001", QStringLiteral("别家的"), 9, 9, 81);
        // A number stored as four digits with a NULL payer: the XML filing pads it to 00001234,
        // while the sheet keeps 1234.
        addInvoice({"2026-12-02T09:00:00", "144001", "1234", "退票", QVariant(), 100.0, "张三", 13.0, "13%", "P1"});
        addItem("144001", "1234", QStringLiteral("咨询"), 1, 100, 100);
        addInvoice({"2026-12-03T10:00:00", "144001", "00000003", "废票", QStringLiteral("乙公司"), 0.0, "李四", 0.0, "13%", "P1"});
        // The state has spaces around it, yet the sheet treats it as void like the trimmed state
        // (zeros and type 2 in row 5); the payer holds a character GBK lacks.
        addInvoice({"2026-12-04T11:00:00", "144001", "00000004", " 废票 ", QStringLiteral("丙😀公司"), 5.0, "李四", 0.65, "13%", "P1"});
        addItem("144001", "00000004", QStringLiteral("作废品"), 1, 5, 5);
        // Half a minute before midnight on the last day, so the end bound must cover the whole
        // day; its five item lines are one more than the sheet holds.
        addInvoice({"2026-12-16T23:59:30", "144001", "00000005", "挂起", QStringLiteral("丁"), 7.0, "王五", 0.91, "13%", "P1"});
        for (int line = 1; line <= 5; ++line)
            addItem("144001", "00000005", QStringLiteral("品%1").arg(line), line, 1.5, 1.5 * line);
        // This row and the next sit just after and just before the range, so both must be left
        // out.
        addInvoice({"2026-12-17T00:00:00", "144001", "00000006", "正常", QStringLiteral("戊"), 1.0, "王五", 0.13, "13%", "P1"});
        addInvoice({"2026-11-30T23:59:59", "144001", "00000000", "正常", QStringLiteral("己"), 1.0, "王五", 0.13, "13%", "P1"});
        // A row with only other columns set and a NULL date, which the range filter leaves out;
        // five of the seven dated invoices remain.
        db().execute(QStringLiteral("INSERT INTO Invoice (FPZL, FPDM, FPQH, FPZH) VALUES ('普通', '144001', '1', '1')"));

        // Daily rows on the first and last day of the range and one on each side; only the two
        // inside reach the daily sheet.
        addDay(QStringLiteral("2026-12-01"), 7, 1, 2, 12.5, 3.25);
        addDay(QStringLiteral("2026-12-16"), 0, 0, 0, 0, 0);
        addDay(QStringLiteral("2026-11-30"), 1, 0, 0, 1, 0);
        addDay(QStringLiteral("2026-12-17"), 1, 0, 0, 1, 0);
    }

    static void expectGolden(const QString& path, const QString& golden)
    {
        const QByteArray written = testing_support::readFileBytes(path);
        const QByteArray expected = testing_support::readFileBytes(kGoldenDir + QLatin1Char('/') + golden);
        // On a mismatch the written bytes are shown decoded from GBK so that the difference is
        // readable.
        EXPECT_EQ(written, expected) << "written:\n" << gbk::decode(written).toStdString();
    }
    // The file as an XML reader sees it: every data element as name=value (or name only).
    static QStringList parsed(const QString& path, int* groups)
    {
        // The files are GBK-encoded, so they are decoded before the reader parses them.
        QXmlStreamReader xml(gbk::decode(testing_support::readFileBytes(path)));
        QStringList data;
        *groups = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            // In the detail filing each group holds one invoice, so the count equals the invoices
            // in range.
            if (xml.isStartElement() && xml.name() == QLatin1String("group"))
                ++*groups;
            if (xml.isStartElement() && xml.name() == QLatin1String("data")) {
                const auto a = xml.attributes();
                // A data element with no value attribute is listed by name alone; the detail test
                // expects KPLX in this form.
                data << a.value(QLatin1String("name")).toString()
                            + (a.hasAttribute(QLatin1String("value")) ? QLatin1Char('=') + a.value(QLatin1String("value")).toString() : QString());
            }
        }
        // A parse error fails the test, but the data read so far is still returned.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        return data;
    }
};

TEST_F(TaxExportWindow, TheDetailFilingMatchesItsReferenceFile)
{
    addFilingSample();
    frmQuery* w = open(TaxExportKind::Detail);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("税局发票明细数据导出"));
    EXPECT_EQ(w->objectName(), QStringLiteral("frmQuery"));
    EXPECT_EQ(w->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QStringLiteral("导出发票明细文件"));
    exportTo(w, "Command1");
    // The success notice is the only message and ends with the chosen folder plus a slash.
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("XML申报文件生成成功！\r\n文件存放路径为：") + exports.path() + "/"});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs.captions, QStringList{QStringLiteral("请选择路径：")});
    // The name is the kind's prefix, the taxpayer identifier, then the range's first and last day
    // as yyyyMMdd.
    const QString path = exportPath(QStringLiteral("FPMXXX_440100123456789_2026120120261216.xml"));
    expectGolden(path, QStringLiteral("detail.xml"));
    int groups = 0;
    const QStringList data = parsed(path, &groups);
    // Five groups: the two neighbours of the range and the undated row are excluded.
    EXPECT_EQ(groups, 5);
    EXPECT_TRUE(data.contains(QStringLiteral("FKDW=甲公司&<>\"")));
    EXPECT_TRUE(data.contains(QStringLiteral("FKDW=乙公司")));
    EXPECT_TRUE(data.contains(QStringLiteral("FKDW=丙😀公司")));
    EXPECT_TRUE(data.contains(QStringLiteral("FPHM=00001234")));
    EXPECT_TRUE(data.contains(QStringLiteral("KPLX")));
    EXPECT_FALSE(data.contains(QStringLiteral("XM=别家的")));
    expectIdle(w);

    // The same range again replaces the file.
    execute(QStringLiteral("DELETE FROM Invoice WHERE InvoiceNo <> '1234'"));
    messages.clear();
    exportTo(w, "Command1");
    // Only the returned invoice remains, so one group shows that the file was replaced, not
    // appended to.
    parsed(path, &groups);
    EXPECT_EQ(groups, 1);
}

TEST_F(TaxExportWindow, TheDailyFilingMatchesItsReferenceFile)
{
    addFilingSample();
    frmQuery* w = open(TaxExportKind::Daily);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("税局发票日交易数据导出"));
    EXPECT_EQ(w->objectName(), QStringLiteral("frmQueryrjy"));
    exportTo(w, "Command1");
    // Only the success notice may appear before the bytes are compared.
    ASSERT_EQ(messages.messages().size(), 1);
    expectGolden(exportPath(QStringLiteral("FPRHZXX_440100123456789_2026120120261216.xml")), QStringLiteral("daily.xml"));
    expectIdle(w);
}

TEST_F(TaxExportWindow, TheDetailSheetTakesFourItemLinesAndZerosForVoidInvoices)
{
    addFilingSample();
    frmQuery* w = open(TaxExportKind::Detail);
    // Answering yes hands the written workbook to the document opener.
    messages.answerNext(MessageAnswer::Yes);
    exportTo(w, "CmdSaveToExcel");
    // The workbook takes the filing's base name with an upper-case XLS extension, although it is
    // read as xlsx below.
    const QString path = exportPath(QStringLiteral("FPMXXX_440100123456789_2026120120261216.XLS"));
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("导出成功。现在是否查看？")});
    EXPECT_EQ(documents.opened, QStringList{path});
    EXPECT_EQ(testing_support::xlsxSheetNames(path), QStringList{QStringLiteral("发票明细列表")});
    const XlsxSheet sheet(path);
    QStringList header;
    // Twenty-four columns, A to X: identifier, name, code, number, date, payer, four item lines of
    // name, quantity, price and amount, then type and total.
    for (int col = 0; col < 24; ++col)
        header << sheet.text(QString(QLatin1Char('A' + col)) + "1");
    EXPECT_EQ(header, (QStringList{"NSRSBH", "NSRMC", "FPDM", "FPHM", "KPRQ", "FKDW", "XM", "SL", "DJ", "JE", "XM", "SL",
                                   "DJ", "JE", "XM", "SL", "DJ", "JE", "XM", "SL", "DJ", "JE", "KPLX", "KPHJJE"}));
    // Row 2: a normal invoice with two item lines.
    EXPECT_EQ(sheet.text("A2"), kTaxpayerId);
    // Written as text, so the fifteen-digit identifier is not turned into a number.
    EXPECT_FALSE(sheet.cell("A2").isNumber);
    EXPECT_EQ(sheet.text("B2"), QStringLiteral("某某商贸有限公司"));
    EXPECT_EQ(sheet.text("D2"), QStringLiteral("00000001"));
    EXPECT_EQ(sheet.text("E2"), QStringLiteral("2026-12-01 08:30:00"));
    EXPECT_EQ(sheet.text("K2"), QStringLiteral("材料"));
    // Prices are numeric with a three-decimal display format; the text reads the stored value,
    // 1.25.
    EXPECT_EQ(sheet.text("M2"), QStringLiteral("1.25"));
    EXPECT_EQ(sheet.cell("M2").format, QStringLiteral("0.000"));
    // Column W holds the type: 0 for normal, 1 for returned and 2 for void, and it stays empty for
    // an unknown state, as rows 3, 5 and 6 show.
    EXPECT_EQ(sheet.text("W2"), QStringLiteral("0"));
    EXPECT_EQ(sheet.cell("X2").format, QStringLiteral("0.000"));
    // Row 3: a number stored short stays as stored; no payer; returned.
    EXPECT_EQ(sheet.text("D3"), QStringLiteral("1234"));
    // The short number stays text, neither padded nor converted.
    EXPECT_FALSE(sheet.cell("D3").isNumber);
    EXPECT_EQ(sheet.text("F3"), QString());
    EXPECT_EQ(sheet.text("W3"), QStringLiteral("1"));
    // Rows 4 and 5: void, without and with an item line: zeros in columns 7 to 10.
    for (const char* row : {"4", "5"})
        for (const char* col : {"G", "H", "I", "J"})
            EXPECT_EQ(sheet.text(QString::fromLatin1(col) + row), QStringLiteral("0")) << col << row;
    EXPECT_EQ(sheet.text("W5"), QStringLiteral("2"));
    // Row 6: an unknown state leaves column 23 empty; a fifth item line has no place.
    EXPECT_EQ(sheet.text("S6"), QStringLiteral("品4"));
    EXPECT_EQ(sheet.text("W6"), QString());
    // The total comes from the invoice's amount, 7, not from its five lines, which sum to 1.5 × 15
    // = 22.5.
    EXPECT_EQ(sheet.text("X6"), QStringLiteral("7"));
    // Header plus the five invoices in range; nothing else is written.
    EXPECT_EQ(sheet.lastRow(), 6);
    expectIdle(w);
}

TEST_F(TaxExportWindow, TheDailySheetKeepsCountsAndThreeDecimalAmounts)
{
    addFilingSample();
    frmQuery* w = open(TaxExportKind::Daily);
    // Answering no leaves the workbook unopened.
    messages.answerNext(MessageAnswer::No);
    exportTo(w, "CmdSaveToExcel");
    const QString path = exportPath(QStringLiteral("FPRHZXX_440100123456789_2026120120261216.XLS"));
    EXPECT_TRUE(documents.opened.isEmpty());
    EXPECT_EQ(testing_support::xlsxSheetNames(path), QStringList{QStringLiteral("发票日交易列表")});
    const XlsxSheet sheet(path);
    EXPECT_EQ(sheet.text("H1"), QStringLiteral("TPFLJE"));
    EXPECT_EQ(sheet.text("C2"), QStringLiteral("2026-12-01"));
    EXPECT_EQ(sheet.text("D2"), QStringLiteral("7"));
    // Counts are numeric cells, while amounts carry the three-decimal format.
    EXPECT_TRUE(sheet.cell("D2").isNumber);
    EXPECT_EQ(sheet.text("G2"), QStringLiteral("12.5"));
    EXPECT_EQ(sheet.cell("G2").format, QStringLiteral("0.000"));
    EXPECT_EQ(sheet.text("C3"), QStringLiteral("2026-12-16"));
    // The range's last day is kept even with all-zero values, and the days outside are not.
    EXPECT_EQ(sheet.lastRow(), 3);
}

// One date check: the message and title expected, and whether focus must move to the start picker.
struct DayCase
{
    const char* name;
    QDate first;
    QDate last;
    QString message;
    QString title;
    bool startFocused;
};

TEST_F(TaxExportWindow, DaysAreCheckedAgainstTodayAndEachOther)
{
    frmQuery* w = open(TaxExportKind::Daily);
    w->close();
    // Destroying the window and reopening it checks the defaults of a fresh window, not dates set
    // earlier by open.
    shell_testing::destroyOpenWindows();
    w = quillmark::openWindow<frmQuery>(TaxExportKind::Daily);
    // A fresh window defaults to one month before the fixed today through today.
    EXPECT_EQ(picker(w, 0)->date(), QDate(2026, 11, 17));
    EXPECT_EQ(picker(w, 1)->date(), QDate(2026, 12, 17));
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    picker(w, 0)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter moves on as Tab does
    EXPECT_TRUE(picker(w, 1)->hasFocus());
    button(w, "Command3")->setFocus();
    QTest::keyClick(button(w, "Command3"), Qt::Key_Return); // and presses a focused button
    // Pressing Command3 closes the window.
    EXPECT_FALSE(w->isVisible());
    shell_testing::destroyOpenWindows();

    const QString future = QStringLiteral("起止日期不能大于当前日期！");
    const QString reversed = QStringLiteral("起始日期不能大于截止日期！");
    // The future check comes first: start tomorrow also lies after its end, yet it gets the future
    // message. Only the reversed range moves focus to the start picker. Today alone passes both
    // checks but finds no rows, since no sample was added.
    const DayCase cases[] = {
        {"end tomorrow", {2026, 12, 1}, {2026, 12, 18}, future, QStringLiteral("警告"), false},
        {"start tomorrow", {2026, 12, 18}, {2026, 12, 17}, future, QStringLiteral("警告"), false},
        {"start after end", {2026, 12, 10}, {2026, 12, 9}, reversed, QStringLiteral("提示"), true},
        {"today alone, no rows", {2026, 12, 17}, {2026, 12, 17},
         QStringLiteral("没有找到发票日交易记录，无法生成XML文件！"), QStringLiteral("提示"), false},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        frmQuery* window = open(TaxExportKind::Daily, c.first, c.last);
        messages.clear();
        dialogs.directories.clear();
        dialogs.directories.push_back(exports.path());
        // Focus starts on the end picker so the check can see whether the window moves it.
        picker(window, 1)->setFocus();
        button(window, "Command1")->click();
        ASSERT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(messages.messages()[0].title, c.title);
        EXPECT_EQ(picker(window, 0)->hasFocus(), c.startFocused);
        expectIdle(window);
        shell_testing::destroyOpenWindows();
    }
    // No case wrote anything.
    EXPECT_TRUE(exports.isEmpty());
    // Messages are cleared in each pass, so this is the last case's message, which carries no
    // icon.
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::None);
}

TEST_F(TaxExportWindow, AnUnsafeTaxpayerIdOrAReadOnlyFileFailsWithoutTouchingAFile)
{
    addFilingSample();
    const QString name = QStringLiteral("FPMXXX_440100123456789_2026120120261216.xml");
    testing_support::writeFileBytes(exportPath(name), "earlier");
    // A read-only file already at the target makes the write fail, and its content must survive.
    QFile::setPermissions(exportPath(name), QFile::ReadOwner);
    frmQuery* w = open(TaxExportKind::Detail);
    exportTo(w, "Command1");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("生成XML申报文件过程中出现异常！\r\n错误代码:13\r\n错误注释:")));
    EXPECT_EQ(testing_support::readFileBytes(exportPath(name)), QByteArray("earlier"));
    expectIdle(w);

    // An identifier with a parent-folder step must be refused by both exports before any file is
    // touched.
    quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("SH"), QStringLiteral("../x"));
    messages.clear();
    exportTo(w, "Command1");
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("生成XML申报文件过程中出现异常！\r\n错误代码:22\r\n")));
    messages.clear();
    exportTo(w, "CmdSaveToExcel");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("导出失败！\r\n纳税人识别号或子目录不能用于文件名：../x")});
    // Only the earlier read-only file is left in the export folder.
    EXPECT_EQ(exports.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
    // No FP-named entry containing x appears in the program folder either.
    EXPECT_TRUE(QDir(folderPath()).entryList({QStringLiteral("*x*")}, QDir::AllEntries).filter("FP").isEmpty());
}

TEST_F(TaxExportWindow, AValueTheFileCannotHoldFailsTheFilingNamingItsPlaceAndWritesNothing)
{
    addFilingSample();
    // U+FFFE cannot be held by either file, so both detail exports must fail on this void
    // invoice's payer.
    execute(QStringLiteral("UPDATE Invoice SET Payer = ? WHERE InvoiceNo = '00000003'"), {QStringLiteral("乙") + QChar(0xFFFE)});
    const QString xmlFailed = QStringLiteral("生成XML申报文件过程中出现异常！\r\n错误代码:84\r\n错误注释:");
    // The daily cases put a control character into the taxpayer name instead, which is rewritten
    // before each window opens.
    const struct
    {
        const char* name;
        TaxExportKind kind;
        const char* button;
        QString taxpayerName;
        QString message;
    } cases[] = {
        {"detail XML", TaxExportKind::Detail, "Command1", QStringLiteral("某某商贸有限公司"),
         xmlFailed + QStringLiteral("发票（代码144001，号码00000003）的FKDW含有文件中不允许的字符U+FFFE")},
        {"daily XML", TaxExportKind::Daily, "Command1", QStringLiteral("某\x01公司"),
         xmlFailed + QStringLiteral("2026-12-01的日交易数据的NSRMC含有文件中不允许的字符U+0001")},
        {"detail workbook", TaxExportKind::Detail, "CmdSaveToExcel", QStringLiteral("某某商贸有限公司"),
         QStringLiteral("导出失败！\r\n第4行第6列含有文件中不允许的字符U+FFFE")},
        {"daily workbook", TaxExportKind::Daily, "CmdSaveToExcel", QStringLiteral("某\x01公司"),
         QStringLiteral("导出失败！\r\n第2行第2列含有文件中不允许的字符U+0001")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), c.taxpayerName);
        frmQuery* w = open(c.kind);
        messages.clear();
        exportTo(w, c.button);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        // A failed export leaves no partial file behind.
        EXPECT_TRUE(exports.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        expectIdle(w);
        shell_testing::destroyOpenWindows();
    }
}

TEST_F(TaxExportWindow, AnInvoiceWhoseAmountDoesNotReadFailsTheDetailFilingNamingItAndWritesNothing)
{
    addFilingSample();
    const QString invoice = QStringLiteral("发票（代码144001，号码00000003）的KPHJJE");
    const QString xmlFailed = QStringLiteral("生成XML申报文件过程中出现异常！\r\n错误代码:84\r\n错误注释:");
    const QString sheetFailed = QStringLiteral("导出失败！\r\n");
    const struct
    {
        const char* name;
        QVariant amount;
        const char* button;
        QString message;
    } cases[] = {
        {"NULL in the XML file", QVariant(), "Command1", xmlFailed + invoice + QStringLiteral("为空")},
        {"text in the XML file", QStringLiteral("abc"), "Command1", xmlFailed + invoice + QStringLiteral("不是可读的金额")},
        {"beyond the range in the XML file", 1e15, "Command1", xmlFailed + invoice + QStringLiteral("不是可读的金额")},
        {"NULL in the workbook", QVariant(), "CmdSaveToExcel", sheetFailed + invoice + QStringLiteral("为空")},
        {"text in the workbook", QStringLiteral("abc"), "CmdSaveToExcel",
         sheetFailed + invoice + QStringLiteral("不是可读的金额")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the void invoice's total before a fresh window opens.
        execute(QStringLiteral("UPDATE Invoice SET AmountCharged = ? WHERE InvoiceNo = '00000003'"), {c.amount});
        frmQuery* w = open(TaxExportKind::Detail);
        messages.clear();
        exportTo(w, c.button);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_TRUE(exports.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        expectIdle(w);
        shell_testing::destroyOpenWindows();
    }
}

TEST_F(TaxExportWindow, AWorkbookTextLongerThanACellHoldsIsNamedByItsCell)
{
    addFilingSample();
    // 32768 characters, one over the cell limit; this is the first invoice's second line, so row
    // 2, column 11 (K).
    execute(QStringLiteral("UPDATE GeneralSales1_1 SET PLUName = ? WHERE PLUName = '材料'"), {QString(32768, QLatin1Char('x'))});
    frmQuery* w = open(TaxExportKind::Detail);
    exportTo(w, "CmdSaveToExcel");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("导出失败！\r\n第2行第11列的文本超过32767个字符")});
    EXPECT_TRUE(exports.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // The XML has no such limit; a stand-in for a quote mark's byte stays inside its value.
    const QString payer = QStringLiteral("甲") + QString::fromUcs4(U"\U000F0022 KPHJJE=\U000F0022");
    execute(QStringLiteral("UPDATE Invoice SET Payer = ? WHERE InvoiceNo = '00000003'"), {payer});
    messages.clear();
    // The XML export from the same window still succeeds with the long name and the new payer.
    exportTo(w, "Command1");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("XML申报文件生成成功！")));
    int groups = 0;
    const QStringList data = parsed(exportPath(QStringLiteral("FPMXXX_440100123456789_2026120120261216.xml")), &groups);
    EXPECT_EQ(groups, 5);
    // The payer reads back whole, so nothing inside it ended the attribute early.
    EXPECT_TRUE(data.contains(QStringLiteral("FKDW=") + payer));
    EXPECT_TRUE(data.contains(QStringLiteral("XM=") + QString(32768, QLatin1Char('x'))));
}

TEST_F(TaxExportWindow, ALinkAtTheTargetIsRefusedAndNothingIsWrittenOutside)
{
    addFilingSample();
    const QString xmlName = QStringLiteral("FPMXXX_440100123456789_2026120120261216.xml");
    const struct
    {
        const char* button;
        QString name;
        QString message;
    } exportsOfTheWindow[] = {
        {"Command1", xmlName,
         QStringLiteral("生成XML申报文件过程中出现异常！\r\n错误代码:5\r\n错误注释:") + exportPath(xmlName)
             + QStringLiteral("：该名称已是一个链接")},
        {"CmdSaveToExcel", QStringLiteral("FPMXXX_440100123456789_2026120120261216.XLS"),
         QStringLiteral("导出失败！\r\n") + exportPath(QStringLiteral("FPMXXX_440100123456789_2026120120261216.XLS"))
             + QStringLiteral("：该名称已是一个链接")},
    };
    frmQuery* w = open(TaxExportKind::Detail);
    for (const auto& e : exportsOfTheWindow)
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(e.button) + (dangling ? ", dangling link" : ", link to a file"));
            // Each button meets a link to an existing file and then a dangling link, and the link
            // is removed after each pass.
            plantLink(exportPath(e.name), dangling);
            messages.clear();
            exportTo(w, e.button);
            // The refusal names the full target path.
            EXPECT_EQ(messages.texts(), QStringList{e.message});
            expectOnlyTheLink(exportPath(e.name));
            expectIdle(w);
            QFile::remove(exportPath(e.name));
        }
}

// Both filings land in exactly the folder chosen, whatever its name holds; no folder is made.
TEST_F(TaxExportWindow, BothFilingsLandInExactlyTheChosenFolder)
{
    addFilingSample();
    const QByteArray xmlName = "FPMXXX_440100123456789_2026120120261216.xml";
    const QByteArray sheetName = "FPMXXX_440100123456789_2026120120261216.XLS";
    // Each awkward folder is planted under its own temporary base, so the trees do not mix.
    for (const testing_support::AwkwardFolder& folder : testing_support::awkwardFolders()) {
        SCOPED_TRACE(folder.label);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString chosen = testing_support::plantAwkwardFolder(base.path(), folder.name);
        frmQuery* w = open(TaxExportKind::Detail);
        messages.clear();
        documents.opened.clear();
        messages.answerNext(MessageAnswer::No);
        dialogs.directories.push_back(chosen);
        button(w, "Command1")->click();
        dialogs.directories.push_back(chosen);
        button(w, "CmdSaveToExcel")->click();
        // The reported path is the folder's raw bytes decoded as the file layer decodes them, plus
        // a slash.
        const QString exportDir =
            files::decodedPath(QFile::encodeName(base.path()) + "/in/" + folder.name) + QLatin1Char('/');
        EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("XML申报文件生成成功！\r\n文件存放路径为：") + exportDir,
                                                 QStringLiteral("导出成功。现在是否查看？")}));
        // The tree must hold the chosen folder with exactly the two files, and no extra folders.
        EXPECT_EQ(testing_support::treeOf(QFile::encodeName(base.path())),
                  testing_support::expectedTree(folder.name, {xmlName, sheetName}));
        EXPECT_EQ(documents.opened, QStringList{exportDir + QString::fromLatin1(sheetName)}); // the file's own bytes

        // Files are read back through the path the helper gives.
        const QString opened = testing_support::openedFolder(base.path(), folder.name);
        int groups = 0;
        parsed(opened + QLatin1Char('/') + QString::fromLatin1(xmlName), &groups);
        EXPECT_EQ(groups, 5);
        EXPECT_EQ(XlsxSheet(opened + QLatin1Char('/') + QString::fromLatin1(sheetName)).text("A2"), kTaxpayerId);
        shell_testing::destroyOpenWindows();
    }
}

// A folder "\uFEFF备份" chosen beside "备份" gets both filings: the U+FEFF the dialog gave is kept.
TEST_F(TaxExportWindow, BothFilingsLandInTheFolderWhoseNameStartsWithAByteOrderMark)
{
    addFilingSample();
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QByteArray in = QFile::encodeName(base.path());
    const QByteArray plain = QByteArray("备份");
    // The same name with UTF-8 byte order mark bytes in front; both folders exist, so a filing
    // that lands in the wrong one shows.
    const QByteArray marked = "\xEF\xBB\xBF" + plain;
    for (const QByteArray& name : {plain, marked})
        ASSERT_EQ(::mkdir((in + '/' + name).constData(), 0755), 0);
    const QString chosen = QFile::decodeName(in + '/' + marked); // as a dialog gives it
    ASSERT_EQ(chosen, base.path() + QStringLiteral("/\uFEFF备份"));
    const QByteArray xmlName = "FPMXXX_440100123456789_2026120120261216.xml";
    const QByteArray sheetName = "FPMXXX_440100123456789_2026120120261216.XLS";
    frmQuery* w = open(TaxExportKind::Detail);
    messages.answerNext(MessageAnswer::No);
    dialogs.directories.push_back(chosen);
    button(w, "Command1")->click();
    dialogs.directories.push_back(chosen);
    button(w, "CmdSaveToExcel")->click();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("XML申报文件生成成功！\r\n文件存放路径为：") + chosen + u'/',
                                             QStringLiteral("导出成功。现在是否查看？")}));
    // Only the marked folder gets the two files; the plain one stays empty.
    EXPECT_EQ(testing_support::treeOf(in),
              (QList<QByteArray>{plain + '/', marked + '/', marked + '/' + sheetName, marked + '/' + xmlName}));
    int groups = 0;
    parsed(chosen + u'/' + QString::fromLatin1(xmlName), &groups);
    EXPECT_EQ(groups, 5);
    EXPECT_EQ(XlsxSheet(chosen + u'/' + QString::fromLatin1(sheetName)).text("A2"), kTaxpayerId);
}

TEST_F(TaxExportWindow, TheSheetRefuses65535Invoices)
{
    // One statement inserts 65535 invoices, all in range; the workbook export must refuse this
    // count without writing.
    addManyInvoices(65535);
    frmQuery* w = open(TaxExportKind::Detail);
    exportTo(w, "CmdSaveToExcel");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("查询结果数量过大，不能一次导出")});
    EXPECT_TRUE(exports.isEmpty());
    expectIdle(w);
}

} // namespace
