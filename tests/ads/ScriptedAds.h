// A scripted advert network for tests: records what the game asks of both clients and lets the
// test decide every load, show and result.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/Services.h"

namespace qm::test {

// An interstitial that does nothing by itself: the game's calls are only counted, and a load ends
// when the test calls FinishLoad or FailLoad.
class ScriptedInterstitial final : public InterstitialAd {
  public:
    explicit ScriptedInterstitial(std::string unit) : unitId(std::move(unit)) {}
    void LoadAd(const AdRequest&) override { ++loads; }
    // Destroy wins over loading: a FinishLoad that comes after it still leaves this false. Show
    // doesn't clear it, unlike in the rewarded advert.
    bool IsLoaded() const override { return loaded && !destroyed; }
    void Show() override { ++shows; }
    void Destroy() override { destroyed = true; }

    void FinishLoad() {
        // Set before the event is raised, so a subscriber that asks IsLoaded from its handler
        // already gets true.
        loaded = true;
        OnAdLoaded.Raise();
    }
    void FailLoad(const std::string& message) { OnAdFailedToLoad.Raise(message); }

    std::string unitId;
    int loads = 0;
    int shows = 0;
    bool loaded = false;
    bool destroyed = false;
};

// The rewarded counterpart. Show raises no events; the test plays out the rest with Earn, FailShow
// and Close, in whatever order it wants to try.
class ScriptedRewarded final : public RewardedAd {
  public:
    explicit ScriptedRewarded(std::string unit) : unitId(std::move(unit)) {}
    void LoadAd(const AdRequest&) override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        ++shows;
        loaded = false;  // a shown advert is used up
    }

    void FinishLoad() {
        loaded = true;
        OnAdLoaded.Raise();
    }
    void FailLoad(const std::string& message) { OnAdFailedToLoad.Raise(message); }
    // Neither closes the advert nor checks that it was shown, so a reward can be tested before,
    // after or without a Close.
    void Earn(double amount, const std::string& type = "coins") {
        OnUserEarnedReward.Raise(AdReward{type, amount});
    }
    void FailShow(const std::string& message) { OnAdFailedToShow.Raise(message); }
    void Close() { OnAdClosed.Raise(); }

    std::string unitId;
    int loads = 0;
    int shows = 0;
    bool loaded = false;
};

// Plays both advert clients in one object. It shares ownership of each advert it makes, so the
// pointers from LastInterstitial and LastRewarded stay valid while the network lives, even after
// the game has let go of its own.
class ScriptedAdNetwork final : public AdClient, public VideoAdClient {
  public:
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) override {
        interstitials.push_back(std::make_shared<ScriptedInterstitial>(std::string(unitId)));
        return interstitials.back();
    }
    std::shared_ptr<RewardedAd> CreateRewarded(std::string_view unitId) override {
        rewarded.push_back(std::make_shared<ScriptedRewarded>(std::string(unitId)));
        return rewarded.back();
    }

    bool IsSupported() const override { return supported; }
    bool IsInitialized() const override { return initialized; }
    // Takes effect at once. A repeated call is counted and overwrites the id and test mode, so
    // gameId and testMode show the latest one.
    void Initialize(std::string_view id, bool test) override {
        ++initializeCalls;
        gameId = std::string(id);
        testMode = test;
        initialized = true;
    }
    void SetListener(VideoAdListener* l) override { listener = l; }
    bool IsReady(std::string_view placementId) const override {
        return ready.count(std::string(placementId)) != 0;
    }
    // Records the request even for a placement that wasn't ready, and uses up its readiness. No
    // result follows until the test calls Finish.
    void Show(std::string_view placementId) override {
        videoShows.emplace_back(placementId);
        ready.erase(std::string(placementId));
    }

    // Reports straight to the listener, so SetListener must have been given one first.
    void Finish(ShowResult result, const std::string& placement = "rewardedVideo") {
        listener->OnAdsDidFinish(placement, result);
    }
    // The newest advert of each kind for a unit id (null when none was made).
    ScriptedInterstitial* LastInterstitial(const std::string& unit) const {
        // Searches from the newest backwards: after units a, b, a, asking for a gives the third
        // advert.
        for (auto it = interstitials.rbegin(); it != interstitials.rend(); ++it) {
            if ((*it)->unitId == unit)
                return it->get();
        }
        return nullptr;
    }
    ScriptedRewarded* LastRewarded() const {
        return rewarded.empty() ? nullptr : rewarded.back().get();
    }

    std::vector<std::shared_ptr<ScriptedInterstitial>> interstitials;
    std::vector<std::shared_ptr<ScriptedRewarded>> rewarded;

    bool supported = true;
    bool initialized = false;
    int initializeCalls = 0;
    std::string gameId;
    bool testMode = false;
    // Not owned; whoever registered it must keep it alive for as long as Finish may be called.
    VideoAdListener* listener = nullptr;
    // Filled by the test alone: Initialize adds nothing here, so an initialised network still has
    // no video ready.
    std::set<std::string> ready;
    std::vector<std::string> videoShows;
};

}  // namespace qm::test
