/*
 * Takes the CREATE INDEX statements out of the compiled-in schema script by regular expression. It
 * runs only those whose quoted name sqlite_master does not list.
 */
#include "quillmark/common/ShippedSchema.h"

#include "platform/database/Connection.h"
#include "platform/database/Statement.h"
#include "platform/database/Transaction.h"
#include "quillmark/common/SchemaText.h"

#include <QRegularExpression>

namespace quillmark {
namespace {

// The quoted name of an index statement ("CREATE INDEX "Name" ON ...").
QString indexName(const QString& statement)
{
    // Only a double-quoted name of word characters is captured; for any other form, captured(1) is
    // empty.
    static const QRegularExpression name(QStringLiteral(R"re(^CREATE (?:UNIQUE )?INDEX "(\w+)")re"));
    return name.match(statement).captured(1);
}

bool hasIndex(database::Connection& connection, const QString& name)
{
    database::Statement found(connection.handle(),
                              QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"));
    found.bind({name});
    // Whether the first step finds a row answers whether an index of that name exists.
    return found.step();
}

} // namespace

QString shippedSchemaSql() { return QString::fromUtf8(kSchemaSqlText); }

QStringList shippedIndexStatements()
{
    // MultilineOption makes ^ match at every line start, and [^;]* stops before the semicolon, so
    // each statement is captured without its terminator.
    static const QRegularExpression index(QStringLiteral(R"re(^CREATE (?:UNIQUE )?INDEX [^;]*)re"),
                                          QRegularExpression::MultilineOption);
    QStringList statements;
    for (auto found = index.globalMatch(shippedSchemaSql()); found.hasNext();)
        statements.append(found.next().captured(0));
    return statements;
}

void addMissingShippedIndexes(database::Connection& connection)
{
    QStringList missing;
    for (const QString& statement : shippedIndexStatements())
        if (!hasIndex(connection, indexName(statement)))
            missing.append(statement);
    // When nothing is missing, no transaction is opened.
    if (missing.isEmpty())
        return;
    // All missing indexes are created in one transaction; if any statement throws, commit is never
    // reached.
    database::Transaction adding(connection);
    for (const QString& statement : missing)
        connection.execute(statement);
    adding.commit();
}

} // namespace quillmark
