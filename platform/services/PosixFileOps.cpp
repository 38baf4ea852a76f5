// The preferences store's file operations on the real POSIX file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/services/FileOps.h"

namespace qm {

namespace {
// Retries calls a signal interrupted; those did nothing, so repeating them is safe.
template <typename F>
auto NoEintr(F f) {
    for (;;) {
        auto r = f();
        if (r != -1 || errno != EINTR) {
            return r;
        }
    }
}
}  // namespace

std::string ErrorText(int error) {
    return std::strerror(error);
}

int PosixFileOps::ReadAll(const std::string& path, std::string* out) {
    out->clear();
    int fd = NoEintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) {
        return errno;
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = NoEintr([&] { return ::read(fd, buffer, sizeof buffer); });
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return e;
        }
        if (n == 0) {
            break;
        }
        out->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return 0;
}

int PosixFileOps::OpenForWrite(const std::string& path, int* fd) {
    *fd = NoEintr(
        [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); });
    return *fd < 0 ? errno : 0;
}

int PosixFileOps::Write(int fd, const char* data, std::size_t size, std::size_t* written) {
    *written = 0;
    ssize_t n = NoEintr([&] { return ::write(fd, data, size); });
    if (n < 0) {
        return errno;
    }
    *written = static_cast<std::size_t>(n);
    return 0;
}

int PosixFileOps::Sync(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

// close is not retried on EINTR: on Linux the handle is gone either way.
int PosixFileOps::Close(int fd) {
    return ::close(fd) == 0 ? 0 : errno;
}

int PosixFileOps::Rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileOps::Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int PosixFileOps::SyncDir(const std::string& dir) {
    int fd = NoEintr([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
        return errno;
    }
    int e = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; that is not a failed save.
    return (e == EINVAL || e == ENOTSUP) ? 0 : e;
}

bool PosixFileOps::Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

PosixFileOps& PosixFileOps::Instance() {
    static PosixFileOps ops;
    return ops;
}

}  // namespace qm
