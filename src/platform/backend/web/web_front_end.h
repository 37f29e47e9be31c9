// The browser's front end: the game in a page, on a canvas, with the page's animation frame as
// the frame loop. Each animation frame runs one RunFrame: the touches, keys and mouse of the
// frame (the first finger is the pointer, other fingers are ignored), World::Step on the wall
// clock, and the picture, drawn through the same SDL renderer as the window on WebGL. Escape
// and the page's Back (the browser's back gesture, routed here by the page) are the Back key.
// While the page is hidden the game clock and the sound stand still, as on a phone in the
// background. The sound opens after the first frame (the browser holds it until the player's
// first touch in any case), once the page has the sounds: the first download carries each sound
// cut down to what a scene reads of it (its channels, rate and length), and the page writes the
// whole files over them while the game starts, then says so (atelier_sounds_in). The first
// download carries only what the first scenes read (/web/waiting.json names the scenes that need
// more); the page writes the rest in once it has it (atelier_content_in), and a scene that needs
// it waits until then (World::SetSceneGate), or fails with a message when it could not come
// (atelier_content_failed), and the page is asked for it again. A stand-in player (FrontEndOptions::driver) acts before each frame's input; the
// page hears of its end through Module.onDriverEnded(code). Registered as "page", available only in the browser build.
//
// RunInPage hands the frames to the browser and returns only in name: the page keeps calling
// RunFrame until it says the run is over. For the page's script, the build exports a few
// functions (atelier_back, atelier_sounds_in, atelier_content_in, atelier_content_failed, atelier_scene, atelier_locate, atelier_active, atelier_frame_stats);
// see web_front_end.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/front_end.h"

namespace engine {

class WebFrontEnd final : public FrontEnd {
public:
    explicit WebFrontEnd(FrontEndOptions options);
    ~WebFrontEnd() override;
    WebFrontEnd(const WebFrontEnd&) = delete;
    WebFrontEnd& operator=(const WebFrontEnd&) = delete;

    bool Open(World& world) override;
    bool RunFrame() override;
    int Close() override;
    // A touch event on the page's canvas, built and dispatched as the browser dispatches a
    // finger's: it takes the page's whole way in (the canvas's listeners, SDL's touch events, the
    // one pointer).
    bool Touch(TouchPhase phase, Vec2 pixels) override;

    // What the page tells the game.
    void PageHidden(bool hidden);
    void PageBack();
    // The whole sound files are in place of the cut-down ones: the sound may open.
    void SoundsIn();
    // The rest of the content is written in: every scene can be built. Or it could not be
    // downloaded, for `problem`: a scene that needs it fails, telling the player, and the page is
    // asked for it again.
    void LaterIn();
    void LaterFailed(const std::string& problem);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Opens `frontEnd` on `world` and lets the page's animation frames run it; Close runs after the
// last frame. Returns 1 at once when the front end cannot open.
int RunInPage(FrontEnd& frontEnd, World& world);

}  // namespace engine
