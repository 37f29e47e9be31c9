// The developer tools as one front-end tool: the content watch (live_reload.h) and the inspector
// (inspector.h), with the watch's error shown over the game until the next good save. A build
// with ATELIER_DEV_TOOLS registers it as the program's tool maker (front_end.h); a build for
// players has none of this folder.
#pragma once

#include <memory>
#include <string>

#include "platform/dev/inspector.h"
#include "platform/dev/live_reload.h"
#include "platform/front_end.h"

namespace engine {

class DevTools final : public FrontEndTool {
public:
    // Watches the world's content folder when `options.watch`; false from Watching() when the
    // folder cannot be watched (logged).
    DevTools(World& world, const ToolOptions& options);

    void BeforeFrame(World& world) override;
    bool KeyDown(ToolKey key, World& world) override;
    bool Pointer(ToolPointer what, Vec2 pixels, World& world) override;
    bool StepThisFrame() override { return inspector_.StepThisFrame(); }
    void Draw(World& world, OverlayCanvas& canvas) override;

    bool Watching() const { return reload_ != nullptr; }

private:
    Inspector inspector_;
    std::unique_ptr<LiveReload> reload_;
    int canvasWidth_ = 0, canvasHeight_ = 0;  // the last canvas drawn on, for the pointer
};

// Draws `error` in a band over the top of the picture, wrapped to its width.
void DrawErrorBand(OverlayCanvas& canvas, const std::string& error);

}  // namespace engine
