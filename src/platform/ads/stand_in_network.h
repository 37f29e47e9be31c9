// The stand-in ad network: a small ad network of this project's own, behind AdTransport.
//
// It works on a worker thread of its own and raises its events there, as a real network's SDK
// does; the ad client moves them to the main thread. Where there are no threads (the browser),
// it runs without a worker: the main thread calls Poll each frame and the due events are raised
// there, into the same sink, so they reach their handlers at the same point of a frame. What it does is set per run by a Behaviour:
// fill or no fill, load latency, failure texts, show failures, and whether the simulated player
// watches a rewarded ad to its reward or closes it early. While the network is unreachable every
// load fails with kNetworkErrorMessage after the same latency a real request would take.
//
// Limits, by design: every ad has at most one load and one show in flight (a new load replaces
// the one in flight), so the work list is bounded by the number of live ads however fast a caller
// retries; waits use the steady clock. Reachability is asked on the calling (main) thread when a
// load is requested, never on the worker. Nothing is drawn here.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/ads/ad_transport.h"

namespace engine::ads {

inline constexpr const char* kNetworkErrorMessage = "Network error: the ad server cannot be reached";

// Twice: the reward event comes a second time before the close (a network that repeats it).
enum class RewardOutcome : uint8_t { Watch, CloseEarly, Twice };

// Where the network's events are raised from: its own worker thread, or the caller's Poll.
enum class Threading : uint8_t { Worker, Polled };

struct Behaviour {
    bool fill = true;                     // false: every load fails with failureMessage
    double latencySeconds = 0.5;          // from a load request to its Loaded / FailedToLoad
    std::string failureMessage = "No fill";
    bool showFails = false;               // full-screen shows end in FailedToShow
    std::string showFailureMessage = "The ad could not be shown";
    RewardOutcome reward = RewardOutcome::Watch;
    double watchSeconds = 2.0;            // how long the simulated player keeps a full-screen ad up
    double initSeconds = 0.1;             // from Initialize to InitializationComplete
};

// Reads a compact form such as "fill=0,latency=0.2,reward=close" over `behaviour`: keys fill
// (0/1), latency, watch and init (seconds, 0 to 600), message (failure text), code (a whole
// number from 0 to 99: fill=0 with the failure text "Error code N"), show (ok/fail), reward
// (watch/close/twice). Spaces around items are ignored; an empty text changes nothing. On an
// error, returns false with a message naming the item, and leaves `behaviour` unchanged.
bool ParseBehaviour(std::string_view text, Behaviour& behaviour, std::string& error);

class StandInAdNetwork final : public AdTransport {
public:
    // Asked on the thread that calls Load (the main thread); null means always reachable.
    using Reachability = std::function<bool()>;

    explicit StandInAdNetwork(Behaviour behaviour = {}, Reachability reachable = {}, Threading threading = Threading::Worker);
    // Stops the worker and waits for it; nothing is raised afterwards.
    ~StandInAdNetwork() override;

    void Connect(AdEventSink sink) override;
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
    // Ends the showing ad at once: its reward is dropped if it has not been raised yet.
    void CloseByPlayer(AdId ad) override;
    // The watch time of the behaviour in use (a simulated player who closes early leaves at half of it).
    double SecondsToReward(AdId ad) const override;

    // Applies to requests made from now on.
    void SetBehaviour(const Behaviour& behaviour);
    // Loads and shows of ads of `unitId` made from now on follow `behaviour` instead of the
    // network's (its initSeconds aside).
    void SetUnitBehaviour(const std::string& unitId, const Behaviour& behaviour);
    // The behaviour that ads of `unitId` follow.
    Behaviour UnitBehaviour(std::string_view unitId) const;
    // Raises `kind` (Opening, Closed or LeftApplication) for every live banner, as a player who
    // taps the banner would make a network do. False when there is no banner.
    bool RaiseBannerEvent(AdEventKind kind);
    // Simulated time, for headless runs that step frames faster than the wall clock: the delays
    // are then measured on a clock that only SyncTo moves. SyncTo(t) lets the worker raise every
    // event due by t (still on its own thread) and returns once it has, so a run repeats exactly.
    void SetSimulated(bool simulated);
    void SyncTo(double seconds);
    // Without a worker: raises every event due now, on the calling thread, in due order. With a
    // worker it does nothing (the worker raises them).
    void Poll();
    Threading GetThreading() const { return threading_; }
    Behaviour CurrentBehaviour() const;

    // For the ad drawing and tests: what the network holds right now.
    size_t PendingJobs() const;
    size_t LiveAds() const;
    bool MediationConsent() const;
    bool PauseWhileFullScreen() const;
    bool BannerVisible(AdId ad) const;
    // The full-screen ad being shown, or 0.
    AdId Showing() const;

private:
    using SteadyClock = std::chrono::steady_clock;
    enum class JobKind : uint8_t { Initialize, Load, Show };
    struct Job {
        double due;  // seconds on the network's clock
        uint64_t order;
        JobKind kind;
        AdEvent event;
    };
    struct AdRecord {
        AdKind kind;
        std::string unitId;
        bool loaded = false;
        bool visible = false;
    };

    void Schedule(JobKind kind, double delaySeconds, AdEvent event);
    void RemoveJobs(AdId ad, JobKind kind);
    void WorkerLoop();
    // Takes the earliest job if it is due and raises its event with the lock released. False
    // when none is due.
    bool RaiseDue(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool simulated_ = false;
    double simulatedNow_ = 0;    // seconds, moved by SyncTo
    bool delivering_ = false;    // the worker is handing an event out (lock released)
    std::condition_variable idle_;
    SteadyClock::time_point start_ = SteadyClock::now();
    double NowLocked() const;
    bool AnyDueLocked() const;
    std::vector<Job> jobs_;
    std::unordered_map<AdId, AdRecord> ads_;
    const Behaviour& ForUnitLocked(std::string_view unitId) const;
    Behaviour behaviour_;
    std::map<std::string, Behaviour, std::less<>> units_;
    Reachability reachable_;
    AdEventSink sink_;
    bool consent_ = false;
    bool pauseWhileFullScreen_ = false;
    AdId showing_ = 0;
    uint64_t nextOrder_ = 0;
    bool stopping_ = false;
    Threading threading_;
    std::thread worker_;
};

}  // namespace engine::ads
