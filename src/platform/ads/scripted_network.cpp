// The scripted ad network used by tests. See scripted_network.h.
#include "platform/ads/scripted_network.h"

#include <algorithm>
#include <thread>

namespace engine::ads {

// The reference points into calls_ and holds only until the next Record or ClearCalls, so callers
// fill in the remaining fields at once.
ScriptedAdNetwork::Call& ScriptedAdNetwork::Record(std::string operation, AdId ad) {
    Call call;
    call.operation = std::move(operation);
    call.ad = ad;
    calls_.push_back(std::move(call));
    return calls_.back();
}

// Replaces the whole state, so an id tracked again starts neither loading nor visible.
void ScriptedAdNetwork::Track(AdId ad, AdKind kind, const std::string& unitId) {
    AdState state;
    state.kind = kind;
    state.unitId = unitId;
    ads_[ad] = std::move(state);
}

void ScriptedAdNetwork::Initialize() { Record("Initialize"); }

void ScriptedAdNetwork::SetMediationConsent(bool consent) {
    Record("SetMediationConsent").flag = consent;
    consent_ = consent;
}

void ScriptedAdNetwork::SetPauseWhileFullScreen(bool pause) {
    Record("SetPauseWhileFullScreen").flag = pause;
    pause_ = pause;
}

void ScriptedAdNetwork::CreateBanner(AdId ad, const std::string& unitId, AdSize size, AdPosition position) {
    // Keeping this reference across Track is fine, as Track changes ads_ and not calls_.
    Call& call = Record("CreateBanner", ad);
    call.unitId = unitId;
    call.size = size;
    call.position = position;
    Track(ad, AdKind::Banner, unitId);
}

void ScriptedAdNetwork::CreateInterstitial(AdId ad, const std::string& unitId) {
    Record("CreateInterstitial", ad).unitId = unitId;
    Track(ad, AdKind::Interstitial, unitId);
}

void ScriptedAdNetwork::CreateRewarded(AdId ad, const std::string& unitId) {
    Record("CreateRewarded", ad).unitId = unitId;
    Track(ad, AdKind::Rewarded, unitId);
}

// A load of an unknown ad is still recorded, but without a unit id, and it is never in flight.
void ScriptedAdNetwork::Load(AdId ad, const AdRequest& request) {
    Call& call = Record("Load", ad);
    call.request = request;
    auto it = ads_.find(ad);
    if (it == ads_.end()) return;
    call.unitId = it->second.unitId;
    it->second.loading = true;
    // The due time is fixed here: asked at 10 with a latency of 0.5, the load is due at 10.5 even
    // if the latency changes later. A repeated load overwrites it, so the ad gets one answer.
    it->second.loadDue = now_ + autoLatency_;
}

// Only banners change state here. For a full-screen ad the test raises Opening, Closed and the
// rest itself.
void ScriptedAdNetwork::Show(AdId ad) {
    Record("Show", ad);
    auto it = ads_.find(ad);
    if (it != ads_.end() && it->second.kind == AdKind::Banner) it->second.visible = true;
}

void ScriptedAdNetwork::Hide(AdId ad) {
    Record("Hide", ad);
    auto it = ads_.find(ad);
    if (it != ads_.end()) it->second.visible = false;
}

void ScriptedAdNetwork::Destroy(AdId ad) {
    Record("Destroy", ad);
    ads_.erase(ad);
}

int ScriptedAdNetwork::Count(std::string_view operation) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.operation == operation; }));
}

// The pointers go stale at the next recorded call, which may move the vector's storage.
std::vector<const ScriptedAdNetwork::Call*> ScriptedAdNetwork::CallsTo(std::string_view operation) const {
    std::vector<const Call*> out;
    for (const Call& c : calls_) {
        if (c.operation == operation) out.push_back(&c);
    }
    return out;
}

// The pointer stays good while other ads come and go, but not past Destroy of this ad.
const ScriptedAdNetwork::AdState* ScriptedAdNetwork::Find(AdId ad) const {
    auto it = ads_.find(ad);
    return it == ads_.end() ? nullptr : &it->second;
}

// Takes the highest id as the newest, which relies on ids being handed out in rising order.
AdId ScriptedAdNetwork::Newest(AdKind kind) const {
    AdId newest = 0;
    for (const auto& [id, state] : ads_) {
        if (state.kind == kind) newest = std::max(newest, id);
    }
    return newest;
}

size_t ScriptedAdNetwork::LiveAds(AdKind kind) const {
    return static_cast<size_t>(std::count_if(ads_.begin(), ads_.end(), [&](const auto& e) { return e.second.kind == kind; }));
}

// Sorted because the map's own order is unspecified, so tests can compare the list directly.
std::vector<AdId> ScriptedAdNetwork::LoadsInFlight() const {
    std::vector<AdId> out;
    for (const auto& [id, state] : ads_) {
        if (state.loading) out.push_back(id);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void ScriptedAdNetwork::Raise(AdEvent event) {
    auto it = ads_.find(event.ad);
    // The load counts as answered before the sink runs, so a new load started from inside the sink
    // is not cleared afterwards.
    if (it != ads_.end() && (event.kind == AdEventKind::Loaded || event.kind == AdEventKind::FailedToLoad)) it->second.loading = false;
    if (sink_) sink_(std::move(event));
}

// A Rewarded event built here carries 1 "coins"; use the AdEvent overload for another reward.
void ScriptedAdNetwork::Raise(AdId ad, AdEventKind kind, std::string message) {
    AdEvent event;
    event.kind = kind;
    event.ad = ad;
    event.message = std::move(message);
    if (kind == AdEventKind::Rewarded) {
        event.rewardType = "coins";
        event.rewardAmount = 1;
    }
    Raise(std::move(event));
}

// The state change and the copy of the sink happen on the calling thread, so the new thread
// touches no member directly. The caller must hold no lock that the sink needs, because the join
// would then wait for ever.
void ScriptedAdNetwork::RaiseFromOtherThread(AdEvent event) {
    auto it = ads_.find(event.ad);
    if (it != ads_.end() && (event.kind == AdEventKind::Loaded || event.kind == AdEventKind::FailedToLoad)) it->second.loading = false;
    AdEventSink sink = sink_;
    std::thread([sink, event = std::move(event)]() mutable {
        if (sink) sink(std::move(event));
    }).join();
}

// Looks at the newest ad only: if an older one of the same kind is loading and the newest is not,
// nothing is raised and the result is false.
bool ScriptedAdNetwork::FinishLoad(AdKind kind, bool fill, std::string message) {
    const AdId ad = Newest(kind);
    const AdState* state = Find(ad);
    if (!state || !state->loading) return false;
    if (fill) {
        Raise(ad, AdEventKind::Loaded);
    } else {
        Raise(ad, AdEventKind::FailedToLoad, std::move(message));
    }
    return true;
}

// Loads already in flight keep the due time they were given, but take the fill and message set
// here when they are answered.
void ScriptedAdNetwork::AnswerLoadsAfter(double seconds, bool fill, std::string message) {
    autoAnswer_ = true;
    autoLatency_ = seconds;
    autoFill_ = fill;
    autoMessage_ = std::move(message);
}

// Without AnswerLoadsAfter only the clock moves.
void ScriptedAdNetwork::AdvanceTo(double now) {
    now_ = now;
    if (!autoAnswer_) return;
    // Collected before anything is raised, so the sink never runs while ads_ is being iterated.
    // Pairs sort by due time and then by id: ads 7 and 3 both due at 2.0 are answered as 3, then
    // 7.
    std::vector<std::pair<double, AdId>> due;
    for (const auto& [id, state] : ads_) {
        if (state.loading && state.loadDue <= now_) due.emplace_back(state.loadDue, id);
    }
    std::sort(due.begin(), due.end());
    for (const auto& [when, ad] : due) {
        if (autoFill_) {
            Raise(ad, AdEventKind::Loaded);
        } else {
            Raise(ad, AdEventKind::FailedToLoad, autoMessage_);
        }
    }
}

}  // namespace engine::ads
