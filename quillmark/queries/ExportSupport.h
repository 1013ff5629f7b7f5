#pragma once
// What the exporting windows share: the folder picker, the pace of their long loops, the checks on
// names and target files, and the failure they report.
#include <QElapsedTimer>
#include <QString>

class QWidget;

namespace quillmark {

// Asks for a folder under the given title. ExportDir becomes the chosen folder with "/" in place
// of any "\", or "" when the user cancelled.
void BrowseExportDir(QWidget* parent, const QString& title);

// ExportDir with one trailing "/".
QString exportFolder();

// Lets the window repaint about every 30 ms during a long loop, without taking input.
class LoopPacer
{
public:
    LoopPacer();
    // Whether the window is due to repaint.
    bool due() const;
    void yieldNow();
    void maybeYield();

private:
    QElapsedTimer m_sinceYield;
};

// Enter on a focused button of the window presses it. The windows' buttons are not auto-default,
// so that Enter in a field moves the focus on instead of pressing a default button.
void enterPressesButtons(QWidget* window);

// True when text may stand in a file name as a part of it: no path separator, no "..", no
// control character, no leading ":".
bool isPlainNamePart(const QString& text);

// True when a file exists at path that must not be replaced: a folder, or a file marked read-only.
bool refusesReplacing(const QString& path);

// A failed step of an export: the failing layer's number (errno, SQLite code) and its text.
struct ExportFailure
{
    int code = 0;
    QString description;
};

} // namespace quillmark
