#pragma once
// A program folder with a fresh database, the shared connection open, the administrator logged in,
// the clock fixed at 2026-12-17 10:00:00, and scripted messages, dialogs and document requests.
// Invoices, item lines and daily rows are added through the database layer; links can be planted at
// an export's target.
#include "tests/support/FileBytes.h"
#include "tests/support/ShellFixture.h"

#include "platform/database/Connection.h"
#include "platform/services/Clock.h"
#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/mDateBase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <optional>

namespace query_testing {

struct InvoiceRow
{
    QString dateIssue; // "yyyy-MM-ddTHH:mm:ss"; empty for NULL
    QString code;
    QString number;
    QString state;
    QVariant payer;  // null for NULL
    QVariant amount; // null for NULL
    QString issuedBy;
    QVariant tax;    // null for NULL
    QString rate;
    QString payeeNo;
};

class QueryFixture : public shell_testing::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        services::Clock::fix(QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0)));
        quillmark::DbPassword = quillmark::readDbPassword(folderPath());
        quillmark::OpenDbConnection(QDir(folderPath()).filePath(quillmark::kDatabaseFileName));
        quillmark::CurrentUser = QStringLiteral("系统管理员");
        ASSERT_TRUE(exports.mkpath(QStringLiteral(".")));
    }
    void TearDown() override
    {
        for (auto window : {quillmark::CommandWindow::InvoiceDetailQuery, quillmark::CommandWindow::TaxDailyExport,
                            quillmark::CommandWindow::TaxDetailExport})
            quillmark::setCommandWindow(window, {});
        quillmark::ExportDir.clear();
        quillmark::TaxpayerId.clear();
        quillmark::TaxpayerName.clear();
        services::Clock::fix(QDateTime());
        ShellFixture::TearDown();
    }

    database::Connection& db() { return *quillmark::SharedConnection; }

    void addInvoice(const InvoiceRow& row)
    {
        db().execute(QStringLiteral("INSERT INTO Invoice (DateIssue, InvoiceCode, InvoiceNo, InvoiceState, Payer, "
                                    "AmountCharged, Issudby, SE, sl, PayeeNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {row.dateIssue.isEmpty() ? QVariant() : QVariant(row.dateIssue), row.code, row.number, row.state,
                      row.payer, row.amount, row.issuedBy, row.tax, row.rate, row.payeeNo});
    }
    void addItem(const QString& code, const QString& number, const QString& name, double quantity, double price,
                 double amount)
    {
        db().execute(QStringLiteral("INSERT INTO GeneralSales1_1 (InvoiceCode, InvoiceNo, PLUName, Quanlity1, Price1, "
                                    "Amountcharge1) VALUES (?, ?, ?, ?, ?, ?)"),
                     {code, number, name, quantity, price, amount});
    }
    void addDay(const QString& day, int normal, int returned, int voided, double amount, double returnedAmount)
    {
        db().execute(QStringLiteral("INSERT INTO DailyReport (RecordDate, InvoiceNum, ReturnInvoiceNum, InvalidInvoiceNum, "
                                    "InvoiceAmount, ReturnInvoiceAmount) VALUES (?, ?, ?, ?, ?, ?)"),
                     {day, normal, returned, voided, amount, returnedAmount});
    }
    // count invoices numbered from 1, all on one day, in one statement.
    void addManyInvoices(int count, const QString& day = QStringLiteral("2026-12-01"))
    {
        db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                    "INSERT INTO Invoice (DateIssue, InvoiceCode, InvoiceNo, InvoiceState, Payer, "
                                    "AmountCharged, Issudby, SE, sl, PayeeNO) "
                                    "SELECT ? || 'T08:00:00', '144001', printf('%08d', i), '正常', '客户', 10.5, '张三', "
                                    "1.05, '13%', 'P1' FROM n"),
                     {count, day});
    }

    QString exportPath(const QString& name) const { return exports.filePath(name); }

    // A link at path: to the file "existing" (content "outside") in a folder outside the export
    // folder, or, dangling, to "made" there, which does not exist.
    void plantLink(const QString& path, bool dangling)
    {
        ASSERT_TRUE(outside.mkpath(QStringLiteral(".")));
        testing_support::writeFileBytes(outside.filePath(QStringLiteral("existing")), "outside");
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(outside.filePath(dangling ? QStringLiteral("made") : QStringLiteral("existing")), path));
    }
    // Nothing was written outside the export folder, and only the link stands in it.
    void expectOnlyTheLink(const QString& path)
    {
        EXPECT_EQ(testing_support::readFileBytes(outside.filePath(QStringLiteral("existing"))), QByteArray("outside"));
        EXPECT_EQ(outside.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("existing")});
        EXPECT_EQ(exports.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{QFileInfo(path).fileName()});
        EXPECT_TRUE(QFileInfo(path).isSymLink());
    }

    testing_support::ScriptedDialogs dialogs;
    testing_support::ScriptedDocuments documents;
    QDir exports{QDir(folderPath()).filePath(QStringLiteral("exports"))};
    QDir outside{QDir(folderPath()).filePath(QStringLiteral("outside"))};
};

} // namespace query_testing
