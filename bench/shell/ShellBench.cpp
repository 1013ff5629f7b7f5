// How long the program takes to show its login window, and from 确定 to the main window.
//
// StartToLoginShown runs this program again as a child ("--show-login <folder>") that starts as
// Quillmark does and exits as soon as the login window is on screen, so the time includes starting
// the process, loading the libraries and opening the database. LoginShownInProcess times only the
// start sequence inside a running application. OkToMainWindowShown clicks 确定 and waits for the
// main window; the shipped administrator's password is a slow hash by design, a legacy password is
// not. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "platform/database/Connection.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/shell/Login.h"
#include "quillmark/common/Passwords.h"
#include "quillmark/shell/ProgramEnd.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/shell/ProgramStart.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/shell/frmMain.h"
#include "quillmark/common/mDateBase.h"
#include "tools/setup/DatabaseSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <iostream>

namespace {

QString selfPath;

// A program folder with the shipped database and one operator with a legacy password.
const QTemporaryDir& programFolder()
{
    static QTemporaryDir folder;
    static const bool made = [] {
        QString error;
        if (!folder.isValid() || !quillmark::setup::installDatabase(folder.path(), QString(), &error)) {
            std::cerr << "cannot make the database: " << error.toStdString() << "\n";
            std::exit(1);
        }
        database::Connection connection;
        connection.open(folder.filePath(quillmark::kDatabaseFileName), quillmark::readDbPassword(folder.path()).toUtf8());
        connection.execute(QStringLiteral("INSERT INTO \"User\" (UserName, Password, CanOwnerInfo, CanManage, "
                                          "CanDataManage) VALUES (?, ?, ?, ?, ?)"),
                           {QStringLiteral("bench"), quillmark::EncodePassword(QStringLiteral("pw")),
                            QStringLiteral("是"), QStringLiteral("是"), QStringLiteral("是")});
        return true;
    }();
    Q_UNUSED(made);
    return folder;
}

void closeDatabase()
{
    quillmark::DestroyOpenWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    quillmark::closeSharedRecordset();
    if (quillmark::SharedConnection)
        quillmark::SharedConnection->close();
}

int showLoginAndExit(QApplication& app, const QString& folder)
{
    quillmark::setProgramFolder(folder);
    quillmark::Login* login = quillmark::StartProgram(app);
    const bool shown = QTest::qWaitForWindowExposed(login);
    closeDatabase();
    return shown ? 0 : 1;
}

void StartToLoginShown(benchmark::State& state)
{
    const QString folder = programFolder().path();
    for (auto _ : state) {
        QProcess child;
        child.start(selfPath, {QStringLiteral("--show-login"), folder});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            state.SkipWithError("the child did not show the login window");
            break;
        }
    }
}
BENCHMARK(StartToLoginShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoginShownInProcess(benchmark::State& state)
{
    quillmark::setProgramFolder(programFolder().path());
    auto& app = *static_cast<QApplication*>(QCoreApplication::instance());
    for (auto _ : state) {
        quillmark::Login* login = quillmark::StartProgram(app);
        if (!QTest::qWaitForWindowExposed(login)) {
            state.SkipWithError("the login window was not shown");
            break;
        }
        state.PauseTiming();
        closeDatabase();
        state.ResumeTiming();
    }
    quillmark::setProgramFolder(QString());
}
BENCHMARK(LoginShownInProcess)->Unit(benchmark::kMillisecond);

// Arguments: 0 = the shipped administrator (hashed empty password), 1 = an operator with a legacy
// password.
void OkToMainWindowShown(benchmark::State& state)
{
    quillmark::setProgramFolder(programFolder().path());
    quillmark::setProgramEndHandler([](int) {});
    auto& app = *static_cast<QApplication*>(QCoreApplication::instance());
    const bool legacy = state.range(0) == 1;
    for (auto _ : state) {
        quillmark::Login* login = quillmark::StartProgram(app);
        login->findChild<QComboBox*>(QStringLiteral("CmbUser"))
            ->setEditText(legacy ? QStringLiteral("bench") : quillmark::setup::kAdministratorName);
        login->findChild<QLineEdit*>(QStringLiteral("TxtPassword"))->setText(legacy ? QStringLiteral("pw") : QString());
        if (!QTest::qWaitForWindowExposed(login)) {
            state.SkipWithError("the login window was not shown");
            break;
        }

        const auto start = std::chrono::steady_clock::now();
        login->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
        auto* main = quillmark::openWindowOf<quillmark::frmMain>();
        if (!main || !QTest::qWaitForWindowExposed(main)) {
            state.SkipWithError("the main window was not shown");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        closeDatabase();
    }
    quillmark::setProgramEndHandler({});
    quillmark::setProgramFolder(QString());
}
BENCHMARK(OkToMainWindowShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--show-login")
        return showLoginAndExit(app, QString::fromLocal8Bit(argv[2]));
    selfPath = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
