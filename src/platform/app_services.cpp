/*
 * Decides which URLs a run may open and how they are opened. Backends put openers into one table
 * by front-end name; making a run's services copies the matching opener out, or falls back to
 * services that only record. The opening services check each URL before calling the opener, then
 * log how it went. The file URLs of shipped pages are built here too.
 */
#include "platform/app_services.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "platform/log.h"

namespace engine {
namespace {

// Built on the first call, so registering works whichever source file's static initialisers run
// first.
std::map<std::string, UrlOpener, std::less<>>& Openers() {
    static std::map<std::string, UrlOpener, std::less<>> openers;  // backends register from static initialisers
    return openers;
}

// Walks the path from slash to slash: "/a/../b.html" gives "a", then "..", which refuses it. "%2e"
// is a percent-encoded dot, so it is refused in either case of the letter.
bool OpenableFileUrl(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (!url.starts_with(kScheme)) return false;
    const std::string_view path = url.substr(kScheme.size());
    if (!path.starts_with("/") || !path.ends_with(".html") || path.find_first_of("?#\\") != std::string_view::npos) return false;
    for (size_t at = 0; at < path.size();) {
        const size_t end = std::min(path.find('/', at + 1), path.size());
        const std::string_view segment = path.substr(at + 1, end - at - 1);
        if (segment == "." || segment == ".." || segment.find("%2e") != std::string_view::npos || segment.find("%2E") != std::string_view::npos)
            return false;
        at = end;
    }
    return true;
}

// Refused URLs never reach an opener; the warning names them.
bool Refused(const std::string& url) {
    if (IsOpenableUrl(url)) return false;
    Log::Warning("APP: refused to open url '" + url + "' (scheme or path not allowed)");
    return true;
}

}  // namespace

bool IsOpenableUrl(const std::string& url) {
    for (const char c : url) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return url.starts_with("https://") || url.starts_with("http://") || url.starts_with("market://") || OpenableFileUrl(url);
}

std::string FileUrl(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    // Normalising works on the text alone and takes out "." and ".." segments, which IsOpenableUrl
    // would refuse.
    const std::string text = absolute.lexically_normal().generic_string();
    std::string url = "file://";
    static const char kHex[] = "0123456789ABCDEF";
    for (const unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // High four bits first: a space (0x20) becomes %20, and '?' (0x3F) becomes %3F.
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string AppServices::OwnSite(const std::string& contentRoot) const { return FileUrl(contentRoot + "/site/about.html"); }

void RecordingAppServices::OpenUrl(const std::string& url) {
    opened_.push_back(url);
    Log::Info("APP: open url " + url);
}

void OpeningAppServices::OpenUrl(const std::string& url) {
    if (Refused(url)) return;
    std::string error;
    // Calling an empty std::function would throw, so an opener without `open` counts as a failure
    // with no reason given.
    if (!opener_.open || !opener_.open(url, error)) {
        Log::Warning("APP: could not open url " + url + (error.empty() ? std::string() : ": " + error));
        return;
    }
    Log::Info("APP: opened url " + url);
}

std::string OpeningAppServices::OwnSite(const std::string& contentRoot) const {
    return opener_.ownSite ? opener_.ownSite(contentRoot) : AppServices::OwnSite(contentRoot);
}

void RegisterUrlOpener(std::string frontEnd, UrlOpener opener) { Openers()[std::move(frontEnd)] = std::move(opener); }

std::unique_ptr<AppServices> MakeAppServices(std::string_view frontEnd) {
    const auto found = Openers().find(frontEnd);
    if (found == Openers().end()) return std::make_unique<RecordingAppServices>();
    return std::make_unique<OpeningAppServices>(found->second);
}

}  // namespace engine
