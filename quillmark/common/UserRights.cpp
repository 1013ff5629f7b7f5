#include "quillmark/common/UserRights.h"

#include "platform/database/Recordset.h"

namespace quillmark {

bool UserRights::granted(const QString& fieldText) { return fieldText == QStringLiteral("是"); }

UserRights UserRights::ofRow(const database::Recordset& row)
{
    UserRights rights;
    rights.canOwnerInfo = granted(row.text(QStringLiteral("CanOwnerInfo")));
    rights.canManage = granted(row.text(QStringLiteral("CanManage")));
    rights.canDataManage = granted(row.text(QStringLiteral("CanDataManage")));
    return rights;
}

} // namespace quillmark
