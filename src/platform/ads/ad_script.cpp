// The ad service's script commands and conditions. See ad_script.h.
#include "platform/ads/ad_script.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_service.h"
#include "platform/ads/scripted_network.h"
#include "platform/ads/stand_in_network.h"
#include "platform/script_driver.h"
#include "platform/world.h"

namespace engine::ads {
namespace {

using Words = std::vector<std::string>;

// Gives scripts the "ads" command, which steers the transport under the ad client, and three
// conditions, which only read the client's traffic record. The command finds out by dynamic_cast
// which transport is running, since what it can do depends on that. The conditions reach the
// client through this lookup, where a missing service or network gives null and then reads as no
// requests and flags never set.
AdNetwork* LiveAdNetwork(World& world) {
    AdService* service = world.FindSystem<AdService>();
    return service && service->HasNetwork() ? &service->Network() : nullptr;
}

const char* KindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    return "?";
}

}  // namespace

void AddScriptCommands(ScriptDriver& driver) {
    driver.AddCommand("ads", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        const char* usage = "ads ITEMS | ads unit UNIT ITEMS | ads banner opening|closed|left-application";
        WordReader r(l.words, usage, error);
        AdNetwork& network = d.GetWorld().GetSystem<AdService>().Network();
        auto* standIn = dynamic_cast<StandInAdNetwork*>(&network.Transport());
        if (r.Next("banner")) {
            r.Skip();
            std::string what;
            if (!r.OneOf({"opening", "closed", "left-application"}, what) || !r.End()) return false;
            const AdEventKind kind = what == "opening" ? AdEventKind::Opening
                                          : what == "closed" ? AdEventKind::Closed
                                                             : AdEventKind::LeftApplication;
            bool raised = false;
            if (standIn) {
                raised = standIn->RaiseBannerEvent(kind);
            } else if (auto* scripted = dynamic_cast<ScriptedAdNetwork*>(&network.Transport())) {
                const AdId banner = scripted->Newest(AdKind::Banner);
                if (banner != 0) scripted->Raise(banner, kind);
                raised = banner != 0;
            }
            // A transport of neither type also ends here, because raised stays false.
            if (!raised) return error = "ads: there is no banner to raise '" + what + "' for", false;
            return true;
        }
        if (!standIn) return error = "ads: this run's ad network is not the stand-in network", false;
        std::string unit, items, why;
        if (r.Next("unit")) {
            r.Skip();
            if (!r.Word("UNIT", unit)) return false;
        }
        if (!r.Word("ITEMS", items) || !r.End()) return false;
        // Parsing works on a copy of the behaviour in force, so items that fail to parse leave the
        // network's setting as it was.
        Behaviour behaviour = unit.empty() ? standIn->CurrentBehaviour() : standIn->UnitBehaviour(unit);
        if (!ParseBehaviour(items, behaviour, why)) return error = "ads: " + why, false;
        if (unit.empty()) {
            standIn->SetBehaviour(behaviour);
        } else {
            standIn->SetUnitBehaviour(unit, behaviour);
        }
        return true;
    });
    driver.AddCondition("ad-request", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "ad-request banner|interstitial|rewarded [unit U] [keyword K] [extra K V] [count N]", error);
        std::string kindName, unit, keyword, extraKey, extraValue;
        bool hasUnit = false, hasKeyword = false, hasExtra = false, hasCount = false;
        long long count = 0;
        if (!r.OneOf({"banner", "interstitial", "rewarded"}, kindName)) return false;
        // Filters may come in any order and all given ones must hold; a filter named twice keeps
        // its last value.
        while (r.More()) {
            std::string filter;
            if (!r.OneOf({"unit", "keyword", "extra", "count"}, filter)) return false;
            if (filter == "unit" && (hasUnit = r.Word("U", unit)) == false) return false;
            if (filter == "keyword" && (hasKeyword = r.Word("K", keyword)) == false) return false;
            if (filter == "extra" && (hasExtra = r.Word("K", extraKey) && r.Word("V", extraValue)) == false) return false;
            // Zero is accepted, so "count 0" checks that no such request was made.
            if (filter == "count" && (hasCount = r.Whole(0, std::numeric_limits<int>::max(), "a count", count)) == false) return false;
        }
        const AdKind kind = kindName == "banner" ? AdKind::Banner : kindName == "interstitial" ? AdKind::Interstitial : AdKind::Rewarded;
        long long matching = 0, ofKind = 0;
        // The record holds only the newest AdTraffic::kMaxRequests loads, so older ones are not
        // counted here.
        if (AdNetwork* network = LiveAdNetwork(d.GetWorld())) {
            for (const AdTrafficRequest& q : network->Traffic().requests) {
                if (q.kind != kind) continue;
                ++ofKind;
                if (hasUnit && q.unitId != unit) continue;
                if (hasKeyword && !q.request.HasKeyword(keyword)) continue;
                const std::string* extra = hasExtra ? q.request.Extra(extraKey) : nullptr;
                // A request lacking the key fails the filter just as one with another value does.
                if (hasExtra && (!extra || *extra != extraValue)) continue;
                ++matching;
            }
        }
        found = std::to_string(matching) + " such " + KindName(kind) + " requests (" + std::to_string(ofKind) + " " + KindName(kind) + " requests in all)";
        // A count must match exactly; without one, a single match is enough. With two matches,
        // "count 2" holds, "count 1" fails and no count holds.
        return hasCount ? matching == count : matching > 0;
    });
    // Builds a condition for one optional flag, chosen by member pointer. Name and pointer are
    // captured by value because both are gone once the factory returns.
    auto flagCondition = [](std::string name, std::optional<bool> AdTraffic::*flag) {
        return [name, flag](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
            WordReader r(w, name + " true|false", error);
            std::string v;
            if (!r.OneOf({"true", "false"}, v) || !r.End()) return false;
            AdNetwork* network = LiveAdNetwork(d.GetWorld());
            const std::optional<bool> value = network ? network->Traffic().*flag : std::nullopt;
            found = value ? name + (*value ? " true" : " false") : name + " never set";
            // A flag never set satisfies neither "true" nor "false".
            return value && *value == (v == "true");
        };
    };
    // Reads the consent as it stood at the latest Initialize, so a consent set only afterwards
    // does not show here.
    driver.AddCondition("ad-consent", flagCondition("ad-consent", &AdTraffic::consentAtInitialize));
    driver.AddCondition("ad-pause-option", flagCondition("ad-pause-option", &AdTraffic::pauseWhileFullScreen));
}

}  // namespace engine::ads
