#pragma once
// The verification subsystem's command windows, registered with the main window's commands.
namespace quillmark {

void registerVerificationWindows();

} // namespace quillmark
