// The app's text settings: the studio's web site address and the store package identifier, and
// the addresses built from them (the rating page and the privacy policy).
//
// They are read from config/app.json through the world's Assets, as every content file is: the
// file is parsed once into the Assets' data file cache (so $ATELIER_CONTENT, or a world pointed
// elsewhere, moves it, and a save under --watch is read again):
//   { "WebSite": "https://studio.example", "PackageId": "com.studio.game",
//     "BannerID": "...", "RewardedVideoId": "...", "InterstitialIds": ["...", "..."] }
// Every key is optional. A missing or unreadable file, or a key that is not a text, is
// reported in one error line naming the file (and key); the other values are still used and the
// rest stay empty, each time they are asked for. Override() replaces the file's values for the
// whole process (tests); ClearOverride() goes back to the file. Below the flow and the ads, which
// both read it. Depends on data_file, assets, log.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Assets;
class DataValue;
}

namespace game {

struct AppSettings {
    std::string WebSite;    // the studio's web site, e.g. "https://studio.example"; empty: the shipped pages
    std::string PackageId;  // the app's package identifier in the store
    // The ad unit identifiers; empty (or absent) leaves the ad wrapper's own values.
    std::string BannerID;
    std::string RewardedVideoId;
    std::vector<std::string> InterstitialIds;
    bool hasInterstitialIds = false;  // the file names the rotation (possibly empty)
};

namespace AppConfig {

// The settings in use: the override when set, else the file of `assets`' content folder.
AppSettings Current(engine::Assets& assets);
void Override(AppSettings settings);
void ClearOverride();

// Reads a settings file into `out`. False with a message naming the file (and key) when the file
// cannot be read or parsed, is not a record, or a key holds something other than a text; the
// keys that were read are kept in `out` either way.
bool ReadFile(const std::string& path, AppSettings& out, std::string& error);
// The same for a file already parsed into `root`; `path` names it in the message.
bool ReadSettings(const engine::DataValue& root, const std::string& path, AppSettings& out, std::string& error);

// The studio's web site as the menu opens it: the setting, or, when that is empty, `ownSite`,
// the pages that ship with the game (AppServices::OwnSite), so the links work offline until a
// release names its site.
std::string WebSiteOf(const AppSettings& settings, const std::string& ownSite);
// "market://details?id=" + packageId.
std::string RatingUrl(const std::string& packageId);
// The root of `site` (scheme and host, no path): "https://a.example/x/y" -> "https://a.example";
// for a file URL, the folder of its page: "file:///a/site/about.html" -> "file:///a/site".
std::string SiteRoot(const std::string& site);
// The page "privacy-policy.html" at the root of `site`, joined with exactly one '/'.
std::string PrivacyPolicyUrl(const std::string& site);

}  // namespace AppConfig

}  // namespace game
