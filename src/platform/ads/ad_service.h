// The world's ad network: one AdNetwork client per world, built on first use.
//
// The transport it wraps is installed by start-up (from flags or a settings file) or by a test
// before anything uses the network; if nothing was installed, the default factory builds one,
// which is the stand-in network with its default behaviour, asking the world's reachability.
// Registered as a world System: the world owns it and destroys it after every scene object, so
// ads can still be destroyed from OnDestroy. Building the network runs the network hook, where
// start-up shows the ad overlay (ad_overlay.h) over it; the service knows nothing of the overlay.
// With the overlay, the network must not be built from within Phase::Render, the overlay's phase.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/ad_network.h"
#include "platform/ads/stand_in_network.h"
#include "platform/world.h"

namespace engine::ads {

class AdService final : public System {
public:
    static constexpr uint32_t kPhases = PhaseBit(Phase::UiEvents);
    using TransportFactory = std::function<std::unique_ptr<AdTransport>(World&)>;
    using NetworkHook = std::function<void(World&, AdNetwork&)>;

    explicit AdService(World& world) : world_(world) {}
    // Moves a stand-in on simulated time to the world's real time.
    void Run(Phase) override;

    // Uses `transport` for this world. Only before Network() was first called: afterwards the
    // transport is refused (and destroyed) with a log line, and the result is null.
    template <class T>
    T* Install(std::unique_ptr<T> transport) {
        T* raw = transport.get();
        return InstallTransport(std::move(transport)) ? raw : nullptr;
    }
    AdNetwork& Network();
    bool HasNetwork() const { return network_ != nullptr; }

    // What worlds build when nothing was installed; a null factory restores the default.
    static void SetDefaultFactory(TransportFactory factory);
    // Runs each time a world builds its network, right after: what the player sees of the ads is
    // attached there (start-up and the overlay's tests pass AdOverlay::Attach). Null: nothing.
    static void SetNetworkHook(NetworkHook hook);
    // Headless runs (scripts, the autoplay) step frames faster than the wall clock: the stand-in
    // networks built from now on then measure their delays in the world's real time instead.
    static void SetSimulatedTime(bool simulated);
    // Where there are no threads (the browser): the stand-in networks built from now on have no
    // worker, and the service polls them each frame instead.
    static void SetStandInThreading(Threading threading);

private:
    bool InstallTransport(std::unique_ptr<AdTransport> transport);
    void Built();
    World& world_;
    std::unique_ptr<AdNetwork> network_;
    class StandInAdNetwork* simulated_ = nullptr;  // the network's stand-in on simulated time, if so
    class StandInAdNetwork* polled_ = nullptr;     // the network's stand-in without a worker, if so
};

// Makes the worlds built from now on use the stand-in network with a behaviour read first from
// the file `file` (skipped when empty), then from `items` over it, both in ParseBehaviour's compact
// form ("fill=0,latency=0.2,reward=close"). In the file, items may also stand one per line and
// '#' starts a comment. False with a message naming the file or the flag when either is
// unreadable or wrong; nothing changes then. For start-up: `--ads ITEMS` and `--ads-file FILE`.
bool ConfigureStandIn(const std::string& file, std::string_view items, std::string& error);

}  // namespace engine::ads
