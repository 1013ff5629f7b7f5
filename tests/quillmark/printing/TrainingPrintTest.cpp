// 打印 on the print-training window: its stops in order with their messages, focus and the state
// they leave (never locked; the invoice paper put back once it was kept), the fill-ins, a practice
// invoice through the real spooler, and the command hook that opens the window.
#include "tests/quillmark/printing/ScriptedInvoicePrinters.h"
#include "tests/quillmark/printing/TrainingWindowFixture.h"

#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/printing/PrintingWindows.h"
#include "quillmark/printing/frmInfo.h"
#include "quillmark/printing/mPrint.h"
#include "quillmark/shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>

namespace {

using namespace printing_testing;
using quillmark::DeviceSettings;
using services::MessageAnswer;
using services::MessageIcon;

// The first message of every press of 打印; the tests check it comes before any stop's own message.
const QString kConfirm = QStringLiteral("确认要打印培训票吗?\n注：进行打印之前,请将打印机中的发票取出，并更换普通打印纸!\n[确定]继续 [取消]退出 ");

class TrainingPrint : public TrainingWindowFixture
{
protected:
    void pressPrint() { button("CmdPrint")->click(); }
    // Locked means either Exit or Print is disabled; every stop is expected to leave both usable.
    bool locked() const { return !button("CmdExit")->isEnabled() || !button("CmdPrint")->isEnabled(); }
    // The current printer's invoice paper, or default settings when none can be read, so
    // comparisons also run without the printer.
    static DeviceSettings paper()
    {
        return quillmark::invoicePaperSettings(quillmark::currentPrinterName()).value_or(DeviceSettings{});
    }
};

// One way printing stops: setUp spoils one thing in an otherwise valid invoice, and the other
// fields give the message, its title and icon, and where focus must land.
struct Stop
{
    const char* name;
    std::function<void()> setUp;
    QString message;
    QString title;
    MessageIcon icon;
    const char* focus; // "" when the stop moves no focus
    // True for stops reached after the printer's paper was taken: these need the printer and
    // expect the old paper saved and then put back.
    bool paperKeptAndRestored;
};

TEST_F(TrainingPrint, StopsInOrderLeaveTheWindowUnlockedAndThePaperBack)
{
    const QString hint = QStringLiteral("提示");
    // A run of n identical Chinese characters, for limits that count a Chinese character as two:
    // 101 of them pass the payer's 100, 6 pass the issuer's 5.
    const auto chinese = [](int n) { return QString(n, QChar(0x56FD)); };
    // Each stop starts from a freshly filled valid invoice, so only its own setUp fails a check.
    // The two 14 stops spoil the INVOICESIZE settings; the 16 stop answers Ok to the confirm and
    // No to the data question, whose text shows the fixed date, the masked number and ￥100.00.
    const Stop stops[] = {
        {"2 no total", [this]() { window->clearForm(); },
         QStringLiteral("在进行发票打印之前请先输入金额！"), hint, MessageIcon::Warning, "", false},
        {"4 payer of 101 Chinese", [&]() { payer()->setPlainText(chinese(101)); },
         QStringLiteral("付款单位名称最多为200个字符或100个汉字，请检查后重新输入"), hint, MessageIcon::Information, "Txtpayer", false},
        {"5 no industry", [this]() { control<QComboBox>("Combohy")->setCurrentIndex(-1); },
         QStringLiteral("请选择行业分类！"), hint, MessageIcon::Information, "Combohy", false},
        {"6 no issuer", [this]() { control<QLineEdit>("Txtissuer")->clear(); },
         QStringLiteral("请输入开票人"), hint, MessageIcon::Information, "Txtissuer", false},
        {"7 issuer of 6 Chinese", [&]() { control<QLineEdit>("Txtissuer")->setText(chinese(6)); },
         QStringLiteral("开票人名称最多为10个字符或5个汉字，请检查后重新输入"), hint, MessageIcon::Information, "Txtissuer", false},
        {"8 item without amount", [this]() { addItem(1); },
         QStringLiteral("在开票之前请输入第2条品名名称的金额"), hint, MessageIcon::Information, "Txtsubamount_1", false},
        {"9 filled-in quantity too large", [this]() {
             // With a price of 0.01, a quantity worked out from the amount would be 1000000.00 /
             // 0.01 = 100000000, past the quantity limit of 1000000, so focus goes to the quantity
             // box.
             row("Txtsubamount", 0)->setText("1000000.00");
             row("Txtprice", 0)->setText("0.01");
         }, QStringLiteral("您输入的数量有误，请重新输入！"), hint, MessageIcon::Warning, "Txtnumber_0", false},
        {"10 unit price too large", [this]() { row("Txtprice", 0)->setText("42949672.96"); },
         QStringLiteral("您输入的单价过大，请检查后重新输入！"), hint, MessageIcon::Warning, "Txtprice_0", false},
        {"11 bytes of 规格", [this]() { row("Txtzy", 0)->setText("ABCDEFGHIJK"); },
         QStringLiteral("规格最多为10个字符或5个汉字，请检查后重新输入"), hint, MessageIcon::Information, "Txtzy_0", false},
        {"11 unit of 10 bytes", [this]() { row("Txtdw", 0)->setText(QStringLiteral("单位单位单")); },
         QStringLiteral("单位最多为8个字符或4个汉字，请检查后重新输入"), hint, MessageIcon::Information, "Txtdw_0", false},
        {"14 no paper size", [this]() { setting("INVOICESIZE", "北京服务业高度", ""); },
         QStringLiteral("发票纸型配置错误"), hint, MessageIcon::Information, "", true},
        {"14 offset that is no number", [this]() { setting("INVOICESIZE", "北京服务业垂直偏移", "x"); },
         QStringLiteral("发票纸型配置错误"), hint, MessageIcon::Information, "", true},
        {"16 answered No", [this]() { messages.answerNext(MessageAnswer::Ok); messages.answerNext(MessageAnswer::No); },
         QStringLiteral("您确定如下数据完全准确吗？\n日期：2026年12月17日\n发票号码：********\n金额：￥100.00"),
         QStringLiteral("询问"), MessageIcon::Question, "", true},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        // Stops past the printer's paper need the virtual PDF printer (./test.sh).
        if (stop.paperKeptAndRestored && !printerReady)
            continue;
        // Papers and form are reset each round because earlier stops rewrite INVOICESIZE and may
        // leave the printer's paper changed.
        quillmark::resetInvoicePapers();
        writeInvoiceForm();
        // Opening again closes the previous stop's window, so each stop gets a fresh one.
        openTraining();
        fillValidInvoice();
        const QString payerBefore = payer()->toPlainText();
        stop.setUp();
        // Read after setUp, so it holds the paper as the press finds it.
        const DeviceSettings before = paper();
        pressPrint();
        // Guards first() below; every stop, even the earliest check, follows the confirm.
        ASSERT_FALSE(messages.messages().isEmpty());
        EXPECT_EQ(messages.messages().first().text, kConfirm);
        EXPECT_EQ(lastMessage().text, stop.message);
        EXPECT_EQ(lastMessage().title, stop.title);
        EXPECT_EQ(lastMessage().icon, stop.icon);
        if (*stop.focus) {
            EXPECT_EQ(focusName(), QString::fromLatin1(stop.focus));
        }
        EXPECT_FALSE(locked());
        // Without the printer only the messages and the unlocked state are checked.
        if (!printerReady)
            continue;
        if (stop.paperKeptAndRestored) {
            // The paper found before the press was saved, and the printer got back the
            // DM_PAPERSIZE flag with the earlier size, length and width.
            EXPECT_EQ(quillmark::SavedDevMode(), before);
            EXPECT_EQ(paper(), (DeviceSettings{quillmark::DM_PAPERSIZE, before.dmPaperSize, before.dmPaperLength, before.dmPaperWidth}));
        } else {
            // Stops before the paper leave it untouched and save nothing.
            EXPECT_EQ(paper(), before);
            EXPECT_EQ(quillmark::SavedDevMode(), DeviceSettings{});
        }
    }
}

// Cancel at the confirm runs none of the fill-ins: the blank payer stays blank and no quantity is
// worked out, unlike the No answer in the fill-in test.
TEST_F(TrainingPrint, CancelAtTheFirstQuestionChangesNothing)
{
    openTraining();
    fillValidInvoice();
    payer()->clear();
    messages.answerNext(MessageAnswer::Cancel);
    pressPrint();
    // Only the confirm was shown, so no later check reached a message.
    EXPECT_EQ(messages.texts(), QStringList{kConfirm});
    EXPECT_EQ(payer()->toPlainText(), QString());
    EXPECT_EQ(row("Txtnumber", 0)->text(), QString());
    EXPECT_EQ(row("Txtsubamount", 0)->text(), QStringLiteral("100.00"));
}

TEST_F(TrainingPrint, APressWhileThePrintRunsStartsNoSecondPrint)
{
    openTraining();
    fillValidInvoice();
    addItem(1); // stops at the row check, after the message loop has run
    // Queued now, the second press arrives while the first yields to the message loop.
    QTimer::singleShot(0, window, [this] { pressPrint(); });
    pressPrint();
    // A single confirm shows the queued second press was ignored rather than starting a run of its
    // own; the last message is still the first run's row check.
    EXPECT_EQ(messages.texts().count(kConfirm), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("在开票之前请输入第2条品名名称的金额"));
}

TEST_F(TrainingPrint, ThePrinterRefusingThePaperOrMissingStopsUnlocked)
{
    {
        // Each scripted printer lives only inside its braces, so the two cases do not share a
        // script.
        ScriptedInvoicePrinters refusing(ScriptedInvoicePrinters::Kind::RefusesPaper);
        openTraining();
        fillValidInvoice();
        pressPrint();
        EXPECT_EQ(lastMessage().text, QStringLiteral("自定义纸型失败，无法进行发票打印！"));
        EXPECT_EQ(lastMessage().title, QStringLiteral("失败"));
        EXPECT_EQ(lastMessage().icon, MessageIcon::Warning);
        EXPECT_FALSE(locked());
        // The Office printer's fields flag is DM_PAPERSIZE again, and the next line shows no job
        // started.
        EXPECT_EQ(quillmark::invoicePaperSettings("Office")->dmFields, quillmark::DM_PAPERSIZE); // put back
        EXPECT_EQ(refusing.jobsStarted, 0);
    }
    {
        ScriptedInvoicePrinters none(ScriptedInvoicePrinters::Kind::NoPrinter);
        openTraining();
        fillValidInvoice();
        pressPrint();
        // The full sequence, confirm first, ending with the missing-printer message.
        EXPECT_EQ(messages.texts(), (QStringList{kConfirm, QStringLiteral("无法检索打印机,请关闭后重试"),
                                                 QStringLiteral("自定义纸型失败，无法进行发票打印！"),
                                                 QStringLiteral("您还没有安装打印机,请关闭后重试！")}));
        EXPECT_FALSE(locked());
    }
}

TEST_F(TrainingPrint, MissingQuantityOrUnitPriceIsFilledInFromTheAmount)
{
    // Examples of the fill-in: 100.00 with neither gives quantity 1 and price 100.00; with price
    // 3.00 the quantity is 100.00 / 3.00 = 33.33; with quantity 3 the price is 33.33.
    const struct
    {
        const char* amount;
        const char* quantity;
        const char* price;
        QString quantityAfter, priceAfter;
    } cases[] = {
        {"100.00", "", "", "1", "100.00"},
        {"100.00", "", "3.00", "33.33", "3.00"},
        {"100.00", "3", "", "3", "33.33"},
    };
    // The fill-ins are read at the data question, which comes after the printer paper, so the
    // printer is needed.
    if (!printerReady)
        GTEST_SKIP() << testing_support::missingPrinterReason();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity + std::string("/") + c.price);
        openTraining();
        fillValidInvoice();
        row("Txtsubamount", 0)->setText(c.amount);
        row("Txtnumber", 0)->setText(c.quantity);
        row("Txtprice", 0)->setText(c.price);
        // Ok passes the confirm and the next answer is for the data question.
        messages.answerNext(MessageAnswer::Ok);
        messages.answerNext(MessageAnswer::No); // the values stay in the form
        pressPrint();
        // The 询问 title shows the data question was reached, so the fill-ins have run.
        EXPECT_EQ(lastMessage().title, QStringLiteral("询问"));
        EXPECT_EQ(row("Txtnumber", 0)->text(), c.quantityAfter);
        EXPECT_EQ(row("Txtprice", 0)->text(), c.priceAfter);
        // The blank payer became "个人" and stays so after the stop.
        EXPECT_EQ(payer()->toPlainText(), QStringLiteral("个人"));
    }
}

TEST_F(TrainingPrint, APracticeInvoiceThroughTheSpoolerWithEveryAmountMasked)
{
    if (!printerReady)
        GTEST_SKIP() << testing_support::missingPrinterReason();
    // Taken before anything opens the window or touches the paper.
    const QStringList defaults = storedDefaults(pdf.name);
    openTraining();
    fillValidInvoice();
    row("Txtzy", 0)->setText("GUIGE");
    row("Txtdw", 0)->setText("BOX");
    // Ok at the confirm and Yes at the data question let the invoice print.
    messages.answerNext(MessageAnswer::Ok);
    messages.answerNext(MessageAnswer::Yes);
    pressPrint();
    const QList<PrintedWord> words = printedInvoice();
    ASSERT_FALSE(words.isEmpty());
    // True where the text was printed at the field's configured position, lined up by its left
    // edge unless told otherwise.
    const auto at = [&](const char* field, const QString& text, Edge edge = Edge::Left) {
        return printedAt(words, text, positionOf(field).x, positionOf(field).y, edge);
    };
    EXPECT_TRUE(at("Payer", QStringLiteral("个人")));
    EXPECT_TRUE(at("Item", QStringLiteral("测试项目1")));
    EXPECT_TRUE(at("zy", "GUIGE"));
    EXPECT_TRUE(at("dw", "BOX"));
    EXPECT_TRUE(at("Number", "1"));
    // Price and sub-amount are looked up by their right edge.
    EXPECT_TRUE(at("Price", "100.00", Edge::Right));
    // Every money field prints as ****** on a practice invoice.
    EXPECT_TRUE(at("SubAmount", "******", Edge::Right));
    EXPECT_TRUE(at("TotalAmount", "******"));
    EXPECT_TRUE(at("CapitalAmount", "******"));
    EXPECT_TRUE(at("Payee", QStringLiteral("收款单位名称(盖章):不可报销")));
    EXPECT_TRUE(at("TaxNo", QStringLiteral("收款单位税号:***************")));
    EXPECT_TRUE(at("DevoiceNo", QStringLiteral("机器编号：************")));
    EXPECT_TRUE(at("PrintNo", QStringLiteral("机打号码")));
    EXPECT_TRUE(at("hytype", QStringLiteral("商业")));
    EXPECT_TRUE(at("IssualDate", QStringLiteral("2026年12月17日")));
    EXPECT_TRUE(at("Issuer", QStringLiteral("张三")));
    // No printed word may carry 100.00 inside a longer text, and the next line allows it exactly
    // once, as the unit price.
    for (const PrintedWord& word : words)
        EXPECT_FALSE(word.text.contains(QStringLiteral("100.00")) && word.text != QStringLiteral("100.00")) << word.text.toStdString();
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PrintedWord& w) { return w.text == "100.00"; }), 1);

    // The form is empty again, the paper put back, the spooler's defaults untouched.
    EXPECT_EQ(row("Txtitem", 0)->text(), QString());
    EXPECT_EQ(control<QLineEdit>("Txttotalamount")->text(), QString());
    // After printing the focus goes back to the payer and the issuer box stays disabled, as at
    // load.
    EXPECT_EQ(focusName(), QStringLiteral("Txtpayer"));
    EXPECT_FALSE(locked());
    EXPECT_FALSE(control<QLineEdit>("Txtissuer")->isEnabled());
    EXPECT_EQ(paper().dmPaperSize, 9);
    EXPECT_NE(quillmark::openWindowOf<quillmark::frmInfo>(), nullptr);
    EXPECT_EQ(storedDefaults(pdf.name), defaults);
}

class TrainingHook : public TrainingWindowFixture
{
protected:
    // Opens the main window as an administrator with every right and registers the printing
    // windows before any command opens one.
    quillmark::frmMain* openMain()
    {
        quillmark::CurrentUser = QStringLiteral("系统管理员");
        auto* main = quillmark::openWindow<quillmark::frmMain>();
        main->ApplyUserRights(quillmark::UserRights{true, true, true});
        main->show();
        quillmark::registerPrintingWindows();
        return main;
    }
    // One line per action with its name, visibility and enabled state, to show the training window
    // left the menus as it found them.
    static QStringList menuStates(QWidget* main)
    {
        QStringList states;
        for (const QAction* action : main->findChildren<QAction*>())
            states << QStringLiteral("%1 %2 %3").arg(action->objectName()).arg(action->isVisible()).arg(action->isEnabled());
        return states;
    }
};

TEST_F(TrainingHook, OpensModallyOverTheMainWindowAndExitGivesItBack)
{
    quillmark::frmMain* main = openMain();
    const QStringList before = menuStates(main);
    EXPECT_FALSE(main->findChild<QAction*>(QStringLiteral("mnuPrinterTest"))->isVisible());
    QString modalName;
    bool trainingOpen = false;
    // Fires while openCommandWindow is still showing the window: it records whether the window is
    // visible and modal, then clicks Exit so the call can return.
    QTimer::singleShot(0, [&] {
        auto* training = quillmark::openWindowOf<quillmark::FrmModual1_PrintTrain>();
        trainingOpen = training && training->isVisible();
        if (QWidget* modal = QApplication::activeModalWidget())
            modalName = modal->objectName();
        if (training)
            training->findChild<QPushButton*>(QStringLiteral("CmdExit"))->click();
    });
    EXPECT_TRUE(quillmark::openCommandWindow(quillmark::CommandWindow::PrintTraining, main));
    EXPECT_TRUE(trainingOpen);
    EXPECT_EQ(modalName, QStringLiteral("FrmModual1_PrintTrain"));
    // Afterwards nothing is modal, the main window is enabled again, the training window is gone
    // and the shared recordset is not left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(quillmark::openWindowOf<quillmark::FrmModual1_PrintTrain>(), nullptr);
    EXPECT_EQ(menuStates(main), before);
    EXPECT_FALSE(quillmark::SharedRecordset && quillmark::SharedRecordset->isOpen());
}

TEST_F(TrainingHook, ARightThatCannotBeReadIsReportedOverTheMainWindowAndOpensNothing)
{
    quillmark::frmMain* main = openMain();
    // Renaming the User table makes reading the current user's right fail.
    execute(QStringLiteral("ALTER TABLE \"User\" RENAME TO UserGone"));
    // Drops the messages from opening the main window, so the one error is counted alone.
    messages.clear();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* training = quillmark::openWindowOf<quillmark::FrmModual1_PrintTrain>()) {
            opened = true;
            training->close();
        }
    });
    quillmark::openCommandWindow(quillmark::CommandWindow::PrintTraining, main);
    // Lets the queued timer fire, so a window opened despite the error would be seen.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("数据库操作失败，本次操作未完成！\n")))
        << messages.lastText().toStdString();
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("错误"));
    EXPECT_EQ(messages.messages().last().icon, services::MessageIcon::Critical);
    EXPECT_EQ(messages.messages().last().owner, main);
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(TrainingHook, OpensNothingWithoutTheInvoicePrintingRight)
{
    // A second user, who the later check shows has no invoice-printing right.
    addLegacyUser(QStringLiteral("李四"), QStringLiteral("pw"));
    openMain();
    // Switched after openMain, which sets the administrator.
    quillmark::CurrentUser = QStringLiteral("李四");
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* training = quillmark::openWindowOf<quillmark::FrmModual1_PrintTrain>()) {
            opened = true;
            training->close();
        }
    });
    quillmark::openCommandWindow(quillmark::CommandWindow::PrintTraining, quillmark::openWindowOf<quillmark::frmMain>());
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(quillmark::openWindowOf<quillmark::FrmModual1_PrintTrain>(), nullptr);
    EXPECT_FALSE(quillmark::currentUserCanInvoice());
    // Switching back shows the right is read for the current user, not kept from before.
    quillmark::CurrentUser = QStringLiteral("系统管理员");
    EXPECT_TRUE(quillmark::currentUserCanInvoice());
}

} // namespace
