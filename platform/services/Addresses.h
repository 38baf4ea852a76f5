// Which web addresses the game may hand to a browser or store opener.
#pragma once

#include <string_view>

namespace qm {

// http:, https: or the store's own market: scheme (any case), something after the scheme, and no
// space or control character anywhere: the address is a setting, and nothing may smuggle a
// second line or a shell word to the program that opens it.
bool IsOpenableAddress(std::string_view url);

}  // namespace qm
