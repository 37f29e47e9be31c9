// The main menu on a small "MainMenu" scene that holds, like the first scene of the build, the
// sound manager and the ad network wrapper (on the scripted network): first and later starts,
// play begun, the three links, the banner and the title pulse; and the app's text settings.
#include "flow/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/mob_ads_network.h"
#include "services/app_config.h"
#include "game_registry.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/scripted_network.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/scene_file.h"
#include "services/sounds.h"
#include "support/test_world.h"

using engine::AudioSource;
using engine::ObjectHandle;
using engine::Ref;
using engine::ads::AdKind;
using engine::ads::ScriptedAdNetwork;
using game::MainMenu;
using game::Sounds;
using testing_support::TestWorld;

namespace {

// Both strings are taken by value and moved in, so a literal or a temporary is built once and
// never copied again.
game::AppSettings Site(std::string webSite, std::string packageId) {
    game::AppSettings settings;
    settings.WebSite = std::move(webSite);
    settings.PackageId = std::move(packageId);
    return settings;
}


// Fills only the path and the length. Clicked() tells clips apart by the path, so a test has to
// give each clip a distinct one.
engine::AudioClip Clip(std::string path, double seconds) {
    engine::AudioClip clip;
    clip.path = std::move(path);
    clip.length = seconds;
    return clip;
}

// The fixture registers its scenes without loading one, so a test can still change settings, the
// camera or pakageId before Open(). Each load of "MainMenu" runs BuildScene again and points
// `menu` at the newly built menu, while the sound manager of the first load lives on behind
// Sounds::Instance. The helpers therefore reach sounds through Instance and the menu through the
// member.
class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest() {
        game::RegisterGameTypes();
        // The override is static state shared by the whole process, not part of this world, which
        // is why the destructor has to take it back.
        game::AppConfig::Override(Site("https://studio.example", "com.config.atelier"));
        // The service takes ownership of the network and hands back a plain pointer. Installing it
        // before a scene is loaded lets the wrapper's first calls land in the scripted record.
        net = w->GetSystem<engine::ads::AdService>().Install(std::make_unique<ScriptedAdNetwork>());
        // The builder captures `this` and runs at each load, so it reads pakageId as it stands at
        // that moment; a change made after Open() does not reach the menu already built.
        w->RegisterScene("MainMenu", [this](engine::World& world, std::string&) {
            BuildScene(world);
            return true;
        });
        // An empty scene that gives the tests somewhere to go when they leave the menu.
        w->RegisterScene("Selection", [](engine::World&, std::string&) { return true; });
    }
    // The plain AppConfig tests below run in the same process and compare against files on disk;
    // an override left standing would win over those files in AppConfig::Current.
    ~MainMenuTest() override { game::AppConfig::ClearOverride(); }

    // The scene as its data gives it; the persistent copies of a second visit destroy themselves.
    void BuildScene(engine::World& world) {
        const ObjectHandle manager = world.CreateObject("SoundManager");
        // Three sources are added because Effects() picks the second by position. With playOnAwake
        // off, a source found playing was started by a call and not by the scene load.
        for (int i = 0; i < 3; ++i) manager->AddComponent<AudioSource>()->playOnAwake = false;
        auto sounds = manager->AddComponent<Sounds>();
        // The click must stay first: LinksOpenTheExactAddresses lists it as the only clip and
        // still hears it.
        sounds->Soundslist = {Clip("click", 0.3), Clip("cut", 1), Clip("success", 1), Clip("trace", 1), Clip("stitch", 1)};
        sounds->SettingsBtn = world.CreateObject("SettingsBtn", manager);
        sounds->Panel = world.CreateObject("Panel", manager);
        sounds->Panel->SetActive(false);

        auto ads = world.CreateObject("AdsNetwork")->AddComponent<game::MobAdsNetwork>();
        ads->InterstitialIds = {"unit-A"};
        ads->PackageName = "com.config.atelier";

        const ObjectHandle root = world.CreateObject("Menu");
        // Overwrites the Ref of an earlier visit, so a test that reopens the menu should read
        // `menu` again and not hold on to a copy.
        menu = root->AddComponent<MainMenu>();
        menu->PakageID = pakageId;
        menu->Title = world.CreateObject("Title", root);
        menu->PrivacyPanel = world.CreateObject("PrivacyPanel", root);
        menu->PrivacyPanel->SetActive(false);
        menu->VisitWebBtn = world.CreateObject("VisitWebBtn", root);
    }

    // Opens the menu and runs its first frame.
    void Open() {
        // ASSERT_TRUE returns without a value on failure, so the helper that uses it has to be
        // void.
        ASSERT_TRUE(w->LoadSceneNow("MainMenu"));
        w.Frames(1);
    }
    // Index 1 is the second AudioSource added in BuildScene. Going through Instance finds the
    // surviving manager even after a second visit has built another one.
    Ref<AudioSource> Effects() const { return Sounds::Instance->Object().GetComponents<AudioSource>()[1]; }
    // Whether the click has been played since the last look (the look stops it).
    bool Clicked() const {
        auto fx = Effects();
        const bool clicked = fx->IsPlaying() && fx->clip.path == "click";
        fx->Stop();
        return clicked;
    }
    bool SettingsShown() const { return Sounds::Instance->SettingsBtn->ActiveSelf(); }
    // The cast to a reference throws std::bad_cast if the world's app services are not the
    // recording kind, so a wrong setup fails at once instead of reading a null pointer.
    const std::vector<std::string>& Urls() { return dynamic_cast<engine::RecordingAppServices&>(w->App()).OpenedUrls(); }
    // The network records calls for every kind of ad together, so each call is traced back to its
    // ad and adds 1 only if that is a banner. A call whose ad can no longer be found adds 0.
    int BannerCalls(const char* operation) const {
        int n = 0;
        for (const auto* call : net->CallsTo(operation)) n += net->Find(call->ad) && net->Find(call->ad)->kind == AdKind::Banner;
        return n;
    }
    // Steps until `seconds` of game time have passed since the start of the run.
    void UntilGameTime(double seconds) {
        while (w->Time().time < seconds - 1e-9) w.Frames(1);
    }

    // Members are built in this order and destroyed in reverse, so the capture is there before the
    // world starts and still listens while the world is torn down. Keep it above `w`.
    engine::LogCapture log;
    TestWorld w;
    ScriptedAdNetwork* net = nullptr;
    Ref<MainMenu> menu;  // the newest menu
    std::string pakageId;
};

// --- Starts ---------------------------------------------------------------------------------

TEST_F(MainMenuTest, FirstRunOpensThePrivacyPanelOnceAndStoresTheMarker) {
    // Starts from an aspect the menu does not use, so the value checked below can only have been
    // set by the menu's start.
    w->MainCamera().SetAspect(1.0f);
    Open();
    // The fallback of -1 keeps a key that was never stored apart from one stored as 0.
    EXPECT_EQ(w->Settings().GetInt("AdsPopUp", -1), 1);
    EXPECT_EQ(w->Settings().GetInt("ConsentSet", -1), 1);
    EXPECT_TRUE(menu->PrivacyPanel->ActiveSelf());
    EXPECT_FALSE(menu->VisitWebBtn->ActiveSelf());
    EXPECT_FALSE(SettingsShown());
    EXPECT_FLOAT_EQ(w->MainCamera().Aspect(), 1.7708334f);
    EXPECT_FALSE(w->GetInput().MultiTouchEnabled());

    menu->YesIAgree();
    EXPECT_TRUE(SettingsShown());
    EXPECT_TRUE(menu->PrivacyPanel->ActiveSelf()) << "agreeing only brings the settings button back";
    // Hidden again so that the next check proves NoThanks() brings the button back by itself; the
    // same is done before Ok().
    Sounds::ShowSettingsButton(false);
    menu->NoThanks();
    EXPECT_TRUE(SettingsShown());
    EXPECT_EQ(w->Settings().GetInt("ConsentSet", -1), 1) << "declining stores nothing";
    Sounds::ShowSettingsButton(false);
    // Neither answer to the consent question plays the click, so the click heard after Ok()
    // belongs to Ok() alone.
    EXPECT_FALSE(Clicked());
    menu->Ok();
    EXPECT_FALSE(menu->PrivacyPanel->ActiveSelf());
    EXPECT_TRUE(SettingsShown());
    EXPECT_TRUE(Clicked());

    // A second visit in the same run: no panel, settings button at once.
    ASSERT_TRUE(w->LoadSceneNow("Selection"));
    w.Frames(1);
    // The button belongs to the persistent manager and keeps its state between scenes. Hiding it
    // here means the new menu has to show it again for the last check to pass.
    Sounds::ShowSettingsButton(false);
    Open();
    EXPECT_FALSE(menu->PrivacyPanel->ActiveSelf());
    EXPECT_TRUE(menu->VisitWebBtn->ActiveSelf());
    EXPECT_TRUE(SettingsShown());
}

// AdsPopUp alone decides whether the panel opens. ConsentSet starts at 0 here and must still end
// at 1, so the menu writes it on every start and not just on the first.
TEST_F(MainMenuTest, LaterRunsStartWithoutThePanelAndStillStoreConsent) {
    w->Settings().SetInt("AdsPopUp", 1);
    w->Settings().SetInt("ConsentSet", 0);
    Open();
    EXPECT_FALSE(menu->PrivacyPanel->ActiveSelf());
    EXPECT_TRUE(menu->VisitWebBtn->ActiveSelf());
    EXPECT_TRUE(SettingsShown());
    EXPECT_EQ(w->Settings().GetInt("ConsentSet", -1), 1);
    EXPECT_EQ(w->Settings().GetInt("AdsPopUp", -1), 1);

    menu->PrivacyOn();
    EXPECT_TRUE(menu->PrivacyPanel->ActiveSelf());
    EXPECT_FALSE(SettingsShown());
    EXPECT_TRUE(Clicked());
}

// The order is proved through the value passed on: ConsentSet starts at 0, so a wrapper that read
// it before the menu's write would send false in its first consent call. Only the first call
// counts, hence front().
TEST_F(MainMenuTest, ConsentIsStoredBeforeTheAdsAreStarted) {
    w->Settings().SetInt("ConsentSet", 0);
    Open();
    const auto consent = net->CallsTo("SetMediationConsent");
    ASSERT_FALSE(consent.empty());
    EXPECT_TRUE(consent.front()->flag) << "the wrapper read ConsentSet = 1 at its first start";
    EXPECT_GE(net->Count("Initialize"), 1);
}

// --- Play and links -------------------------------------------------------------------------

TEST_F(MainMenuTest, AfterPlayRatingAndPrivacyPanelAreInert) {
    // Marks the first run as done, so the privacy panel starts closed and finding it closed later
    // shows that PrivacyOn() did nothing.
    w->Settings().SetInt("AdsPopUp", 1);
    Open();
    menu->PlayActive();
    EXPECT_TRUE(menu->Active);

    menu->RateUs();
    menu->PrivacyOn();
    EXPECT_TRUE(Urls().empty());
    EXPECT_FALSE(menu->PrivacyPanel->ActiveSelf());
    EXPECT_TRUE(SettingsShown());
    // No frame has run since PlayActive(), so this also shows that starting play makes no click.
    EXPECT_FALSE(Clicked()) << "no sound either";

    menu->VisitWeb();
    EXPECT_TRUE(Clicked());
    menu->Policy();
    EXPECT_TRUE(Clicked());
    // Two addresses, from VisitWeb() and Policy(); the earlier RateUs() left none behind.
    EXPECT_EQ(Urls().size(), 2u);
    menu->Ok();
    EXPECT_TRUE(Clicked()) << "Ok still responds";
}

TEST_F(MainMenuTest, LinksOpenTheExactAddresses) {
    const struct {
        const char* site;
        const char* sceneId;
        const char* rating;
        const char* policy;
    } cases[] = {
        {"https://studio.example", "", "market://details?id=com.config.atelier", "https://studio.example/privacy-policy.html"},
        {"https://studio.example/", "com.scene.atelier", "market://details?id=com.scene.atelier", "https://studio.example/privacy-policy.html"},
        {"https://studio.example/games/shoes/", "", "market://details?id=com.config.atelier", "https://studio.example/privacy-policy.html"},
        {"http://studio.example:8080?lang=en", "", "market://details?id=com.config.atelier", "http://studio.example:8080/privacy-policy.html"},
        // A file URL has no host: the policy lies beside the site's page.
        {"file:///opt/atelier/content/site/about.html", "", "market://details?id=com.config.atelier", "file:///opt/atelier/content/site/privacy-policy.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        // A fresh world for each case gives an empty record of opened addresses, so the comparison
        // at the end can demand exactly three entries in order. The fixture's own world never
        // loads its scene here.
        TestWorld world;
        world->Settings().SetInt("AdsPopUp", 1);
        game::AppConfig::Override(Site(c.site, "com.config.atelier"));
        auto manager = world->CreateObject("SoundManager");
        for (int i = 0; i < 3; ++i) manager->AddComponent<AudioSource>()->playOnAwake = false;
        auto sounds = manager->AddComponent<Sounds>();
        sounds->Soundslist = {Clip("click", 0.3)};
        auto m = world->CreateObject("Menu")->AddComponent<MainMenu>();
        m->PakageID = c.sceneId;
        world.Frames(1);
        auto fx = manager->GetComponents<AudioSource>()[1];

        m->RateUs();
        EXPECT_TRUE(fx->IsPlaying()) << "the click comes with the rating link";
        // Stopped after each link, or the click of the one before would still be playing and
        // satisfy the next check.
        fx->Stop();
        m->VisitWeb();
        EXPECT_TRUE(fx->IsPlaying());
        fx->Stop();
        m->Policy();
        EXPECT_TRUE(fx->IsPlaying());
        const auto& urls = dynamic_cast<engine::RecordingAppServices&>(world->App()).OpenedUrls();
        EXPECT_EQ(urls, (std::vector<std::string>{c.rating, c.site, c.policy}));
    }
}

// --- Banner ---------------------------------------------------------------------------------

TEST_F(MainMenuTest, BannerAfterTwoAndAHalfSecondsOnlyWithNetwork) {
    // The delay runs on game time, while the checks are made in real time. In the paused case the
    // clock stands from 1 s to 2 s, so at 2.6 s of real time only 1.6 s of game time have passed
    // and no banner is due; one second later game time reaches 2.6 s and it is there.
    const struct {
        const char* name;
        bool network;
        double pausedFor;  // seconds at a time scale of 0 (the settings panel), from 1 s on
        int shownBy2_6;
    } cases[] = {{"network", true, 0, 1}, {"no network", false, 0, 0}, {"paused a second", true, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto* fake = world->GetSystem<engine::ads::AdService>().Install(std::make_unique<ScriptedAdNetwork>());
        world->App().SetNetworkReachable(c.network);
        auto ads = world->CreateObject("AdsNetwork")->AddComponent<game::MobAdsNetwork>();
        ads->InterstitialIds = {"unit-A"};
        ASSERT_TRUE(world->CreateObject("Menu")->AddComponent<MainMenu>());
        world.Frames(1);
        EXPECT_EQ(fake->Count("Initialize"), 1) << "the menu starts the ads, network or not";
        // The scripted network finishes starting only when told to. The frame after it lets the
        // wrapper react and create its banner.
        fake->CompleteInitialization();
        world.Frames(1);
        // A banner exists in the case without network too, so the zero shows there come from the
        // reachability check and not from a missing ad.
        ASSERT_NE(fake->Newest(AdKind::Banner), 0u);
        const auto shows = [&] { return fake->Count("Show"); };

        while (world->Time().realtime < 1.0) world.Frames(1);
        if (c.pausedFor > 0) {
            world->SetTimeScale(0);
            world.Seconds(c.pausedFor);
            world->SetTimeScale(1);
        }
        while (world->Time().realtime < 2.45) world.Frames(1);
        EXPECT_EQ(shows(), 0) << "not before 2.5 s of game time";
        // From 2.45 s to 2.6 s, a narrow window around the 2.5 s mark that leaves room for frame
        // steps on both sides.
        world.Seconds(0.15);
        EXPECT_EQ(shows(), c.shownBy2_6) << "at 2.6 s of real time";
        if (c.pausedFor > 0) {
            world.Seconds(c.pausedFor);
            EXPECT_EQ(shows(), 1) << "a paused menu shows it as late as it was paused";
        }
        world.Seconds(5);
        EXPECT_EQ(shows(), c.network ? 1 : 0) << "once, and no retry";
    }
}

// PlayActive() does not cancel a banner still to come, and it hides one only after the menu has
// shown it. Three presses cover before, after and again, and the Hide count goes 0, 1, 1.
TEST_F(MainMenuTest, PlayHidesOnlyTheBannerTheMenuShowed) {
    Open();
    net->CompleteInitialization();
    w.Frames(1);
    menu->PlayActive();
    EXPECT_EQ(BannerCalls("Hide"), 0) << "pressed before the banner was asked for";
    UntilGameTime(2.6);
    EXPECT_EQ(BannerCalls("Show"), 1) << "it still appears at 2.5 s while the menu is on screen";
    menu->PlayActive();
    EXPECT_EQ(BannerCalls("Hide"), 1);
    menu->PlayActive();
    EXPECT_EQ(BannerCalls("Hide"), 1) << "hidden once";
}

// --- Title ----------------------------------------------------------------------------------

TEST_F(MainMenuTest, TitlePulsesBetweenOneAndEightTenthsEveryTwoSeconds) {
    // Loads the scene directly because Open() would already run one frame and shift each sample by
    // one.
    ASSERT_TRUE(w->LoadSceneNow("MainMenu"));
    // A full pulse takes 120 frames: down to 0.8 at frame 60 and back to 1.0 at frame 120. Frame
    // 660 is five pulses (600) plus 60, so it must read 0.8 again, which would reveal drift over
    // many rounds.
    const struct {
        int frame;  // frames since the start, at 60 per second
        float scale;
    } samples[] = {{30, 0.9f}, {60, 0.8f}, {90, 0.9f}, {120, 1.0f}, {150, 0.9f}, {180, 0.8f}, {240, 1.0f}, {660, 0.8f}};
    int done = 0;
    for (const auto& s : samples) {
        // Samples are counted from the start, so only the difference is stepped, 420 frames for
        // the last one. The table has to stay in ascending order.
        w.Frames(s.frame - done);
        done = s.frame;
        const engine::Vec3 scale = menu->Title->LocalScale();
        EXPECT_NEAR(scale.x, s.scale, 1e-3) << "frame " << s.frame;
        EXPECT_NEAR(scale.y, s.scale, 1e-3) << "frame " << s.frame;
        EXPECT_NEAR(scale.z, s.scale, 1e-3) << "frame " << s.frame;
    }
    // Leaves while the title is in mid-pulse; the 120 frames that follow span a whole pulse, long
    // enough for a tween still running on the destroyed title to complain in the log.
    ASSERT_TRUE(w->LoadSceneNow("Selection"));
    w.Frames(120);  // the pulse goes with the scene, quietly
    EXPECT_EQ(log.CountPrefix("TWEEN:"), 0);
}

// --- The app's text settings ----------------------------------------------------------------

TEST(AppConfig, TheShippedFileNamesAPackageAndLeavesTheSiteToTheShippedPages) {
    game::AppSettings read;
    std::string error;
    // Reads the file directly and not through Current(), so no override can stand in for what is
    // on disk.
    ASSERT_TRUE(game::AppConfig::ReadFile(engine::Assets().PathOf("config/app.json"), read, error)) << error;
    EXPECT_EQ(read.WebSite, "") << "until a release names its site, the links open the game's own pages";
    EXPECT_FALSE(read.PackageId.empty());
}

// With the site left empty both links open pages that are there on disk, and the privacy policy
// names every setting the game stores and what the ad network is told.
TEST_F(MainMenuTest, AnEmptySiteOpensTheShippedPages) {
    game::AppConfig::Override(Site("", "com.config.atelier"));
    w->Settings().SetInt("AdsPopUp", 1);
    Open();
    menu->VisitWeb();
    menu->Policy();
    ASSERT_EQ(Urls().size(), 2u);
    const std::string root = engine::FileUrl(w->GetAssets().Root()) + "/site/";
    EXPECT_EQ(Urls()[0], root + "about.html");
    EXPECT_EQ(Urls()[1], root + "privacy-policy.html");
    for (const std::string& url : Urls()) EXPECT_TRUE(engine::IsOpenableUrl(url)) << url;
    std::ifstream about(w->GetAssets().PathOf("site/about.html"));
    EXPECT_TRUE(about.good());
    std::ifstream policyFile(w->GetAssets().PathOf("site/privacy-policy.html"));
    std::stringstream policy;
    policy << policyFile.rdbuf();
    // The policy has to name each stored key literally. A new setting should be added both to the
    // page and to this list.
    for (const char* key : {"AdsPopUp", "ConsentSet", "UnlockSneakers", "MadeShoes.Count", "MadeShoe0.Line", "npa"}) EXPECT_NE(policy.str().find(key), std::string::npos) << key;

    // On the page the shipped pages are served from the page's own origin.
    game::AppConfig::Override(Site("", ""));
    // The second argument is the address of the page being served, and the policy address is built
    // from its origin, port included.
    EXPECT_EQ(game::AppConfig::PrivacyPolicyUrl(game::AppConfig::WebSiteOf(game::AppConfig::Current(w->GetAssets()), "https://game.example:8000/about.html")),
              "https://game.example:8000/privacy-policy.html");
}

// A refused file is not all or nothing: in number.json WebSite has the wrong type and the read
// fails, yet PackageId is still filled with "com.kept". Callers that ignore the return value would
// see such half-read settings.
TEST(AppConfig, BadFilesAreRefusedWithTheirNameAndKeepWhatWasRead) {
    const std::string dir = ::testing::TempDir() + "app_config_test";
    std::filesystem::create_directories(dir);
    const struct {
        const char* name;
        const char* text;  // null: no file
        const char* mentions;
        const char* keptPackage;
    } cases[] = {
        {"missing.json", nullptr, "missing.json", ""},
        {"list.json", "[1, 2]", "record", ""},
        {"number.json", "{\"WebSite\": 3, \"PackageId\": \"com.kept\"}", "'WebSite'", "com.kept"},
        {"broken.json", "{\"WebSite\": ", "broken.json", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // ReadFile opens it.
        if (c.text) std::ofstream(path) << c.text;
        // Declared inside the loop so that a kept package can only come from this case's file.
        game::AppSettings read;
        std::string error;
        EXPECT_FALSE(game::AppConfig::ReadFile(path, read, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(read.PackageId, c.keptPackage);
    }
}

TEST(AppConfig, OverrideWinsUntilCleared) {
    engine::Assets shipped;
    game::AppConfig::Override(Site("https://override.example", "com.override"));
    EXPECT_EQ(game::AppConfig::Current(shipped).WebSite, "https://override.example");
    game::AppConfig::ClearOverride();
    game::AppSettings file;
    std::string error;
    ASSERT_TRUE(game::AppConfig::ReadFile(shipped.PathOf("config/app.json"), file, error)) << error;
    // Compared with the file as read just now and not with fixed text, so editing the shipped
    // settings does not break this test.
    EXPECT_EQ(game::AppConfig::Current(shipped).WebSite, file.WebSite);
    EXPECT_EQ(game::AppConfig::Current(shipped).PackageId, file.PackageId);
}

// The settings come from the content folder of the Assets asked, not from the source tree.
TEST(AppConfig, ComesFromTheContentFolderOfTheAssetsAsked) {
    const std::string dir = ::testing::TempDir() + "app_config_folder_test";
    std::filesystem::create_directories(dir + "/config");
    std::ofstream(dir + "/config/app.json") << R"({"WebSite": "https://elsewhere.example", "PackageId": "com.elsewhere"})";
    engine::Assets elsewhere(dir);
    EXPECT_EQ(game::AppConfig::Current(elsewhere).WebSite, "https://elsewhere.example");
    EXPECT_EQ(game::AppConfig::Current(elsewhere).PackageId, "com.elsewhere");
    engine::Assets shipped;
    // Asked after the other folder's settings were read, which shows that they are kept per Assets
    // and not in one shared copy.
    EXPECT_NE(game::AppConfig::Current(shipped).PackageId, "com.elsewhere");
    // Read through the Assets' cache: a changed file is seen once the Assets forget it (as the
    // content watch makes them), and not before.
    std::ofstream(dir + "/config/app.json") << R"({"WebSite": "https://changed.example"})";
    EXPECT_EQ(game::AppConfig::Current(elsewhere).WebSite, "https://elsewhere.example");
    // The name is relative to the content folder, and only this instance forgets it.
    elsewhere.Forget("config/app.json");
    EXPECT_EQ(game::AppConfig::Current(elsewhere).WebSite, "https://changed.example");
    // The changed file has no PackageId, so the earlier "com.elsewhere" must be gone: a fresh read
    // replaces the settings and does not merge into them.
    EXPECT_EQ(game::AppConfig::Current(elsewhere).PackageId, "");
    std::filesystem::remove_all(dir);
}

}  // namespace
