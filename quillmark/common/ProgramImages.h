#pragma once
// The program's pictures live in a resource file of a static library; a window that shows them
// makes sure they are registered before its layout is built.
namespace quillmark {

void loadProgramImages();

} // namespace quillmark
