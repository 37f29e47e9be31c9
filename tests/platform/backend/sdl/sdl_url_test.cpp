// The window's URL opener as the desktop runs it: SDL hands the URL to the desktop's handler
// (xdg-open on PATH). A stand-in handler on PATH writes down what it was given, so the test sees
// the opener called with the URL whole, as one argument, and nothing opened for a refused one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/app_services.h"
#include "platform/log.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// PATH set to `folder` alone for the life of the object.
class PathOnly {
public:
    explicit PathOnly(const fs::path& folder) {
        if (const char* old = std::getenv("PATH")) saved_ = old;
        setenv("PATH", folder.c_str(), 1);
    }
    ~PathOnly() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

// What the stand-in handler wrote, once it has written it (within five seconds: it runs apart
// from the game, which never waits for it).
std::string WrittenBy(const fs::path& file) {
    for (int i = 0; i < 500 && !fs::exists(file.string() + ".done"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WindowUrlOpener, HandsTheUrlWholeToTheDesktopHandler) {
    testing_support::TempFolder folder("url_opener");
    const fs::path record = fs::path(folder.Root()) / "opened.txt";
    // Each argument on a line of its own, then a marker that it is done.
    folder.Write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.string() + "'; done\n: > '" +
                                     record.string() + ".done'\n");
    ASSERT_EQ(chmod((fs::path(folder.Root()) / "bin/xdg-open").c_str(), 0755), 0);
    PathOnly path(fs::path(folder.Root()) / "bin");

    engine::LogCapture log;
    std::unique_ptr<engine::AppServices> app = engine::MakeAppServices("window");
    ASSERT_EQ(dynamic_cast<engine::RecordingAppServices*>(app.get()), nullptr) << "the window opens URLs for real";
    const std::string url = "https://studio.example/a page?x=1&y=$(true);z";
    app->OpenUrl(url);
    EXPECT_EQ(WrittenBy(record), url + "\n");
    EXPECT_EQ(log.Count("APP: opened url " + url), 1);

    fs::remove(record.string() + ".done");
    app->OpenUrl("file:///etc/passwd");
    EXPECT_EQ(log.CountPrefix("APP: refused to open url 'file:///etc/passwd'"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(record.string() + ".done")) << "a refused URL reached the handler";
}

}  // namespace
