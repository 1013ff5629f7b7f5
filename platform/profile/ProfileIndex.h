#pragma once
// A read-only view of a profile file keyed by section and key name, built in one pass over its
// lines, for a reader that looks up many keys: a lookup costs no scan of the file. It answers as
// ProfileFile::value does: names match without regard to case and around blanks, the first section
// of a name and the first key of a name in it win, and keys before the first section are not found.
#include "platform/profile/ProfileFile.h"

#include <QHash>

namespace profile {

class ProfileIndex
{
public:
    explicit ProfileIndex(const ProfileFile& file);

    // The trimmed value of key in section, or nothing when the section or key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // The number of distinct section names, as ProfileFile::sections().size().
    qsizetype sectionCount() const { return m_sections.size(); }

private:
    QHash<QString, QHash<QString, QString>> m_sections; // folded section name -> folded key -> value
};

} // namespace profile
