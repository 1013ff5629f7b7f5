#pragma once
// The administration windows with sample code tables and a second operator (admin-*.png): the
// three code tables, the operator list, adding an operator (both tabs), an operator's rights, the
// password window, backup, restore and cleanup.
#include <QDir>

namespace screenshots {

bool takeAdminShots(const QDir& out);

} // namespace screenshots
