// Recording clips and addresses on their way to the front end's services.
#include "platform/host/ServiceLogs.h"

namespace qm {

namespace {

// Bounded queues stand between the game and the front end's services: a call is recorded first and
// then passed on, and a take empties the queue.
void Keep(std::deque<std::string>& fresh, std::string item, std::size_t keep) {
    fresh.push_back(std::move(item));
    if (fresh.size() > keep) {
        fresh.pop_front();
    }
}

std::vector<std::string> Take(std::deque<std::string>& fresh) {
    std::vector<std::string> out(std::make_move_iterator(fresh.begin()),
                                 std::make_move_iterator(fresh.end()));
    fresh.clear();
    return out;
}

}  // namespace

void SoundLog::PlayOneShot(const SoundRef& clip) {
    Keep(fresh_, clip ? clip->name : std::string(), kKeep);
    // The name is already kept, so a clip that is muted or has no player still reaches the dump.
    if (next_ && !muted_) {
        next_->PlayOneShot(clip);
    }
}

std::vector<std::string> SoundLog::TakeNew() {
    return Take(fresh_);
}

void OpenLog::Open(std::string_view url) {
    Keep(fresh_, std::string(url), kKeep);
    if (next_) {
        next_->Open(url);
    }
}

std::vector<std::string> OpenLog::TakeNew() {
    return Take(fresh_);
}

}  // namespace qm
