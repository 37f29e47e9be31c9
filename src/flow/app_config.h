// The app's text settings: the studio's web site address and the store package identifier, and
// the addresses built from them (the rating page and the privacy policy).
//
// They are read once per content folder, on first use, from config/app.json in the folder of the
// world's Assets (so $ATELIER_CONTENT, or a world pointed elsewhere, moves it):
//   { "WebSite": "https://studio.example", "PackageId": "com.studio.game",
//     "BannerID": "...", "RewardedVideoId": "...", "InterstitialIds": ["...", "..."] }
// Every key is optional. A missing or unreadable file, or a key that is not a text, is
// reported in one error line naming the file (and key); the other values are still used and the
// rest stay empty. Override() replaces the file's values for the whole process (tests, a command
// line option); ClearOverride() goes back to the file. Depends on data_file, assets, log.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Assets;
}

namespace game {

struct AppSettings {
    std::string WebSite;    // the studio's web site, e.g. "https://studio.example"
    std::string PackageId;  // the app's package identifier in the store
    // The ad unit identifiers; empty (or absent) leaves the ad wrapper's own values.
    std::string BannerID;
    std::string RewardedVideoId;
    std::vector<std::string> InterstitialIds;
    bool hasInterstitialIds = false;  // the file names the rotation (possibly empty)
};

namespace AppConfig {

// The settings in use: the override when set, else the file of `assets`' content folder (read on
// the first call for that folder).
const AppSettings& Current(const engine::Assets& assets);
void Override(AppSettings settings);
void ClearOverride();

// Reads a settings file into `out`. False with a message naming the file (and key) when the file
// cannot be read or parsed, is not a record, or a key holds something other than a text; the
// keys that were read are kept in `out` either way.
bool ReadFile(const std::string& path, AppSettings& out, std::string& error);

// "market://details?id=" + packageId.
std::string RatingUrl(const std::string& packageId);
// The root of `site` (scheme and host, no path): "https://a.example/x/y" -> "https://a.example".
std::string SiteRoot(const std::string& site);
// The page "privacy-policy.html" at the root of `site`, joined with exactly one '/'.
std::string PrivacyPolicyUrl(const std::string& site);

}  // namespace AppConfig

}  // namespace game
