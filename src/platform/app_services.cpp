/*
 * Passes a URL to the desktop's opener once its characters and scheme pass a check, or, in the
 * recording variant, only stores and logs it.
 */
#include "platform/app_services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

#include "platform/log.h"

extern char** environ;

namespace engine {

bool IsOpenableUrl(const std::string& url) {
    for (const char c : url) {
        // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed, and
        // refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return url.starts_with("https://") || url.starts_with("http://") || url.starts_with("market://");
}

void RecordingAppServices::OpenUrl(const std::string& url) {
    opened_.push_back(url);
    Log::Info("APP: open url " + url);
}

void DesktopAppServices::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("APP: refused to open url '" + url + "' (scheme not allowed)");
        return;
    }
    // Children are reaped by the kernel: we never wait for the opener.
    std::signal(SIGCHLD, SIG_IGN);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The URL travels as one argument with no shell to parse it; failure comes back as a nonzero
    // error number, not through errno.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("APP: could not start xdg-open for " + url);
        return;
    }
    Log::Info("APP: opened url " + url);
}

}  // namespace engine
