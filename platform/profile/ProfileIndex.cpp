#include "platform/profile/ProfileIndex.h"

#include <algorithm>

namespace profile {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// True when the name is its own lookup key: plain ASCII without capitals or blanks around it, as
// nearly every name in a file written by this program is. Such a name is shared, not copied.
bool isFoldedAscii(QStringView name)
{
    if (!name.isEmpty() && (isBlank(name.front()) || isBlank(name.back())))
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() < 0x80 && !(c >= u'A' && c <= u'Z');
    });
}

QStringView trimmed(QStringView name)
{
    while (!name.isEmpty() && isBlank(name.front()))
        name = name.sliced(1);
    while (!name.isEmpty() && isBlank(name.back()))
        name.chop(1);
    return name;
}

// The name as a lookup key: spaces and tabs around it dropped and every code point case-folded, so
// two names are the same key exactly when the profile functions take them for the same name.
QString foldedName(const QString& name)
{
    if (isFoldedAscii(name))
        return name;
    const QStringView view = trimmed(name);
    QString folded;
    folded.reserve(view.size());
    for (qsizetype i = 0; i < view.size(); ++i) {
        char32_t c = view[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(view[i], view[i + 1]);
            ++i;
        }
        folded += QChar::fromUcs4(QChar::toCaseFolded(c));
    }
    return folded;
}

} // namespace

ProfileIndex::ProfileIndex(const ProfileFile& file)
{
    QHash<QString, QString>* keys = nullptr; // the keys of the current section, when it is visible
    for (const ProfileFile::Line& line : file.m_lines) {
        if (line.kind == ProfileFile::Kind::Section) {
            const QString name = foldedName(line.name);
            keys = m_sections.contains(name) ? nullptr : &m_sections[name];
        } else if (line.kind == ProfileFile::Kind::Key && keys) {
            const QString name = foldedName(line.name);
            if (!keys->contains(name))
                keys->insert(name, line.value);
        }
    }
}

std::optional<QString> ProfileIndex::value(const QString& section, const QString& key) const
{
    const auto found = m_sections.constFind(foldedName(section));
    if (found == m_sections.cend())
        return std::nullopt;
    const auto value = found->constFind(foldedName(key));
    if (value == found->cend())
        return std::nullopt;
    return *value;
}

} // namespace profile
