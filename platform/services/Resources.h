// Text resources packaged with the game, loaded by path and confined to the data root.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Game code passes paths as written in the game ("Data/CG/EASY/lst_0"); ".txt" is added here.
// A path that could leave the data root (absolute, a ".." part, a NUL or a backslash) is refused.
class TextResources {
  public:
    using FileMap = std::map<std::string, std::string, std::less<>>;

    // Files under dataRoot on disk.
    explicit TextResources(std::filesystem::path dataRoot);
    // Files held in memory, keyed by their path under the root with the suffix
    // ("Data/CG/EASY/lst_0.txt"); for tests.
    static TextResources FromMap(FileMap files);

    virtual ~TextResources() = default;
    TextResources(const TextResources&) = default;
    TextResources& operator=(const TextResources&) = default;

    // The whole text, or nullopt with one log line when refused or missing (none while the
    // file is Arriving).
    virtual std::optional<std::string> Load(std::string_view path) const;
    // True while the file is not here but on its way (a pack still downloading in the browser);
    // asking may start its download. Files on disk or in memory are never on their way.
    virtual bool Arriving(std::string_view /*path*/) const { return false; }

    const std::filesystem::path& DataRoot() const { return root_; }

  private:
    TextResources() = default;

    std::filesystem::path root_;
    std::optional<FileMap> files_;
};

// The largest level text the loader reads.
inline constexpr std::size_t kMaxResourceBytes = 1 << 20;

// A regular file's whole text, read without blocking on special files. Nullopt when the file
// cannot be opened (refused left empty), or, with *refused saying which rule, when it is not a
// regular file, is larger than maxBytes or cannot be read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string* refused = nullptr);

// Why a resource path is refused, or nullopt when it stays inside the data root.
std::optional<std::string_view> RefuseResourcePath(std::string_view path);
// The path relative to the data root with "." and empty parts dropped ("./a//b" is "a/b"), or
// nullopt when it names no file. Call RefuseResourcePath first.
std::optional<std::string> NormaliseResourcePath(std::string_view path);

}  // namespace qm
