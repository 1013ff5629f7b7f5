// The printer dialog: its lists, the scale box, fitting, the refused and failed prints with their
// messages (scripted printers), and a real print through the spooler onto the virtual PDF printer.
#include "PreviewFixtures.h"
#include "pagecraft/windows/flatProgressBar.h"
#include "pagecraft/windows/frmExport2Prn.h"
#include "tests/pagecraft/output/ScriptedPrinters.h"
#include "tests/support/CupsPdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pagecraft;
using namespace preview_fixtures;

namespace {

// Collects every item text of a combo box in order, so a whole list can be checked with one
// comparison; an empty box gives an empty list.
QStringList itemsOf(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Each test opens one frmExport2Prn on a report and reaches its widgets by object name. The
// scripted printers, messages and dialogs record print jobs and message boxes, and hold queued
// answers for the set-up dialog.
class PrinterDialog : public ::testing::Test
{
protected:
    // findChild gives nullptr when no child has that name and type, so these helpers may only be
    // used after open() and with names the dialog really has.
    QComboBox* combo(const char* name) { return dialog->findChild<QComboBox*>(name); }
    QLineEdit* rate() { return dialog->findChild<QLineEdit*>("txtRate"); }
    QCheckBox* fit() { return dialog->findChild<QCheckBox*>("chkFit"); }
    flatProgressBar* progress() { return dialog->findChild<flatProgressBar*>("prg"); }
    // Reassigning the pointer destroys any dialog left from an earlier call, which the failure
    // test relies on when it opens once per case. show() is needed so that isVisible() on the
    // progress bar can ever be true.
    void open(Report& report)
    {
        dialog = std::make_unique<frmExport2Prn>(&report);
        dialog->show();
    }
    // The print reads these boxes' edit texts, so setting the text is enough without choosing list
    // items; the argument order matches the Case structs below.
    void setRange(int pageFrom, int cutFrom, int pageTo, int cutTo)
    {
        combo("cmbPageFrom")->setEditText(QString::number(pageFrom));
        combo("cmbCutPageFrom")->setEditText(QString::number(cutFrom));
        combo("cmbPageTo")->setEditText(QString::number(pageTo));
        combo("cmbCutPageTo")->setEditText(QString::number(cutTo));
    }
    // The click runs the whole print before it returns, since every test checks jobs and messages
    // right after it.
    void print() { dialog->findChild<QPushButton*>("cmdExport")->click(); }
    // The scale box checks its text when it loses focus, so each typed value is followed by this
    // event; a tab reason is used as a user leaving the box would.
    void leaveRate()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(rate(), &out);
    }

    fixtures::ScriptedPrinters printers;
    testing_support::ScriptedMessages messages;
    testing_support::ScriptedDialogs dialogs;
    // Declared last, so it is destroyed first, while the scripted printers, messages and dialogs
    // it may still use exist.
    std::unique_ptr<frmExport2Prn> dialog;
};

TEST_F(PrinterDialog, loadsPrintersRangesAndScale)
{
    // A 5000-twip-wide grid on an 11906-twip-wide page needs two cut pages, which the list checks
    // below depend on.
    auto report = fixtures::report({3, 200, 5000}, 11906, 16838);
    ASSERT_EQ(report->cutpages(), 2);
    open(*report);
    const int pages = report->pages();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("输出到打印机"));
    EXPECT_EQ(itemsOf(combo("cmbPrinter")), QStringList({"Office", "PDF"}));
    EXPECT_EQ(combo("cmbPrinter")->currentText(), "Office");
    EXPECT_EQ(combo("cmbPageFrom")->count(), pages);
    EXPECT_EQ(combo("cmbPageTo")->currentText(), QString::number(pages));
    EXPECT_EQ(itemsOf(combo("cmbCutPageFrom")), QStringList({"1", "2"}));
    EXPECT_EQ(combo("cmbCutPageFrom")->currentText(), "1");
    EXPECT_EQ(combo("cmbCutPageTo")->currentText(), "2");
    EXPECT_EQ(rate()->text(), "100");
    EXPECT_FALSE(progress()->isVisible());

    // The set-up dialog changes nothing here.
    dialogs.printSetups.push_back(true);
    dialog->findChild<QPushButton*>("cmdSet")->click();
    // The queued answer was taken, so the set-up dialog did run, yet the chosen printer stays the
    // first one.
    EXPECT_TRUE(dialogs.printSetups.empty());
    EXPECT_EQ(combo("cmbPrinter")->currentText(), "Office");
}

TEST_F(PrinterDialog, theScaleBoxPutsBackWhatIsNoWholeNumberInRangeAndFitDisablesIt)
{
    auto report = a4Report(2);
    open(*report);
    // "5" and "501" fall outside the allowed range, "abc" and the empty text are no whole numbers;
    // each is put back to 100.
    for (const char* typed : {"5", "abc", "501", ""}) {
        rate()->setText(typed);
        leaveRate();
        EXPECT_EQ(rate()->text(), "100") << typed;
    }
    rate()->setText("250");
    leaveRate();
    EXPECT_EQ(rate()->text(), "250");
    fit()->setChecked(true);
    EXPECT_FALSE(rate()->isEnabled());
    fit()->setChecked(false);
    EXPECT_TRUE(rate()->isEnabled());
}

TEST_F(PrinterDialog, printsTheRangeAtTheScaleAndReportsSuccess)
{
    auto report = a4Report(12);
    open(*report);
    setRange(9, 1, 10, 1);
    // The scale is typed without leaving the box, so the print must read the text itself rather
    // than a value set on focus-out.
    rate()->setText("50");
    print();
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].setup.printerName, "Office");
    // Pages 9 to 10 on the single cut page give two sheets.
    EXPECT_EQ(printers.jobs[0].sheets.size(), 2);
    EXPECT_TRUE(printers.jobs[0].finished);
    EXPECT_TRUE(printers.jobs[0].setup.paper.has_value());
    ASSERT_EQ(messages.texts(), QStringList({QStringLiteral("输出到打印机成功！")}));
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("输出到打印机"));
    EXPECT_EQ(messages.messages().last().icon, services::MessageIcon::Information);
    EXPECT_FALSE(progress()->isVisible());
    // The bar is hidden after success but keeps its final value of 100.
    EXPECT_EQ(progress()->Value(), 100);
}

TEST_F(PrinterDialog, fittingPrintsOnThePrintersPaper)
{
    auto report = fixtures::report({3, 100, 3000}, 8000, 9000);
    // The scripted printer reports A4 portrait paper, unlike the report's 8000 × 9000 twip page.
    printers.portraitPaper = QSizeF(11906, 16838);
    open(*report);
    fit()->setChecked(true);
    rate()->setText("abc"); // not used when fitting
    setRange(1, 1, 1, 1);
    print();
    // Fitting keeps the printer's own paper; a print at a scale takes the report's page as paper.
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_FALSE(printers.jobs[0].setup.paper.has_value());
    EXPECT_EQ(messages.lastText(), QStringLiteral("输出到打印机成功！"));
}

TEST_F(PrinterDialog, reversedRangesPrintNothingAndSayNothing)
{
    auto report = fixtures::report({3, 200, 5000}, 11906, 16838);
    open(*report);
    struct Case { int pageFrom, cutFrom, pageTo, cutTo; };
    // Page 10 to page 9, and cut page 2 to cut page 1 on one page; both run on the same dialog, so
    // nothing may build up between them.
    for (const Case& c : {Case{10, 1, 9, 1}, Case{5, 2, 5, 1}}) {
        setRange(c.pageFrom, c.cutFrom, c.pageTo, c.cutTo);
        print();
        EXPECT_TRUE(printers.jobs.empty());
        EXPECT_TRUE(messages.messages().isEmpty());
        EXPECT_FALSE(progress()->isVisible());
    }
}

TEST_F(PrinterDialog, failuresEndInTheirMessages)
{
    auto report = a4Report(3);
    struct Case { QStringList installed; QString unnumbered; QString message; };
    const Case cases[] = {
        {{}, {}, QStringLiteral("输出到打印机错误！")},                  // no printer at all
        {{"Office"}, {}, QStringLiteral("输出到打印机错误！")},          // the chosen printer is gone
        {{"Office", "PDF"}, "x", QStringLiteral("发生不明错误！")},       // a range box that is no number
    };
    for (const Case& c : cases) {
        // Both printers exist while the dialog opens so that PDF can be chosen; the first case
        // opens with none, which leaves nothing to choose.
        printers.names = {"Office", "PDF"};
        if (c.installed.isEmpty())
            printers.names.clear();
        open(*report);
        combo("cmbPrinter")->setCurrentText("PDF");
        // The installed list changes after opening, so the print meets a printer list that no
        // longer matches the choice.
        printers.names = c.installed;
        if (!c.unnumbered.isEmpty())
            combo("cmbPageTo")->setEditText(c.unnumbered);
        // Clears anything recorded before the print, so exactly one message is expected from it.
        messages.clear();
        print();
        EXPECT_TRUE(printers.jobs.empty());
        EXPECT_EQ(messages.texts(), QStringList({c.message}));
        EXPECT_EQ(messages.messages().last().icon, services::MessageIcon::Warning);
    }
    // After a failed print the progress bar stays where it was.
    combo("cmbPageTo")->setEditText("3");
    printers.names.clear();
    print();
    EXPECT_TRUE(progress()->isVisible());
}

// The base fixture provides pdf, the spooler printer whose output is read back as a file.
class SpoolerPrintDialog : public testing_support::CupsPdfTest
{
};

TEST_F(SpoolerPrintDialog, pagesNineAndTenOfTwelveArriveAsATwoPagePdf)
{
    testing_support::ScriptedMessages messages;
    auto report = a4Report(12);
    ASSERT_EQ(report->pages(), 12);
    // The same name is handed to waitForPrintedPdf below to find this job's output.
    QCoreApplication::setApplicationName(QStringLiteral("pagecraft-preview-dialog"));
    frmExport2Prn dialog(report.get());
    dialog.show();
    dialog.findChild<QComboBox*>("cmbPrinter")->setCurrentText(pdf.name);
    dialog.findChild<QComboBox*>("cmbPageFrom")->setEditText("9");
    // Only the page boxes are set; the cut-page range stays at its defaults.
    dialog.findChild<QComboBox*>("cmbPageTo")->setEditText("10");
    dialog.findChild<QPushButton*>("cmdExport")->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("输出到打印机成功！"));
    const QString path = testing_support::waitForPrintedPdf(pdf, QStringLiteral("pagecraft-preview-dialog"));
    // An empty path means no file arrived.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(testing_support::pdfPageSizes(path).size(), 2);
    // With 35 rows per page, pages 1 to 8 hold rows 1 to 280, so page 9 begins with row 281.
    EXPECT_TRUE(testing_support::pdfPageText(path, 1).contains("r281c1")); // first row of page 9
}

} // namespace
