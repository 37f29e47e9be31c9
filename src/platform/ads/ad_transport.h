// The boundary between the game-facing ad client (ad_network.h) and an ad network backend.
//
// A transport is what actually talks to an ad network: the stand-in network of this project
// (stand_in_network.h), which works on a thread of its own, or the scripted fake that tests drive
// (scripted_network.h). Every call on a transport comes from the main thread; its events go back
// through the sink it was connected to, from whatever thread the backend works on. The client
// turns each event into main-thread work, so no game handler ever runs on a backend thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::ads {

// The stand-in network's published test units: they always serve test ads.
inline constexpr const char* kTestBannerUnit = "standin-test-banner";
inline constexpr const char* kTestInterstitialUnit = "standin-test-interstitial";
inline constexpr const char* kTestRewardedUnit = "standin-test-rewarded";

// What one load asks for: targeting keywords and key-value extras, in the order added.
class AdRequest {
public:
    AdRequest& AddKeyword(std::string keyword);
    AdRequest& AddExtra(std::string key, std::string value);

    const std::vector<std::string>& Keywords() const { return keywords_; }
    const std::vector<std::pair<std::string, std::string>>& Extras() const { return extras_; }
    bool HasKeyword(std::string_view keyword) const;
    // The value of extra `key`, or null when the request has none.
    const std::string* Extra(std::string_view key) const;

private:
    std::vector<std::string> keywords_;
    std::vector<std::pair<std::string, std::string>> extras_;
};

enum class AdKind : uint8_t { Banner, Interstitial, Rewarded };
// SmartBanner: the full width of the screen, a height the network picks for the device.
enum class AdSize : uint8_t { SmartBanner, Standard };
enum class AdPosition : uint8_t { Top, Bottom };

// Names an ad object for the lifetime of one client; never reused.
using AdId = uint64_t;

enum class AdEventKind : uint8_t {
    InitializationComplete,  // ad is 0
    Loaded,
    FailedToLoad,     // message
    Opening,
    Closed,
    LeftApplication,  // the player followed the ad out of the app
    FailedToShow,     // message
    Rewarded,         // rewardType, rewardAmount
};

const char* AdEventKindName(AdEventKind kind);

struct AdEvent {
    AdEventKind kind = AdEventKind::Loaded;
    AdId ad = 0;
    std::string message;
    std::string rewardType;
    double rewardAmount = 0;
};

// May be called from any thread, any number of times, until the transport is destroyed.
using AdEventSink = std::function<void(AdEvent)>;

class AdTransport {
public:
    virtual ~AdTransport() = default;

    // Called once, before any other call.
    virtual void Connect(AdEventSink sink) = 0;

    // Raises InitializationComplete once it has started up. Calls made while one start-up is
    // under way may share its single InitializationComplete.
    virtual void Initialize() = 0;
    // The data-protection consent flag of the mediation adapter for the second network.
    virtual void SetMediationConsent(bool consent) = 0;
    // Pauses the app while a full-screen ad is up (only some devices honour it).
    virtual void SetPauseWhileFullScreen(bool pause) = 0;

    virtual void CreateBanner(AdId ad, const std::string& unitId, AdSize size, AdPosition position) = 0;
    virtual void CreateInterstitial(AdId ad, const std::string& unitId) = 0;
    virtual void CreateRewarded(AdId ad, const std::string& unitId) = 0;
    // Ends in Loaded or FailedToLoad. A new load of the same ad replaces one still in flight.
    virtual void Load(AdId ad, const AdRequest& request) = 0;
    // Banners: makes it visible. Full-screen ads: Opening ... Closed, or FailedToShow.
    virtual void Show(AdId ad) = 0;
    // Banners only.
    virtual void Hide(AdId ad) = 0;
    // After this no event of `ad` is raised any more.
    virtual void Destroy(AdId ad) = 0;

    // The player pressed the close button of the full-screen ad `ad` that is showing: it ends in
    // Closed, without a reward when none has been earned yet ("closed early"). A backend that
    // draws no screen of its own may ignore it.
    virtual void CloseByPlayer(AdId) {}
    // Seconds from a rewarded ad's Opening to its reward, for the countdown drawn over it;
    // negative when the backend cannot tell.
    virtual double SecondsToReward(AdId) const { return -1; }
};

}  // namespace engine::ads
