#pragma once
// The command windows of invoice printing: the print-training window, opened only through its
// command hook in this build.
namespace quillmark {

// Registers the print-training window's opener.
void registerPrintingWindows();

// Whether the operator who is logged in holds the invoice-printing right (CanInvoice).
bool currentUserCanInvoice();

} // namespace quillmark
