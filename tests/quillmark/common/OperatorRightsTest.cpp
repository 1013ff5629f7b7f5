/*
 * Tests operatorHolds, which looks up an operator by name in the User table over an open
 * connection and reports whether the column for the asked UserRight grants it. Refusals come back
 * as false, while a lookup that cannot run is thrown as database::Error.
 */
#include "quillmark/common/UserRights.h"
#include "tools/setup/DatabaseSetup.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace quillmark;

const QString kPassword = QStringLiteral("KEYABC");

// A fresh database with two operators: 张三 holds CanReport alone, 李四 holds nothing ("否", a
// padded "是" and an empty field).
class OperatorRights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Invoice.mdb"));
        QString error;
        ASSERT_TRUE(setup::makeDatabase(path, kPassword, QString(), &error)) << error.toStdString();
        connection.open(path, kPassword.toUtf8());
        const QString sql = QStringLiteral("INSERT INTO \"User\" (UserName, CanInvoice, CanReport, CanHalt) VALUES (?, ?, ?, ?)");
        // CanHalt gets a default-constructed QString here and an empty literal in the next row, so
        // both kinds of empty value are covered.
        connection.execute(sql, {QStringLiteral("张三"), QStringLiteral("否"), QStringLiteral("是"), QString()});
        connection.execute(sql, {QStringLiteral("李四"), QStringLiteral("否"), QStringLiteral(" 是"), QStringLiteral("")});
    }

    QTemporaryDir dir;
    database::Connection connection;
};

TEST_F(OperatorRights, OnlyAnExactYesGrantsTheRightAsked)
{
    EXPECT_TRUE(operatorHolds(connection, QStringLiteral("张三"), UserRight::CanReport));
    EXPECT_FALSE(operatorHolds(connection, QStringLiteral("张三"), UserRight::CanInvoice));
    EXPECT_FALSE(operatorHolds(connection, QStringLiteral("张三"), UserRight::CanHalt));
    // A padded yes and an empty field both count as no, for every right.
    for (const UserRight right : {UserRight::CanInvoice, UserRight::CanReport, UserRight::CanHalt})
        EXPECT_FALSE(operatorHolds(connection, QStringLiteral("李四"), right));
}

TEST_F(OperatorRights, TheNameIsReadAsTheLoginReadsIt)
{
    // Spaces around the name are ignored, but a leading tab is not, so the tabbed name is treated
    // as an unknown operator.
    EXPECT_TRUE(operatorHolds(connection, QStringLiteral("  张三 "), UserRight::CanReport));
    EXPECT_FALSE(operatorHolds(connection, QStringLiteral("\t张三"), UserRight::CanReport));
}

TEST_F(OperatorRights, AnUnknownOperatorHoldsNothing)
{
    EXPECT_FALSE(operatorHolds(connection, QStringLiteral("王五"), UserRight::CanReport));
    // An empty name matches no row and is refused without an error.
    EXPECT_FALSE(operatorHolds(connection, QString(), UserRight::CanReport));
}

TEST_F(OperatorRights, AnUnreadableRowIsADatabaseErrorNotARefusal)
{
    // With the User table renamed the lookup cannot run, so it must throw instead of answering
    // false.
    connection.execute(QStringLiteral("ALTER TABLE \"User\" RENAME TO \"Operators\""));
    EXPECT_THROW(operatorHolds(connection, QStringLiteral("张三"), UserRight::CanReport), database::Error);
    // A closed connection must throw the same way.
    connection.close();
    EXPECT_THROW(operatorHolds(connection, QStringLiteral("张三"), UserRight::CanReport), database::Error);
}

} // namespace
