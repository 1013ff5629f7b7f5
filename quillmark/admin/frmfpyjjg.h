#pragma once
// The verification-result editor (table YJJG).
#include "quillmark/admin/CodeTableEditor.h"

namespace quillmark {

class frmfpyjjg : public CodeTableEditor
{
    Q_OBJECT

public:
    explicit frmfpyjjg(QWidget* parent = nullptr) : CodeTableEditor(CodeTableKind::verificationResults(), parent) {}
};

} // namespace quillmark
