// Pack bundles held in memory; a folder that has not arrived yet is asked for and awaited.
#include "platform/web/WebResources.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace qm {

WebResources::WebResources(RequestFn request)
    : TextResources(std::filesystem::path()), request_(std::move(request)) {}

std::optional<std::string> WebResources::Normalise(std::string_view path) {
    if (RefuseResourcePath(path)) {
        return std::nullopt;
    }
    auto relative = NormaliseResourcePath(path);
    if (!relative) {
        return std::nullopt;
    }
    return *relative + ".txt";
}

bool WebResources::AddBundle(std::string_view text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Warning("Pack bundle is not a JSON object; its levels are missing");
        return false;
    }
    for (auto& [path, value] : json.items()) {
        if (!value.is_string() || RefuseResourcePath(path)) {
            continue;
        }
        std::size_t slash = path.rfind('/');
        folders_[path.substr(0, slash == std::string::npos ? 0 : slash + 1)] = Folder::Arrived;
        files_[path] = value.get<std::string>();
    }
    return true;
}

void WebResources::BundleFailed(std::string_view folder) {
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
        folders_.emplace(std::string(folder), Folder::Failed);
    } else if (it->second == Folder::Asked) {
        it->second = Folder::Failed;  // not asked again; a later bundle may still bring it
    }
}

std::optional<std::string> WebResources::MissingFolder(std::string_view path) const {
    auto relative = Normalise(path);
    if (!relative || files_.count(*relative)) {
        return std::nullopt;
    }
    std::size_t slash = relative->rfind('/');
    return relative->substr(0, slash == std::string::npos ? 0 : slash + 1);
}

bool WebResources::AskFor(const std::string& folder) const {
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
        if (!request_) {
            return false;
        }
        folders_.emplace(folder, Folder::Asked);
        Log::Info("Waiting for the pack " + folder + " to arrive");
        request_(folder);
        return true;
    }
    return it->second == Folder::Asked;
}

bool WebResources::Arriving(std::string_view path) const {
    auto folder = MissingFolder(path);
    return folder && AskFor(*folder);
}

std::optional<std::string> WebResources::Load(std::string_view path) const {
    auto relative = Normalise(path);
    if (!relative) {
        // The base class refuses it and writes the one log line.
        return TextResources::FromMap({}).Load(path);
    }
    if (auto it = files_.find(*relative); it != files_.end()) {
        return it->second;
    }
    if (Arriving(path)) {
        return std::nullopt;  // on its way: no line yet
    }
    Log::Info("Resource not found: " + *relative);
    return std::nullopt;
}

}  // namespace qm
