// FileWatch: the system's notification and the polling fallback report the same saves: a file
// written in place, one moved into place, one in a folder made after the watch began; each once,
// relative to the root, and nothing when nothing changed.
#include "platform/file_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "support/temp_folder.h"

using testing_support::TempFolder;

namespace {

using Open = std::function<std::unique_ptr<engine::FileWatch>(const std::string&, std::string&)>;

// Everything the watch reports until `expected` has all been seen (or a long wait for the file
// system is over).
std::multiset<std::string> Collect(engine::FileWatch& watch, const std::set<std::string>& expected) {
    std::multiset<std::string> seen;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto all = [&] {
        for (const std::string& path : expected) {
            if (!seen.contains(path)) return false;
        }
        return true;
    };
    while (!all() && std::chrono::steady_clock::now() < giveUp) {
        for (const std::string& path : watch.Changes()) seen.insert(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (const std::string& path : watch.Changes()) seen.insert(path);
    return seen;
}

void ReportsEverySaveOnce(const Open& open) {
    TempFolder folder("atelier_watch");
    folder.Write("scenes/Menu.scene", "{}");
    folder.Write("art/a.svg", "<svg/>");
    std::string error;
    auto watch = open(folder.Root(), error);
    ASSERT_TRUE(watch) << error;
    EXPECT_TRUE(watch->Changes().empty()) << "files there before the watch are not changes";

    // Modification times have a coarse grain on some file systems: step past it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    folder.Write("scenes/Menu.scene", "{\"objects\": []}");
    folder.Replace("art/a.svg", "<svg viewBox=\"0 0 1 1\"/>");
    folder.Write("clips/new/walk.clip", "{}");
    const std::set<std::string> expected{"scenes/Menu.scene", "art/a.svg", "clips/new/walk.clip"};
    const std::multiset<std::string> seen = Collect(*watch, expected);
    for (const std::string& path : expected) EXPECT_EQ(seen.count(path), 1u) << path;
    for (const std::string& path : seen) EXPECT_FALSE(path.ends_with(".saving")) << "a file moved away is not a change: " << path;
    EXPECT_TRUE(watch->Changes().empty());
}

TEST(FileWatch, TheFolderWatchReportsEverySaveOnce) {
    ReportsEverySaveOnce([](const std::string& root, std::string& error) { return engine::WatchFolder(root, error); });
}

TEST(FileWatch, ThePollingFallbackReportsEverySaveOnce) {
    ReportsEverySaveOnce([](const std::string& root, std::string& error) { return engine::PollFolder(root, error, 0.0); });
}

TEST(FileWatch, OnLinuxTheWatchIsTheSystemsNotification) {
    TempFolder folder("atelier_watch");
    std::string error;
    auto watch = engine::WatchFolder(folder.Root(), error);
    ASSERT_TRUE(watch) << error;
#if defined(__linux__)
    EXPECT_STREQ(watch->Kind(), "inotify");
#endif
}

TEST(FileWatch, AFolderThatIsNotThereIsRefusedWithItsName) {
    std::string error;
    EXPECT_FALSE(engine::WatchFolder("/no/such/folder", error));
    EXPECT_NE(error.find("/no/such/folder"), std::string::npos) << error;
}

}  // namespace
