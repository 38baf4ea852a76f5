// Loading text resources from the data root, or from memory in tests.
#include "platform/services/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace qm {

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
    std::string relative = *normalised + std::string(suffix);
    if (auto text = Find(relative)) {
        return text;
    }
    Log::Info("Resource not found: " + relative);
    return std::nullopt;
}

std::optional<std::string> TextResources::Find(const std::string& relative) const {
    if (files_) {
        auto it = files_->find(relative);
        if (it != files_->end()) {
            return it->second;
        }
        return std::nullopt;
    }
    std::ifstream in(root_ / relative, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        if (!in.bad()) {
            return std::move(text).str();
        }
    }
    return std::nullopt;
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

}  // namespace qm
