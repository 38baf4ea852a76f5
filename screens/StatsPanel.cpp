// The statistics screen: values read from the store each time it opens.
#include "screens/StatsPanel.h"

#include "platform/runtime/Runtime.h"
#include "platform/services/Clock.h"
#include "progress/Common.h"
#include "progress/Stats.h"

namespace qm {

// Open shows the panel and refills its labels from pack progress and the stored statistics; the
// close button only hides the panel, so it can be opened again.
void StatsPanel::Start() {
    if (btnClose) {
        btnClose->AddListener([this] {
            Common::PlayClick();
            GetGameObject().SetActive(false);
        });
    }
}

void StatsPanel::Open() {
    GetGameObject().SetActive(true);
    // Bounded by both lists, so a spare label or a pack without one is left alone.
    for (std::size_t p = 0; p < packValues.size() && p < Common::packNames[0].size(); ++p) {
        const int pack = static_cast<int>(p);
        const int m = Common::maxLevels[0][p];
        // A finished pack counts as its full number of levels; otherwise the current level number
        // is the count, so 7 of 20 reads "7 / 20".
        const int solved = Common::IsCurrPackDoneAll(0, pack) ? m : Common::GetCurrLevel(0, pack);
        if (packValues[p]) {
            packValues[p]->text = std::to_string(solved) + " / " + std::to_string(m);
        }
    }
    const Clock* clock = GetRuntime().GetServices().clock;
    // Without a clock the day number falls back to 0.
    const std::int64_t today = clock ? DayNumber(clock->Local()) : 0;
    const StatsView v = StatsView::Read(Common::Prefs(), today);
    // The order must match that of the labels in values, which are filled by index.
    const std::string texts[] = {
        std::to_string(v.solvedNoHint), std::to_string(v.hints),     std::to_string(v.rewards),
        DurationText(v.medianSeconds),  DurationText(v.bestSeconds), std::to_string(v.streak),
        std::to_string(v.longest),
    };
    for (std::size_t i = 0; i < values.size() && i < std::size(texts); ++i) {
        if (values[i]) {
            values[i]->text = texts[i];
        }
    }
}

}  // namespace qm
