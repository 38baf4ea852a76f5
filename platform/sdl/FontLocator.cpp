// Font lookup: fontconfig's best match, accepted only when it is a real file.
#include "platform/sdl/FontLocator.h"

#include <filesystem>
#include <memory>

#include <fontconfig/fontconfig.h>

namespace qm::sdl {

namespace {
// Turns a family name into a font path by loading a fontconfig configuration for the call,
// matching a pattern against it and copying out the path found; a failed step gives an empty
// string.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
}  // namespace

std::string FindFontFile(const std::string& family) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        return {};
    }
    std::string out;
    PatternPtr pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>((family + ":style=Book").c_str())));
    if (pattern) {
        // FcFontMatch needs both substitutions done first, or the match can come out wrong.
        FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        PatternPtr match(FcFontMatch(config, pattern.get(), &result));
        FcChar8* file = nullptr;
        // The string belongs to match, so it is copied before match goes.
        if (match && FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch && file) {
            std::error_code ec;
            std::string path(reinterpret_cast<const char*>(file));
            // With ec, a failed file check yields false instead of throwing past FcConfigDestroy.
            if (std::filesystem::is_regular_file(path, ec)) {
                out = path;
            }
        }
    }
    FcConfigDestroy(config);
    return out;
}

}  // namespace qm::sdl
