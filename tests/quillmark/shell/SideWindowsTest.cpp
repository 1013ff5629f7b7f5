// The About box, the operating-instructions window and the communicating window.
#include "tests/support/FileBytes.h"
#include "quillmark/shell/Frmczsm.h"
#include "quillmark/shell/frmAbout.h"
#include "quillmark/shell/frmComunation.h"

#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/ProgramFolder.h"
#include "tests/support/ScriptedServices.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using quillmark::frmAbout;

// Qt's URL routing calls this object's "open" slot by name, so the slot must keep that name and
// stay declared as a slot for QDesktopServices::setUrlHandler to reach it.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Holds the URLs in the order they were opened, so the whole list can be compared and exactly
    // one open is expected.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// Every test gets a fresh temporary folder as the program folder, so ini values written by one
// test, such as the enterprise name, do not carry into the next; messages collects the message
// boxes the windows raise, and the tests read them back through texts() and messages().
class AboutBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test if the temporary folder could not be made, since every path below is
        // built from it.
        ASSERT_TRUE(folder.isValid());
        quillmark::setProgramFolder(folder.path());
        // The settings file named here is not created; tests that need one write it through
        // writeSystemTools, and the rest run with no file at all.
        frmAbout::setSystemToolsFile(folder.filePath(QStringLiteral("system-tools.ini")));
    }
    void TearDown() override
    {
        // Clears both paths, in the reverse order of SetUp, before the temporary folder is removed
        // with the fixture.
        frmAbout::setSystemToolsFile(QString());
        quillmark::setProgramFolder(QString());
    }

    void writeSystemTools(const QByteArray& text)
    {
        // Writes the bytes exactly as given to the file that frmAbout reads, so each test spells
        // out the sections and values it needs.
        testing_support::writeFileBytes(frmAbout::systemToolsFile(), text);
    }

    // An executable stand-in for the tool that leaves a marker file when it runs.
    QString makeTool(const QString& path)
    {
        QFile tool(path);
        EXPECT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\ntouch '" + marker().toUtf8() + "'\n");
        tool.close();
        // Permissions are set after the file is closed; without ExeOwner the script could not be
        // started as a program, and toolRan would report that it never ran.
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString marker() const { return folder.filePath(QStringLiteral("tool-ran")); }
    // The tool runs as a process of its own: waiting for its marker is bounded generously, so that
    // a loaded machine does not turn a tool that ran into one that did not; a tool that must not
    // run is given the short wait.
    bool toolRan(int withinMs = 30000) const
    {
        // qWaitFor keeps processing events while it polls, and returns true as soon as the marker
        // exists or false once withinMs has passed.
        return QTest::qWaitFor([this] { return QFile::exists(marker()); }, withinMs);
    }
    // QPushButton::click works without the window being shown or focused; if the object name
    // changes, findChild returns null and this crashes.
    void clickSysInfo(frmAbout& about) { about.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click(); }

    QTemporaryDir folder;
    testing_support::ScriptedMessages messages;
};

// Tests compare against this text as a whole, not by containment.
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// The first window lives in its own scope and is destroyed before the name is written; a window
// built after WriteIni shows the name, and one built before it shows an empty label.
TEST_F(AboutBox, ShowsTheEnterpriseNameOrNothing)
{
    {
        frmAbout about;
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QString());
        EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Quillmark"));
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Quillmark V2.0"));
    }
    quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), QStringLiteral("某某商贸有限公司"));
    frmAbout about;
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("某某商贸有限公司"));
}

TEST_F(AboutBox, ShowsTheEnterpriseNameAsTyped)
{
    // The markup must come back literally: the label text equals it, and PlainText keeps the bold
    // tag and the image from being rendered.
    const QString markup = QStringLiteral("<b>某某</b><img src=\"x\">");
    quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), markup);
    frmAbout about;
    auto* label = about.findChild<QLabel*>(QStringLiteral("Label2"));
    EXPECT_EQ(label->text(), markup);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(AboutBox, Label5SaysSoWhenNoBrowserCanBeOpened)
{
    // The offscreen platform opens no web page, as a machine without a browser.
    frmAbout about;
    about.show();
    QTest::mouseClick(about.findChild<QLabel*>(QStringLiteral("Label5")), Qt::LeftButton);
    // Exactly one warning must appear, and it must carry the product address so the operator can
    // still reach the page by hand.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastText().contains(frmAbout::kProductWebAddress)) << messages.lastText().toStdString();
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("Quillmark"));
    EXPECT_EQ(messages.messages().last().icon, services::MessageIcon::Warning);
}

// The fixed texts of the three windows, by control.
template <class Window>
void expectTexts(const QString& caption, const QList<QPair<const char*, QString>>& texts)
{
    // The window is built but never shown; the "text" property reads alike from QLabel and
    // QPushButton, and the helper returns void because ASSERT_NE can only return from a void
    // function.
    Window window;
    EXPECT_EQ(window.windowTitle(), caption);
    for (const auto& [name, text] : texts) {
        QWidget* control = window.template findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        const QString shown = control->property("text").toString();
        EXPECT_EQ(shown, text) << name;
    }
}

TEST_F(AboutBox, WindowsShowTheirFixedTexts)
{
    expectTexts<frmAbout>(QStringLiteral("关于 Quillmark"),
                          {{"lblTitle", QStringLiteral("Quillmark V2.0")},
                           {"Label5", frmAbout::kProductWebAddress},
                           {"cmdOK", QStringLiteral("确定")},
                           {"cmdSysInfo", QStringLiteral("系统信息...")}});
    expectTexts<quillmark::Frmczsm>(QStringLiteral("操作说明"), {{"Cmdexit", QStringLiteral("退出(&E)")}});
    expectTexts<quillmark::frmComunation>(QStringLiteral("通信中"),
                                          {{"LblStatus", QStringLiteral("通信中，请稍候.......")}});
}

TEST_F(AboutBox, OpensWithTheFocusOnItsDefaultButton)
{
    frmAbout about;
    about.show();
    // Focus is only given to an active window, so the focus check waits for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(ok->hasFocus());
    EXPECT_FALSE(about.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->isDefault());
}

TEST_F(AboutBox, EnterAndEscBothClose)
{
    // Each key gets a fresh window, because the first key already closes the one before it.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAbout about;
        about.show();
        QTest::keyClick(&about, key);
        EXPECT_FALSE(about.isVisible()) << key;
    }
}

TEST_F(AboutBox, Label5OpensTheProductPageAndTurnsBlueUnderTheMouse)
{
    UrlRecorder recorder;
    // Routes https links to the recorder instead of the platform; the handler is removed right
    // after the click, so later tests again see the offscreen platform open nothing.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    frmAbout about;
    about.show();
    auto* link = about.findChild<QLabel*>(QStringLiteral("Label5"));
    EXPECT_EQ(link->text(), frmAbout::kProductWebAddress);
    // Enter and Leave are sent straight to the label, so no real mouse movement is needed: the
    // text turns blue on Enter and back to black on Leave.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::black));
    QTest::mouseClick(link, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl(frmAbout::kProductWebAddress)});
    // A link that opens raises no warning.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(AboutBox, SystemInformationIsUnavailableWithoutTheSettings)
{
    // No settings file exists here, so the click yields a single message with the title Quillmark
    // and no icon.
    frmAbout about;
    clickSysInfo(about);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastText(), kUnavailable);
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("Quillmark"));
    EXPECT_EQ(messages.messages().last().icon, services::MessageIcon::None);
}

TEST_F(AboutBox, FirstValueNamingAMissingProgramDoesNotTryTheSecond)
{
    const QString toolFolder = folder.filePath(QStringLiteral("tools"));
    ASSERT_TRUE(QDir().mkpath(toolFolder));
    makeTool(QDir(toolFolder).filePath(QStringLiteral("MSINFO32.EXE")));
    // The first section's PATH names a program that does not exist, while the second section
    // points at a folder holding a working tool.
    writeSystemTools("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\nPATH=/nonexistent/msinfo\n"
                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\nMSINFO="
                     + toolFolder.toUtf8() + "\n");
    frmAbout about;
    clickSysInfo(about);
    // The window reports the tool as unavailable without falling back to the second value, and the
    // short 2000 ms wait applies because the tool must not run.
    EXPECT_EQ(messages.texts(), QStringList{kUnavailable});
    EXPECT_FALSE(toolRan(2000));
}

TEST_F(AboutBox, SecondValueStartsTheToolInItsFolderOrFails)
{
    const QString toolFolder = folder.filePath(QStringLiteral("tools"));
    ASSERT_TRUE(QDir().mkpath(toolFolder));
    writeSystemTools("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\nMSINFO=" + toolFolder.toUtf8()
                     + "\n");
    frmAbout about;
    clickSysInfo(about);
    // The folder exists but holds no program yet, so the first click fails.
    EXPECT_EQ(messages.texts(), QStringList{kUnavailable});

    // The same window is clicked again after the tool is created, which shows that the program's
    // presence is checked on each click; messages is cleared first, so this click is judged on its
    // own.
    makeTool(QDir(toolFolder).filePath(QStringLiteral("MSINFO32.EXE")));
    messages.clear();
    clickSysInfo(about);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(toolRan());
}

TEST(OperatingInstructions, TextBoxTakesNoPaste)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("粘贴的文字"));
    quillmark::Frmczsm window;
    window.show();
    auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("Txtczsm"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("abc"));
    // After the paste and the typing, the box ends up read-only and still empty.
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->toPlainText(), QString());
    window.findChild<QPushButton*>(QStringLiteral("Cmdexit"))->click();
    EXPECT_FALSE(window.isVisible());
}

TEST(OperatingInstructions, RightButtonMakesTheBoxReadOnly)
{
    quillmark::Frmczsm window;
    window.show();
    auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("Txtczsm"));
    EXPECT_FALSE(box->isReadOnly());
    // Presses go to the viewport, since that is where QPlainTextEdit receives its mouse events; a
    // left press leaves the box editable, and a right press makes it read-only.
    QTest::mousePress(box->viewport(), Qt::LeftButton);
    EXPECT_FALSE(box->isReadOnly());
    QTest::mousePress(box->viewport(), Qt::RightButton);
    EXPECT_TRUE(box->isReadOnly());
}

// The window's own 130 ms timer stopped: the test drives the ticks, so a running timer must not slip
// ticks of its own in between on a slow machine.
void stopOwnTimer(QWidget& window)
{
    auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
    // ASSERT_NE can only return from a void function, so this helper returns nothing; a renamed
    // timer stops the test here.
    ASSERT_NE(timer, nullptr);
    timer->stop();
}

TEST(CommunicatingWindow, BarClimbsByHalvesAndStartsAgainAfter220)
{
    quillmark::frmComunation window;
    stopOwnTimer(window);
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("prgComm"));
    // Trace: the maximum is 110, and the first seven ticks give 0,0,1,2,2,2,3. The loop stops once
    // tickCount reaches 221, where the bar is full at 110; the next tick starts over at count 1
    // with the bar at 0.
    EXPECT_EQ(bar->maximum(), 110);
    QList<int> firstSeven;
    for (int i = 0; i < 7; ++i) {
        window.tick();
        firstSeven << bar->value();
    }
    EXPECT_EQ(firstSeven, (QList<int>{0, 0, 1, 2, 2, 2, 3}));
    while (window.tickCount() <= 220)
        window.tick();
    EXPECT_EQ(bar->value(), 110);
    window.tick();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(window.tickCount(), 1);
}

TEST(CommunicatingWindow, ShowsOneFrameAtATimeInTurn)
{
    quillmark::frmComunation window;
    stopOwnTimer(window);
    // The indices of the visible frames are joined with commas, so two frames shown at once read
    // as "1,2" and fail the comparison.
    const auto shownFrame = [&window] {
        QStringList shown;
        for (int i = 1; i <= 6; ++i)
            if (!window.findChild<QLabel*>(QStringLiteral("pctCom%1").arg(i))->isHidden())
                shown << QString::number(i);
        return shown.join(u',');
    };
    QStringList frames{shownFrame()};
    for (int i = 0; i < 6; ++i) {
        window.tick();
        frames << shownFrame();
    }
    // The six frames take turns one at a time, and the seventh step returns to frame 1.
    EXPECT_EQ(frames, (QStringList{"1", "2", "3", "4", "5", "6", "1"}));
    // Closing the window leaves the bar full at 110.
    window.show();
    window.close();
    EXPECT_EQ(window.findChild<QProgressBar*>(QStringLiteral("prgComm"))->value(), 110);
}

} // namespace

#include "SideWindowsTest.moc"
