// The desktop's side of the one key table every front end's tests share: SDL key codes going
// down and typed text, as the window hands them to the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/SdlKeys.h"
#include "tests/support/KeyCases.h"

namespace qm {
namespace {

std::uint16_t SdlMods(unsigned mods) {
    unsigned m = 0;
    m |= (mods & kModShift) ? unsigned{KMOD_LSHIFT} : 0u;
    m |= (mods & kModCtrl) ? unsigned{KMOD_LCTRL} : 0u;
    m |= (mods & kModAlt) ? unsigned{KMOD_LALT} : 0u;
    m |= (mods & kModMeta) ? unsigned{KMOD_LGUI} : 0u;
    return static_cast<std::uint16_t>(m);
}

TEST(SdlKeys, KeysGoThroughTheHostsKeyTable) {
    for (const test::KeyCase& c : test::KeyCases()) {
        SCOPED_TRACE(c.what);
        std::vector<InputEvent> got;
        if (c.sdlKey) {
            const SDL_Keycode code = SDL_GetKeyFromName(c.sdlKey);
            ASSERT_NE(code, SDLK_UNKNOWN) << c.sdlKey;
            if (auto e = DesktopKeyDown(code, SdlMods(c.sdlMods))) {
                got.push_back(*e);
            }
        } else if (c.sdlText) {
            got = DesktopText(c.sdlText);
        } else {
            continue;
        }
        ASSERT_EQ(got.size(), c.expected ? 1u : 0u);
        if (c.expected) {
            EXPECT_TRUE(test::SamePress({got[0].key, got[0].ch, got[0].modifiers}, *c.expected));
        }
    }
}

TEST(SdlKeys, TextKeepsItsPrintableAsciiOnly) {
    std::vector<InputEvent> got = DesktopText("a\xc3\xa9 B");  // a, e acute, space, B
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].ch, U'a');
    EXPECT_EQ(got[1].ch, U'B');
}

}  // namespace
}  // namespace qm
