// quillmark-setup --dir <folder> [--password-stdin]
// Makes the encrypted "Invoice.mdb" and its password file in folder. The administrator's initial
// password is read from standard input (one line) with --password-stdin, and is empty otherwise.
#include "tools/setup/DatabaseSetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes the database file of Quillmark."));
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("The program folder."),
                                       QStringLiteral("folder"));
    const QCommandLineOption stdinOption(QStringLiteral("password-stdin"),
                                         QStringLiteral("Read the administrator's password from standard input."));
    parser.addOption(dirOption);
    parser.addOption(stdinOption);
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(dirOption)) {
        err << "quillmark-setup: --dir <folder> is required\n";
        return 2;
    }
    QString adminPassword;
    if (parser.isSet(stdinOption))
        adminPassword = QTextStream(stdin).readLine();

    const QString folder = parser.value(dirOption);
    QString error;
    if (!quillmark::setup::installDatabase(folder, adminPassword, &error)) {
        err << "quillmark-setup: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "Made " << QDir(folder).filePath(QStringLiteral("Invoice.mdb")) << "\n";
    return 0;
}
