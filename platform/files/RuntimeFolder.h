#pragma once
// The process's runtime folder. Qt warns "QStandardPaths: XDG_RUNTIME_DIR not set" whenever it
// needs one and the variable is empty, so the program and every test program give it one before
// the application object is made.

namespace files {

// Sets XDG_RUNTIME_DIR when it is not set: "quillmark-runtime-<uid>" in the temporary folder
// (mode 0700, made when missing, kept between runs and used only when it is a real folder of this
// user that no one else may enter), else a new unique folder there.
void ProvideRuntimeFolder();

} // namespace files
