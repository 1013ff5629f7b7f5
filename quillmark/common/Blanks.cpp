/*
 * Trims only the space character from both ends by moving two indices inward; a text is blank when
 * nothing remains.
 */
#include "quillmark/common/Blanks.h"

namespace quillmark {

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    // Stops at begin, so all-space text yields "".
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin).toString();
}

bool isBlank(QStringView text) { return trimBlanks(text).isEmpty(); }

} // namespace quillmark
