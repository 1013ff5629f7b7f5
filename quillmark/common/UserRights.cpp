/*
 * Reads operator rights from table User. ofRow takes three fields from a row that is already open,
 * while operatorHolds queries one field for one operator by name. Both grant a right only through
 * the exact comparison in granted.
 */
#include "quillmark/common/UserRights.h"

#include "platform/database/Recordset.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/mDateBase.h"

namespace quillmark {
namespace {

// Maps each right to its column name; the empty result after the switch is reached only for a
// value outside the enum.
QString fieldOf(UserRight right)
{
    switch (right) {
    case UserRight::CanInvoice: return QStringLiteral("CanInvoice");
    case UserRight::CanReport: return QStringLiteral("CanReport");
    case UserRight::CanHalt: return QStringLiteral("CanHalt");
    }
    return QString();
}

} // namespace

bool UserRights::granted(const QString& fieldText) { return fieldText == QStringLiteral("是"); }

UserRights UserRights::ofRow(const database::Recordset& row)
{
    UserRights rights;
    rights.canOwnerInfo = granted(row.text(QStringLiteral("CanOwnerInfo")));
    rights.canManage = granted(row.text(QStringLiteral("CanManage")));
    rights.canDataManage = granted(row.text(QStringLiteral("CanDataManage")));
    return rights;
}

bool operatorHolds(database::Connection& connection, const QString& userName, UserRight right)
{
    // The field name comes from the fixed list above, never from the operator's text.
    const QString field = fieldOf(right);
    database::Recordset row;
    // The name is bound as a parameter after its blanks are trimmed; only the column name goes
    // into the SQL text. For example, CanHalt gives SELECT CanHalt FROM "User" WHERE UserName = ?.
    row.open(connection, QStringLiteral("SELECT %1 FROM \"User\" WHERE UserName = ?").arg(field), {trimBlanks(userName)});
    // An empty result, meaning no such operator, gives false before any field is read.
    return !row.eof() && UserRights::granted(row.text(field));
}

// Uses the shared connection; CurrentUser is passed as stored, and operatorHolds does the
// trimming.
bool currentOperatorHolds(UserRight right) { return operatorHolds(openSharedConnection(), CurrentUser, right); }

} // namespace quillmark
