// The developer tools as one front-end tool. See dev_tools.h.
#include "platform/dev/dev_tools.h"

#include <algorithm>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

// Joins the content watch and the inspector into one front-end tool, whose maker is registered
// during static initialisation. BeforeFrame polls for changed content, and Draw lays the inspector
// and then any load error over the picture. Draw also records the canvas size that Pointer hands
// to the inspector, so that size is 0 until the first Draw.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterFrontEndToolMaker([](World& world, const ToolOptions& options) { return std::make_shared<DevTools>(world, options); });
    return true;
}();

}  // namespace

DevTools::DevTools(World& world, const ToolOptions& options) {
    inspector_.SetShown(options.inspectorShown);
    inspector_.SetOutlinesAll(options.outlinesShown);
    if (options.inspectorShown) inspector_.Refresh(world);
    if (!options.watch) return;
    std::string error;
    const std::string& root = world.GetAssets().Root();
    std::unique_ptr<FileWatch> watch = WatchFolder(root, error);
    if (!watch) {
        // A folder that cannot be watched is only logged: reload_ stays null, BeforeFrame and Draw
        // skip it, and the inspector still works.
        Log::Error("LIVE: cannot watch " + root + ": " + error);
        return;
    }
    Log::Info(std::string("LIVE: watching ") + root + " (" + watch->Kind() + ")");
    reload_ = std::make_unique<LiveReload>(world, std::move(watch));
}

void DevTools::BeforeFrame(World&) {
    if (reload_) reload_->Poll();
}

bool DevTools::KeyDown(ToolKey key, World& world) { return inspector_.KeyDown(key, world); }

bool DevTools::Pointer(ToolPointer what, Vec2 pixels, World& world) {
    return inspector_.Pointer(what, pixels, world, canvasWidth_, canvasHeight_);
}

void DevTools::Draw(World& world, OverlayCanvas& canvas) {
    canvasWidth_ = canvas.Width();
    canvasHeight_ = canvas.Height();
    inspector_.Draw(world, canvas);
    if (reload_ && !reload_->Error().empty()) DrawErrorBand(canvas, reload_->Error());
}

void DrawErrorBand(OverlayCanvas& canvas, const std::string& error) {
    constexpr int kPixels = 16;
    constexpr float kLine = 21;
    const float width = static_cast<float>(canvas.Width());
    // About 0.6 of the text's height per character: wrap by count, at a space where there is one.
    const size_t perLine = std::max<size_t>(20, static_cast<size_t>((width - 40) / (kPixels * 0.6f)));
    std::vector<std::string> lines;
    std::string rest = "Content not loaded: " + error;
    while (!rest.empty()) {
        // Takes the last space at or before perLine, so a line may be exactly that long. A canvas
        // 1280 wide gives 1240 / 9.6, or 129 characters.
        size_t cut = rest.size() <= perLine ? rest.size() : rest.rfind(' ', perLine);
        // Without a space the whole rest would land on one line, and a cut of 0 would add an empty
        // one; both are cut by count instead.
        if (cut == std::string::npos || cut == 0) cut = std::min(perLine, rest.size());
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(std::min(rest.size(), cut + (cut < rest.size() && rest[cut] == ' ' ? 1 : 0)));
    }
    const float height = 12 + kLine * static_cast<float>(lines.size());
    canvas.FillRect({0, 0}, {width, height}, {0.55f, 0.05f, 0.08f, 0.92f});
    float y = 6;
    for (const std::string& line : lines) {
        canvas.Text({20, y}, line, kPixels, {1, 1, 1, 1});
        y += kLine;
    }
}

}  // namespace engine
