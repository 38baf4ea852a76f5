// Loading text resources from the data root, or from memory in tests.
#include "platform/services/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace qm {

// Turns a path written by the game into a file's text while keeping it under the data root. Read
// refuses bad paths, normalises the rest, adds the suffix and asks Find, which looks in the
// in-memory map when there is one and otherwise on disk through ReadRegularFile. Find hands a
// refusal back as text, and Read logs it. The refusal check has to come before normalising,
// because NormaliseResourcePath lets ".." parts through.
std::optional<std::string_view> RefuseResourcePath(std::string_view path) {
    if (path.empty()) {
        return "empty path";
    }
    if (path.front() == '/') {
        return "absolute path";
    }
    if (path.find('\0') != std::string_view::npos) {
        return "NUL in path";
    }
    if (path.find('\\') != std::string_view::npos) {
        return "backslash in path";
    }
    std::size_t start = 0;
    // With <= the loop also sees the empty part after a final slash. Whole parts are compared, so
    // "a..b" passes and "a/.." does not.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(start, end - start) == "..") {
            return "'..' in path";
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> NormaliseResourcePath(std::string_view path) {
    std::string relative;
    std::size_t start = 0;
    while (start <= path.size()) {
        // Without another slash find returns npos, the largest value, and min turns it into the
        // path's end.
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            relative += relative.empty() ? "" : "/";
            relative += part;
        }
        start = end + 1;
    }
    if (relative.empty()) {
        return std::nullopt;
    }
    return relative;
}

TextResources::TextResources(std::filesystem::path dataRoot) : root_(std::move(dataRoot)) {}

TextResources TextResources::FromMap(FileMap files) {
    TextResources r;
    // Once files_ is set, even to an empty map, Find never goes to the disk.
    r.files_ = std::move(files);
    return r;
}

std::optional<std::string> TextResources::Read(std::string_view path,
                                               std::string_view suffix) const {
    // Quoted through a copy without NULs so the log line stays one readable line.
    auto shown = [&] {
        std::string s;
        for (char c : path) {
            s += (c == '\0') ? std::string("\\0") : std::string(1, c);
        }
        return s;
    };
    if (auto why = RefuseResourcePath(path)) {
        Log::Warning("Resource refused (" + std::string(*why) + "): \"" + shown() + "\"");
        return std::nullopt;
    }
    auto normalised = NormaliseResourcePath(path);
    if (!normalised) {
        Log::Warning("Resource refused (no file named): \"" + shown() + "\"");
        return std::nullopt;
    }
    // The suffix goes on after normalising, so "a/" becomes "a.txt" and not "a/.txt".
    std::string relative = *normalised + std::string(suffix);
    std::string refused;
    if (auto text = Find(relative, &refused)) {
        return text;
    }
    // An empty refused means that Find had no rule to name; only then is it worth asking whether
    // the file may still come.
    if (!refused.empty()) {
        Log::Warning("Resource refused (" + refused + "): " + relative);
        return std::nullopt;
    }
    if (OnItsWay(relative)) {
        return std::nullopt;  // not missing yet: no line
    }
    Log::Info("Resource not found: " + relative);
    return std::nullopt;
}

// Makes the same path checks as Read but without log lines, because OnItsWay takes a normalised
// name with its suffix.
bool TextResources::Arriving(std::string_view path) const {
    if (RefuseResourcePath(path)) {
        return false;
    }
    auto normalised = NormaliseResourcePath(path);
    return normalised && OnItsWay(*normalised + ".txt");
}

std::optional<std::string> TextResources::Find(const std::string& relative,
                                               std::string* refused) const {
    if (files_) {
        auto it = files_->find(relative);
        if (it != files_->end()) {
            return it->second;
        }
        return std::nullopt;
    }
    // Level texts are small; the settings file may be larger.
    const bool level = relative.ends_with(".txt");
    // A name ending in .txt may have 1 << 20 = 1048576 bytes, other names four times that. Texts
    // from the map have no such limit.
    return ReadRegularFile(root_ / relative, level ? kMaxResourceBytes : kMaxSettingsBytes,
                           refused);
}

std::optional<std::string> ReadSettings(const TextResources* resources) {
    std::optional<std::string> text;
    if (resources) {
        text = resources->LoadFile(kSettingsFile);
    }
    if (!text) {
        Log::Info("Settings: no " + std::string(kSettingsFile) +
                  " among the packaged files, using the built-in values");
    }
    return text;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string* refused) {
    // Non-blocking, so that opening a FIFO cannot hang the game; the checks are made on what
    // was opened, not on the name, so a link swapped in between cannot slip past them.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;  // missing or unreadable: the caller says so
    }
    // Closes the descriptor on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // A read-only open also succeeds on a directory, and on a FIFO without a writer because of
    // O_NONBLOCK, so this is where they are turned away.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (refused) {
            *refused = "not a regular file";
        }
        return std::nullopt;
    }
    // Turns a large file away before a byte of it is read.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        if (refused) {
            *refused = "larger than " + std::to_string(maxBytes) + " bytes";
        }
        return std::nullopt;
    }
    std::string text;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal arrived before any data did, so nothing is lost by reading again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            if (refused) {
                *refused = std::string("read failed: ") + std::strerror(errno);
            }
            return std::nullopt;
        }
        // End of file is the one successful way out; an empty file gives an empty string, not
        // nullopt.
        if (n == 0) {
            return text;
        }
        text.append(buf, static_cast<std::size_t>(n));
        // Tested after each chunk, so text can pass the limit by at most one buffer, 16384 bytes.
        if (text.size() > maxBytes) {  // it grew while being read
            if (refused) {
                *refused = "larger than " + std::to_string(maxBytes) + " bytes";
            }
            return std::nullopt;
        }
    }
}

}  // namespace qm
