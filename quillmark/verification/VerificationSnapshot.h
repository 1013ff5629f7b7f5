#pragma once
// What the export and the printed sheet work on: the record list and the window's fields as they
// stood when the command started, so a long run never mixes two files.
#include <QList>
#include <QString>
#include <QStringList>

namespace quillmark {

// The record list's eleven texts after the row number, in column order.
enum ListColumnIndex {
    ColType,       // 发票种类
    ColResult,     // 验旧结果
    ColCode,       // 发票代码
    ColBooks,      // 本数
    ColCopies,     // 份数
    ColFirst,      // 起始号码
    ColLast,       // 终止号码
    ColStart,      // 开票日期起
    ColEnd,        // 开票日期止
    ColAmount,     // 开票金额
    ColTax,        // 税额
    RecordColumnCount
};

struct VerificationSnapshot
{
    QString fileName;      // CurFileName
    QString taxpayerName;  // Txtqyname
    QString taxpayerId;    // Txtsh
    QString handler;       // TxtCompanyName
    QString totalCopies;   // Txtzzs
    QString totalAmount;   // Txtyye
    QList<QStringList> rows; // RecordColumnCount texts each, in list order
};

} // namespace quillmark
