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
// Other packaged files are asked for by their whole name (LoadFile). A path that could leave the
// data root (absolute, a ".." part, a NUL or a backslash) is refused.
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
    std::optional<std::string> Load(std::string_view path) const { return Read(path, ".txt"); }
    // A packaged file by its own name ("settings.json"), under the same rules.
    std::optional<std::string> LoadFile(std::string_view name) const { return Read(name, {}); }
    // True while a level file (as Load names it) is not here but on its way (a pack still
    // downloading in the browser); asking may start its download. Files on disk or in memory
    // are never on their way.
    bool Arriving(std::string_view path) const;

    const std::filesystem::path& DataRoot() const { return root_; }

  protected:
    // The text of a file by its normalised name under the root ("Data/CG/EASY/lst_0.txt"), or
    // nullopt; *refused says which rule kept a file that exists from being read (not a regular
    // file, too large). No log line: the caller writes it.
    virtual std::optional<std::string> Find(const std::string& relative,
                                            std::string* refused) const;
    // True while the file (by its normalised name) is not here but may still come; may ask for
    // it. Read then writes no line.
    virtual bool OnItsWay(const std::string& /*relative*/) const { return false; }

  private:
    TextResources() = default;
    std::optional<std::string> Read(std::string_view path, std::string_view suffix) const;

    std::filesystem::path root_;
    std::optional<FileMap> files_;
};

// The largest level text the loader reads.
inline constexpr std::size_t kMaxResourceBytes = 1 << 20;
// The largest settings file the loader reads.
inline constexpr std::size_t kMaxSettingsBytes = 4 << 20;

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

// The packaged settings file (advert ids, the store address, the demo network's behaviour).
inline constexpr std::string_view kSettingsFile = "settings.json";
// Its text through the resource service, or nullopt with one log line saying that the built-in
// values apply (no service, or no such file).
std::optional<std::string> ReadSettings(const TextResources* resources);

}  // namespace qm
