#pragma once
// The rights of table User that the main window applies. A right is granted only when its field
// holds exactly "是"; any other value, blanks around it or an empty field included, is not.
#include <QString>

namespace database {
class Connection;
class Recordset;
}

namespace quillmark {

struct UserRights
{
    bool canOwnerInfo = false;
    bool canManage = false;
    bool canDataManage = false;

    // The rights of the current row of a record set on table User.
    static UserRights ofRow(const database::Recordset& row);
    static bool granted(const QString& fieldText);
};

// The rights a command asks for one at a time before it opens its window.
enum class UserRight { CanInvoice, CanReport, CanHalt };

// Whether the operator named userName holds the right. The name is read as the login reads it
// (blanks at the ends disregarded); an unknown operator holds no right. Throws database::Error when
// the row cannot be read, which the callers report (grantedOrReported, DatabaseFailure.h) instead
// of taking it for "does not hold".
bool operatorHolds(database::Connection& connection, const QString& userName, UserRight right);

// Whether the logged-in operator (CurrentUser) holds the right, read through the program's shared
// connection; throws as operatorHolds does.
bool currentOperatorHolds(UserRight right);

} // namespace quillmark
