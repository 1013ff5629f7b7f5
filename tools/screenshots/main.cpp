// screenshots <docs folder> [group...]: takes the pictures of the documentation from the real
// windows with sample data, offscreen unless QT_QPA_PLATFORM says otherwise. Pictures go into
// <docs folder>/screenshots (printing-page.png into <docs folder> itself); without a group every
// group is taken, each in a process of its own. Groups: pagecraft, entry, history, sheet, admin,
// training.
//   build/test/bin/screenshots docs
//   build/test/bin/screenshots /tmp/pictures admin entry
#include "platform/files/RuntimeFolder.h"
#include "tools/screenshots/AdminShots.h"
#include "tools/screenshots/PagecraftShots.h"
#include "tools/screenshots/TrainingShots.h"
#include "tools/screenshots/VerificationShots.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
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

const std::array<Group, 6> kGroups = {{
    {"pagecraft", [](const QDir&, const QDir& shots) { return screenshots::takePagecraftShots(shots); }},
    {"entry", [](const QDir&, const QDir& shots) { return screenshots::takeEntryShot(shots); }},
    {"history", [](const QDir&, const QDir& shots) { return screenshots::takeHistoryShot(shots); }},
    {"sheet", [](const QDir&, const QDir& shots) { return screenshots::takeSheetShot(shots); }},
    {"admin", [](const QDir&, const QDir& shots) { return screenshots::takeAdminShots(shots); }},
    {"training", [](const QDir& docs, const QDir&) { return screenshots::takeTrainingShots(docs); }},
}};

// Each group runs in a fresh process of this program, so no group's fonts, locale or font caches
// reach another group's pictures.
bool takeInOwnProcess(const QDir& docs, const QString& group)
{
    QProcess self;
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QCoreApplication::applicationFilePath(), {docs.path(), group});
    return self.waitForFinished(-1) && self.exitStatus() == QProcess::NormalExit && self.exitCode() == 0;
}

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
    files::ProvideRuntimeFolder(); // the program's runtime folder, before Qt looks for one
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
    if (arguments.size() == 1) {
        for (const Group& group : kGroups) {
            if (arguments.front() == QLatin1String(group.name))
                return group.take(docs, shots) ? 0 : 1;
        }
    }
    bool ok = true;
    for (const QString& group : arguments.isEmpty() ? known : arguments)
        ok = takeInOwnProcess(docs, group) && ok;
    return ok ? 0 : 1;
}
