// Real file operations with one chosen call made to fail, and a trace of every call made.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

#include "platform/services/FileOps.h"

namespace qm::test {

enum class FileOp { ReadAll, Open, Write, Sync, Close, Rename, Remove, SyncDir };

inline const char* FileOpName(FileOp op) {
    switch (op) {
        case FileOp::ReadAll:
            return "read";
        case FileOp::Open:
            return "open";
        case FileOp::Write:
            return "write";
        case FileOp::Sync:
            return "fsync";
        case FileOp::Close:
            return "close";
        case FileOp::Rename:
            return "rename";
        case FileOp::Remove:
            return "remove";
        case FileOp::SyncDir:
            return "folder fsync";
    }
    return "?";
}

// How the chosen call fails.
enum class Fault {
    Error,       // returns the errno value, does nothing
    ShortWrite,  // a write puts down half of what it was given, then the next write fails
    ZeroWrite    // a write reports no bytes written and no error
};

class FaultyFileOps final : public FileOps {
  public:
    // Fails the call with this index in the trace (0-based); -1 for none.
    void FailAt(int index, int error = EIO, Fault fault = Fault::Error) {
        failAt_ = index;
        error_ = error;
        fault_ = fault;
    }
    void Reset() {
        failAt_ = -1;
        trace_.clear();
        pendingNoSpace_ = false;
    }
    const std::vector<FileOp>& Trace() const { return trace_; }

    int ReadAll(const std::string& path, std::string* out) override {
        if (int e = Step(FileOp::ReadAll)) {
            return e;
        }
        return real_.ReadAll(path, out);
    }
    int OpenForWrite(const std::string& path, int* fd) override {
        if (int e = Step(FileOp::Open)) {
            *fd = -1;
            return e;
        }
        return real_.OpenForWrite(path, fd);
    }
    int Write(int fd, const char* data, std::size_t size, std::size_t* written) override {
        bool chosen = static_cast<int>(trace_.size()) == failAt_;
        *written = 0;
        if (pendingNoSpace_) {
            trace_.push_back(FileOp::Write);
            pendingNoSpace_ = false;
            return ENOSPC;
        }
        if (chosen && fault_ == Fault::ShortWrite) {
            trace_.push_back(FileOp::Write);
            pendingNoSpace_ = true;
            return real_.Write(fd, data, size / 2, written);
        }
        if (chosen && fault_ == Fault::ZeroWrite) {
            trace_.push_back(FileOp::Write);
            return 0;
        }
        if (int e = Step(FileOp::Write)) {
            return e;
        }
        return real_.Write(fd, data, size, written);
    }
    int Sync(int fd) override {
        if (int e = Step(FileOp::Sync)) {
            return e;
        }
        return real_.Sync(fd);
    }
    int Close(int fd) override {
        if (int e = Step(FileOp::Close)) {
            real_.Close(fd);  // the handle is gone even when close reports an error
            return e;
        }
        return real_.Close(fd);
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (int e = Step(FileOp::Rename)) {
            return e;
        }
        return real_.Rename(from, to);
    }
    int Remove(const std::string& path) override {
        if (int e = Step(FileOp::Remove)) {
            return e;
        }
        return real_.Remove(path);
    }
    int SyncDir(const std::string& dir) override {
        if (int e = Step(FileOp::SyncDir)) {
            return e;
        }
        return real_.SyncDir(dir);
    }
    bool Exists(const std::string& path) override { return real_.Exists(path); }

  private:
    int Step(FileOp op) {
        bool chosen = static_cast<int>(trace_.size()) == failAt_;
        trace_.push_back(op);
        return chosen ? error_ : 0;
    }

    PosixFileOps real_;
    std::vector<FileOp> trace_;
    int failAt_ = -1;
    int error_ = EIO;
    Fault fault_ = Fault::Error;
    bool pendingNoSpace_ = false;
};

}  // namespace qm::test
