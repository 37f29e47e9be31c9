// The ad overlay's canvas and its per-frame state. See ad_overlay.h.
#include "platform/ads/ad_overlay.h"

#include <cmath>

namespace engine::ads {

namespace {

// The size of the art that Place's pixel coordinates refer to; changing it moves every placed
// child.
constexpr float kCanvasWidth = 1360;
constexpr float kCanvasHeight = 768;
// A leaderboard banner, centred: the corners of the screen stay free for the game's own buttons.
constexpr float kBannerWidth = 728;
constexpr float kBannerHeight = 90;
const Color kInk{0x4A / 255.0f, 0x2C / 255.0f, 0x1A / 255.0f, 1};
const Color kWhite{1, 1, 1, 1};

// A child with a rect given in pixels of the 1360 x 768 art, top left origin: anchored by
// fractions, so it stays on its spot of the stretched art.
ObjectHandle Place(World& world, const std::string& name, ObjectHandle parent, float left, float top, float right, float bottom) {
    ObjectHandle object = world.CreateObject(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    // Art pixels count down from the top while anchors count up from the bottom, so `bottom` gives
    // the lower anchor. The close button's 1162, 22, 1242, 102 becomes about (0.854, 0.867) to
    // (0.913, 0.971).
    rect->anchorMin = {left / kCanvasWidth, 1 - bottom / kCanvasHeight};
    rect->anchorMax = {right / kCanvasWidth, 1 - top / kCanvasHeight};
    // No size beyond the anchors: the rect is exactly the box they span.
    rect->sizeDelta = {0, 0};
    return object;
}

Ref<Text> AddText(ObjectHandle object, const std::string& text, int size, Color color) {
    auto label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = TextAlignment::Center;
    return label;
}

void SetActive(const ObjectHandle& object, bool active) {
    // Run calls this every frame, so the state is set only when it differs; a handle with no
    // object behind it is ignored.
    if (SceneObject* o = object.Get(); o && o->ActiveSelf() != active) o->SetActive(active);
}

bool Active(const ObjectHandle& object) {
    const SceneObject* o = object.Get();
    return o && o->ActiveInHierarchy();
}

}  // namespace

std::string AdOverlay::CountdownText(double secondsLeft, bool earned, bool delayKnown) {
    // The earned reward wins over the clock, whatever time is left.
    if (earned) return "Reward earned · close the ad";
    if (!delayKnown) return "Watch to the end for the reward";
    // Rounds up, so 4.2 s reads 5, and holds at 0 once the time has passed until the reward event
    // arrives. The tiny subtraction keeps floating-point noise just above 5 from reading 6.
    const int whole = std::max(0, static_cast<int>(std::ceil(secondsLeft - 1e-9)));
    return "Reward in " + std::to_string(whole) + "…";
}

// Keeps a plain pointer without owning the network. Until this is called, Run sees null and shows
// nothing.
void AdOverlay::Attach(World& world, AdNetwork& network) { world.GetSystem<AdOverlay>().network_ = &network; }

bool AdOverlay::BannerShown() const { return Active(banner_); }

bool AdOverlay::CardShown() const { return Active(card_); }

void AdOverlay::Build() {
    root_ = world_.CreateObject("AdOverlay");
    // Lets the overlay's objects outlive a scene change, since Run builds them only while there is
    // no root.
    world_.KeepAcrossLoads(root_);
    auto canvas = root_->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;

    // The banner strip: kBannerWidth x kBannerHeight canvas units, centred at the top unless the
    // banner asks for the bottom (set per frame).
    banner_ = world_.CreateObject("Banner", root_);
    bannerRect_ = banner_->AddComponent<RectTransform>();
    // Both anchors are one point, so sizeDelta is the strip's real size; the pivot on the same
    // edge makes it hang inward from there.
    bannerRect_->anchorMin = {0.5f, 1};
    bannerRect_->anchorMax = {0.5f, 1};
    bannerRect_->pivot = {0.5f, 1};
    bannerRect_->sizeDelta = {kBannerWidth, kBannerHeight};
    banner_->AddComponent<Image>()->sprite = "art/ad_banner_frame.svg";
    ObjectHandle bannerLabel = world_.CreateObject("Label", banner_);
    auto labelRect = bannerLabel->AddComponent<RectTransform>();
    labelRect->anchorMin = {0, 0};
    labelRect->anchorMax = {1, 1};
    labelRect->sizeDelta = {0, 0};
    bannerText_ = AddText(bannerLabel, "Ad · stand-in test banner", 34, kInk);

    // The full-screen card, on the places that art/ad_card.svg leaves for them.
    card_ = Place(world_, "Card", root_, 0, 0, kCanvasWidth, kCanvasHeight);
    card_->AddComponent<Image>()->sprite = "art/ad_card.svg";
    AddText(Place(world_, "Tag", card_, 150, 54, 280, 106), "Ad", 34, kWhite);
    title_ = AddText(Place(world_, "Title", card_, 300, 56, 840, 110), "", 30, kInk);
    AddText(Place(world_, "Notice", card_, 186, 450, 1174, 540), "A test ad of the stand-in network: nothing is advertised", 28, kInk);
    countdown_ = AddText(Place(world_, "Countdown", card_, 490, 590, 870, 678), "", 36, kWhite);
    ObjectHandle close = Place(world_, "Close", card_, 1162, 22, 1242, 102);
    close->AddComponent<Image>()->sprite = "art/button_close.svg";
    close_ = close->AddComponent<Button>();
    // Copied into the listener, so the button uses the network that was attached when the overlay
    // was built.
    AdNetwork* network = network_;
    close_->AddListener([network] {
        if (network) network->CloseFullScreen();
    });
    SetActive(banner_, false);
    SetActive(card_, false);
}

void AdOverlay::ShowCard(const AdScreen& screen, AdNetwork& network) {
    // Runs once per opening, on the first frame that sees this ad; the countdown starts from that
    // frame, not from the moment the event was raised.
    if (cardAd_ != screen.fullScreen) {
        cardAd_ = screen.fullScreen;
        openedAt_ = world_.Time().realtime;
        // A negative delay means no known time to the reward, and CountdownText then shows words
        // without a number.
        rewardDelay_ = screen.kind == AdKind::Rewarded ? network.Transport().SecondsToReward(screen.fullScreen) : -1;
        title_->text = screen.kind == AdKind::Rewarded ? "Stand-in test rewarded video" : "Stand-in test interstitial";
    }
    if (screen.kind == AdKind::Rewarded) {
        // With a delay of 5 and 2.3 s gone, 2.7 is left and the text reads 3. The value may go
        // below zero; CountdownText clamps it.
        const double left = rewardDelay_ - (world_.Time().realtime - openedAt_);
        countdown_->text = CountdownText(left, screen.rewardEarned, rewardDelay_ >= 0);
    } else {
        countdown_->text = "Close it to go on";
    }
}

void AdOverlay::Run(Phase) {
    // The state is polled afresh each frame instead of following events, so the overlay needs no
    // handlers on the ads.
    AdNetwork* network = network_;
    const AdScreen screen = network ? network->Screen() : AdScreen{};
    const std::shared_ptr<BannerView> banner = network ? network->VisibleBanner() : nullptr;
    const bool wantCard = screen.fullScreen != 0;
    const bool wantBanner = banner != nullptr;

    // Built on first need, so a game that shows no ad gets no overlay objects.
    if ((wantCard || wantBanner) && !root_) Build();
    if (root_) {
        SetActive(card_, wantCard);
        SetActive(banner_, wantBanner && !wantCard);  // a full-screen ad covers the banner too
        if (wantBanner && bannerRect_) {
            const bool bottom = banner->Position() == AdPosition::Bottom;
            // Anchors and pivot move together, 0 for the bottom edge and 1 for the top; changing
            // only one would push the strip off its edge.
            bannerRect_->anchorMin = {0.5f, bottom ? 0.0f : 1.0f};
            bannerRect_->anchorMax = {0.5f, bottom ? 0.0f : 1.0f};
            bannerRect_->pivot = {0.5f, bottom ? 0.0f : 1.0f};
        }
        if (wantCard) ShowCard(screen, *network);
    }
    // Forgotten as soon as no card is wanted: an ad that is loaded and shown again keeps its id,
    // and without this its countdown would go on from the earlier opening.
    if (!wantCard) cardAd_ = 0;
}

}  // namespace engine::ads
