// The look for other processes that have the database open, while another process holds 19,900
// descriptors of another file in the database's folder: the look against the per-descriptor stat
// scan it replaced (a stat of each /proc/<pid>/fd/<fd>, which follows every descriptor into its file
// system). Both walk every process on the machine, as a restore does twice.
#include "platform/database/FileHolders.h"
#include "platform/files/FileNames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kHeldDescriptors = 19900;

[[noreturn]] void fail(const char* what)
{
    std::cerr << what << "\n";
    std::exit(1);
}

// A folder with the database and another file, and a child process that holds kHeldDescriptors
// descriptors of the other file until this program ends.
class Scene
{
public:
    Scene()
    {
        m_database = m_folder.filePath(QStringLiteral("Invoice.mdb"));
        const QByteArray other = QFile::encodeName(m_folder.filePath(QStringLiteral("other")));
        for (const QByteArray& path : {QFile::encodeName(m_database), other}) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                fail("cannot make the files");
            ::close(fd);
        }
        int ready[2];
        if (::pipe(ready) != 0)
            fail("cannot make a pipe");
        m_holder = ::fork();
        if (m_holder < 0)
            fail("cannot start the holder");
        if (m_holder == 0)
            hold(other, ready[1]);
        ::close(ready[1]);
        char said = 0;
        if (::read(ready[0], &said, 1) != 1 || said != 'y')
            fail("the holder could not open its descriptors (RLIMIT_NOFILE?)");
        ::close(ready[0]);
    }
    ~Scene()
    {
        ::kill(m_holder, SIGKILL);
        ::waitpid(m_holder, nullptr, 0);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const QString& database() const { return m_database; }

private:
    [[noreturn]] static void hold(const QByteArray& path, int ready)
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // goes with this program however it ends
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max = std::max<rlim_t>(limit.rlim_max, kHeldDescriptors + 100);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        bool opened = true;
        for (int i = 0; i < kHeldDescriptors && opened; ++i)
            opened = ::open(path.constData(), O_RDONLY) >= 0;
        const char said = opened ? 'y' : 'n';
        (void)::write(ready, &said, 1);
        for (;;)
            ::pause();
    }

    QTemporaryDir m_folder;
    QString m_database;
    pid_t m_holder = 0;
};

Scene& scene()
{
    static Scene made;
    return made;
}

// The scan the look replaced, as it was: each descriptor of every other process stat'ed through
// its link.
qint64 statScan(const QString& path)
{
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return 0;
    const pid_t self = ::getpid();
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& process : processes) {
        bool isNumber = false;
        const pid_t pid = pid_t(process.toInt(&isNumber));
        if (!isNumber || pid == self)
            continue;
        const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString& fd : QDir(fdFolder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat opened {};
            if (::stat(QFile::encodeName(fdFolder + u'/' + fd).constData(), &opened) == 0
                && opened.st_dev == target.st_dev && opened.st_ino == target.st_ino)
                return pid;
        }
    }
    return 0;
}

// The same scan without Qt's listing and strings: the system calls alone.
qint64 rawStatScan(const QString& path)
{
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return 0;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    for (const QByteArray& pid : files::entryNames("/proc")) {
        bool isNumber = false;
        pid.toLongLong(&isNumber);
        if (!isNumber || pid == self)
            continue;
        const QByteArray folder = "/proc/" + pid + "/fd/";
        for (const QByteArray& fd : files::entryNames(folder)) {
            struct stat opened {};
            if (::stat((folder + fd).constData(), &opened) == 0 && opened.st_dev == target.st_dev
                && opened.st_ino == target.st_ino)
                return pid.toLongLong();
        }
    }
    return 0;
}

void BM_StatEachDescriptor(benchmark::State& state)
{
    const QString& database = scene().database();
    for (auto _ : state)
        benchmark::DoNotOptimize(statScan(database));
}
BENCHMARK(BM_StatEachDescriptor)->Unit(benchmark::kMillisecond);

void BM_StatEachDescriptorRaw(benchmark::State& state)
{
    const QString& database = scene().database();
    for (auto _ : state)
        benchmark::DoNotOptimize(rawStatScan(database));
}
BENCHMARK(BM_StatEachDescriptorRaw)->Unit(benchmark::kMillisecond);

void BM_LookForOtherProcesses(benchmark::State& state)
{
    const QString& database = scene().database();
    for (auto _ : state) {
        const QList<database::FileHolder> holders = database::otherProcessesWithFileOpen(database);
        if (!holders.isEmpty())
            state.SkipWithError("a holder of the database was seen");
        benchmark::DoNotOptimize(holders);
    }
}
BENCHMARK(BM_LookForOtherProcesses)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    scene(); // the holder is forked before the benchmark library starts anything
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
