// Front ends: the frame loop, the registry of front ends and picture makers, and the picture
// schedule. See front_end.h.
#include "platform/front_end.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace engine {
namespace {

// Keeps one process-wide registry of front ends, a picture maker and a tool maker, and turns a
// name into a running frame loop. Backends fill it through the Register calls, and later calls
// look entries up by name through Find. RunDriven shows the whole path: create by name, then
// RunFrontEnd, which picks the kind's own runner or RunLoop. PictureSchedule stands apart and
// decides from the world's clock which picture files a frame owes.
struct Registry {
    std::vector<FrontEndKind> frontEnds;
    PictureMakerFactory pictures;
    FrontEndToolMaker tools;
};

// Backends register from static initialisers: the registry is made on first use, whichever
// comes first.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The pointer leads into the registry's vector, which a later registration may reallocate, so
// callers look the name up afresh instead of keeping it.
const FrontEndKind* Find(std::string_view name) {
    for (const FrontEndKind& kind : TheRegistry().frontEnds) {
        if (kind.name == name) return &kind;
    }
    return nullptr;
}

}  // namespace

int RunLoop(FrontEnd& frontEnd, World& world) {
    if (!frontEnd.Open(world)) return 1;
    while (frontEnd.RunFrame()) {
    }
    return frontEnd.Close();
}

int RunDriven(World& world, FrameDriver driver, FrontEndOptions options, std::string_view name) {
    // Replaces a driver already set in `options`.
    options.driver = std::move(driver);
    std::unique_ptr<FrontEnd> frontEnd = CreateFrontEnd(name, options);
    if (!frontEnd) {
        Log::Error("APP: no front end '" + std::string(name) + "' here to run a driver on");
        return 1;
    }
    return RunFrontEnd(name, *frontEnd, world);
}

void RegisterFrontEnd(FrontEndKind kind) {
    std::vector<FrontEndKind>& kinds = TheRegistry().frontEnds;
    for (FrontEndKind& existing : kinds) {
        if (existing.name == kind.name) {
            // Replacing in place keeps names unique, so Find's first match is the only one.
            existing = std::move(kind);
            return;
        }
    }
    kinds.push_back(std::move(kind));
}

bool FrontEndAvailable(std::string_view name) {
    const FrontEndKind* kind = Find(name);
    // A kind without a factory counts as unavailable, which lets CreateFrontEnd call `create`
    // without testing it. `available` is asked anew on each call.
    return kind && kind->create && (!kind->available || kind->available());
}

std::unique_ptr<FrontEnd> CreateFrontEnd(std::string_view name, const FrontEndOptions& options) {
    if (!FrontEndAvailable(name)) return nullptr;
    return Find(name)->create(options);
}

void RegisterFrontEndToolMaker(FrontEndToolMaker maker) { TheRegistry().tools = std::move(maker); }

bool DevToolsBuilt() { return static_cast<bool>(TheRegistry().tools); }

std::shared_ptr<FrontEndTool> MakeFrontEndTool(World& world, const ToolOptions& options) {
    // Calling an empty std::function throws, hence the test first.
    return DevToolsBuilt() ? TheRegistry().tools(world, options) : nullptr;
}

int RunFrontEnd(std::string_view name, FrontEnd& frontEnd, World& world) {
    const FrontEndKind* kind = Find(name);
    // An unknown name also falls back to RunLoop.
    return kind && kind->run ? kind->run(frontEnd, world) : RunLoop(frontEnd, world);
}

std::shared_ptr<SettingsMedium> SettingsMediumOf(std::string_view name) {
    const FrontEndKind* kind = Find(name);
    return kind && kind->settings ? kind->settings() : nullptr;
}

// There is one slot: a later factory replaces the earlier one, and an empty one makes
// PicturesAvailable false.
void RegisterPictureMaker(PictureMakerFactory factory) { TheRegistry().pictures = std::move(factory); }

bool PicturesAvailable() { return static_cast<bool>(TheRegistry().pictures); }

std::unique_ptr<PictureMaker> MakePictures(int width, int height, const std::string& fontPath) {
    if (!PicturesAvailable()) {
        Log::Warning("RENDER: this build has no backend that draws pictures without a window");
        return nullptr;
    }
    return TheRegistry().pictures(width, height, fontPath);
}

// --- PictureSchedule ------------------------------------------------------------------------

PictureSchedule::PictureSchedule(const FrontEndOptions& options)
    : dir_(options.screenshotDir), last_(options.screenshot), every_(options.screenshotEvery > 0 ? options.screenshotEvery : 1.0) {}

// Missing parent folders are made too, and a folder that already exists is no error. Only the
// folder of the timed pictures is made, not the one `screenshot` lies in.
bool PictureSchedule::Prepare() const {
    if (dir_.empty()) return true;
    std::error_code error;
    std::filesystem::create_directories(dir_, error);
    if (!error) return true;
    Log::Error("RENDER: cannot make the picture folder '" + dir_ + "': " + error.message());
    return false;
}

std::vector<std::string> PictureSchedule::Due(const World& world, bool lastFrame) {
    std::vector<std::string> due;
    // The small tolerance absorbs rounding in summed step times: a clock at 0.9999999999 still
    // counts as 1.0.
    if (!dir_.empty() && world.Time().time + 1e-9 >= next_) {
        char name[32];
        // The index advances only when a picture is due, so the numbers have no gaps.
        std::snprintf(name, sizeof name, "shot_%04d.png", index_++);
        due.push_back((std::filesystem::path(dir_) / name).string());
        // Advances from the planned time, not the current one, so late frames cause no drift. One
        // call gives at most one timed picture: with an interval of 0.5 and a jump to 2.0, the
        // following frames catch up one by one.
        next_ += every_;
    }
    // Independent of the clock, so the last frame can owe both a timed picture and this one.
    if (lastFrame && !last_.empty()) due.push_back(last_);
    return due;
}

}  // namespace engine
