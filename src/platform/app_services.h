// Application services: quitting, opening URLs, and network reachability.
//
// How a run opens URLs depends on its front end, and the backends say so the way they make their
// front ends known: RegisterUrlOpener names the front end and gives its opener (the window: the
// desktop's handler; the page: a new tab). MakeAppServices gives a run on a front end services
// that open through that opener, or, where none is registered (headless runs, scripts, tests),
// services that only record what the game asked to open. Either way only an openable URL (see
// IsOpenableUrl) reaches an opener, and a URL is never passed through a shell, so nothing in it
// can run a command. A refused URL or an opener that fails is logged as a warning.
//
// Reachability is a switch that the command line (--offline), the script driver and tests turn;
// the game reads it every frame it needs it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AppServices {
public:
    virtual ~AppServices() = default;
    virtual void OpenUrl(const std::string& url) = 0;
    // The address of the pages that ship with the game (the folder "site" of the content folder
    // `contentRoot`): its page "about.html" as a file URL, or, on the page, the same page served
    // from the page's own origin.
    virtual std::string OwnSite(const std::string& contentRoot) const;

    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    bool NetworkReachable() const { return reachable_; }
    void SetNetworkReachable(bool reachable) { reachable_ = reachable; }

private:
    bool quitRequested_ = false;
    bool reachable_ = true;
};

// Keeps every URL it is asked to open: the headless runs and tests use it.
class RecordingAppServices final : public AppServices {
public:
    void OpenUrl(const std::string& url) override;
    const std::vector<std::string>& OpenedUrls() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

// Opens `url`; false with the reason in `error` when it could not.
using UrlOpen = std::function<bool(const std::string& url, std::string& error)>;

struct UrlOpener {
    UrlOpen open;
    // Null: the file URL of the shipped pages (AppServices::OwnSite).
    std::function<std::string(const std::string& contentRoot)> ownSite;
};

// Opens URLs through a front end's opener.
class OpeningAppServices final : public AppServices {
public:
    explicit OpeningAppServices(UrlOpener opener) : opener_(std::move(opener)) {}
    void OpenUrl(const std::string& url) override;
    std::string OwnSite(const std::string& contentRoot) const override;

private:
    UrlOpener opener_;
};

// Makes `opener` the one runs on the front end `frontEnd` use; one of the same name is replaced.
void RegisterUrlOpener(std::string frontEnd, UrlOpener opener);
// The services of a run on `frontEnd`: opening through its opener, else recording.
std::unique_ptr<AppServices> MakeAppServices(std::string_view frontEnd);

// True for a URL that may be handed to an opener: no control characters, and an http, https or
// market URL, or a file URL of an absolute path to an .html page with no "." or ".." segment.
bool IsOpenableUrl(const std::string& url);

// "file://" and `path` made absolute, each byte outside the unreserved set and '/' as %XX.
std::string FileUrl(const std::string& path);

}  // namespace engine
