// A process holding a descriptor on a FUSE mount of its own, the way a program holds a file on a
// network or FUSE mount that has stalled. A stalled mount never answers a request, so whoever sends
// one hangs; this one answers each with an I/O error and reports it, so a test can tell whether
// anything reached into the mount and still ends either way:
//   stalled_mount <empty folder>
//       mounts on the folder in a mount namespace of its own (the mount goes with the process),
//       prints "holding" once it holds a descriptor (O_PATH) on the mount's root, then prints
//       "request <opcode> from <thread ID>" for each request the mount gets (any process on the
//       machine may send one), until standard input ends. Prints
//       "unavailable: <reason>" and exits 2 when it cannot mount (no /dev/fuse, no right to mount).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

int unavailable(const char* what)
{
    std::printf("unavailable: %s: %s\n", what, std::strerror(errno));
    return 2;
}

// Answers the mount's first request, FUSE_INIT, with the protocol version it offers.
bool answerInit(int device)
{
    std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 65536);
    if (::read(device, buffer.data(), buffer.size()) < ssize_t(sizeof(fuse_in_header) + sizeof(fuse_init_in)))
        return false;
    fuse_in_header request{};
    fuse_init_in offered{};
    std::memcpy(&request, buffer.data(), sizeof request);
    std::memcpy(&offered, buffer.data() + sizeof request, sizeof offered);
    struct
    {
        fuse_out_header header;
        fuse_init_out init;
    } reply{};
    reply.header.len = sizeof reply;
    reply.header.unique = request.unique;
    reply.init.major = FUSE_KERNEL_VERSION;
    reply.init.minor = offered.minor < FUSE_KERNEL_MINOR_VERSION ? offered.minor : FUSE_KERNEL_MINOR_VERSION;
    reply.init.max_readahead = offered.max_readahead;
    reply.init.max_write = 4096;
    return request.opcode == FUSE_INIT && ::write(device, &reply, sizeof reply) == ssize_t(sizeof reply);
}

// Reports and fails each request until standard input ends.
void serve(int device)
{
    std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 65536);
    pollfd watched[2] = {{device, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0)
            continue;
        if (watched[1].revents != 0) {
            char ignored = 0;
            if (::read(STDIN_FILENO, &ignored, 1) <= 0)
                return;
        }
        if ((watched[0].revents & POLLIN) == 0)
            continue;
        if (::read(device, buffer.data(), buffer.size()) < ssize_t(sizeof(fuse_in_header)))
            return;
        fuse_in_header request{};
        std::memcpy(&request, buffer.data(), sizeof request);
        std::printf("request %u from %u\n", request.opcode, request.pid);
        std::fflush(stdout);
        if (request.opcode == FUSE_FORGET || request.opcode == FUSE_BATCH_FORGET)
            continue; // no answer is expected
        const fuse_out_header failed{sizeof(fuse_out_header), -EIO, request.unique};
        if (::write(device, &failed, sizeof failed) < 0)
            return;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: stalled_mount <empty folder>\n", stderr);
        return 1;
    }
    if (::unshare(CLONE_NEWNS) != 0)
        return unavailable("unshare");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return unavailable("mount --make-rprivate /");
    const int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0)
        return unavailable("/dev/fuse");
    const std::string options = "fd=" + std::to_string(device) + ",rootmode=40000,user_id=" + std::to_string(::getuid())
                                + ",group_id=" + std::to_string(::getgid());
    if (::mount("stalled", argv[1], "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return unavailable("mount");
    if (!answerInit(device)) {
        std::printf("the mount's first request is no FUSE_INIT\n");
        return 1;
    }
    // O_PATH sends the mount no request: the mount's root needs no lookup and is not opened.
    if (::open(argv[1], O_PATH | O_CLOEXEC) < 0) {
        std::printf("cannot hold the mount's root: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    serve(device);
    return 0;
}
