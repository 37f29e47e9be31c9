// The stand-in ad network's worker and its per-run behaviour. See stand_in_network.h.
#include "platform/ads/stand_in_network.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/enum_names.h"

namespace engine::ads {

namespace {

constexpr EnumName<bool> kFillWords[] = {{"1", true}, {"0", false}};
// The words map to showFails, so "ok" is false and "fail" is true.
constexpr EnumName<bool> kShowWords[] = {{"ok", false}, {"fail", true}};
constexpr EnumName<RewardOutcome> kRewardWords[] = {
    {"watch", RewardOutcome::Watch}, {"close", RewardOutcome::CloseEarly}, {"twice", RewardOutcome::Twice}};

// Strips blanks and tabs only. The result is a view into the caller's text, not a copy.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool ReadSeconds(std::string_view text, double& out) {
    // strtod needs a terminated string, which a view does not promise.
    const std::string copy(text);
    if (copy.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The end check rejects trailing text such as "1.5s", and isfinite rejects "inf" and "nan",
    // which strtod accepts. Both 0 and 600 are allowed.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value) || value < 0 || value > 600) return false;
    out = value;
    return true;
}

}  // namespace

// Items are applied left to right onto a copy of `behaviour`: keys not named keep their values, a
// later item overrides an earlier one, and an error leaves the caller's behaviour untouched.
bool ParseBehaviour(std::string_view text, Behaviour& behaviour, std::string& error) {
    Behaviour parsed = behaviour;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = Trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty()) continue;
        // Splits at the first '=', so a value may contain more of them: "message=a=b" gives the
        // text "a=b". It cannot contain a comma, which ends the item.
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            error = "ad behaviour item '" + std::string(item) + "' is not key=value";
            return false;
        }
        const std::string_view key = Trim(item.substr(0, eq));
        const std::string_view value = Trim(item.substr(eq + 1));
        const auto bad = [&](const char* expected) {
            error = "ad behaviour item '" + std::string(item) + "': expected " + expected;
            return false;
        };
        // Reads the value as one of a table's words, and puts the item in front of ParseEnum's
        // reason when it fails.
        const auto named = [&](const auto& names, const char* what, auto& out) {
            std::string why;
            if (ParseEnum(value, names, what, out, why)) return true;
            error = "ad behaviour item '" + std::string(item) + "': " + why;
            return false;
        };
        if (key == "fill") {
            if (!named(kFillWords, "a fill (0: never, 1: always)", parsed.fill)) return false;
        } else if (key == "latency") {
            if (!ReadSeconds(value, parsed.latencySeconds)) return bad("seconds from 0 to 600");
        } else if (key == "watch") {
            if (!ReadSeconds(value, parsed.watchSeconds)) return bad("seconds from 0 to 600");
        } else if (key == "init") {
            if (!ReadSeconds(value, parsed.initSeconds)) return bad("seconds from 0 to 600");
        } else if (key == "message") {
            if (value.empty()) return bad("a failure text");
            parsed.failureMessage = std::string(value);
        } else if (key == "code") {
            const std::string digits(value);
            // Digits only and at most two of them, so a sign is refused and the conversion below
            // cannot overflow.
            if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
                return bad("a whole number from 0 to 99");
            // A code implies no fill: "code=07" gives the message "Error code 7". A later "fill=1"
            // turns filling back on.
            parsed.fill = false;
            parsed.failureMessage = "Error code " + std::to_string(std::atoi(digits.c_str()));
        } else if (key == "show") {
            if (!named(kShowWords, "a show outcome", parsed.showFails)) return false;
        } else if (key == "reward") {
            if (!named(kRewardWords, "a reward outcome", parsed.reward)) return false;
        } else {
            error = "unknown ad behaviour key '" + std::string(key) + "' (fill, latency, message, code, show, reward, watch, init)";
            return false;
        }
    }
    behaviour = std::move(parsed);
    return true;
}

StandInAdNetwork::StandInAdNetwork(Behaviour behaviour, Reachability reachable, Threading threading)
    : behaviour_(std::move(behaviour)), reachable_(std::move(reachable)), threading_(threading) {
    // Started in the body, when every member is already initialised, because the worker uses them
    // at once.
    if (threading_ == Threading::Worker) worker_ = std::thread([this] { WorkerLoop(); });
}

// Jobs still waiting are dropped without an event. The flag is set under the lock so that the
// worker cannot miss it between its check and its wait, and the lock is released before the join
// because the worker needs it to wake up. A polled network has no thread to join.
StandInAdNetwork::~StandInAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void StandInAdNetwork::Connect(AdEventSink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

// Seconds on the clock in use. Job due times are on the same scale, so the two can be compared
// directly.
double StandInAdNetwork::NowLocked() const {
    if (simulated_) return simulatedNow_;
    return std::chrono::duration<double>(SteadyClock::now() - start_).count();
}

bool StandInAdNetwork::AnyDueLocked() const {
    const double now = NowLocked();
    return std::any_of(jobs_.begin(), jobs_.end(), [now](const Job& j) { return j.due <= now; });
}

void StandInAdNetwork::SetSimulated(bool simulated) {
    {
        std::lock_guard lock(mutex_);
        if (simulated && !simulated_) {
            // Jobs already waiting keep their delays, now counted from simulated zero.
            const double wall = std::chrono::duration<double>(SteadyClock::now() - start_).count();
            // With 5 seconds gone on the wall clock, a job due at 7 becomes due at 2.
            for (Job& j : jobs_) j.due -= wall;
        }
        simulated_ = simulated;
    }
    // The worker may be sleeping until a wall-clock time that no longer applies; this makes it
    // look again.
    wake_.notify_all();
}

// Moves simulated time forward and returns once everything due by then has gone through the sink,
// so the frame that asks sees a repeatable result. Does nothing on wall-clock time.
void StandInAdNetwork::SyncTo(double seconds) {
    std::unique_lock lock(mutex_);
    if (!simulated_) return;
    // The clock never runs backwards; an earlier time is ignored, though jobs already due are
    // still raised.
    if (seconds > simulatedNow_) simulatedNow_ = seconds;
    if (threading_ == Threading::Polled) {
        while (RaiseDue(lock)) {
        }
        return;
    }
    wake_.notify_all();
    // Checking delivering_ matters because a job leaves the list before its sink call ends. For
    // the same reason a sink on the worker must not call SyncTo: it would wait for its own
    // delivery to finish.
    idle_.wait(lock, [this] { return stopping_ || (!delivering_ && !AnyDueLocked()); });
}

// Raises the due jobs on the calling thread, including any that a sink adds with no delay. With a
// worker it does nothing, as the worker raises them.
void StandInAdNetwork::Poll() {
    if (threading_ != Threading::Polled) return;
    std::unique_lock lock(mutex_);
    while (RaiseDue(lock)) {
    }
}

// Jobs due at the same moment go out in the order scheduled, by their order number. This does not
// wake the worker; the caller notifies wake_ after releasing the lock.
void StandInAdNetwork::Schedule(JobKind kind, double delaySeconds, AdEvent event) {
    // Called with mutex_ held.
    jobs_.push_back({NowLocked() + std::max(0.0, delaySeconds), nextOrder_++, kind, std::move(event)});
}

// Expects mutex_ held. Matching the kind as well lets a new load drop the old one without touching
// the ad's show events.
void StandInAdNetwork::RemoveJobs(AdId ad, JobKind kind) {
    std::erase_if(jobs_, [&](const Job& j) { return j.kind == kind && j.event.ad == ad; });
}

void StandInAdNetwork::Initialize() {
    {
        std::lock_guard lock(mutex_);
        // One start-up at a time: a call while one is under way shares its completion.
        const bool underWay = std::any_of(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.kind == JobKind::Initialize; });
        if (!underWay) Schedule(JobKind::Initialize, behaviour_.initSeconds, {AdEventKind::InitializationComplete, 0, {}, {}, 0});
    }
    wake_.notify_all();
}

void StandInAdNetwork::SetMediationConsent(bool consent) {
    // Only stored, with no job depending on it, so the worker is not woken.
    std::lock_guard lock(mutex_);
    consent_ = consent;
}

void StandInAdNetwork::SetPauseWhileFullScreen(bool pause) {
    std::lock_guard lock(mutex_);
    pauseWhileFullScreen_ = pause;
}

// Size and position are not kept. The unit id is, as it selects the behaviour for each later load
// or show.
void StandInAdNetwork::CreateBanner(AdId ad, const std::string& unitId, AdSize, AdPosition) {
    std::lock_guard lock(mutex_);
    ads_[ad] = {AdKind::Banner, unitId};
}

void StandInAdNetwork::CreateInterstitial(AdId ad, const std::string& unitId) {
    std::lock_guard lock(mutex_);
    ads_[ad] = {AdKind::Interstitial, unitId};
}

void StandInAdNetwork::CreateRewarded(AdId ad, const std::string& unitId) {
    std::lock_guard lock(mutex_);
    ads_[ad] = {AdKind::Rewarded, unitId};
}

void StandInAdNetwork::Load(AdId ad, const AdRequest&) {
    // Asked here, on the caller's thread: the engine's reachability switch is not thread-safe.
    const bool reachable = !reachable_ || reachable_();
    {
        std::lock_guard lock(mutex_);
        auto it = ads_.find(ad);
        if (it == ads_.end()) return;
        // A new load gives up the ad already held, so Show fails until this one succeeds.
        it->second.loaded = false;
        const Behaviour& behaviour = ForUnitLocked(it->second.unitId);
        AdEvent result{AdEventKind::Loaded, ad, {}, {}, 0};
        // The outcome is settled now and only delivered later, so changing the behaviour does not
        // affect a load in flight. Being unreachable comes before the fill setting, and that
        // failure also takes the full latency.
        if (!reachable) {
            result.kind = AdEventKind::FailedToLoad;
            result.message = kNetworkErrorMessage;
        } else if (!behaviour.fill) {
            result.kind = AdEventKind::FailedToLoad;
            result.message = behaviour.failureMessage;
        }
        RemoveJobs(ad, JobKind::Load);
        Schedule(JobKind::Load, behaviour.latencySeconds, std::move(result));
    }
    wake_.notify_all();
}

// Banners just become visible, without an event. A full-screen ad has its whole run of events
// scheduled here, so even a refusal arrives through the sink and not during this call.
void StandInAdNetwork::Show(AdId ad) {
    {
        std::lock_guard lock(mutex_);
        auto it = ads_.find(ad);
        if (it == ads_.end()) return;
        AdRecord& record = it->second;
        const Behaviour& behaviour = ForUnitLocked(record.unitId);
        if (record.kind == AdKind::Banner) {
            record.visible = true;
            return;
        }
        const auto failShow = [&](std::string message) {
            Schedule(JobKind::Show, 0, {AdEventKind::FailedToShow, ad, std::move(message), {}, 0});
        };
        // showing_ is set as soon as a show is accepted, so a second one is refused even before
        // Opening has gone out. This refusal leaves the ad loaded, so it can be shown later.
        if (showing_ != 0) {
            failShow("Another ad is already showing");
        } else if (!record.loaded) {
            failShow("The ad has not loaded");
        } else if (behaviour.showFails) {
            // A failed show uses up the load, just as a successful one does; the ad must be loaded
            // again.
            record.loaded = false;
            failShow(behaviour.showFailureMessage);
        } else {
            record.loaded = false;
            showing_ = ad;
            Schedule(JobKind::Show, 0, {AdEventKind::Opening, ad, {}, {}, 0});
            // With a watch time of 4 seconds, "close" raises Closed at 2 and no reward, while
            // "watch" raises Rewarded and then Closed, both at 4. An interstitial closes at 4
            // whatever the reward setting.
            double closeAt = behaviour.watchSeconds;
            if (record.kind == AdKind::Rewarded) {
                if (behaviour.reward == RewardOutcome::CloseEarly) {
                    closeAt = behaviour.watchSeconds / 2;
                } else {
                    Schedule(JobKind::Show, behaviour.watchSeconds, {AdEventKind::Rewarded, ad, {}, "coins", 1});
                    if (behaviour.reward == RewardOutcome::Twice) {
                        Schedule(JobKind::Show, behaviour.watchSeconds, {AdEventKind::Rewarded, ad, {}, "coins", 1});
                    }
                }
            }
            // Scheduled last so that its order number puts it after a reward due at the same time.
            Schedule(JobKind::Show, closeAt, {AdEventKind::Closed, ad, {}, {}, 0});
        }
    }
    wake_.notify_all();
}

// Schedules `kind` for every live banner, visible or not, and returns false when there is none.
bool StandInAdNetwork::RaiseBannerEvent(AdEventKind kind) {
    bool any = false;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, record] : ads_) {
            if (record.kind != AdKind::Banner) continue;
            Schedule(JobKind::Show, 0, {kind, id, {}, {}, 0});
            any = true;
        }
    }
    wake_.notify_all();
    return any;
}

void StandInAdNetwork::Hide(AdId ad) {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(ad);
    if (it != ads_.end()) it->second.visible = false;
}

void StandInAdNetwork::Destroy(AdId ad) {
    std::lock_guard lock(mutex_);
    ads_.erase(ad);
    // The start-up job is kept because it belongs to no ad.
    std::erase_if(jobs_, [&](const Job& j) { return j.event.ad == ad && j.kind != JobKind::Initialize; });
    // Otherwise every later full-screen show would be refused, as the Closed that frees the slot
    // has just been removed.
    if (showing_ == ad) showing_ = 0;
}

void StandInAdNetwork::CloseByPlayer(AdId ad) {
    {
        std::lock_guard lock(mutex_);
        // Testing for 0 is needed because showing_ is also 0 when nothing shows.
        if (showing_ != ad || ad == 0) return;
        // The reward and the simulated player's own close go; Closed is raised now.
        RemoveJobs(ad, JobKind::Show);
        // A second press before this goes out replaces it, so Closed is raised once. A reward
        // already raised is not taken back.
        Schedule(JobKind::Show, 0, {AdEventKind::Closed, ad, {}, {}, 0});
    }
    wake_.notify_all();
}

// The full delay from Opening, not the time left. An unknown ad gets the default watch time, and
// the "close" outcome still reports the full one although the ad closes halfway.
double StandInAdNetwork::SecondsToReward(AdId ad) const {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(ad);
    return it == ads_.end() ? behaviour_.watchSeconds : ForUnitLocked(it->second.unitId).watchSeconds;
}

// Applies to later loads and shows; jobs already scheduled keep their times and results. Units
// with a behaviour of their own are not affected.
void StandInAdNetwork::SetBehaviour(const Behaviour& behaviour) {
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
}

void StandInAdNetwork::SetUnitBehaviour(const std::string& unitId, const Behaviour& behaviour) {
    std::lock_guard lock(mutex_);
    units_[unitId] = behaviour;
}

// Returns a copy, since the reference from ForUnitLocked may be used only while the lock is held.
Behaviour StandInAdNetwork::UnitBehaviour(std::string_view unitId) const {
    std::lock_guard lock(mutex_);
    return ForUnitLocked(unitId);
}

// A unit's own behaviour replaces the default as a whole; the two are not merged field by field.
const Behaviour& StandInAdNetwork::ForUnitLocked(std::string_view unitId) const {
    auto it = units_.find(unitId);
    return it == units_.end() ? behaviour_ : it->second;
}

Behaviour StandInAdNetwork::CurrentBehaviour() const {
    std::lock_guard lock(mutex_);
    return behaviour_;
}

// A job being delivered has already left the list, so 0 does not mean that its sink call has
// returned.
size_t StandInAdNetwork::PendingJobs() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

size_t StandInAdNetwork::LiveAds() const {
    std::lock_guard lock(mutex_);
    return ads_.size();
}

bool StandInAdNetwork::MediationConsent() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

bool StandInAdNetwork::PauseWhileFullScreen() const {
    std::lock_guard lock(mutex_);
    return pauseWhileFullScreen_;
}

// True from Show to Hide, whether or not the banner has loaded.
bool StandInAdNetwork::BannerVisible(AdId ad) const {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(ad);
    return it != ads_.end() && it->second.visible;
}

// Not 0 from the moment Show accepts an ad until its Closed is taken for delivery, or until the ad
// is destroyed.
AdId StandInAdNetwork::Showing() const {
    std::lock_guard lock(mutex_);
    return showing_;
}

// Takes the earliest due job and delivers it. The lock is held on entry and on return but released
// around the sink call, so callers must not rely on anything they read from jobs_ or ads_ before
// it. True means a job was removed, and the caller should try again.
bool StandInAdNetwork::RaiseDue(std::unique_lock<std::mutex>& lock) {
    if (jobs_.empty() || stopping_) return false;
    auto next = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next->due > NowLocked()) return false;
    Job job = std::move(*next);
    jobs_.erase(next);
    if (job.kind != JobKind::Initialize) {
        auto it = ads_.find(job.event.ad);
        // The job is used up without an event, but the result is still true so that the caller
        // goes on to the next one.
        if (it == ads_.end()) return true;
        // State changes before the sink runs, so whoever reacts to Loaded can show the ad, and
        // whoever reacts to Closed can show another.
        if (job.event.kind == AdEventKind::Loaded) it->second.loaded = true;
        if (job.event.kind == AdEventKind::Closed && showing_ == job.event.ad) showing_ = 0;
    }
    AdEventSink sink = sink_;
    // Tells SyncTo that an event is still on its way although its job is gone from the list.
    delivering_ = true;
    lock.unlock();  // the sink takes the main thread queue's lock: never hold ours across it
    if (sink) sink(std::move(job.event));
    lock.lock();
    delivering_ = false;
    return true;
}

// Holds the lock except while waiting or inside a sink. The waits take no condition because each
// wake-up goes round the loop and checks everything again, which also covers spurious ones.
void StandInAdNetwork::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (jobs_.empty()) {
            // Releases a SyncTo that is waiting for the last job to be delivered.
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        // Starts over after a delivery, as the list may have changed while the lock was released.
        if (RaiseDue(lock)) continue;
        // Sleeps until the earliest job is due, or until a call changes the list.
        const double due = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return a.due < b.due; })->due;
        if (simulated_) {
            idle_.notify_all();  // nothing more is due until SyncTo moves the clock
            wake_.wait(lock);
        } else {
            // Due times count seconds from start_, so adding them to it gives the moment to wake
            // up.
            wake_.wait_until(lock, start_ + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(due)));
        }
    }
}

}  // namespace engine::ads
