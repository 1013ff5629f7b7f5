/*
 * Defines the three code-table kinds as function-local statics, built on first use and kept for
 * the program's life, which is why editors can hold them by reference. Each one is
 * aggregate-initialized in CodeTableKind's member order: window name, caption, table, frame
 * caption, fields, list headers, column widths in twips and the empty-table message. The four
 * behaviour flags and five messages follow. Field entries follow CodeTableField's member order in
 * the same way.
 */
#include "quillmark/admin/CodeTableKind.h"

namespace quillmark {
namespace {
const QString kNumber = QStringLiteral("编号");
}

const CodeTableKind& CodeTableKind::invoiceTypes()
{
    // Two fields. The name may be up to 40 bytes (20 Chinese characters), and the code is 8
    // characters typed as digits only. This is the only kind that excludes the edited row when
    // checking for duplicates on modify.
    static const CodeTableKind kind{
        QStringLiteral("frmfpzlsz"),
        QStringLiteral("发票种类设置"),
        QStringLiteral("FPZL"),
        QStringLiteral("发票种类信息"),
        {{QStringLiteral("FPZL"), QStringLiteral("Txtfpzlmc"), QStringLiteral("发票种类名称："), 40, false,
          QStringLiteral("请输入发票种类名称!"), 40,
          QStringLiteral("发票种类名称最多为40个字符或20个汉字，请检查后重新输入！"), false},
         {QStringLiteral("FPZLDM"), QStringLiteral("txtTable"), QStringLiteral("发票种类代码："), 8, true,
          QStringLiteral("请输入发票种类代码!"), 8, QStringLiteral("发票种类代码最多为8个字符，请检查后重新输入！"),
          false}},
        {kNumber, QStringLiteral("发票种类名称"), QStringLiteral("发票种类代码")},
        {1000, 3500, 1500},
        QStringLiteral("您还没有设置发票种类信息!"),
        true,
        true,
        false,
        true,
        QStringLiteral("您不能添加两条名称相同或者代码相同的发票种类！"),
        QStringLiteral("您还没有选择要修改的发票种类代码！"),
        QStringLiteral("您还没有选择要删除的发票种类信息！"),
        QStringLiteral("您确定要全部删除发票种类信息吗？"),
        QStringLiteral("您确定要删除发票种类信息吗？"),
    };
    return kind;
}

const CodeTableKind& CodeTableKind::invoiceCodes()
{
    // One digits-only field of up to 12 characters, checked with IsMoney instead of a byte limit,
    // which is why byteLimit is 0.
    static const CodeTableKind kind{
        QStringLiteral("frmfpdmsz"),
        QStringLiteral("发票代码设置"),
        QStringLiteral("FPDM"),
        QStringLiteral("发票代码信息"),
        {{QStringLiteral("FPDM"), QStringLiteral("txtTable"), QStringLiteral("发票代码："), 12, true,
          QStringLiteral("请输入发票代码!"), 0, QStringLiteral("发票代码必须为数字，请重新输入!"), true}},
        {kNumber, QStringLiteral("发票代码")},
        {1000, 10000},
        QStringLiteral("您还没有设置发票代码信息!"),
        true,
        true,
        false,
        false,
        QStringLiteral("您不能添加两条相同的发票代码！"),
        QStringLiteral("您还没有选择要修改的发票代码！"),
        QStringLiteral("您还没有选择要删除的发票代码信息！"),
        QStringLiteral("您确定要全部删除发票代码信息吗？"),
        QStringLiteral("您确定要删除发票代码信息吗？"),
    };
    return kind;
}

const CodeTableKind& CodeTableKind::verificationResults()
{
    // This kind keeps the select-all box across rebuilds and does not make a row current when its
    // check changes. A click on empty space in the list is taken as a click on its selected row.
    static const CodeTableKind kind{
        QStringLiteral("frmfpyjjg"),
        QStringLiteral("发票验旧结果设置"),
        QStringLiteral("YJJG"),
        QStringLiteral("发票验旧结果信息"),
        {{QStringLiteral("YJJG"), QStringLiteral("txtTable"), QStringLiteral("验旧结果："), 12, false,
          QStringLiteral("请输入验旧结果!"), 20, QStringLiteral("验旧结果最多为20个字符或10个汉字，请检查后重新输入！"),
          false}},
        {kNumber, QStringLiteral("验旧结果")},
        {1000, 10000},
        QStringLiteral("您还没有设置验旧结果信息!"),
        false,
        false,
        true,
        false,
        QStringLiteral("您不能添加两条相同的验旧结果！"),
        QStringLiteral("您还没有选择要修改的验旧结果！"),
        QStringLiteral("您还没有选择要删除的验旧结果信息！"),
        QStringLiteral("您确定要全部删除验旧结果信息吗？"),
        QStringLiteral("您确定要删除验旧结果信息吗？"),
    };
    return kind;
}

} // namespace quillmark
