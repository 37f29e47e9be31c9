// The app's text settings, read from content/config/app.json. See app_config.h.
#include "services/app_config.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/assets.h"
#include "platform/data_file.h"
#include "platform/log.h"

namespace game::AppConfig {

namespace {

// Serves the app's settings from a process-wide override or, when none is set, from the parsed
// config file, and builds web and store addresses from plain strings. The override lives in one
// function-local static, created on first use, and replaces the file's values as a whole, with no
// merging. Both ways into a file, by path and through the assets, end in ReadSettings, which fills
// what it can and keeps one error message. The address helpers share no state with the reading.
std::optional<AppSettings>& OverrideSlot() {
    static std::optional<AppSettings> slot;
    return slot;
}

constexpr const char* kFile = "config/app.json";

}  // namespace

AppSettings Current(engine::Assets& assets) {
    if (OverrideSlot()) return *OverrideSlot();
    AppSettings read;
    const std::shared_ptr<const engine::DataFileAsset> file = assets.DataFile(kFile);
    std::string error;
    if (!file->parsed) {
        error = file->syntax.ToString();
    } else {
        // The result can go unused because every failing path in ReadSettings also fills `error`,
        // which decides below whether to log. Values read before or after a bad key stay in
        // `read`.
        ReadSettings(file->root, assets.PathOf(kFile), read, error);
    }
    if (!error.empty()) engine::Log::Error("CONFIG: " + error);
    return read;
}

void Override(AppSettings settings) { OverrideSlot() = std::move(settings); }

void ClearOverride() { OverrideSlot().reset(); }

bool ReadFile(const std::string& path, AppSettings& out, std::string& error) {
    engine::DataValue root;
    if (!engine::ParseDataFile(path, root, error)) return false;
    return ReadSettings(root, path, out, error);
}

bool ReadSettings(const engine::DataValue& root, const std::string& path, AppSettings& out, std::string& error) {
    if (!root.IsRecord()) {
        error = path + ": the settings must be a record, not " + root.KindName();
        return false;
    }
    bool ok = true;
    // A key the game does not know is most likely a slip of the pen: say so, keep the others.
    static const char* const kKnown[] = {"WebSite", "PackageId", "BannerID", "RewardedVideoId", "InterstitialIds"};
    for (const auto& entry : root.AsRecord()) {
        const std::string& key = entry.first;
        if (std::find_if(std::begin(kKnown), std::end(kKnown), [&key](const char* k) { return key == k; }) != std::end(kKnown)) continue;
        // Only the first problem is worded, since `ok` is still true just then; later ones leave
        // the message alone but the result stays false.
        if (ok) error = path + ":" + std::to_string(entry.second.Line()) + ": unknown setting '" + key + "'";
        ok = false;
    }
    const auto readText = [&](const char* key, std::string& into) {
        const engine::DataValue* value = root.Get(key);
        if (!value) return;
        if (!value->IsString()) {
            // Keep reading the other key: one bad value should not cost the other.
            if (ok) error = path + ":" + std::to_string(value->Line()) + ": '" + key + "' must be a text, not " + value->KindName();
            ok = false;
            return;
        }
        into = value->AsString();
    };
    readText("WebSite", out.WebSite);
    readText("PackageId", out.PackageId);
    readText("BannerID", out.BannerID);
    readText("RewardedVideoId", out.RewardedVideoId);
    if (const engine::DataValue* ids = root.Get("InterstitialIds")) {
        bool texts = ids->IsList();
        if (texts) {
            // An empty list passes, while one entry that is not a text refuses the whole list and
            // leaves `out` as it was.
            for (const engine::DataValue& id : ids->AsList()) texts = texts && id.IsString();
        }
        if (!texts) {
            if (ok) error = path + ":" + std::to_string(ids->Line()) + ": 'InterstitialIds' must be a list of texts";
            ok = false;
        } else {
            // `out` may already hold ids from the caller, so the list replaces them. The flag
            // tells a list given as [] from a missing key.
            out.InterstitialIds.clear();
            for (const engine::DataValue& id : ids->AsList()) out.InterstitialIds.push_back(id.AsString());
            out.hasInterstitialIds = true;
        }
    }
    return ok;
}

std::string RatingUrl(const std::string& packageId) { return "market://details?id=" + packageId; }

std::string WebSiteOf(const AppSettings& settings, const std::string& ownSite) { return settings.WebSite.empty() ? ownSite : settings.WebSite; }

std::string SiteRoot(const std::string& site) {
    // A file URL has no host: the site is the folder its page lies in.
    if (site.starts_with("file://")) {
        const size_t slash = site.rfind('/');
        return slash < std::string_view("file://").size() ? site : site.substr(0, slash);
    }
    const size_t scheme = site.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t hostEnd = site.find_first_of("/?#", hostStart);
    return site.substr(0, hostEnd);
}

std::string PrivacyPolicyUrl(const std::string& site) { return SiteRoot(site) + "/privacy-policy.html"; }

}  // namespace game::AppConfig
