// The state dump's named sections: adding, reading, and dropping those of destroyed owners.
#include "platform/runtime/StateHooks.h"

#include <nlohmann/json.hpp>

namespace qm {

// Keeps named callbacks and runs them only when a dump asks, so a section shows that moment's
// values, and skips those whose owner is gone until DropOrphans erases them.
void StateHooks::Add(std::string name, Section fn, GameObject* owner) {
    providers_[std::move(name)] = Provider{std::move(fn), Ref<GameObject>(owner), owner != nullptr};
}

nlohmann::json StateHooks::Sections() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, p] : providers_) {
        // A null Ref alone is not enough: a section added without an owner has one too and must
        // stay.
        if (p.owned && !p.owner) {
            continue;
        }
        out[name] = p.fn();
    }
    return out;
}

nlohmann::json StateHooks::SectionNamed(const std::string& name) const {
    auto it = providers_.find(name);
    if (it == providers_.end() || (it->second.owned && !it->second.owner)) {
        return nullptr;
    }
    return it->second.fn();
}

void StateHooks::DropOrphans() {
    for (auto it = providers_.begin(); it != providers_.end();) {
        it = (it->second.owned && !it->second.owner) ? providers_.erase(it) : std::next(it);
    }
}

}  // namespace qm
