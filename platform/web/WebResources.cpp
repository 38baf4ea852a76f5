// Pack bundles held in memory, with a synchronous fetch for a folder that has not arrived yet.
#include "platform/web/WebResources.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace qm {

WebResources::WebResources(FetchFn fetchNow)
    : TextResources(std::filesystem::path()), fetchNow_(std::move(fetchNow)) {}

bool WebResources::AddBundle(std::string_view text) {
    return MergeBundle(text);
}

bool WebResources::MergeBundle(std::string_view text) const {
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
        folders_[path.substr(0, slash == std::string::npos ? 0 : slash + 1)] = true;
        files_[path] = value.get<std::string>();
    }
    return true;
}

std::optional<std::string> WebResources::Find(const std::string& relative,
                                              std::string* /*refused*/) const {
    if (auto it = files_.find(relative); it != files_.end()) {
        return it->second;
    }
    std::size_t slash = relative.rfind('/');
    std::string folder = relative.substr(0, slash == std::string::npos ? 0 : slash + 1);
    if (fetchNow_ && !folders_.count(folder)) {
        if (auto bundle = fetchNow_(folder)) {
            MergeBundle(*bundle);
            if (auto it = files_.find(relative); it != files_.end()) {
                return it->second;
            }
        } else {
            folders_[folder] = false;  // not asked again; the background fetch may still bring it
        }
    }
    return std::nullopt;
}

}  // namespace qm
