#pragma once
// The command windows of invoice printing: the print-training window, opened only through its
// command hook in this build.
namespace quillmark {

// Registers the print-training window's opener: without the right it opens nothing; when the right
// cannot be read it reports the database failure and opens nothing.
void registerPrintingWindows();

// Whether the operator who is logged in holds the invoice-printing right (CanInvoice); throws
// database::Error when it cannot be read.
bool currentUserCanInvoice();

} // namespace quillmark
