#include "platform/profile/ProfileIndex.h"

#include <QList>

namespace profile {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The name as a lookup key: spaces and tabs around it dropped and every code point case-folded, so
// two names are the same key exactly when the profile functions take them for the same name.
QString foldedName(QStringView name)
{
    while (!name.isEmpty() && isBlank(name.front()))
        name = name.sliced(1);
    while (!name.isEmpty() && isBlank(name.back()))
        name.chop(1);
    QString folded;
    folded.reserve(name.size());
    for (const uint c : name.toUcs4())
        folded += QChar::fromUcs4(QChar::toCaseFolded(char32_t(c)));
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

std::optional<QString> ProfileIndex::value(QStringView section, QStringView key) const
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
