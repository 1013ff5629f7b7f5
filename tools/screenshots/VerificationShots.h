#pragma once
// The verification windows on sample records: the entry window with a file of four records, one
// clicked (entry.png); the history window after 查询 over 25 exported records (history.png); the
// first page of the sheet "发票验旧表" of 25 records as printed (verification-sheet-page1.png).
#include <QDir>

namespace screenshots {

bool takeEntryShot(const QDir& out);
bool takeHistoryShot(const QDir& out);
// Prints the sheet into a PDF file and turns its first page into the picture with pdftoppm.
bool takeSheetShot(const QDir& out);

} // namespace screenshots
