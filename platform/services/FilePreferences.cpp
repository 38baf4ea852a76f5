// The file-backed preferences store: crash-safe saves, a backup generation, damaged files kept.
#include <cerrno>

#include "platform/Log.h"
#include "platform/services/Preferences.h"
#include "platform/services/PrefsFormat.h"

namespace qm {

namespace {

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FilePreferences::FilePreferences(std::string path, FileOps* ops)
    : path_(std::move(path)), ops_(ops ? ops : &PosixFileOps::Instance()) {
    Load();
}

std::optional<std::string> FilePreferences::KeepAside(const std::string& file) {
    for (int n = 1; n < 10000; ++n) {
        std::string aside = file + ".damaged-" + std::to_string(n);
        if (ops_->Exists(aside)) {
            continue;
        }
        if (ops_->Rename(file, aside) != 0) {
            return std::nullopt;
        }
        keptAside_.push_back(aside);
        return aside;
    }
    return std::nullopt;
}

void FilePreferences::Load() {
    // Leftover temporary files of an interrupted save are never read: they are not a save yet.
    std::string problem;
    std::string data;
    int e = ops_->ReadAll(path_, &data);
    bool mainMissing = e == ENOENT;
    if (e == 0) {
        auto decoded = DecodePrefs(data);
        if (decoded.values) {
            values_ = std::move(*decoded.values);
            mainBytes_ = std::move(data);
            source_ = PrefsSource::Main;
            return;
        }
        problem = path_ + " is damaged (" + decoded.error + ")";
    } else if (!mainMissing) {
        problem = path_ + " cannot be read (" + ErrorText(e) + ")";
    }
    if (!mainMissing) {
        auto aside = KeepAside(path_);
        problem += aside ? ", kept as " + *aside : ", and could not be moved aside";
    }

    const std::string backup = BackupPath();
    std::string backupData;
    int be = ops_->ReadAll(backup, &backupData);
    if (be == ENOENT) {
        if (mainMissing) {
            source_ = PrefsSource::None;  // a fresh installation
            return;
        }
        source_ = PrefsSource::EmptyAfterLoss;
        Log::Warning("Preferences: " + problem + "; no backup, starting empty");
        return;
    }
    std::string backupProblem;
    if (be == 0) {
        auto decoded = DecodePrefs(backupData);
        if (decoded.values) {
            values_ = std::move(*decoded.values);
            source_ = PrefsSource::Backup;
            // The main file is gone, so the next save must write it even with no new writes.
            dirty_ = true;
            Log::Warning("Preferences: " + (mainMissing ? path_ + " is missing" : problem) +
                         "; using the backup " + backup);
            return;
        }
        backupProblem = "the backup is damaged (" + decoded.error + ")";
    } else {
        backupProblem = "the backup cannot be read (" + ErrorText(be) + ")";
    }
    auto aside = KeepAside(backup);
    backupProblem += aside ? ", kept as " + *aside : ", and could not be moved aside";
    source_ = PrefsSource::EmptyAfterLoss;
    Log::Warning("Preferences: " + (mainMissing ? path_ + " is missing" : problem) + "; " +
                 backupProblem + "; starting empty");
}

bool FilePreferences::WriteDurably(const std::string& file, const std::string& bytes,
                                   std::string* error) {
    int fd = -1;
    if (int e = ops_->OpenForWrite(file, &fd); e != 0) {
        *error = "cannot open " + file + " (" + ErrorText(e) + ")";
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t n = 0;
        int e = ops_->Write(fd, bytes.data() + done, bytes.size() - done, &n);
        if (e == 0 && n == 0) {
            e = ENOSPC;  // no progress and no reason given: treat as a full disk
        }
        if (e != 0) {
            ops_->Close(fd);
            *error = "cannot write " + file + " (" + ErrorText(e) + ")";
            return false;
        }
        done += n;
    }
    // A failed fsync may have dropped the data already; it is never asked again as if it could
    // still succeed: the caller starts over with a fresh file next time.
    if (int e = ops_->Sync(fd); e != 0) {
        ops_->Close(fd);
        *error = "cannot flush " + file + " to disk (" + ErrorText(e) + ")";
        return false;
    }
    if (int e = ops_->Close(fd); e != 0) {
        *error = "cannot close " + file + " (" + ErrorText(e) + ")";
        return false;
    }
    return true;
}

void FilePreferences::RollBack(std::string* note) {
    // The new file is in place but not known to be durable: put the previous one back, whose
    // exact bytes the backup now holds.
    int e = mainBytes_ ? ops_->Rename(BackupPath(), path_) : ops_->Remove(path_);
    if (e != 0) {
        *note = "; could not restore the previous file (" + ErrorText(e) + ")";
    } else {
        *note = "; the previous file was put back";
    }
}

bool FilePreferences::Save() {
    if (!dirty_ && mainBytes_) {
        return true;  // the file already holds exactly this store
    }
    const std::string bytes = EncodePrefs(values_);
    const std::string temp = TempPath();
    const std::string backupTemp = BackupPath() + ".tmp";
    std::string error;
    auto failed = [&](std::string why) {
        ops_->Remove(temp);
        ops_->Remove(backupTemp);
        Log::Error("Preferences: save to " + path_ + " failed: " + why);
        return false;
    };

    if (!WriteDurably(temp, bytes, &error)) {
        return failed(error);
    }
    if (mainBytes_) {
        // The current good file becomes the backup generation, itself replaced atomically.
        if (!WriteDurably(backupTemp, *mainBytes_, &error)) {
            return failed(error);
        }
        if (int e = ops_->Rename(backupTemp, BackupPath()); e != 0) {
            return failed("cannot rename " + backupTemp + " (" + ErrorText(e) + ")");
        }
    }
    if (int e = ops_->Rename(temp, path_); e != 0) {
        return failed("cannot rename " + temp + " over " + path_ + " (" + ErrorText(e) + ")");
    }
    if (int e = ops_->SyncDir(FolderOf(path_)); e != 0) {
        std::string note;
        RollBack(&note);
        return failed("cannot flush the folder " + FolderOf(path_) + " (" + ErrorText(e) + ")" +
                      note);
    }
    mainBytes_ = bytes;
    dirty_ = false;
    return true;
}

}  // namespace qm
