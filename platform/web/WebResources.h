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
// text, one per folder ("Data/CG/EASY/" -> data/Data/CG/EASY/bundle.json; the files at the root,
// settings.json, in data/bundle.json, which the page brings before the game starts). The page
// fetches the pack bundles in the background while the first screen shows. A file asked for
// before its bundle has arrived is on its way: asking for it asks the page for its folder
// (request, which answers later with AddBundle or BundleFailed, never within the call), and it
// reads as Arriving until then.
class WebResources final : public TextResources {
  public:
    // Asks the page to fetch the bundle of a folder ("Data/CG/EASY/").
    using RequestFn = std::function<void(const std::string& folder)>;

    // Told each time a file of a folder still on its way is asked for again (a board waiting).
    using WaitFn = std::function<void(const std::string& folder)>;

    explicit WebResources(RequestFn request = {}, WaitFn waiting = {});

    // Adds every file of a bundle; false (with one warning) when the text is not a bundle.
    bool AddBundle(std::string_view json);
    // The page could not fetch the folder's bundle: its files are missing from now on.
    void BundleFailed(std::string_view folder);
    // The root bundle the page fetched before start-up, or none: the files at the data root are
    // here before the game boots, and any not among them is missing rather than on its way.
    void AddRootBundle(const std::optional<std::string>& json);
    bool HasFolder(std::string_view folder) const {
        auto it = folders_.find(folder);
        return it != folders_.end() && it->second == Folder::Arrived;
    }
    std::size_t FileCount() const { return files_.size(); }

  protected:
    std::optional<std::string> Find(const std::string& relative,
                                    std::string* refused) const override;
    bool OnItsWay(const std::string& relative) const override;

  private:
    enum class Folder { Asked, Arrived, Failed };

    RequestFn request_;
    WaitFn waiting_;
    FileMap files_;
    // Asking is a side effect of reading, hence mutable.
    mutable std::map<std::string, Folder, std::less<>> folders_;
};

}  // namespace qm
