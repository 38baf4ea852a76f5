// The coin balance: the one place that changes it, saves it and refreshes the labels showing it.
#pragma once

#include <functional>
#include <memory>

namespace qm {

class Component;

class Coins {
  public:
    Coins() = delete;

    class Hold;

    // What the player has to spend: the stored balance (0 when absent) less the prices held.
    static int Balance();
    // Adds a non-negative amount, stopping at the integer limit, saves and refreshes the labels.
    // False when the save failed (the balance in memory is still the new one).
    static bool Add(int amount);
    // Holds a price for something paid on delivery: from now on the balance and its labels go
    // without it, while the store keeps it until Hold::Pay. Null, and nothing held, when the
    // balance does not cover it.
    static std::shared_ptr<Hold> Reserve(int amount);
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

// A held price. Dropped unpaid (what it bought never came: the screen went, or the process was
// killed), it is back in the balance with nothing written, since the store never lost it.
class Coins::Hold {
  public:
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // Delivered: the price leaves the store, in one save. False when the save failed (the coins
    // are spent either way).
    bool Pay();

  private:
    friend class Coins;
    explicit Hold(int amount);

    int amount_;
    bool paid_ = false;
};

}  // namespace qm
