// Text resources in the browser: the packs arrive as one bundle per folder, fetched beside the
// page.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/Resources.h"

namespace qm {

// A bundle is a JSON object from the file's path under the data root (with its ".txt") to its
// text, one per folder ("Data/CG/EASY/" -> data/Data/CG/EASY/bundle.json). The page fetches the
// bundles in the background while the first screen shows. A file asked for before its bundle has
// arrived is on its way: asking for it asks the page for its folder (request, which answers later
// with AddBundle or BundleFailed, never within the call), and it reads as Arriving until then.
class WebResources final : public TextResources {
  public:
    // Asks the page to fetch the bundle of a folder ("Data/CG/EASY/").
    using RequestFn = std::function<void(const std::string& folder)>;

    explicit WebResources(RequestFn request = {});

    // Adds every file of a bundle; false (with one warning) when the text is not a bundle.
    bool AddBundle(std::string_view json);
    // The page could not fetch the folder's bundle: its files are missing from now on.
    void BundleFailed(std::string_view folder);
    bool HasFolder(std::string_view folder) const {
        auto it = folders_.find(folder);
        return it != folders_.end() && it->second == Folder::Arrived;
    }
    std::size_t FileCount() const { return files_.size(); }

    std::optional<std::string> Load(std::string_view path) const override;
    bool Arriving(std::string_view path) const override;

    // The path under the data root with ".txt", "." and empty parts dropped; none when refused.
    static std::optional<std::string> Normalise(std::string_view path);

  private:
    enum class Folder { Asked, Arrived, Failed };
    // The folder of a file that is not here, asked for when it has not been; none when the
    // path is refused or the file is here.
    std::optional<std::string> MissingFolder(std::string_view path) const;
    // Asks for the folder unless it has been asked for; whether it is still on its way.
    bool AskFor(const std::string& folder) const;

    RequestFn request_;
    FileMap files_;
    // Asking is a side effect of reading, hence mutable.
    mutable std::map<std::string, Folder, std::less<>> folders_;
};

}  // namespace qm
