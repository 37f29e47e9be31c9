// The ad overlay: what the player sees of the ads, drawn honestly as stand-in ads.
//
// While a banner is shown (and has loaded) and no full-screen ad covers it, a strip runs along
// the top (or bottom) of the screen with the text "Ad · stand-in test banner". While a full-screen ad shows (from its Opening to
// its Closed or FailedToShow, as dispatched on the main thread) a card covers the whole screen,
// with a title, a close button and, for a rewarded ad, a countdown to its reward ("Reward in
// 3…"). The close button tells the network that the player closed the ad; a rewarded ad closed
// before its reward is "closed early" and earns nothing.
//
// How it is drawn: a UI Canvas built at run time on the first frame that has something to show,
// kept across scene loads, with sorting order kSortingOrder so it is drawn and hit above every
// scene canvas (its images block rays, so the game below gets no presses). Limit: immediate-mode
// GUI drawings (the scene faders) are drawn after every canvas, so an opaque fader covers the
// overlay; an ad opened while a scene is faded out sits under the fade.
//
// No pause: the network's pause-while-full-screen option is recorded, but it acts only on another
// phone platform's SDK; here the game behind a full-screen ad runs on, as it would on ours.
//
// A world System in Phase::Render: it reads the client's state after the frame's game code, so
// what it shows is what the picture of that frame needs. Attach brings it up over a network;
// start-up makes the ad service call it for every network it builds. Depends on: ad_network, ui,
// world (not on the ad service).
#pragma once

#include <string>

#include "platform/ads/ad_network.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine::ads {

class AdOverlay final : public System {
public:
    static constexpr uint32_t kPhases = PhaseBit(Phase::Render);
    static constexpr int kSortingOrder = kOverlayCanvasOrder;  // drawn over the GUI pass too

    explicit AdOverlay(World& world) : world_(world) {}
    void Run(Phase phase) override;

    // Brings up `world`'s overlay (once) over `network`, which must live as long as the world's
    // systems (the ad service's network does). The overlay runs in Phase::Render only, which no
    // game code runs in, so joining that phase from a click or an update disturbs nothing.
    static void Attach(World& world, AdNetwork& network);

    // --- What is on screen (tests, tools) ---
    bool BannerShown() const;
    bool CardShown() const;
    // True while this overlay holds the game clock at 0.
    ObjectHandle Root() const { return root_; }
    Ref<Button> CloseButton() const { return close_; }
    Ref<Text> BannerText() const { return bannerText_; }
    Ref<Text> CardTitle() const { return title_; }
    Ref<Text> Countdown() const { return countdown_; }

    // The countdown line for a rewarded ad: "Reward in N…" with N the whole seconds left, rounded
    // up; once earned, or with an unknown delay (negative), a line that says so.
    static std::string CountdownText(double secondsLeft, bool earned, bool delayKnown);

private:
    void Build();
    void ShowCard(const AdScreen& screen, AdNetwork& network);

    World& world_;
    AdNetwork* network_ = nullptr;
    ObjectHandle root_;
    ObjectHandle banner_;
    ObjectHandle card_;
    Ref<RectTransform> bannerRect_;
    Ref<Button> close_;
    Ref<Text> bannerText_;
    Ref<Text> title_;
    Ref<Text> countdown_;
    AdId cardAd_ = 0;        // the full-screen ad the card was set up for
    double openedAt_ = 0;    // realtime of the first frame it showed
    double rewardDelay_ = -1;
};

}  // namespace engine::ads
