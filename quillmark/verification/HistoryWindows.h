#pragma once
// The history window, registered with the main window's 历史验旧数据查询 command.
namespace quillmark {

void registerHistoryWindows();

} // namespace quillmark
