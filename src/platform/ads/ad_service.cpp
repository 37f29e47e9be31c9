// The world's ad network. See ad_service.h.
#include "platform/ads/ad_service.h"

#include <string_view>

#include "platform/ads/stand_in_network.h"
#include "platform/file_read.h"
#include "platform/log.h"

namespace engine::ads {

namespace {

// The setting lives in a function-local static, so it exists on first use whatever the start-up
// order. Callers get a reference: the setter assigns through it, and the factories read it when
// they build a network, so a change reaches later networks only.
Threading& StandInThreading() {
    static Threading threading = Threading::Worker;
    return threading;
}

std::unique_ptr<AdTransport> StandInFactory(World& world) {
    // The lambda keeps `world` by reference, so the transport must not outlive its world. It asks
    // for reachability at call time instead of fixing the answer here.
    return std::make_unique<StandInAdNetwork>(Behaviour{}, [&world] { return world.App().NetworkReachable(); }, StandInThreading());
}

bool& SimulatedTime() {
    static bool simulated = false;
    return simulated;
}

AdService::TransportFactory& DefaultFactory() {
    static AdService::TransportFactory factory = StandInFactory;
    return factory;
}

AdService::NetworkHook& Hook() {
    static AdService::NetworkHook hook;
    return hook;
}

}  // namespace

void AdService::SetDefaultFactory(TransportFactory factory) { DefaultFactory() = factory ? std::move(factory) : StandInFactory; }

void AdService::SetSimulatedTime(bool simulated) { SimulatedTime() = simulated; }

void AdService::SetStandInThreading(Threading threading) { StandInThreading() = threading; }

void AdService::SetNetworkHook(NetworkHook hook) { Hook() = std::move(hook); }

void AdService::Run(Phase) {
    // Network() sets at most one of these two pointers. With a transport from Install both stay
    // null and this does nothing.
    if (simulated_) simulated_->SyncTo(world_.Time().realtime);
    else if (polled_) polled_->Poll();
}

bool AdService::InstallTransport(std::unique_ptr<AdTransport> transport) {
    if (network_) {
        Log::Error("ADS: the ad network is already in use; the new transport is ignored");
        return false;
    }
    network_ = std::make_unique<AdNetwork>(std::move(transport), world_.MainThread());
    Built();
    return true;
}

void AdService::Built() {
    // By now `network_` is assigned, so a hook that calls Network() gets this client instead of
    // starting a second build.
    if (Hook()) Hook()(world_, *network_);
}

AdNetwork& AdService::Network() {
    if (!network_) {
        std::unique_ptr<AdTransport> transport = DefaultFactory()(world_);
        // Simulated time wins over polling. The clock is synced before the client can ask for
        // anything, so in a world already at 12 s the first delay counts from 12, not from 0.
        if (auto* standIn = dynamic_cast<StandInAdNetwork*>(transport.get()); standIn && SimulatedTime()) {
            standIn->SetSimulated(true);
            standIn->SyncTo(world_.Time().realtime);
            simulated_ = standIn;
        } else if (standIn && standIn->GetThreading() == Threading::Polled) {
            polled_ = standIn;
        }
        network_ = std::make_unique<AdNetwork>(std::move(transport), world_.MainThread());
        Built();
    }
    return *network_;
}

bool ConfigureStandIn(const std::string& file, std::string_view items, std::string& error) {
    Behaviour behaviour;
    if (!file.empty()) {
        std::string text;
        if (const FileRead read = ReadFileBounded(file, FileKind::Options, text); !read.Ok()) {
            error = "ads file '" + file + "': " + (read.status == FileRead::Status::Missing ? "cannot be read (no such file)" : read.problem);
            return false;
        }
        std::string joined;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + start, end - start);
            // A file line "fill=0 # none" is cut to "fill=0 " and gets a comma, so lines and
            // commas separate items alike.
            if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
            joined.append(line).append(",");
            start = end + 1;
        }
        std::string why;
        if (!ParseBehaviour(joined, behaviour, why)) {
            error = "ads file '" + file + "': " + why;
            return false;
        }
    }
    std::string why;
    // `behaviour` already holds the file's values here, so a key given in both places takes its
    // value from `items`.
    if (!ParseBehaviour(items, behaviour, why)) {
        error = "--ads: " + why;
        return false;
    }
    // Reached only when both texts parsed, which keeps the old factory after an error. The
    // behaviour is captured by value, while the threading is read at each build.
    AdService::SetDefaultFactory([behaviour](World& world) -> std::unique_ptr<AdTransport> {
        return std::make_unique<StandInAdNetwork>(behaviour, [&world] { return world.App().NetworkReachable(); }, StandInThreading());
    });
    return true;
}

}  // namespace engine::ads
