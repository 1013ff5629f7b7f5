#pragma once
// Registers, at program start, how each subsystem's command windows open (setCommandWindow).

namespace quillmark {

void registerCommandWindows();

} // namespace quillmark
