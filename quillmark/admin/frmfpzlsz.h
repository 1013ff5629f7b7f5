#pragma once
// The invoice-type editor (table FPZL).
#include "quillmark/admin/CodeTableEditor.h"

namespace quillmark {

class frmfpzlsz : public CodeTableEditor
{
    Q_OBJECT

public:
    explicit frmfpzlsz(QWidget* parent = nullptr) : CodeTableEditor(CodeTableKind::invoiceTypes(), parent) {}
};

} // namespace quillmark
