#pragma once
// The invoice-code editor (table FPDM).
#include "quillmark/admin/CodeTableEditor.h"

namespace quillmark {

class frmfpdmsz : public CodeTableEditor
{
    Q_OBJECT

public:
    explicit frmfpdmsz(QWidget* parent = nullptr) : CodeTableEditor(CodeTableKind::invoiceCodes(), parent) {}
};

} // namespace quillmark
