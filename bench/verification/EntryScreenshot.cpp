// Grabs the verification entry window with a file of a few records, one of them clicked, into the
// PNG file named on the command line (docs/screenshots/entry.png). Offscreen unless QT_QPA_PLATFORM
// says otherwise.
#include "platform/database/Connection.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/verification/Frmfpxxlr.h"
#include "tools/setup/DatabaseSetup.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <iostream>

int main(int argc, char** argv)
{
    // The platform has to be chosen before the QApplication is built; a value already set in the
    // environment is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Exactly one argument, the output path, is accepted; anything else exits with code 2.
    if (argc != 2) {
        std::cerr << "usage: entry_screenshot <png>\n";
        return 2;
    }
    // The temporary folder and everything in it is removed when main returns.
    QTemporaryDir folder;
    QString error;
    if (!folder.isValid() || !quillmark::setup::installDatabase(folder.path(), QString(), &error)) {
        std::cerr << "cannot make the database: " << error.toStdString() << "\n";
        return 1;
    }
    // The program folder is set before the INI writes, the password read and the connection that
    // follow.
    quillmark::setProgramFolder(folder.path());
    const QString section = QStringLiteral("COMPAYINFO");
    quillmark::WriteIni(section, QStringLiteral("QYNAME"), QStringLiteral("某某商贸有限公司"));
    quillmark::WriteIni(section, QStringLiteral("SH"), QStringLiteral("440100123456789"));
    quillmark::WriteIni(section, QStringLiteral("MDNAME"), QStringLiteral("王五"));
    // The password is stored in DbPassword before OpenDbConnection runs, which is given only the
    // path.
    quillmark::DbPassword = quillmark::readDbPassword(folder.path());
    quillmark::OpenDbConnection(folder.filePath(quillmark::kDatabaseFileName));
    database::Connection& db = *quillmark::SharedConnection;
    // Two invoice types, two codes and two files are offered to the window's lists.
    db.execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES ('普通发票', '01'), ('定额发票', '02')"));
    db.execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('144001100111'), ('144001100222')"));
    db.execute(QStringLiteral("INSERT INTO YJWJM (YJWJM) VALUES ('20140402091530'), ('20140415143002')"));
    // Columns: type, result, code, books, copies, first number, last number, amount; every row
    // goes into file 20140415143002 for March 2014.
    const char* rows[][8] = {
        {"普通发票", "10正常填开", "144001100111", "1", "25", "00012301", "00012325", "3560.00"},
        {"普通发票", "21填用作废", "144001100111", "0", "2", "00012326", "00012327", "0"},
        {"定额发票", "10正常填开", "144001100222", "2", "50", "00500001", "00500050", "5000.00"},
        {"普通发票", "31红字发票", "144001100111", "0", "1", "00012328", "00012328", "-120.50"},
    };
    // The tax is 3 % of the amount: 3560.00 gives 106.8 and -120.50 gives -3.615.
    for (const auto& row : rows)
        db.execute(QStringLiteral("INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, "
                                  "WJM, SYYF) VALUES (?, ?, ?, ?, ?, ?, ?, '2014-03-01', '2014-03-31', ?, ?, "
                                  "'20140415143002', '201403')"),
                   {QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2]), row[3], row[4],
                    row[5], row[6], QString::fromUtf8(row[7]).toDouble(), QString::fromUtf8(row[7]).toDouble() * 0.03});

    auto* window = quillmark::openWindow<quillmark::Frmfpxxlr>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    auto* files = window->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    // Clicks the second entry of the file list, then the third row of the record list at its third
    // column.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->topLevelItem(1)).center());
    auto* records = window->findChild<QTreeWidget*>(QStringLiteral("lvwTable"));
    QTest::mouseClick(records->viewport(), Qt::LeftButton, {},
                      records->visualRect(records->model()->index(2, 2)).center());
    // Lets the effects of the clicks be handled before the window is grabbed.
    QApplication::processEvents();
    const bool saved = window->grab().save(QString::fromLocal8Bit(argv[1]));
    // The window goes before the shared connection is reset.
    delete window;
    quillmark::SharedConnection.reset();
    // Exit code 0 only when the PNG was written.
    return saved ? 0 : 1;
}
