// A scripted ad network for tests: records every call and raises events only when told to.
//
// Events go out through the connected sink exactly as a backend's would, so they reach handlers
// only when the world drains its main-thread queue (the next frame). RaiseFromOtherThread sends
// one from a thread of its own, the way a real network does. For long runs on simulated time,
// AnswerLoadsAfter makes every load end by itself a fixed time after it was asked, on the clock
// that AdvanceTo moves (tests move it to the world's time each frame).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ads/ad_transport.h"

namespace engine::ads {

class ScriptedAdNetwork final : public AdTransport {
public:
    struct Call {
        std::string operation;  // "Initialize", "SetMediationConsent", "CreateBanner", "Load", ...
        AdId ad = 0;
        std::string unitId;
        bool flag = false;  // the argument of the two Set... calls
        AdSize size = AdSize::SmartBanner;
        AdPosition position = AdPosition::Top;
        AdRequest request;
    };
    struct AdState {
        AdKind kind = AdKind::Banner;
        std::string unitId;
        bool loading = false;
        bool visible = false;
        double loadDue = 0;  // with AnswerLoadsAfter
    };

    void Connect(AdEventSink sink) override { sink_ = std::move(sink); }
    void Initialize() override;
    void SetMediationConsent(bool consent) override;
    void SetPauseWhileFullScreen(bool pause) override;
    void CreateBanner(AdId ad, const std::string& unitId, AdSize size, AdPosition position) override;
    void CreateInterstitial(AdId ad, const std::string& unitId) override;
    void CreateRewarded(AdId ad, const std::string& unitId) override;
    void Load(AdId ad, const AdRequest& request) override;
    void Show(AdId ad) override;
    void Hide(AdId ad) override;
    void Destroy(AdId ad) override;
    // Recorded as "CloseByPlayer"; the test raises the Closed that a network would.
    void CloseByPlayer(AdId ad) override { Record("CloseByPlayer", ad); }
    double SecondsToReward(AdId) const override { return secondsToReward; }
    double secondsToReward = -1;  // what SecondsToReward answers

    // --- What was asked ---
    const std::vector<Call>& Calls() const { return calls_; }
    int Count(std::string_view operation) const;
    std::vector<const Call*> CallsTo(std::string_view operation) const;
    void ClearCalls() { calls_.clear(); }
    // The last value set, or none if never set.
    std::optional<bool> MediationConsent() const { return consent_; }
    std::optional<bool> PauseWhileFullScreen() const { return pause_; }

    // --- What lives ---
    const AdState* Find(AdId ad) const;
    // The newest live ad of `kind`, or 0.
    AdId Newest(AdKind kind) const;
    size_t LiveAds() const { return ads_.size(); }
    size_t LiveAds(AdKind kind) const;
    // Live ads with a load asked for and not yet answered.
    std::vector<AdId> LoadsInFlight() const;

    // --- Raising events (they reach handlers at the next drain) ---
    void Raise(AdEvent event);
    void Raise(AdId ad, AdEventKind kind, std::string message = {});
    // Raises from a new thread and waits for it.
    void RaiseFromOtherThread(AdEvent event);
    void CompleteInitialization() { Raise(0, AdEventKind::InitializationComplete); }
    // Answers the load in flight of the newest `kind` ad. False when it has none.
    bool FinishLoad(AdKind kind, bool fill, std::string message = "No fill");

    // --- Simulated latency ---
    // From now on every load ends `seconds` after it was asked on this fake's clock, with
    // Loaded (fill) or FailedToLoad(message).
    void AnswerLoadsAfter(double seconds, bool fill, std::string message);
    // Moves the clock to `now` and answers the loads that are due, in the order asked.
    void AdvanceTo(double now);

private:
    Call& Record(std::string operation, AdId ad = 0);
    void Track(AdId ad, AdKind kind, const std::string& unitId);

    AdEventSink sink_;
    std::vector<Call> calls_;
    std::unordered_map<AdId, AdState> ads_;
    std::optional<bool> consent_;
    std::optional<bool> pause_;
    bool autoAnswer_ = false;
    double autoLatency_ = 0;
    bool autoFill_ = true;
    std::string autoMessage_;
    double now_ = 0;
};

}  // namespace engine::ads
