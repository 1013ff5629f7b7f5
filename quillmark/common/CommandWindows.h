#pragma once
// The windows the main window's commands open that belong to other parts of the program (code
// tables, verification entry, history, operators, backup). Each registers how it opens itself,
// modally over the given parent; until one is registered its command runs its checks and opens
// nothing.
#include <functional>

class QWidget;

namespace quillmark {

enum class CommandWindow {
    OperatorList,
    InvoiceTypes,
    InvoiceCodes,
    VerificationResults,
    VerificationEntry,
    History,
    DatabaseBackup,
    DatabaseRestore,
    DatabaseCleanup,
    // Opened only through their hooks in this build; no menu entry reaches them.
    PrintTraining,
    InvoiceDetailQuery,
    TaxDailyExport,
    TaxDetailExport,
};

using WindowOpener = std::function<void(QWidget* parent)>;

// Registers (or, with an empty opener, removes) how a command's window opens.
void setCommandWindow(CommandWindow window, WindowOpener opener);

// Opens the command's window modally; false when none is registered.
bool openCommandWindow(CommandWindow window, QWidget* parent);

} // namespace quillmark
