// The settings kept in a medium other than a file (the browser's storage): the same text read
// back, whole replacements, and storage that is full, refused or holds a bad text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace engine {
namespace {

// A medium in memory that can be told to refuse, as a full or denied browser storage does.
class MemoryMedium final : public SettingsMedium {
public:
    // No value means that nothing has been stored yet, which Read reports as Missing and not as an
    // empty text.
    std::optional<std::string> text;
    std::optional<std::string> aside;
    bool refuseRead = false;
    bool refuseWrite = false;
    bool refuseAside = false;
    // Counts attempts, refused ones included, so zero proves that the store did not even try to
    // write.
    int writes = 0;

    std::string Describe() const override { return "memory"; }
    ReadResult Read(std::string& out, std::string& problem) override {
        // The comma expression fills in problem first and then yields the result to return.
        // Refusal is tested before absence, so a refused medium never reports Missing.
        if (refuseRead) return problem = "SecurityError", ReadResult::Unreadable;
        if (!text) return ReadResult::Missing;
        out = *text;
        return ReadResult::Read;
    }
    bool Write(const std::string& in, std::string& problem) override {
        ++writes;
        if (refuseWrite) return problem = "QuotaExceededError", false;
        text = in;
        return true;
    }
    // On success the returned text names the copy, and the store quotes it in its log line. The
    // main text is left as it is.
    std::string SetAside(const std::string& in, std::string& problem) override {
        if (refuseAside) return problem = "QuotaExceededError", std::string();
        aside = in;
        return "the aside copy";
    }
};

class SettingsInMedium : public ::testing::Test {
protected:
    void SetUp() override { Log::SetStderr(false); }
    int NotKeptLines() const { return static_cast<int>(CountContaining("its settings will not be kept")); }
    size_t CountContaining(const std::string& part) const {
        size_t n = 0;
        // Each comparison adds 0 or 1, so this counts matching lines, not occurrences within a
        // line.
        for (const LogLine& line : log_.Lines()) n += line.text.find(part) != std::string::npos;
        return n;
    }
    // Shared with the store, so a test can still inspect the medium after handing it to Open.
    std::shared_ptr<MemoryMedium> medium_ = std::make_shared<MemoryMedium>();
    LogCapture log_;
};

TEST_F(SettingsInMedium, SavedValuesAreReadBackOnTheNextOpenAsTheFileTextWrittenWhole) {
    {
        SettingsStore store = SettingsStore::Open(medium_);
        EXPECT_TRUE(store.Values().empty());
        EXPECT_TRUE(log_.Contains("SETTINGS: memory holds no settings, first run"));
        store.SetInt("FirstRun", 1);
        store.SetInt("ConsentSet", -3);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(medium_->writes, 1) << "one save is one whole replacement";
        EXPECT_EQ(*medium_->text, store.Text());
        store.SetInt("Unlock", 2);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(medium_->writes, 2);
    }
    // The first store is gone by now, so these values can only come from the text in the medium.
    // The three keys were set over two saves, and the last text holds them all, in key order and
    // not in the order they were set.
    const SettingsStore again = SettingsStore::Open(medium_);
    EXPECT_EQ(again.GetInt("FirstRun"), 1);
    EXPECT_EQ(again.GetInt("ConsentSet"), -3);
    EXPECT_EQ(again.GetInt("Unlock"), 2);
    EXPECT_EQ(again.Values().size(), 3u);
    EXPECT_EQ(*medium_->text, "# Shoe Atelier settings\nConsentSet = -3\nFirstRun = 1\nUnlock = 2\n");
}

// Full or refused storage: the game runs on with its values in memory, and the log says once
// that they will not be kept, however often the game saves.
TEST_F(SettingsInMedium, StorageThatRefusesIsReportedOnceAndTheValuesStayInMemory) {
    struct Case {
        const char* name;
        bool refuseRead;
    };
    for (const Case c : {Case{"full on write", false}, Case{"refused from the start", true}}) {
        SCOPED_TRACE(c.name);
        // Clearing the log and making a new medium lets the second case count its lines from zero.
        log_.Clear();
        medium_ = std::make_shared<MemoryMedium>();
        medium_->refuseRead = c.refuseRead;
        medium_->refuseWrite = true;
        SettingsStore store = SettingsStore::Open(medium_);
        // Four failed saves, with i from 0 to 3, must still add up to one line. GetInt returns the
        // newest i each time, so a failed save does not roll the value back.
        for (int i = 0; i < 4; ++i) {
            store.SetInt("FirstRun", i);
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(store.GetInt("FirstRun"), i);
        }
        EXPECT_EQ(NotKeptLines(), 1);
        EXPECT_EQ(CountContaining(c.refuseRead ? "SecurityError" : "QuotaExceededError"), 1u);
        EXPECT_FALSE(medium_->text.has_value()) << "nothing half-stored";
    }
}

TEST_F(SettingsInMedium, ABadTextIsKeptAsideOrElseNeverSavedOver) {
    const std::string bad = "# Shoe Atelier settings\nFirstRun = 1\nConsentSet = yes\n";
    medium_->text = bad;
    {
        SettingsStore store = SettingsStore::Open(medium_);
        EXPECT_TRUE(store.Values().empty()) << "no half of a bad text is used";
        EXPECT_EQ(medium_->aside, bad);
        EXPECT_EQ(CountContaining("memory line 3: 'yes' is not an integer; kept aside as the aside copy"), 1u);
        store.SetInt("FirstRun", 1);
        EXPECT_TRUE(store.Save());
    }
    medium_ = std::make_shared<MemoryMedium>();
    medium_->text = bad;
    medium_->refuseAside = true;
    SettingsStore store = SettingsStore::Open(medium_);
    store.SetInt("FirstRun", 1);
    EXPECT_FALSE(store.Save());
    // With no copy set aside, the stored text is the only one left, so the store refuses by itself
    // before it calls Write.
    EXPECT_EQ(medium_->writes, 0);
    EXPECT_EQ(*medium_->text, bad);
}

}  // namespace
}  // namespace engine
