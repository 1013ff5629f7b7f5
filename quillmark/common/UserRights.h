#pragma once
// The rights of table User that the main window applies. A right is granted only when its field
// holds exactly "是"; any other value, blanks around it or an empty field included, is not.
#include <QString>

namespace database {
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

} // namespace quillmark
