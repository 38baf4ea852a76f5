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
// settings.json, in data/bundle.json). The page fetches the
// bundles in the background while the first screen shows; a file asked for before its bundle has
// arrived is fetched at once through fetchNow (a synchronous request), so the board never waits a
// frame for its level.
class WebResources final : public TextResources {
  public:
    // Returns the bundle text of a folder ("Data/CG/EASY/"), or none.
    using FetchFn = std::function<std::optional<std::string>(const std::string& folder)>;

    explicit WebResources(FetchFn fetchNow = {});

    // Adds every file of a bundle; false (with one warning) when the text is not a bundle.
    bool AddBundle(std::string_view json);
    bool HasFolder(std::string_view folder) const {
        auto it = folders_.find(folder);
        return it != folders_.end() && it->second;
    }
    std::size_t FileCount() const { return files_.size(); }

  protected:
    std::optional<std::string> Find(const std::string& relative,
                                    std::string* refused) const override;

  private:
    // The files are a cache that a Load may fill, hence const.
    bool MergeBundle(std::string_view json) const;

    FetchFn fetchNow_;
    mutable FileMap files_;
    mutable std::map<std::string, bool, std::less<>> folders_;
};

}  // namespace qm
