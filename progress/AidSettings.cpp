// Reading the aids' switches from the preferences store.
#include "progress/AidSettings.h"

#include "platform/services/Preferences.h"
#include "progress/Common.h"

namespace qm::aids {

bool MarkMistakes() {
    const Preferences& p = Common::Prefs();
    return !p.HasKey(KEY_MARK_MISTAKES) || p.GetInt(KEY_MARK_MISTAKES) != 0;
}

}  // namespace qm::aids
