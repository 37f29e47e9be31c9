// Application services: quitting, opening URLs, and network reachability.
//
// A URL is handed to the platform's opener as a single argument and never passes through a
// shell, so nothing in it can run a command. Reachability is a switch that the command line
// (--offline), the script driver and tests turn; the game reads it every frame it needs it.
#pragma once

#include <string>
#include <vector>

namespace engine {

class AppServices {
public:
    virtual ~AppServices() = default;
    virtual void OpenUrl(const std::string& url) = 0;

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

// Opens URLs with the desktop's opener (xdg-open), started directly with the URL as its only
// argument. Only URLs with an allowed scheme (http, https, market) are passed on.
class DesktopAppServices final : public AppServices {
public:
    void OpenUrl(const std::string& url) override;
};

// True for a URL that may be handed to an opener: an allowed scheme and no control characters.
bool IsOpenableUrl(const std::string& url);

}  // namespace engine
