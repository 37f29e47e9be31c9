/*
 * Drives the settings store against real files in a temporary folder and checks three things
 * together: the values it returns, the exact bytes and names left on disk, and the lines it logs.
 * The usual path is to write or damage a file, open it, change a value, save, and open it again. A
 * file that cannot be parsed must be moved aside before its name is used again, and a save must
 * either replace the file whole or leave the old one as it was. Later tests kill a saving process,
 * use a store without a path, and cover key rules and the default path.
 */
#include "platform/settings_store.h"

#include "platform/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

// Spelled out here instead of taken from the store, so a changed header makes the byte comparisons
// fail. The line end is part of it: the file of an empty store is exactly this string.
constexpr std::string_view kHeaderLine = "# Shoe Atelier settings\n";

// A file that cannot be opened gives nullopt, which differs from an empty file's "", so comparing
// the result with an expected string also proves that the file exists.
std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The view carries its own length, so NUL bytes in the content reach the file. An ASSERT here
// leaves only this helper: the calling test is marked as failed but goes on.
void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out) << path;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::vector<LogLine> LinesAtLeast(const LogCapture& log, LogLevel level) {
    std::vector<LogLine> out;
    for (const LogLine& line : log.Lines()) {
        // Compares the levels as numbers, which relies on LogLevel listing them from least to most
        // severe. Asking for Warning therefore returns errors as well.
        if (static_cast<int>(line.level) >= static_cast<int>(level)) out.push_back(line);
    }
    return out;
}

// The aside file named in a "moved aside to X, starting with defaults" line, or "" if none.
std::string AsideFromLog(const std::string& text) {
    const std::string before = "; moved aside to ";
    const std::string after = ", starting with defaults";
    const auto start = text.find(before);
    if (start == std::string::npos || !text.ends_with(after)) return "";
    // What remains after cutting the text up to the end of the first marker and the closing words.
    // For "bad; moved aside to /t/a, starting with defaults" start is 3, the markers are 17 and 24
    // long and the text 48, so this takes 48 - 24 - 3 - 17 = 4 characters from position 20:
    // "/t/a".
    return text.substr(start + before.size(), text.size() - after.size() - start - before.size());
}

// Gives the 15-character local time that the store puts in the names of aside files, so a test can
// work out such a name in advance. It must stay in local time, or the names would not meet.
std::string LocalStamp(std::time_t when) {
    std::tm local {};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// Each test gets its own folder under /tmp, removed afterwards.
class SettingsStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        char pattern[] = "/tmp/settings-store-test-XXXXXX";
        // mkdtemp writes the final name into the array, so a string literal would not do. If it
        // fails, the test body is skipped but TearDown still runs; dir_ is then still empty, which
        // is what TearDown checks before deleting.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (dir_.empty()) return;
        std::error_code ec;
        // A test may have left something unreadable behind.
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
            // The iterator enters a folder only when it moves on, so a folder locked by a test is
            // opened up here before its contents are visited.
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(dir_, ec);
    }

    std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

    // Names in the test folder, sorted.
    std::vector<std::string> Listing(const std::string& sub = "") const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(sub.empty() ? dir_ : PathOf(sub))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
    // Captures for the whole test, so a test that opens several stores and counts lines calls
    // Clear in between.
    LogCapture log_;
};

TEST_F(SettingsStoreFile, RoundTripKeepsEveryValueAndLaterChanges) {
    const std::string path = PathOf("settings.txt");
    // Takes in both ends of the int range, zero, a negative number and a key of 64 characters, the
    // longest allowed.
    const Values written = {{"a", 0},
                            {"coins", 1250},
                            {"debt", -17},
                            {"max", INT_MAX},
                            {"min", INT_MIN},
                            {"sneaker.level-3_stars", 2},
                            {std::string(64, 'k'), 9}};
    {
        // The store ends with this block, so the values read below can have come only from the
        // file.
        SettingsStore store = SettingsStore::Open(path);
        for (const auto& [key, value] : written) store.SetInt(key, value);
        ASSERT_TRUE(store.Save());
    }
    SettingsStore reopened = SettingsStore::Open(path);
    EXPECT_EQ(reopened.Values(), written);
    EXPECT_EQ(reopened.Path(), path);

    // One overwrite, one removal and one new key: the second save has to write the store's present
    // state, since adding lines to the old file would bring "debt" back.
    reopened.SetInt("coins", 1300);
    reopened.DeleteKey("debt");
    reopened.SetInt("new", 5);
    ASSERT_TRUE(reopened.Save());
    Values expected = written;
    expected["coins"] = 1300;
    expected.erase("debt");
    expected["new"] = 5;
    EXPECT_EQ(SettingsStore::Open(path).Values(), expected);

    EXPECT_TRUE(LinesAtLeast(log_, LogLevel::Warning).empty());
}

// Keys are set out of order on purpose: the file follows the sorted map, not the order of the
// SetInt calls.
TEST_F(SettingsStoreFile, SavedFileIsSortedReadableTextWithNoTemporaryLeftOver) {
    const std::string path = PathOf("settings.txt");
    SettingsStore store = SettingsStore::Open(path);
    store.SetInt("zeta", INT_MAX);
    store.SetInt("alpha", 1);
    store.SetInt("beta.x", -7);
    store.SetInt("Alpha", 3);  // upper case sorts first, byte order
    ASSERT_TRUE(store.Save());

    EXPECT_EQ(ReadBytes(path), std::string(kHeaderLine) +
                                   "Alpha = 3\n"
                                   "alpha = 1\n"
                                   "beta.x = -7\n"
                                   "zeta = 2147483647\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"settings.txt"});

    // An empty store still writes the header, so the file explains itself.
    SettingsStore empty = SettingsStore::Open(PathOf("empty.txt"));
    ASSERT_TRUE(empty.Save());
    EXPECT_EQ(ReadBytes(PathOf("empty.txt")), std::string(kHeaderLine));
}

TEST_F(SettingsStoreFile, SaveCreatesMissingFolders) {
    const std::string path = PathOf("a/b/c/settings.txt");
    // None of the three folders exists yet, and opening must accept that; Save is the step that
    // makes them.
    SettingsStore store = SettingsStore::Open(path);
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes(path), std::string(kHeaderLine) + "x = 1\n");
    EXPECT_EQ(Listing("a/b/c"), std::vector<std::string>{"settings.txt"});
}

TEST_F(SettingsStoreFile, MissingFileIsAQuietFirstRun) {
    // The second name lacks its parent folders as well, which must count as the same first run and
    // not as an error.
    for (const std::string name : {"settings.txt", "not-yet/made/settings.txt"}) {
        SCOPED_TRACE(name);
        log_.Clear();
        const std::string path = PathOf(name);
        const SettingsStore store = SettingsStore::Open(path);
        EXPECT_TRUE(store.Values().empty());
        EXPECT_EQ(store.Path(), path);
        EXPECT_EQ(store.GetInt("anything", 42), 42);
        const std::vector<LogLine> lines = log_.Lines();
        // Staying silent is allowed too, but if the store does log, it is this one Info line and
        // nothing stronger.
        ASSERT_LE(lines.size(), 1u);
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].level, LogLevel::Info);
            EXPECT_EQ(lines[0].text, "SETTINGS: no settings file at " + path + ", first run");
        }
        // Opening creates nothing; only Save does.
        EXPECT_TRUE(Listing().empty());
    }
}

TEST_F(SettingsStoreFile, HandEditedFilesAreRead) {
    struct Case {
        const char* name;
        std::string content;
        Values expected;
    };
    // The byte order mark is a separate literal because a hex escape runs on as long as hex digits
    // follow, and the "a" of the key is one. Note that a sign and leading zeros are accepted, so
    // 007 reads as decimal 7, while a # makes a comment only as the first visible character of a
    // line.
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"header only", std::string(kHeaderLine), {}},
        {"no spaces", "a=1\nb=-2\n", {{"a", 1}, {"b", -2}}},
        {"tabs and padding", "\t a \t=\t 7 \t\n", {{"a", 7}}},
        {"windows line ends", "# c\r\na = 1\r\n\r\nb = 2\r\n", {{"a", 1}, {"b", 2}}},
        {"comments and blank lines", "\n# top\n   # indented\n\na = 1\n\n\n#a = 99\n", {{"a", 1}}},
        {"no final newline", "a = 1\nb = 2", {{"a", 1}, {"b", 2}}},
        {"byte order mark", "\xEF\xBB\xBF" "a = 1\n", {{"a", 1}}},
        {"plus sign and leading zeros", "a = +5\nb = 007\nc = -0\n", {{"a", 5}, {"b", 7}, {"c", 0}}},
        {"extremes", "lo = -2147483648\nhi = 2147483647\n", {{"hi", INT_MAX}, {"lo", INT_MIN}}},
        {"non-ascii comment", "# caf\xC3\xA9\na = 1\n", {{"a", 1}}},
        {"unsorted keys", "z = 1\na = 2\n", {{"a", 2}, {"z", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        const std::string path = PathOf("settings.txt");
        WriteBytes(path, c.content);
        EXPECT_EQ(SettingsStore::Open(path).Values(), c.expected);
        // Reading leniently must also be quiet: no warning, no rewriting into the store's own
        // format, and no aside copy beside the file.
        EXPECT_TRUE(LinesAtLeast(log_, LogLevel::Warning).empty());
        // A good file stays where it is, untouched.
        EXPECT_EQ(ReadBytes(path), c.content);
        EXPECT_EQ(Listing(), std::vector<std::string>{"settings.txt"});
    }
}

// One bad line rejects the whole file, including good lines before it: "a = 1" followed by "b =
// abc" leaves the store empty. The bytes survive under the aside name, and the original name
// becomes free for the next save.
TEST_F(SettingsStoreFile, CorruptFileIsReportedMovedAsideAndContributesNothing) {
    struct Case {
        const char* name;
        std::string content;
        int line;  // 0: the problem is the whole file
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"word for a value", "# Shoe Atelier settings\na = 1\nb = abc\n", 3, "'abc' is not an integer"},
        {"trailing junk", "a = 12abc\n", 1, "'12abc' is not an integer"},
        {"fraction", "a = 1\nb = 1.5\n", 2, "'1.5' is not an integer"},
        {"two signs", "a = +-5\n", 1, "'+-5' is not an integer"},
        {"inline comment", "a = 5 # five\n", 1, "'5 # five' is not an integer"},
        {"no equals sign", "a = 1\na 5\n", 2, "'a 5' is not 'key = value'"},
        {"no value", "a =\n", 1, "no value for 'a'"},
        {"no key", "= 5\n", 1, "no key before '='"},
        {"just above int range", "a = 2147483648\n", 1, "'2147483648' is out of range for a 32-bit integer"},
        {"just below int range", "a = -2147483649\n", 1, "'-2147483649' is out of range for a 32-bit integer"},
        {"huge number", "a = 99999999999999999999999\n", 1, "is out of range for a 32-bit integer"},
        {"space in key", "bad key = 1\n", 1, "'bad key' is not a valid key"},
        {"slash in key", "a/b = 1\n", 1, "'a/b' is not a valid key"},
        {"key too long", std::string(65, 'k') + " = 1\n", 1, "is not a valid key"},
        {"duplicate key", "a = 1\nb = 2\n\na = 3\n", 4, "'a' appears twice (first on line 1)"},
        {"binary header", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), 1, "unexpected byte 0x7f"},
        {"nul inside a value", std::string("a = 1\nb = 2\0\n", 13), 2, "unexpected byte 0x00"},
        {"bare carriage return", "a = 1\rb = 2\n", 1, "unexpected byte 0x0d"},
        {"oversized", "# " + std::string(size_t{1} << 21, 'x') + "\n", 0, "too large for a settings file"},
    };
    // The last group is for the number added when the plain aside name is already taken.
    const std::regex asideName(R"(settings\.txt\.corrupt-\d{8}-\d{6}(-\d+)?)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder keeps aside files of earlier cases out of the exact
        // listing at the end.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        log_.Clear();
        const std::string path = PathOf("settings.txt");
        WriteBytes(path, c.content);

        SettingsStore store = SettingsStore::Open(path);
        EXPECT_TRUE(store.Values().empty()) << "a corrupt file must contribute no values";

        const std::vector<LogLine> lines = log_.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        const std::string where = c.line > 0 ? path + " line " + std::to_string(c.line) : path;
        EXPECT_TRUE(lines[0].text.starts_with("SETTINGS: " + where + ": ")) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.problem), std::string::npos) << lines[0].text;

        const std::string aside = AsideFromLog(lines[0].text);
        ASSERT_FALSE(aside.empty()) << lines[0].text;
        EXPECT_TRUE(std::regex_match(fs::path(aside).filename().string(), asideName)) << aside;
        EXPECT_EQ(fs::path(aside).parent_path(), fs::path(dir_));
        EXPECT_EQ(ReadBytes(aside), c.content) << "the aside copy must keep the exact bytes";
        EXPECT_FALSE(fs::exists(path));

        // The store stays usable after a corrupt file. Because the bad file has moved away, this
        // save writes a new file holding only the fresh key.
        store.SetInt("fresh", 1);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadBytes(path), std::string(kHeaderLine) + "fresh = 1\n");
        EXPECT_EQ(ReadBytes(aside), c.content) << "saving must not touch the aside copy";
        std::vector<std::string> expected = {"settings.txt", fs::path(aside).filename().string()};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Listing(), expected);
    }
}

// A folder named as the settings file (a slip of --settings) is never moved or replaced.
TEST_F(SettingsStoreFile, AFolderWhereTheFileShouldBeIsLeftAloneAndNothingIsSaved) {
    const std::string path = PathOf("settings.txt");
    fs::create_directory(path);
    WriteBytes(path + "/inner.txt", "player data");

    SettingsStore store = SettingsStore::Open(path);
    EXPECT_TRUE(store.Values().empty());
    const std::vector<LogLine> lines = log_.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // An Error where a corrupt file gives a Warning: nothing is moved out of the way here, so the
    // player's changes will not be kept in this run.
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text, "SETTINGS: " + path + " is a folder, not a settings file; starting with defaults and saving nothing");

    store.SetInt("x", 2);
    // Values can still be set in memory, but Save must report false so that the caller knows
    // nothing reached the disk.
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ReadBytes(path + "/inner.txt"), "player data");
    EXPECT_EQ(Listing(), std::vector<std::string>{"settings.txt"}) << "nothing moved aside, nothing written beside it";
}

TEST_F(SettingsStoreFile, ADeviceIsNeverReplaced) {
    // /dev/null itself must never be touched; a FIFO made here stands for any special file.
    const std::string path = PathOf("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // An ordinary blocking open of a FIFO waits for a writer, and there is none, so a store that
    // simply read the path would hang here. Save must refuse as well, because renaming a new file
    // over the FIFO would replace it.
    SettingsStore store = SettingsStore::Open(path);
    store.SetInt("x", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_EQ(Listing(), std::vector<std::string>{"fifo"});
}

TEST_F(SettingsStoreFile, ALinkIsFollowedAndItsTargetUpdated) {
    const std::string target = PathOf("real.txt");
    const std::string link = PathOf("link.txt");
    WriteBytes(target, "a = 1\n");
    fs::create_symlink(target, link);
    SettingsStore store = SettingsStore::Open(link);
    EXPECT_EQ(store.GetInt("a"), 1);
    store.SetInt("a", 5);
    // Renaming a temporary file onto the link's own name would replace the link and leave the
    // target at a = 1. The save has to find the target and replace that.
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(SettingsStore::Open(link).GetInt("a"), 5);
    EXPECT_EQ(SettingsStore::Open(target).GetInt("a"), 5);

    // A link whose target does not exist yet (a fresh folder of the player's own), relative and
    // through a second link: the first save creates the target.
    fs::create_directories(PathOf("dotfiles"));
    // A relative target counts from the folder that holds the link, not from the working
    // directory. The chain runs from fresh.txt to hop.txt to dotfiles/atelier.txt.
    fs::create_symlink("dotfiles/atelier.txt", PathOf("hop.txt"));
    fs::create_symlink("hop.txt", PathOf("fresh.txt"));
    SettingsStore fresh = SettingsStore::Open(PathOf("fresh.txt"));
    fresh.SetInt("b", 2);
    ASSERT_TRUE(fresh.Save());
    EXPECT_TRUE(fs::is_symlink(PathOf("fresh.txt")) && fs::is_symlink(PathOf("hop.txt"))) << "both links stay links";
    EXPECT_EQ(SettingsStore::Open(PathOf("dotfiles/atelier.txt")).GetInt("b"), 2);

    // A file replaced by a link while the game runs: the next save goes through it too.
    SettingsStore running = SettingsStore::Open(PathOf("later.txt"));
    running.SetInt("c", 3);
    ASSERT_TRUE(running.Save());
    fs::remove(PathOf("later.txt"));
    fs::create_symlink(target, PathOf("later.txt"));
    // The path was a regular file when the store was opened and saved for the first time, so the
    // link has to be looked up at every save; a target remembered from opening would be out of
    // date.
    ASSERT_TRUE(running.Save());
    EXPECT_TRUE(fs::is_symlink(PathOf("later.txt")));
    EXPECT_EQ(SettingsStore::Open(target).GetInt("c"), 3);
}

TEST_F(SettingsStoreFile, FileWithoutReadPermissionIsMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    const std::string path = PathOf("settings.txt");
    WriteBytes(path, "a = 1\n");
    // Renaming needs write permission on the folder, not on the file, so a file that cannot be
    // read can still be moved aside.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);

    const SettingsStore store = SettingsStore::Open(path);
    EXPECT_TRUE(store.Values().empty());
    const std::vector<LogLine> lines = log_.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].text.starts_with("SETTINGS: " + path + ": cannot be read (Permission denied)"))
        << lines[0].text;
    const std::string aside = AsideFromLog(lines[0].text);
    ASSERT_FALSE(aside.empty()) << lines[0].text;
    // The move keeps the file's mode, so the aside copy has to be made readable before its bytes
    // can be compared.
    ASSERT_EQ(chmod(aside.c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(aside), "a = 1\n");
}

TEST_F(SettingsStoreFile, AsideNameTakenGetsANumberAndOlderCopiesSurvive) {
    const std::string path = PathOf("settings.txt");
    // Occupy the plain name for every second the test could plausibly take.
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> blockers;
    for (int s = 0; s < 60; ++s) {
        blockers.push_back(path + ".corrupt-" + LocalStamp(now + s));
        WriteBytes(blockers.back(), "older copy");
    }
    WriteBytes(path, "a = oops\n");

    const SettingsStore store = SettingsStore::Open(path);
    ASSERT_EQ(log_.Lines().size(), 1u);
    const std::string aside = AsideFromLog(log_.Lines()[0].text);
    ASSERT_FALSE(aside.empty()) << log_.Lines()[0].text;
    // Cutting the two characters "-1" must give back one of the occupied names, which proves that
    // the number was added to the normal name and that the store met a blocker.
    EXPECT_NE(std::find(blockers.begin(), blockers.end(), aside.substr(0, aside.size() - 2)), blockers.end())
        << aside;
    EXPECT_TRUE(aside.ends_with("-1")) << aside;
    EXPECT_EQ(ReadBytes(aside), "a = oops\n");
    for (const std::string& blocker : blockers) EXPECT_EQ(ReadBytes(blocker), "older copy") << blocker;
}

TEST_F(SettingsStoreFile, BadFileThatCannotBeMovedAsideIsNeverOverwritten) {
    // A name so long that the temporary name still fits but the ".corrupt-YYYYMMDD-HHMMSS" one
    // does not: rename fails with ENAMETOOLONG, which no privilege can bypass.
    const long nameMax = pathconf(dir_.c_str(), _PC_NAME_MAX);
    // Also catches the -1 that pathconf returns when it has no limit to give, before the value is
    // used as a length.
    ASSERT_GT(nameMax, 40);
    // With a limit of 255 the name has 240 characters. ".tmp-" and a process id of up to 10 digits
    // still fit, but the 24 characters of the aside ending make 264.
    const std::string path = PathOf(std::string(static_cast<size_t>(nameMax - 15), 'n'));

    // With a good file the long name saves fine, so the refusal below is the store's own.
    WriteBytes(path, "a = 1\n");
    SettingsStore good = SettingsStore::Open(path);
    EXPECT_EQ(good.GetInt("a"), 1);
    good.SetInt("a", 2);
    ASSERT_TRUE(good.Save());
    EXPECT_TRUE(LinesAtLeast(log_, LogLevel::Warning).empty());

    const std::string bad = "a = 1\nb = nope\n";
    WriteBytes(path, bad);
    log_.Clear();
    SettingsStore store = SettingsStore::Open(path);
    EXPECT_TRUE(store.Values().empty());
    std::vector<LogLine> lines = log_.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_TRUE(lines[0].text.starts_with("SETTINGS: " + path + " line 2: 'nope' is not an integer; could not move it aside"))
        << lines[0].text;
    EXPECT_NE(lines[0].text.find("not saving over it"), std::string::npos) << lines[0].text;

    store.SetInt("a", 3);
    log_.Clear();
    // With the bad file still in place, a save would destroy the only copy of the player's data.
    // The store must remember from opening that it may not write here, and say so again in the
    // log.
    EXPECT_FALSE(store.Save());
    lines = log_.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].text.starts_with("SETTINGS: not saving " + path)) << lines[0].text;
    EXPECT_EQ(ReadBytes(path), bad);
    // The refusal must leave no temporary file either.
    EXPECT_EQ(Listing().size(), 1u);
}

TEST_F(SettingsStoreFile, SaveFailsWhenAParentIsARegularFile) {
    WriteBytes(PathOf("blocker"), "not a folder");
    // The first name needs a file inside something that is not a folder; the second already fails
    // at making the folder in between.
    for (const std::string name : {"blocker/settings.txt", "blocker/deeper/settings.txt"}) {
        SCOPED_TRACE(name);
        log_.Clear();
        const std::string path = PathOf(name);
        SettingsStore store = SettingsStore::Open(path);
        store.SetInt("x", 1);
        EXPECT_FALSE(store.Save());
        const std::vector<LogLine> lines = LinesAtLeast(log_, LogLevel::Warning);
        // Filtered by level because opening may log its Info line about a first run.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].text.starts_with("SETTINGS: could not save " + path + ": ")) << lines[0].text;
        EXPECT_EQ(ReadBytes(PathOf("blocker")), "not a folder");
        EXPECT_EQ(Listing(), std::vector<std::string>{"blocker"});
    }
}

TEST_F(SettingsStoreFile, FailedSaveKeepsTheOldFileAndALaterSaveSucceeds) {
    const std::string path = PathOf("settings.txt");
    const std::string old = std::string(kHeaderLine) + "level = 3\n";
    WriteBytes(path, old);
    SettingsStore store = SettingsStore::Open(path);
    store.SetInt("level", 4);

    // A folder squatting on the temporary file's name makes the write fail, even for root.
    const std::string temp = path + ".tmp-" + std::to_string(getpid());
    fs::create_directory(temp);
    WriteBytes(temp + "/keep", "someone else's");
    EXPECT_FALSE(store.Save());
    const std::vector<LogLine> lines = LinesAtLeast(log_, LogLevel::Warning);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].text.starts_with("SETTINGS: could not save " + path + ": ")) << lines[0].text;
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(ReadBytes(temp + "/keep"), "someone else's") << "only a temporary file the store made may go";

    fs::remove_all(temp);
    // The failed save kept the new value in memory, so the same store can simply try again once
    // the name is free, and level becomes 4.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(SettingsStore::Open(path).GetInt("level"), 4);
    EXPECT_EQ(Listing(), std::vector<std::string>{"settings.txt"});
}

TEST_F(SettingsStoreFile, FailedReplaceRemovesTheTemporaryFile) {
    const std::string path = PathOf("settings.txt");
    // Nothing exists at the path yet, so opening has no reason to forbid saving; it is Save itself
    // that runs into the folder.
    SettingsStore store = SettingsStore::Open(path);
    // After opening, a non-empty folder appears where the file goes: the final rename fails.
    fs::create_directory(path);
    WriteBytes(path + "/inner", "data");
    store.SetInt("x", 1);
    EXPECT_FALSE(store.Save());
    const std::vector<LogLine> lines = LinesAtLeast(log_, LogLevel::Warning);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].text.starts_with("SETTINGS: could not save " + path + ": ")) << lines[0].text;
    // The temporary file would be listed beside the folder if the failed save had left it.
    EXPECT_EQ(Listing(), std::vector<std::string>{"settings.txt"});
    EXPECT_EQ(Listing("settings.txt"), std::vector<std::string>{"inner"});
    EXPECT_EQ(ReadBytes(path + "/inner"), "data");
}

// The pid of a process that has ended (and been reaped), so no process runs under it now.
pid_t EndedProcess() {
    const pid_t child = fork();
    // _exit leaves without running exit handlers or flushing buffers copied from the parent, so
    // the child cannot repeat test output.
    if (child == 0) _exit(0);
    int status = 0;
    // Until it is reaped, an ended child remains as a zombie and its pid still looks taken to a
    // check such as kill(pid, 0).
    waitpid(child, &status, 0);
    return child;
}

TEST_F(SettingsStoreFile, OpeningRemovesTemporaryFilesOfEndedRunsOnly) {
    const std::string path = PathOf("settings.txt");
    std::ofstream(path) << "ConsentSet = 1\n";
    const pid_t ended = EndedProcess();
    const std::string live = std::to_string(getppid());  // a process that is running now
    // Four leftovers, of which one may go: an ended process of this store. The others belong to a
    // running process, carry an ending that is not a number, or belong to another settings file.
    for (const std::string& name : {"settings.txt.tmp-" + std::to_string(ended), "settings.txt.tmp-" + live, std::string("settings.txt.tmp-x12"),
                                    "other.txt.tmp-" + std::to_string(ended)}) {
        std::ofstream(PathOf(name)) << "half";
    }
    const SettingsStore store = SettingsStore::Open(path);
    EXPECT_EQ(store.GetInt("ConsentSet"), 1);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"other.txt.tmp-" + std::to_string(ended), "settings.txt", "settings.txt.tmp-" + live,
                                                   "settings.txt.tmp-x12"}))
        << "only the ended run's temporary file of this store goes";
    EXPECT_EQ(log_.CountPrefix("SETTINGS: removed 1 temporary file left by an interrupted save beside " + path), 1);
}

TEST_F(SettingsStoreFile, KillsDuringSavesNeverLoseAKeyNorLeaveATemporaryFileBehind) {
    // A child saves five keys, all with the same counter, as fast as it can; it is killed at a
    // random moment, over and over. Each time the file must open with all five keys of one save,
    // and opening must clear what the killed save left.
    const std::string path = PathOf("settings.txt");
    const char* keys[] = {"AdsPopUp", "ConsentSet", "UnlockSneakers", "UnlockHeels", "Sound"};
    {
        // Writes a complete file before the first round, so a child killed before its first save
        // still leaves five keys to find.
        SettingsStore first = SettingsStore::Open(path);
        for (const char* key : keys) first.SetInt(key, 0);
        ASSERT_TRUE(first.Save());
    }
    // Seeding with the pid makes the kill moments differ from one run to the next.
    std::srand(static_cast<unsigned>(getpid()));
    constexpr int kKills = 80;
    int lastSeen = 0;
    for (int round = 0; round < kKills; ++round) {
        const pid_t child = fork();
        // Must come before the kill below: a failed fork returns -1, and kill with -1 signals
        // every process this user may signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetStderr(false);
            SettingsStore store = SettingsStore::Open(path);
            // Carries on from the last saved number, so the counter only grows across rounds and a
            // smaller value can only mean an older file. The loop has no end: the child leaves it
            // by being killed and so never reaches the parent's checks.
            for (int n = store.GetInt("Sound") + 1;; ++n) {
                for (const char* key : keys) store.SetInt(key, n);
                store.Save();
            }
        }
        usleep(static_cast<useconds_t>(1000 + std::rand() % 20000));  // 1 to 21 ms into the saves
        kill(child, SIGKILL);
        int status = 0;
        // Reaping comes before opening, because the store clears only temporary files whose
        // process has ended.
        waitpid(child, &status, 0);
        const SettingsStore after = SettingsStore::Open(path);
        ASSERT_EQ(after.Values().size(), std::size(keys)) << "round " << round;
        const int value = after.GetInt("Sound");
        // The fallback of -1 cannot equal a saved counter, which starts at 0, so a missing key
        // fails here as well.
        for (const char* key : keys) ASSERT_EQ(after.GetInt(key, -1), value) << "round " << round << ": keys of two saves mixed";
        // Equal is allowed: a child may be killed before its first save is complete, and the file
        // then still holds the previous round's number.
        ASSERT_GE(value, lastSeen) << "round " << round << ": an older file came back";
        lastSeen = value;
        for (const std::string& name : Listing()) ASSERT_EQ(name.find(".tmp-"), std::string::npos) << "round " << round << ": " << name;
    }
    EXPECT_GT(lastSeen, 0) << "the child saved at all";
}

TEST_F(SettingsStoreFile, MemoryOnlyStoreWritesNothing) {
    const std::string previous = fs::current_path().string();
    // A store that wrote to an empty or relative path would write into the working directory, so
    // the test moves into its own folder, where a stray file would be listed.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    SettingsStore constructed;
    SettingsStore opened = SettingsStore::Open("");
    for (SettingsStore* store : {&constructed, &opened}) {
        EXPECT_EQ(store->Path(), "");
        store->SetInt("x", 1);
        // With no path there is nothing to write, and that counts as success, so callers need no
        // special case for a store in memory.
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(store->GetInt("x"), 1);
    }
    const std::vector<std::string> written = Listing();
    // Goes back before the checks, and before TearDown removes the folder that is now the working
    // directory.
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(log_.Lines().empty());
}

TEST(SettingsStore, InvalidKeysAreRefusedAndChangeNothing) {
    Log::SetStderr(false);
    // The 65-character key is one past the limit, matched by the 64-character one in the valid
    // list. The last entry has an explicit length so that its NUL is part of the key.
    const std::vector<std::string> invalid = {
        "", "has space", "a/b", "a=b", "#hash", "caf\xC3\xA9", "tab\t", "new\nline", std::string(65, 'k'),
        std::string("nul\0", 4)};
    SettingsStore store;
    store.SetInt("keep", 1);
    const Values before = store.Values();
    for (const std::string& key : invalid) {
        // PrintToString escapes the key, so line breaks and NUL bytes stay readable in a failure
        // message.
        SCOPED_TRACE(testing::PrintToString(key));
        LogCapture log;
        EXPECT_FALSE(IsValidSettingsKey(key));
        store.SetInt(key, 5);
        EXPECT_EQ(store.Values(), before);
        EXPECT_FALSE(store.HasKey(key));
        const std::vector<LogLine> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_TRUE(lines[0].text.starts_with("SETTINGS: refused invalid key '")) << lines[0].text;
        EXPECT_EQ(lines[0].text.find('\n'), std::string::npos) << "the key must not break the log line";
    }

    // Only the length and the kinds of characters count: a digit may come first, and a key made of
    // dots alone is allowed.
    const std::vector<std::string> valid = {"a", "Z", "0", "sneaker.level-3_stars", "...", std::string(64, 'k')};
    for (const std::string& key : valid) {
        SCOPED_TRACE(key);
        LogCapture log;
        EXPECT_TRUE(IsValidSettingsKey(key));
        store.SetInt(key, 7);
        EXPECT_EQ(store.GetInt(key), 7);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(SettingsStore, GetSetAndDelete) {
    SettingsStore store;
    EXPECT_EQ(store.GetInt("coins"), 0);
    EXPECT_EQ(store.GetInt("coins", 42), 42);
    EXPECT_FALSE(store.HasKey("coins"));

    store.SetInt("coins", 0);  // a stored zero is not a missing key
    EXPECT_TRUE(store.HasKey("coins"));
    EXPECT_EQ(store.GetInt("coins", 42), 0);

    store.SetInt("coins", -3);
    EXPECT_EQ(store.GetInt("coins", 42), -3);
    EXPECT_EQ(store.Values().size(), 1u);

    store.DeleteKey("coins");
    // Deleting a key that was never set does nothing and is not an error.
    store.DeleteKey("never-set");
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_EQ(store.GetInt("coins", 42), 42);
    EXPECT_TRUE(store.Values().empty());
}

// Sets or clears an environment variable for the scope, then puts it back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because setenv may overwrite or free the memory that getenv points
        // to. old_ stays empty when the variable was not set, which is different from being set to
        // "".
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // Puts back the exact earlier state: a variable that did not exist is removed again
        // instead of being left as an empty string.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly after someone else had changed it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Holds only the pointer, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStoreDefaultPath, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // XDG_DATA_HOME counts only when it is an absolute path: unset, empty and relative values fall
    // through to HOME with .local/share. A slash at the end of either variable must not be
    // doubled, and with neither usable the file goes in the working directory.
    const Case cases[] = {
        {"/data", "/home/u", "/data/shoe-atelier/settings.txt"},
        {"/data/", "/home/u", "/data/shoe-atelier/settings.txt"},
        {nullptr, "/home/u", "/home/u/.local/share/shoe-atelier/settings.txt"},
        {"", "/home/u", "/home/u/.local/share/shoe-atelier/settings.txt"},
        {"relative/dir", "/home/u", "/home/u/.local/share/shoe-atelier/settings.txt"},
        {nullptr, "/home/u/", "/home/u/.local/share/shoe-atelier/settings.txt"},
        {"/data", nullptr, "/data/shoe-atelier/settings.txt"},
        {nullptr, nullptr, "./settings.txt"},
        {"", "", "./settings.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") + " HOME=" + (c.home ? c.home : "(unset)"));
        // These need names: an unnamed object would end with its own statement and restore the
        // variable before DefaultPath reads it. Both are undone at the end of each round, so no
        // case sees another's values.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(SettingsStore::DefaultPath(), c.expected);
    }
}

}  // namespace
}  // namespace engine
