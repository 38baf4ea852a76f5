// The coin owner: saturating arithmetic on the stored balance, prices held until delivery, one
// save, label refresh.
#include "progress/Coins.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Preferences.h"
#include "progress/Common.h"

namespace qm {

namespace {

struct Watcher {
    Ref<Component> owner;
    std::function<void(int)> show;
};

std::vector<Watcher>& Watchers() {
    static std::vector<Watcher> w;
    return w;
}

// Callers do their sum in 64 bits first: 2147483647 + 5 arrives here whole and is cut back to
// 2147483647 instead of overflowing.
int Saturated(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The prices held now (a hint waiting for its reveal).
int& Held() {
    static int held = 0;
    return held;
}

int Stored() {
    return Common::GetInt(Common::KEY_TOTAL_COIN);
}

void Store(int balance) {
    Common::Prefs().SetInt(Common::KEY_TOTAL_COIN, balance);
}

}  // namespace

// With 400 stored and 150 held, this gives 250.
int Coins::Balance() {
    return Saturated(static_cast<std::int64_t>(Stored()) - Held());
}

void Coins::AddUnsaved(int amount) {
    if (amount < 0) {
        Log::Warning("Coins: refused to add a negative amount " + std::to_string(amount));
        return;
    }
    Store(Saturated(static_cast<std::int64_t>(Stored()) + amount));
}

bool Coins::Add(int amount) {
    AddUnsaved(amount);
    Refresh();
    return Common::Prefs().Save();
}

std::shared_ptr<Coins::Hold> Coins::Reserve(int amount) {
    // Checked against the balance, not the store, so two holds cannot count on the same coins:
    // with 200 stored, a first hold of 150 leaves 50 and a second gets null.
    if (amount < 0 || Balance() < amount) {
        return nullptr;
    }
    // The constructor is private to Hold and its friend Coins, so std::make_shared could not call
    // it.
    std::shared_ptr<Hold> hold(new Hold(amount));
    Refresh();
    return hold;
}

Coins::Hold::Hold(int amount) : amount_(amount) {
    Held() += amount_;
}

Coins::Hold::~Hold() {
    // After Pay the amount is 0, so this takes nothing off a second time; an unpaid hold gives its
    // price back and the labels need telling.
    Held() -= amount_;
    if (!paid_) {
        Refresh();
    }
}

bool Coins::Hold::Pay() {
    if (paid_) {
        return true;
    }
    // Held price and stored balance fall by the same amount, so Balance() stays put: 400 less 150
    // held is 250, then 250 stored with nothing held. A second call returns true without charging
    // again.
    paid_ = true;
    Held() -= amount_;
    Store(Saturated(static_cast<std::int64_t>(Stored()) - amount_));
    amount_ = 0;
    Refresh();
    return Common::Prefs().Save();  // a failed save says so itself
}

bool Coins::EnoughForHint() {
    return Balance() >= Common::COIN_PER_HINT;
}

bool Coins::PayReward() {
    return Add(Common::COIN_REWARD);
}

void Coins::Watch(Component& owner, std::function<void(int)> show) {
    Watchers().push_back({Ref<Component>(&owner), std::move(show)});
}

void Coins::Refresh() {
    auto& w = Watchers();
    std::erase_if(w, [](const Watcher& x) { return !x.owner; });
    const int balance = Balance();
    // A show callback may call Watch and grow the list, which would invalidate a loop over it; the
    // owner is tested again because an earlier callback may have destroyed it.
    auto copy = w;
    for (auto& x : copy) {
        if (x.owner) {
            x.show(balance);
        }
    }
}

}  // namespace qm
