// The coin balance: the one place that changes it, saves it and refreshes the labels showing it.
#pragma once

#include <functional>

namespace qm {

class Component;

class Coins {
  public:
    Coins() = delete;

    // The stored balance (0 when absent).
    static int Balance();
    // Adds a non-negative amount, stopping at the integer limit, saves and refreshes the labels.
    // False when the save failed (the balance in memory is still the new one).
    static bool Add(int amount);
    // Takes the amount only when the balance holds it, and saves: false, and nothing changes,
    // otherwise.
    static bool Spend(int amount);
    // Adds without saving or refreshing, for a caller that saves once with its own changes (a
    // finished level writes its progress and its bonus in one save; its frame shows the new
    // balance on the next screen).
    static void AddUnsaved(int amount);

    // Whether the balance buys a hint (COIN_PER_HINT).
    static bool EnoughForHint();
    // A watched video's reward: COIN_REWARD, whatever amount the network reported; saved.
    static bool PayReward();

    // A label showing the balance: show runs after every change while owner lives.
    static void Watch(Component& owner, std::function<void(int)> show);
    static void Refresh();
};

}  // namespace qm
