// The ad client that game code uses: ad objects with handler lists, driven by an AdTransport.
//
// Everything here is main-thread only. The transport's events arrive from its own thread (or from
// a test) through the sink this client connects, are posted to the world's MainThreadQueue and
// are dispatched when the world drains it (one fixed point of the frame); only then do an ad's
// state and handlers change. An event for an ad that has been destroyed or dropped is discarded.
//
// Ad objects are shared_ptr-owned by the caller: dropping the last reference destroys the ad in
// the transport too, so ads that are replaced over and over cost nothing once dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_transport.h"

namespace engine {
class MainThreadQueue;
}

namespace engine::ads {

// What a handler is told about an event; only failures carry a message, only rewards the rest.
struct AdEventArgs {
    std::string message;
    std::string rewardType;
    double rewardAmount = 0;
};

using AdHandler = std::function<void(const AdEventArgs&)>;
using HandlerId = uint64_t;  // 0 is never a handler

// The handlers of one event of one ad, called in the order attached. A handler may attach or
// detach handlers (a detached one that has not run yet is skipped) or drop its ad while it runs.
class AdEventSlot {
public:
    HandlerId Add(AdHandler handler);
    // False when `id` is not attached here.
    bool Remove(HandlerId id);
    size_t Count() const { return entries_.size(); }
    void Raise(const AdEventArgs& args);

private:
    struct Entry {
        HandlerId id;
        std::shared_ptr<AdHandler> handler;
    };
    std::vector<Entry> entries_;
    HandlerId next_ = 1;
};

namespace detail {
struct ClientCore;
}

class AdBase {
public:
    virtual ~AdBase();
    AdBase(const AdBase&) = delete;
    AdBase& operator=(const AdBase&) = delete;

    AdId Id() const { return id_; }
    AdKind Kind() const { return kind_; }
    const std::string& UnitId() const { return unitId_; }

    // Starts a load; IsLoaded() is false until its Loaded event has been dispatched.
    void Load(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    // Ends the ad in the transport; later calls on it do nothing. Safe to call twice.
    void Destroy();
    bool Destroyed() const { return destroyed_; }

    AdEventSlot OnAdLoaded;
    AdEventSlot OnAdFailedToLoad;
    AdEventSlot OnAdOpening;
    AdEventSlot OnAdClosed;

protected:
    AdBase(std::weak_ptr<detail::ClientCore> core, AdId id, AdKind kind, std::string unitId);
    AdTransport* LiveTransport() const;
    // Updates the state for `event` and raises its slot (null: no slot of this kind of ad).
    void Deliver(const AdEvent& event);
    virtual AdEventSlot* SlotFor(AdEventKind kind);
    bool loaded_ = false;

private:
    friend struct detail::ClientCore;
    std::weak_ptr<detail::ClientCore> core_;
    AdId id_;
    AdKind kind_;
    std::string unitId_;
    bool destroyed_ = false;
};

class BannerView final : public AdBase {
public:
    BannerView(std::weak_ptr<detail::ClientCore> core, AdId id, std::string unitId, AdSize size, AdPosition position);
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }
    void Show();
    void Hide();
    bool Visible() const { return visible_; }

    AdEventSlot OnAdLeftApplication;

private:
    AdEventSlot* SlotFor(AdEventKind kind) override;
    AdSize size_;
    AdPosition position_;
    bool visible_ = false;
};

class InterstitialAd final : public AdBase {
public:
    InterstitialAd(std::weak_ptr<detail::ClientCore> core, AdId id, std::string unitId);
    // A loaded interstitial shows once; it has to be loaded again (or replaced) for the next show.
    void Show();

    AdEventSlot OnAdLeftApplication;

private:
    AdEventSlot* SlotFor(AdEventKind kind) override;
};

class RewardedAd final : public AdBase {
public:
    RewardedAd(std::weak_ptr<detail::ClientCore> core, AdId id, std::string unitId);
    // Shows once, like an interstitial. Ends in OnAdClosed (after OnUserEarnedReward when the
    // player watched to the reward) or in OnAdFailedToShow.
    void Show();

    AdEventSlot OnAdFailedToShow;
    AdEventSlot OnUserEarnedReward;

private:
    AdEventSlot* SlotFor(AdEventKind kind) override;
};

// What the game has asked of the network since the client was made, as the client saw it, for
// scripts and tests: every load with its unit and request, and the flags set around start-up.
// Only the newest kMaxRequests loads are kept (a network that fails at once is retried for as
// long as the game runs); `dropped` counts the older ones.
struct AdTrafficRequest {
    AdKind kind = AdKind::Banner;
    std::string unitId;
    AdRequest request;
};
struct AdTraffic {
    static constexpr size_t kMaxRequests = 4096;
    std::vector<AdTrafficRequest> requests;  // oldest first
    size_t dropped = 0;
    int initializeCalls = 0;
    std::optional<bool> consent;              // the mediation consent last set
    std::optional<bool> consentAtInitialize;  // the consent in force at the latest Initialize
    std::optional<bool> pauseWhileFullScreen; // the pause option last set
};

// What the player sees of the ads right now, as the main thread knows it: the full-screen ad
// between its dispatched Opening and its Closed (or FailedToShow, or its destruction).
struct AdScreen {
    AdId fullScreen = 0;  // 0: none
    AdKind kind = AdKind::Interstitial;
    bool rewardEarned = false;  // a rewarded ad whose reward event has been dispatched
};

class AdNetwork {
public:
    // Connects `transport` to `mainThread`, which must outlive this client.
    AdNetwork(std::unique_ptr<AdTransport> transport, MainThreadQueue& mainThread);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Asks the network to start; `onComplete` runs on the main thread once it reports that it
    // has. Every call asks the network again; the callbacks waiting at a completion all run.
    void Initialize(std::function<void()> onComplete);
    void SetMediationConsent(bool consent);
    void SetPauseWhileFullScreen(bool pause);

    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId);
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId);

    // Ads created and neither destroyed nor dropped.
    size_t LiveAds() const;

    // For the ad overlay (ad_overlay.h): the full-screen ad on screen, the banner that is shown
    // and has loaded (null when none), whether the pause option was last set on, and the
    // player's close button (does nothing when no full-screen ad shows).
    AdScreen Screen() const;
    std::shared_ptr<BannerView> VisibleBanner() const;
    bool PauseWhileFullScreen() const;
    void CloseFullScreen();
    AdTransport& Transport();
    const AdTraffic& Traffic() const;

private:
    std::shared_ptr<detail::ClientCore> core_;
};

}  // namespace engine::ads
