// Pack bundles held in memory; a folder that has not arrived yet is asked for and awaited.
#include "platform/web/WebResources.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace qm {

namespace {

// The result keeps its closing slash, so "Data/CG/EASY/1.txt" gives "Data/CG/EASY/"; a path with
// no slash gives "", the key of the root folder.
std::string FolderOf(const std::string& relative) {
    std::size_t slash = relative.rfind('/');
    return relative.substr(0, slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

WebResources::WebResources(RequestFn request, WaitFn waiting)
    : TextResources(std::filesystem::path()),
      request_(std::move(request)),
      waiting_(std::move(waiting)) {}

bool WebResources::AddBundle(std::string_view text) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Warning("Pack bundle is not a JSON object; its levels are missing");
        return false;
    }
    for (auto& [path, value] : json.items()) {
        if (!value.is_string() || RefuseResourcePath(path)) {
            continue;
        }
        // Assigned rather than emplaced, so it replaces Asked and Failed alike.
        folders_[FolderOf(path)] = Folder::Arrived;
        files_[path] = value.get<std::string>();
    }
    return true;
}

void WebResources::BundleFailed(std::string_view folder) {
    auto it = folders_.find(folder);
    // A folder nobody asked for is recorded too, so a later OnItsWay finds an entry and sends no
    // request. An Arrived folder is left as it is.
    if (it == folders_.end()) {
        folders_.emplace(std::string(folder), Folder::Failed);
    } else if (it->second == Folder::Asked) {
        it->second = Folder::Failed;  // not asked again; a later bundle may still bring it
    }
}

void WebResources::AddRootBundle(const std::optional<std::string>& json) {
    if (json) {
        AddBundle(*json);
    }
    // Runs after a good bundle as well: its root files have already set "" to Arrived, which this
    // call leaves alone. Without them "" becomes Failed.
    BundleFailed("");
}

std::optional<std::string> WebResources::Find(const std::string& relative,
                                              std::string* /*refused*/) const {
    if (auto it = files_.find(relative); it != files_.end()) {
        return it->second;
    }
    return std::nullopt;
}

bool WebResources::OnItsWay(const std::string& relative) const {
    if (files_.count(relative)) {
        return false;
    }
    const std::string folder = FolderOf(relative);
    auto it = folders_.find(folder);
    if (it != folders_.end()) {
        // Only repeat asks reach the waiting callback; the first ask goes through request_ below.
        if (it->second == Folder::Asked && waiting_) {
            waiting_(folder);
        }
        return it->second == Folder::Asked;
    }
    if (!request_) {
        return false;
    }
    // Recorded before the request goes out, so the next ask for this folder finds Asked instead of
    // requesting it twice.
    folders_.emplace(folder, Folder::Asked);
    Log::Info("Waiting for the pack " + folder + " to arrive");
    request_(folder);
    return true;
}

}  // namespace qm
