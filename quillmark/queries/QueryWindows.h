#pragma once
// The detail query and the tax-office export windows open only through their command hooks.
namespace quillmark {

// Registers the openers of the detail query (right CanReport) and the two tax-office exports
// (right CanHalt). Without the right an opener opens nothing; when the right cannot be read it
// reports the database failure and opens nothing.
void registerQueryWindows();

} // namespace quillmark
