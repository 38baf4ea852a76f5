// The few file operations the preferences store needs, behind an interface so tests can fail each.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace qm {

// Every call returns 0 on success or an errno value; nothing throws.
class FileOps {
  public:
    virtual ~FileOps() = default;

    // The whole file into *out. ENOENT when it does not exist.
    virtual int ReadAll(const std::string& path, std::string* out) = 0;
    // Creates or truncates path for writing; the handle goes to *fd.
    virtual int OpenForWrite(const std::string& path, int* fd) = 0;
    // Writes up to size bytes; *written may be short of size without an error.
    virtual int Write(int fd, const char* data, std::size_t size, std::size_t* written) = 0;
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    // Atomically replaces to with from.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Remove(const std::string& path) = 0;
    // Makes the folder's entries (renames, new files) durable.
    virtual int SyncDir(const std::string& dir) = 0;
    virtual bool Exists(const std::string& path) = 0;
};

// The real POSIX file system (also what the web build's virtual file system offers).
class PosixFileOps final : public FileOps {
  public:
    int ReadAll(const std::string& path, std::string* out) override;
    int OpenForWrite(const std::string& path, int* fd) override;
    int Write(int fd, const char* data, std::size_t size, std::size_t* written) override;
    int Sync(int fd) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
    int SyncDir(const std::string& dir) override;
    bool Exists(const std::string& path) override;

    // One shared instance; it has no state.
    static PosixFileOps& Instance();
};

// "No space left on device" style text for an errno value.
std::string ErrorText(int error);

}  // namespace qm
