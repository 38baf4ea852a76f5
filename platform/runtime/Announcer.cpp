// The announcer's short memory of what it said.
#include "platform/runtime/Announcer.h"

#include <algorithm>

namespace qm {

// Empty texts are dropped and not counted. The count keeps rising when the oldest text is
// forgotten, so readers' cursors stay valid.
void Announcer::Say(std::string text) {
    if (text.empty()) {
        return;
    }
    recent_.push_back(std::move(text));
    ++count_;
    if (recent_.size() > kKeep) {
        recent_.pop_front();
    }
}

std::vector<std::string> Announcer::Since(std::uint64_t& cursor) const {
    std::vector<std::string> out;
    // The number of the oldest text still kept: after 40 texts with 32 kept it is 8, so a cursor
    // at 3 starts from 8 and misses five.
    const std::uint64_t first = count_ - recent_.size();
    for (std::uint64_t k = std::max(cursor, first); k < count_; ++k) {
        out.push_back(recent_[static_cast<std::size_t>(k - first)]);
    }
    cursor = count_;
    return out;
}

}  // namespace qm
