#pragma once
// Ending the program from anywhere (the login's refusals and cancel, the exit step). Tests install a
// handler that records the end instead of stopping their own process.
#include <functional>

namespace quillmark {

// Ends the program: every event loop stops and main returns exitCode.
void EndProgram(int exitCode = 0);

// Replaces what EndProgram does (tests); an empty handler goes back to stopping the event loops.
void setProgramEndHandler(std::function<void(int)> handler);

} // namespace quillmark
