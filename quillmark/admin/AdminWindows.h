#pragma once
// Registers how the administration windows open from the main window's commands: the code tables,
// the operator list, and database backup, restore and cleanup.

namespace quillmark {

void registerAdminWindows();

} // namespace quillmark
