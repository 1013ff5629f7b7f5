// screenshots <docs folder> [group...]: takes the pictures of the documentation from the real
// windows with sample data, offscreen unless QT_QPA_PLATFORM says otherwise. Pictures go into
// <docs folder>/screenshots (printing-page.png into <docs folder> itself); without a group every
// group is taken. Groups: pagecraft, entry, history, sheet, admin, training.
//   build/test/bin/screenshots docs
//   build/test/bin/screenshots /tmp/pictures admin entry
#include "tools/screenshots/AdminShots.h"
#include "tools/screenshots/PagecraftShots.h"
#include "tools/screenshots/TrainingShots.h"
#include "tools/screenshots/VerificationShots.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <array>
#include <cstdio>
#include <functional>

namespace {

struct Group
{
    const char* name;
    std::function<bool(const QDir& docs, const QDir& shots)> take;
};

// In this order: the groups that change the program's fonts come after those that keep its own.
const std::array<Group, 6> kGroups = {{
    {"pagecraft", [](const QDir&, const QDir& shots) { return screenshots::takePagecraftShots(shots); }},
    {"entry", [](const QDir&, const QDir& shots) { return screenshots::takeEntryShot(shots); }},
    {"history", [](const QDir&, const QDir& shots) { return screenshots::takeHistoryShot(shots); }},
    {"sheet", [](const QDir&, const QDir& shots) { return screenshots::takeSheetShot(shots); }},
    {"admin", [](const QDir&, const QDir& shots) { return screenshots::takeAdminShots(shots); }},
    {"training", [](const QDir& docs, const QDir&) { return screenshots::takeTrainingShots(docs); }},
}};

int usage()
{
    std::fprintf(stderr, "usage: screenshots <docs folder> [group...]\ngroups:");
    for (const Group& group : kGroups)
        std::fprintf(stderr, " %s", group.name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QDir docs(arguments.takeFirst());
    QStringList known;
    for (const Group& group : kGroups)
        known << QLatin1String(group.name);
    for (const QString& name : arguments) {
        if (!known.contains(name))
            return usage();
    }
    if (!docs.mkpath(QStringLiteral("screenshots"))) {
        std::fprintf(stderr, "cannot make %s/screenshots\n", qPrintable(docs.path()));
        return 1;
    }
    const QDir shots(docs.filePath(QStringLiteral("screenshots")));
    bool ok = true;
    for (const Group& group : kGroups) {
        if (arguments.isEmpty() || arguments.contains(QLatin1String(group.name)))
            ok = group.take(docs, shots) && ok;
    }
    return ok ? 0 : 1;
}
