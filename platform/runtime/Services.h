// The services game code reaches through the front end: preferences, text resources, random
// numbers, one-shot sounds, the browser, a clock, and the two advert network clients.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Preferences;    // platform/services/Preferences.h
class TextResources;  // platform/services/Resources.h
class RandomSource;   // puzzle/RandomSource.h
class Clock;          // platform/services/Clock.h

// A synthesized sound: mono, 16-bit, 44100 samples a second.
struct SoundClip {
    static constexpr int kSampleRate = 44100;
    std::string name;
    std::vector<std::int16_t> samples;
};
using SoundRef = std::shared_ptr<const SoundClip>;

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Starts the clip at once, overlapping whatever is already playing.
    virtual void PlayOneShot(const SoundRef& clip) = 0;
    // The player's sound switch: while muted the clips asked for are not heard (a player that
    // only records them may still record them).
    virtual void SetMuted(bool muted) { (void)muted; }
};

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Opens a web address in the system's browser or store application.
    virtual void Open(std::string_view url) = 0;
};

// A parameterised event: handlers subscribe, the client raises. Clients that learn of an event on
// another thread raise it on the main thread (Runtime::PostToMain).
template <class... Args>
class AdEvent {
  public:
    void Subscribe(std::function<void(Args...)> fn) { handlers_.push_back(std::move(fn)); }
    void Raise(Args... args) const {
        auto copy = handlers_;
        for (auto& h : copy) {
            h(args...);
        }
    }

  private:
    std::vector<std::function<void(Args...)>> handlers_;
};

// --- First advert network: interstitial and rewarded adverts -------------------------------

// A request with no options (the game never sets any).
struct AdRequest {};

struct AdReward {
    std::string type;
    double amount = 0;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // A show that has been asked for runs to its end even if the advert is destroyed right after.
    virtual void Show() = 0;
    // A destroyed advert reports itself as not loaded.
    virtual void Destroy() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;  // the network's message
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<const std::string&> OnAdFailedToShow;
    AdEvent<const AdReward&> OnUserEarnedReward;
    AdEvent<> OnAdClosed;
};

class AdClient {
  public:
    virtual ~AdClient() = default;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(std::string_view unitId) = 0;
};

// --- Second advert network: rewarded video placements --------------------------------------

enum class ShowResult { Failed, Skipped, Finished };

class VideoAdListener {
  public:
    virtual ~VideoAdListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsDidError(const std::string& message) = 0;
    virtual void OnAdsDidStart(const std::string& placementId) = 0;
    virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class VideoAdClient {
  public:
    virtual ~VideoAdClient() = default;
    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    // The listener must outlive its registration (pass nullptr to remove it).
    virtual void SetListener(VideoAdListener* listener) = 0;
    virtual bool IsReady(std::string_view placementId) const = 0;
    virtual void Show(std::string_view placementId) = 0;
};

// Filled by the front end; each pointer may be null where a front end has no such service.
struct Services {
    Preferences* preferences = nullptr;
    TextResources* resources = nullptr;
    RandomSource* random = nullptr;
    SoundPlayer* sound = nullptr;
    UrlOpener* browser = nullptr;
    Clock* clock = nullptr;
    AdClient* ads = nullptr;            // first advert network
    VideoAdClient* videoAds = nullptr;  // second advert network
    // The packaged settings.json as the host read it before the registration; null when the
    // built-in values apply.
    const std::string* settings = nullptr;
};

}  // namespace qm
