// The game screen in words: what a player sees happen (a fill, a clear, a hint's reveal, an
// alert, the solved board, its quotation and the level's reward, coins, an advert), said through
// the runtime's announcer for the page's live region and the state dump.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/GameObject.h"

namespace qm {

class Narrator : public Component {
  public:
    void Start() override;
    void Update() override;

    // The words for a change of the board's cells, from the states and letters before and after
    // (empty when nothing a player would hear about changed).
    struct Cell {
        int state = 0;
        char filling = 0;  // 0: empty
        char letter = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    static std::vector<std::string> BoardChange(const std::vector<Cell>& before,
                                                const std::vector<Cell>& after);
    // The words for a change of the coin balance.
    static std::string CoinChange(int before, int after);

  private:
    void Say(std::string text);
    std::vector<Cell> cells_;
    std::vector<Cell> now_;  // this frame's reading, kept so a frame at rest allocates nothing
    bool solved_ = false;
    std::array<bool, 3> shown_{};  // the alert, the quotation's panel, the success panel
    std::uint64_t capture_ = 0;
    int coins_ = -1;
};

}  // namespace qm
