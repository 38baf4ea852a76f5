// Named sections the game adds to the state dump, kept by the runtime (Runtime::GetStateHooks).
#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/GameObject.h"

namespace qm {

// Declared with the JSON library's forward declarations only, so that every file that sees the
// runtime does not compile the library; files that build or read a section include
// <nlohmann/json.hpp> themselves.
class StateHooks {
  public:
    using Section = std::function<nlohmann::json()>;

    // Adds (or replaces) a named section. With an owner, the section goes when the owner is
    // destroyed.
    void Add(std::string name, Section fn, GameObject* owner = nullptr);
    // Every live section, by name.
    nlohmann::json Sections() const;
    // One live section, or null when there is none by that name.
    nlohmann::json SectionNamed(const std::string& name) const;
    // Forgets the sections whose owner is gone.
    void DropOrphans();
    void Clear() { providers_.clear(); }

  private:
    struct Provider {
        Section fn;
        Ref<GameObject> owner;
        bool owned;
    };
    std::map<std::string, Provider> providers_;
};

}  // namespace qm
