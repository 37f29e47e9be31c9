// The world's ad network. See ad_service.h.
#include "platform/ads/ad_service.h"

#include "platform/ads/stand_in_network.h"
#include "platform/log.h"

namespace engine::ads {

namespace {

std::unique_ptr<AdTransport> StandInFactory(World& world) {
    return std::make_unique<StandInAdNetwork>(Behaviour{}, [&world] { return world.App().NetworkReachable(); });
}

AdService::TransportFactory& DefaultFactory() {
    static AdService::TransportFactory factory = StandInFactory;
    return factory;
}

}  // namespace

void AdService::SetDefaultFactory(TransportFactory factory) { DefaultFactory() = factory ? std::move(factory) : StandInFactory; }

bool AdService::InstallTransport(std::unique_ptr<AdTransport> transport) {
    if (network_) {
        Log::Error("ADS: the ad network is already in use; the new transport is ignored");
        return false;
    }
    network_ = std::make_unique<AdNetwork>(std::move(transport), world_.MainThread());
    return true;
}

AdNetwork& AdService::Network() {
    if (!network_) network_ = std::make_unique<AdNetwork>(DefaultFactory()(world_), world_.MainThread());
    return *network_;
}

}  // namespace engine::ads
