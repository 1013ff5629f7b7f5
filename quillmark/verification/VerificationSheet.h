#pragma once
// 打印 after its window's checks: the sheet "发票验旧表" built on a sheet from a snapshot of the
// record list and the window's fields, then printed (the operator picks a printer or a PDF file).
#include "quillmark/verification/VerificationSnapshot.h"

#include <QDate>
#include <functional>

class QWidget;
namespace sheet {
class Sheet;
}

namespace quillmark {

// Builds the sheet from empty: 12 columns, n + 10 rows. printDay fills "填表日期：". beforeRow runs
// before each record row. Throws sheet::Error (a "本数" text that is no number: number 13).
void buildVerificationSheet(sheet::Sheet& target, const VerificationSnapshot& snapshot, const QDate& printDay,
                            const std::function<void()>& beforeRow = {});

// Builds and prints; a failure shows "错误代码：" number CR LF "错误注释：" description ("提示").
// True when the sheet was printed; false when it failed or the operator cancelled.
bool printVerificationSheet(QWidget* parent, sheet::Sheet& target, const VerificationSnapshot& snapshot,
                            const QDate& printDay, const std::function<void()>& beforeRow = {});

} // namespace quillmark
