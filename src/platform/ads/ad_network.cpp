// The ad client: ad objects, handler lists and the hop from the transport's thread to the main
// thread. See ad_network.h.
#include "platform/ads/ad_network.h"

#include <cassert>
#include <unordered_map>

#include "platform/main_thread.h"

namespace engine::ads {

// --- Requests and events --------------------------------------------------------------------

AdRequest& AdRequest::AddKeyword(std::string keyword) {
    keywords_.push_back(std::move(keyword));
    return *this;
}

// Keys stay unique: a repeated key has its value replaced and keeps its place, so the list holds
// keys in the order they were first added.
AdRequest& AdRequest::AddExtra(std::string key, std::string value) {
    for (auto& [k, v] : extras_) {
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    }
    extras_.emplace_back(std::move(key), std::move(value));
    return *this;
}

bool AdRequest::HasKeyword(std::string_view keyword) const {
    for (const std::string& k : keywords_) {
        if (k == keyword) return true;
    }
    return false;
}

// Returns a pointer into this request's own list, or null when the key is absent. Adding another
// extra may move the list's storage, so the pointer must not be kept across AddExtra or beyond the
// request's life.
const std::string* AdRequest::Extra(std::string_view key) const {
    for (const auto& [k, v] : extras_) {
        if (k == key) return &v;
    }
    return nullptr;
}

const char* AdEventKindName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::InitializationComplete: return "InitializationComplete";
        case AdEventKind::Loaded: return "Loaded";
        case AdEventKind::FailedToLoad: return "FailedToLoad";
        case AdEventKind::Opening: return "Opening";
        case AdEventKind::Closed: return "Closed";
        case AdEventKind::LeftApplication: return "LeftApplication";
        case AdEventKind::FailedToShow: return "FailedToShow";
        case AdEventKind::Rewarded: return "Rewarded";
    }
    return "?";
}

// --- Handler lists --------------------------------------------------------------------------

HandlerId AdEventSlot::Add(AdHandler handler) {
    // Ids rise from 1 within this slot and are not reused after Remove, so a stale id cannot
    // detach a later handler. Two slots can hand out the same number: an id means something only
    // to the slot that gave it.
    const HandlerId id = next_++;
    // The function sits behind a shared_ptr so that the copy Raise makes shares it; a handler that
    // removes itself is therefore not destroyed while it is still running.
    entries_.push_back({id, std::make_shared<AdHandler>(std::move(handler))});
    return id;
}

bool AdEventSlot::Remove(HandlerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->id == id) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

void AdEventSlot::Raise(const AdEventArgs& args) {
    // A snapshot, so that handlers can change the list; each is checked again before it runs.
    const std::vector<Entry> snapshot = entries_;
    // With handlers 1, 2 and 3, if 1 removes 2 and adds 4, this round runs 1 and 3: 2 fails the
    // check against the live list, and 4 is not in the snapshot, so it waits for the next Raise.
    for (const Entry& e : snapshot) {
        bool stillAttached = false;
        for (const Entry& now : entries_) stillAttached = stillAttached || now.id == e.id;
        if (stillAttached && *e.handler) (*e.handler)(args);
    }
}

// --- Client core ----------------------------------------------------------------------------

namespace detail {

// The state shared by the client, its ads and the posted events. AdNetwork holds the lasting
// shared_ptr; ads and queued events hold weak ones and lock them for each use, which is how they
// notice that the client has gone.
struct ClientCore {
    std::unique_ptr<AdTransport> transport;
    MainThreadQueue* mainThread = nullptr;
    // Weak, so the map does not keep an ad alive: the caller's references alone decide that, and
    // AdBase::Destroy takes the entry out.
    std::unordered_map<AdId, std::weak_ptr<AdBase>> ads;
    std::vector<std::function<void()>> initWaiting;
    AdId nextId = 1;
    AdScreen screen;
    bool pauseWhileFullScreen = false;
    AdTraffic traffic;

    void RecordLoad(const AdBase& ad, const AdRequest& request) {
        // Drops the older half in one go instead of one entry per load, so the shifting cost is
        // paid rarely. On the 4097th load the oldest 2048 go, `dropped` becomes 2048 and 2049
        // entries remain after the push.
        if (traffic.requests.size() >= AdTraffic::kMaxRequests) {
            traffic.requests.erase(traffic.requests.begin(), traffic.requests.begin() + AdTraffic::kMaxRequests / 2);
            traffic.dropped += AdTraffic::kMaxRequests / 2;
        }
        traffic.requests.push_back({ad.Kind(), ad.UnitId(), request});
    }

    // Kept before the handlers run, so that they already see the new screen.
    void TrackScreen(const AdBase& ad, const AdEvent& event) {
        // A banner does not take the full screen, so its Opening and Closed must not touch this
        // record.
        if (ad.Kind() == AdKind::Banner) return;
        if (event.kind == AdEventKind::Opening) {
            // A new opening replaces whatever was recorded and starts with no reward. The other
            // events count only when they come from the ad on record, so a late Closed of an
            // earlier ad cannot clear a newer one.
            screen = {ad.Id(), ad.Kind(), false};
        } else if (screen.fullScreen == ad.Id()) {
            if (event.kind == AdEventKind::Rewarded) screen.rewardEarned = true;
            if (event.kind == AdEventKind::Closed || event.kind == AdEventKind::FailedToShow) screen = {};
        }
    }

    void Dispatch(const AdEvent& event) {
        assert(mainThread->IsMainThread() && "ad events are dispatched on the main thread only");
        if (event.kind == AdEventKind::InitializationComplete) {
            std::vector<std::function<void()>> waiting;
            // Emptied before the callbacks run: one that calls Initialize again adds to the fresh
            // list, not to the vector being walked, and waits for the next completion.
            waiting.swap(initWaiting);
            for (auto& callback : waiting) {
                if (callback) callback();
            }
            return;
        }
        auto it = ads.find(event.ad);
        if (it == ads.end()) return;  // destroyed or dropped since the network raised it
        std::shared_ptr<AdBase> ad = it->second.lock();
        // The lock fails once the last reference is gone, even if the map entry has not been
        // erased yet.
        if (!ad || ad->Destroyed()) return;
        TrackScreen(*ad, event);
        ad->Deliver(event);  // `ad` keeps it alive while handlers run
    }
};

}  // namespace detail

// --- Ads ------------------------------------------------------------------------------------

AdBase::AdBase(std::weak_ptr<detail::ClientCore> core, AdId id, AdKind kind, std::string unitId)
    : core_(std::move(core)), id_(id), kind_(kind), unitId_(std::move(unitId)) {}

// Dropping the last reference ends the ad in the transport through the same path as an explicit
// Destroy, whose flag makes the second call a no-op.
AdBase::~AdBase() { Destroy(); }

// The one gate for calls to the transport: null once the ad is destroyed or the client is gone,
// which turns Load, Show and Hide into no-ops. The pointer is not owning, so it is fetched anew
// for each call and not stored.
AdTransport* AdBase::LiveTransport() const {
    if (destroyed_) return nullptr;
    auto core = core_.lock();
    return core ? core->transport.get() : nullptr;
}

void AdBase::Load(const AdRequest& request) {
    if (AdTransport* t = LiveTransport()) {
        // A reload clears the flag at once, even if an earlier load had succeeded; only a
        // dispatched Loaded event sets it again.
        loaded_ = false;
        if (auto core = core_.lock()) core->RecordLoad(*this, request);
        t->Load(id_, request);
    }
}

void AdBase::Destroy() {
    if (destroyed_) return;
    // Set before anything else, so a repeated call returns at the top and LiveTransport already
    // answers null.
    destroyed_ = true;
    loaded_ = false;
    if (auto core = core_.lock()) {
        core->transport->Destroy(id_);
        core->ads.erase(id_);
        // Once the ad is out of the map its Closed event would be discarded in Dispatch, so the
        // screen record has to be cleared here or it would name a dead ad for good.
        if (core->screen.fullScreen == id_) core->screen = {};
    }
}

void AdBase::Deliver(const AdEvent& event) {
    // The flag changes before the handlers run, so a handler that asks IsLoaded sees the new
    // state.
    if (event.kind == AdEventKind::Loaded) loaded_ = true;
    if (event.kind == AdEventKind::FailedToLoad) loaded_ = false;
    if (AdEventSlot* slot = SlotFor(event.kind)) slot->Raise({event.message, event.rewardType, event.rewardAmount});
}

AdEventSlot* AdBase::SlotFor(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Loaded: return &OnAdLoaded;
        case AdEventKind::FailedToLoad: return &OnAdFailedToLoad;
        case AdEventKind::Opening: return &OnAdOpening;
        case AdEventKind::Closed: return &OnAdClosed;
        // Kinds that not every ad has. Subclasses match their own kinds first and fall back to
        // this; a null slot means Deliver raises nothing.
        default: return nullptr;
    }
}

BannerView::BannerView(std::weak_ptr<detail::ClientCore> core, AdId id, std::string unitId, AdSize size, AdPosition position)
    : AdBase(std::move(core), id, AdKind::Banner, std::move(unitId)), size_(size), position_(position) {}

void BannerView::Show() {
    if (AdTransport* t = LiveTransport()) {
        // Records the wish to be seen, whether or not the banner has loaded; VisibleBanner asks
        // for both.
        visible_ = true;
        t->Show(Id());
    }
}

void BannerView::Hide() {
    if (AdTransport* t = LiveTransport()) {
        visible_ = false;
        t->Hide(Id());
    }
}

AdEventSlot* BannerView::SlotFor(AdEventKind kind) {
    return kind == AdEventKind::LeftApplication ? &OnAdLeftApplication : AdBase::SlotFor(kind);
}

InterstitialAd::InterstitialAd(std::weak_ptr<detail::ClientCore> core, AdId id, std::string unitId)
    : AdBase(std::move(core), id, AdKind::Interstitial, std::move(unitId)) {}

void InterstitialAd::Show() {
    if (AdTransport* t = LiveTransport()) {
        // The load is spent when the show is requested, not when the ad closes. Show does not test
        // the flag itself, so an ad that is not loaded is passed on to the transport as well.
        loaded_ = false;
        t->Show(Id());
    }
}

AdEventSlot* InterstitialAd::SlotFor(AdEventKind kind) {
    return kind == AdEventKind::LeftApplication ? &OnAdLeftApplication : AdBase::SlotFor(kind);
}

RewardedAd::RewardedAd(std::weak_ptr<detail::ClientCore> core, AdId id, std::string unitId)
    : AdBase(std::move(core), id, AdKind::Rewarded, std::move(unitId)) {}

void RewardedAd::Show() {
    if (AdTransport* t = LiveTransport()) {
        loaded_ = false;
        t->Show(Id());
    }
}

AdEventSlot* RewardedAd::SlotFor(AdEventKind kind) {
    // LeftApplication has no slot on this kind of ad: it falls through to the base, which returns
    // null.
    if (kind == AdEventKind::FailedToShow) return &OnAdFailedToShow;
    if (kind == AdEventKind::Rewarded) return &OnUserEarnedReward;
    return AdBase::SlotFor(kind);
}

// --- Network --------------------------------------------------------------------------------

AdNetwork::AdNetwork(std::unique_ptr<AdTransport> transport, MainThreadQueue& mainThread)
    : core_(std::make_shared<detail::ClientCore>()) {
    assert(transport);
    core_->transport = std::move(transport);
    core_->mainThread = &mainThread;
    // The core owns the transport and the transport keeps this sink, so a shared_ptr here would
    // form a cycle that never frees either.
    std::weak_ptr<detail::ClientCore> weak = core_;
    MainThreadQueue* queue = &mainThread;
    core_->transport->Connect([weak, queue](AdEvent event) {
        // This part may run on the transport's thread, so it only posts; the core is locked later,
        // on the main thread. That lock also keeps the core alive through Dispatch if a handler
        // destroys the client.
        queue->Post([weak, event = std::move(event)] {
            if (auto core = weak.lock()) core->Dispatch(event);
        });
    });
}

AdNetwork::~AdNetwork() {
    // Ads that outlive the client see an expired core and do nothing.
    core_->ads.clear();
    core_.reset();
}

void AdNetwork::Initialize(std::function<void()> onComplete) {
    // Two calls before the first completion leave two callbacks waiting: that completion runs
    // both, and the second finds the list empty. An empty callback may be queued, as Dispatch
    // skips it.
    core_->initWaiting.push_back(std::move(onComplete));
    ++core_->traffic.initializeCalls;
    // A copy, so a consent set later does not change it; it stays empty when none was set before
    // this call.
    core_->traffic.consentAtInitialize = core_->traffic.consent;
    core_->transport->Initialize();
}

void AdNetwork::SetMediationConsent(bool consent) {
    core_->traffic.consent = consent;
    core_->transport->SetMediationConsent(consent);
}

void AdNetwork::SetPauseWhileFullScreen(bool pause) {
    // Kept twice: the optional tells "not set yet" from false, while the plain flag, false by
    // default, is what PauseWhileFullScreen returns.
    core_->traffic.pauseWhileFullScreen = pause;
    core_->pauseWhileFullScreen = pause;
    core_->transport->SetPauseWhileFullScreen(pause);
}

std::shared_ptr<BannerView> AdNetwork::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
    const AdId id = core_->nextId++;
    auto ad = std::make_shared<BannerView>(core_, id, unitId, size, position);
    // Registered before the transport hears of the id, so that its events find the ad. Ids are not
    // reused, so a late event for a dead ad cannot reach a newer one. The other two Create methods
    // follow the same order.
    core_->ads[id] = ad;
    core_->transport->CreateBanner(id, unitId, size, position);
    return ad;
}

std::shared_ptr<InterstitialAd> AdNetwork::CreateInterstitial(const std::string& unitId) {
    const AdId id = core_->nextId++;
    auto ad = std::make_shared<InterstitialAd>(core_, id, unitId);
    core_->ads[id] = ad;
    core_->transport->CreateInterstitial(id, unitId);
    return ad;
}

std::shared_ptr<RewardedAd> AdNetwork::CreateRewardedAd(const std::string& unitId) {
    const AdId id = core_->nextId++;
    auto ad = std::make_shared<RewardedAd>(core_, id, unitId);
    core_->ads[id] = ad;
    core_->transport->CreateRewarded(id, unitId);
    return ad;
}

size_t AdNetwork::LiveAds() const { return core_->ads.size(); }

AdTransport& AdNetwork::Transport() { return *core_->transport; }

const AdTraffic& AdNetwork::Traffic() const { return core_->traffic; }

AdScreen AdNetwork::Screen() const { return core_->screen; }

std::shared_ptr<BannerView> AdNetwork::VisibleBanner() const {
    // The map is unordered: if several banners are loaded and visible, which one is returned is
    // unspecified.
    for (const auto& [id, weak] : core_->ads) {
        std::shared_ptr<AdBase> ad = weak.lock();
        if (!ad || ad->Kind() != AdKind::Banner || !ad->IsLoaded()) continue;
        // The cast relies on AdKind::Banner being set by BannerView's constructor alone.
        auto banner = std::static_pointer_cast<BannerView>(ad);
        if (banner->Visible()) return banner;
    }
    return nullptr;
}

bool AdNetwork::PauseWhileFullScreen() const { return core_->pauseWhileFullScreen; }

void AdNetwork::CloseFullScreen() {
    // Only asks the transport to close; the screen record stays until the resulting event is
    // dispatched.
    if (core_->screen.fullScreen != 0) core_->transport->CloseByPlayer(core_->screen.fullScreen);
}

}  // namespace engine::ads
