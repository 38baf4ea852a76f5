// What the game tells the player in words as it happens (a fill, a hint, coins): the web page's
// live region reads it and the state dump lists it, each reader keeping its own place.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace qm {

class Announcer {
  public:
    void Say(std::string text);
    // The texts said after `cursor` (oldest first; at most the last kKeep), moving it on.
    std::vector<std::string> Since(std::uint64_t& cursor) const;
    std::uint64_t Count() const { return count_; }

    static constexpr std::size_t kKeep = 32;

  private:
    std::deque<std::string> recent_;
    std::uint64_t count_ = 0;
};

}  // namespace qm
