// Audio: clip lengths read from real files, and the play / stop / loop / mute / clip rules of
// AudioSource on the headless device, timed in real time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/data_file.h"
#include "support/test_world.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::Ref;
using testing_support::TestWorld;

namespace {

// An absolute path built from the source folder, so the tests find the committed sounds from
// whichever directory they are started in.
std::string ContentDir() { return std::string(ATELIER_SOURCE_DIR) + "/content"; }

// SetUp calls this before each test, but the static's initialiser runs once per process, so the
// audio types are registered a single time however many tests run.
void RegisterOnce() {
    static const bool done = [] {
        engine::RegisterAudioTypes();
        return true;
    }();
    (void)done;
}

// A little-endian writer for hand-made WAV files.
struct Bytes {
    std::string data;
    // Takes exactly four characters, so a shorter chunk name has to carry its own space, as in
    // "fmt ".
    Bytes& Tag(const char* four) { return data.append(four, 4), *this; }
    Bytes& U16(uint32_t v) { return data += static_cast<char>(v & 0xFF), data += static_cast<char>((v >> 8) & 0xFF), *this; }
    // The low half goes first: 0x00010002 is written as 02 00 01 00.
    Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& Raw(size_t n, char c = 0) { return data.append(n, c), *this; }
};

// A PCM WAV: `frames` frames of `channels` x 16 bits at `rate`, with an odd-sized chunk before
// the data so that chunk padding is exercised.
std::string MakeWav(uint32_t rate, uint32_t channels, uint32_t frames, uint32_t declaredDataSize = 0) {
    const uint32_t blockAlign = channels * 2;
    const uint32_t dataBytes = frames * blockAlign;
    Bytes b;
    // The RIFF size counts everything after itself: 4 for "WAVE", 24 for the fmt chunk with its
    // header, 8 + 4 for the padded note chunk, 8 for the data header, then the samples. A change
    // to any chunk below must be carried into this sum.
    b.Tag("RIFF").U32(4 + 24 + 8 + 4 + 8 + dataBytes).Tag("WAVE");
    b.Tag("fmt ").U32(16).U16(1).U16(channels).U32(rate).U32(rate * blockAlign).U16(blockAlign).U16(16);
    // The chunk declares 3 bytes but takes up 4. A reader that skips only the declared size lands
    // on the pad byte and misses the data chunk.
    b.Tag("note").U32(3).Raw(3, 'x').Raw(1);  // 3 bytes and a pad byte
    // Only the declared size can be overridden; the bytes written always match `frames`. Zero
    // means "use the true size".
    b.Tag("data").U32(declaredDataSize ? declaredDataSize : dataBytes).Raw(dataBytes);
    return b.data;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterOnce();
        w->GetAssets().SetRoot(ContentDir());
    }

    // The object's name, "Speaker", is part of the log message that the disabling test looks for.
    // The source is returned stopped; tests call Play themselves.
    Ref<AudioSource> MakeSource(const std::string& clipPath, bool loop = false) {
        Ref<AudioSource> s = w->CreateObject("Speaker")->AddComponent<AudioSource>();
        s->SetClip(clipPath);
        s->SetLoop(loop);
        return s;
    }

    // gtest builds a new fixture for each test, so neither sources nor cached clips carry over
    // from one test to the next.
    TestWorld w;
};

// --- Clip lengths ---------------------------------------------------------------------------

TEST_F(AudioTest, ClipLengthsComeFromTheOggFilesThemselves) {
    // Sample counts as the sound tools report them for the committed files (22 050 Hz, mono).
    struct Case {
        const char* path;
        int samples;
    } cases[] = {
        {"sounds/effect_00_click.ogg", 1323},
        {"sounds/effect_01_cutting_loop.ogg", 33075},
        {"sounds/effect_02_success.ogg", 26460},
        {"sounds/effect_04_stitch.ogg", 6615},
        {"sounds/music_loop.ogg", 2205000},
        {"sounds/cheer_00.ogg", 24434},
        {"sounds/cheer_02.ogg", 9937},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const AudioClip clip = w->GetAssets().Sound(c.path);
        EXPECT_FALSE(clip.missing);
        EXPECT_EQ(clip.sampleRate, 22050);
        EXPECT_EQ(clip.channels, 1);
        // Length is samples over rate: 6615 / 22050 = 0.3 s for the stitch, 2205000 / 22050 = 100
        // s for the music. The later tests time their playing by these lengths.
        EXPECT_NEAR(clip.length, c.samples / 22050.0, 1e-9);
    }
}

TEST_F(AudioTest, EveryClipListedInTheSoundIndexLoads) {
    engine::DataValue index;
    std::string error;
    ASSERT_TRUE(engine::ParseDataFile(ContentDir() + "/sounds/sounds.json", index, error)) << error;
    std::vector<std::string> names;
    for (const char* list : {"effects", "cheers", "loops"}) {
        for (const auto& n : index.Get(list)->AsList()) names.push_back(n.AsString());
    }
    names.push_back(index.Get("music")->AsString());
    // Five effects, seventeen cheers, three loops and the music. Adding a sound to the index means
    // changing this sum, which also keeps an emptied list from passing unnoticed.
    ASSERT_EQ(names.size(), 5u + 17u + 3u + 1u);
    engine::LogCapture log;
    for (const std::string& name : names) {
        const AudioClip clip = w->GetAssets().Sound("sounds/" + name);
        EXPECT_FALSE(clip.missing) << name;
        // The bound sits just under the click, the shortest clip in the table above at 1323 /
        // 22050 = 0.06 s.
        EXPECT_GT(clip.length, 0.05) << name;
        EXPECT_LT(clip.length, 120.0) << name;  // the music loop is the longest, 100 s
    }
    EXPECT_EQ(log.CountPrefix("AUDIO:"), 0);
}

TEST_F(AudioTest, WavLengthIsTheDataOverTheFrameRate) {
    struct Case {
        const char* name;
        std::string bytes;
        double length;
        int channels;
    } cases[] = {
        {"mono", MakeWav(8000, 1, 4000), 0.5, 1},
        {"stereo", MakeWav(44100, 2, 11025), 0.25, 2},
        {"empty data", MakeWav(8000, 1, 0), 0.0, 1},
        // A streaming writer's placeholder size: only the bytes present count.
        {"size left open", MakeWav(8000, 1, 800, 0xFFFFFFFFu), 0.1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AudioFileInfo info;
        std::string error;
        ASSERT_TRUE(engine::ReadAudioFileInfo(c.bytes, info, error)) << error;
        // Bytes present / (channels * 2) / rate. Stereo: 44100 bytes / 4 / 44100 = 0.25 s. With
        // the size left open, the 1600 bytes really there give 1600 / 2 / 8000 = 0.1 s, whatever
        // the header declares.
        EXPECT_NEAR(info.length, c.length, 1e-12);
        EXPECT_EQ(info.channels, c.channels);
    }

    // And through the cache, from a file on disk.
    const auto dir = std::filesystem::temp_directory_path() / "atelier_audio_test";
    std::filesystem::create_directories(dir / "sounds");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Sound opens the file below.
    std::ofstream(dir / "sounds" / "tiny.wav", std::ios::binary) << MakeWav(16000, 1, 4000);
    // A separate Assets rooted in the temporary folder; the world's own keeps pointing at the
    // content folder.
    engine::Assets assets(dir.string());
    const AudioClip clip = assets.Sound("sounds/tiny.wav");
    EXPECT_FALSE(clip.missing);
    EXPECT_DOUBLE_EQ(clip.length, 0.25);
    std::filesystem::remove_all(dir);
}

TEST_F(AudioTest, BrokenFilesAreRefusedWithAReason) {
    std::string ogg;
    {
        std::ifstream in(ContentDir() + "/sounds/effect_02_success.ogg", std::ios::binary);
        ogg.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A file that failed to open leaves the string empty, and the cut and appended cases below
    // would then no longer be testing an Ogg file.
    ASSERT_GT(ogg.size(), 1000u);
    std::string wavDataFirst = MakeWav(8000, 1, 10);
    // Offset 12 is the first chunk's name, after "RIFF", the size and "WAVE". The chunk keeps its
    // size, so it can be skipped like an unknown one and the data chunk is reached with no format
    // known.
    wavDataFirst.replace(12, 4, "junk");  // the fmt chunk is no longer recognised
    std::string adpcm = MakeWav(8000, 1, 10);
    // The fmt chunk's body starts at 12 + 8 = 20, and its first field is the format tag, which
    // MakeWav sets to 1.
    adpcm[20] = 2;  // format tag 2

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty file"},
        {"text", "hello, not a sound", "neither a WAV nor an Ogg"},
        {"wav without fmt", wavDataFirst, "data chunk comes before the fmt chunk"},
        {"compressed wav", adpcm, "unsupported WAV sample format 2"},
        {"riff header only", std::string("RIFF\0\0\0\0WAVE", 12), "no fmt chunk"},
        {"ogg cut short", ogg.substr(0, ogg.size() / 2), "truncated Ogg page"},
        {"ogg with junk appended", ogg + "garbage!", "broken Ogg page"},
        {"ogg without vorbis header", std::string("OggS") + std::string(40, '\0'), "no Vorbis identification header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AudioFileInfo info;
        std::string error;
        EXPECT_FALSE(engine::ReadAudioFileInfo(c.bytes, info, error));
        EXPECT_FALSE(error.empty());
        // Matching the reason shows that each file is refused for its own defect and not for some
        // earlier check. The cases with embedded zeros give an explicit length, since a plain
        // literal would end at the first zero.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(AudioTest, AMissingFileNamesItselfOnceAndGivesASilentClip) {
    engine::LogCapture log;
    const AudioClip clip = w->GetAssets().Sound("sounds/no_such_clip.ogg");
    EXPECT_TRUE(clip.missing);
    EXPECT_EQ(clip.length, 0.0);
    // Asked for a second time on purpose: the count below must still be 1.
    w->GetAssets().Sound("sounds/no_such_clip.ogg");
    EXPECT_EQ(log.CountPrefix("AUDIO: cannot read clip sounds/no_such_clip.ogg: no such file under " + ContentDir()), 1);

    // The game goes on: a source with it never plays.
    Ref<AudioSource> s = MakeSource("sounds/no_such_clip.ogg", /*loop=*/true);
    s->Play();
    w.Frames(2);
    EXPECT_FALSE(s->IsPlaying());
}

// --- Playing --------------------------------------------------------------------------------

// Notes, in every frame's Update, the frame's real time and whether the source plays.
class PlayWatch : public engine::Component {
public:
    Ref<AudioSource> source;
    std::vector<std::pair<double, bool>> seen;
    // Realtime is noted instead of a frame number, so the samples can be compared directly with
    // the player's playedAt.
    void Update() override { seen.emplace_back(GetWorld().Time().realtime, source->IsPlaying()); }
};

// Plays a source from the first phase of the frame, ahead of every later system (a click does
// the same from the UI phase).
class EarlyPlayer final : public engine::System {
public:
    static constexpr uint32_t kPhases = engine::PhaseBit(engine::Phase::UiEvents);
    explicit EarlyPlayer(engine::World& world) : world_(world) {}
    void Run(engine::Phase) override {
        // Frames are counted only once a source is set, because the && stops short on null. In the
        // run that plays from Update this system therefore stays idle.
        if (source && ++frame == playFrame) {
            source->Play();
            playedAt = world_.Time().realtime;
        }
    }
    Ref<AudioSource> source;
    int frame = 0, playFrame = 3;
    // Negative means Play was never reached; the test asserts on that before using the value.
    double playedAt = -1;

private:
    engine::World& world_;
};

// Plays from its Update in the third frame.
class LatePlayer : public engine::Component {
public:
    Ref<AudioSource> source;
    int frame = 0;
    double playedAt = -1;
    void Update() override {
        if (++frame == 3) {
            source->Play();
            playedAt = GetWorld().Time().realtime;
        }
    }
};

TEST_F(AudioTest, AClipPlaysForItsLengthOfRealTimeFromTheFrameOfPlay) {
    // Play can come before or after the audio system's step within a frame. Both must give the
    // same audible length, or a click from the UI would be cut a frame short.
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "played before the audio system's advance" : "played from Update");
        TestWorld world;
        EarlyPlayer& player = world->GetSystem<EarlyPlayer>();  // runs before the audio system
        Ref<AudioSource> s = world->CreateObject("Speaker")->AddComponent<AudioSource>();
        s->SetClip("sounds/effect_04_stitch.ogg");  // 0.3 s
        Ref<LatePlayer> late;
        if (early) {
            player.source = s;
        } else {
            late = world->CreateObject("Late")->AddComponent<LatePlayer>();
            late->source = s;
        }
        Ref<PlayWatch> watch = world->CreateObject("Watch")->AddComponent<PlayWatch>();
        watch->source = s;
        world.Frames(40);
        const double playedAt = early ? player.playedAt : late->playedAt;
        ASSERT_GE(playedAt, 0);
        int playingFrames = 0;
        for (const auto& [realtime, playing] : watch->seen) {
            // The frame of Play has the same realtime as playedAt, so <= leaves it out and the
            // count starts with the next frame.
            if (realtime <= playedAt) continue;
            // The slack settles the frame that falls exactly on the end: 18 / 60 is 0.3 s, and a
            // rounding error must not make it count as still playing.
            EXPECT_EQ(playing, realtime < playedAt + s->clip.length - 1e-9) << "at " << realtime - playedAt << " s after Play";
            playingFrames += playing ? 1 : 0;
        }
        // Frames at 1/60 to 17/60 s (0.283) lie inside the clip; the one at 18/60 s is its end.
        EXPECT_EQ(playingFrames, 17);  // 0.3 s at 60 frames per second, after the frame of Play
    }
}

TEST_F(AudioTest, PlayRestartsFromTheBeginning) {
    Ref<AudioSource> s = MakeSource("sounds/effect_02_success.ogg");  // 1.2 s
    s->Play();
    w.Seconds(1.0);
    // Play was called between frames, and the position lags by one step: the first frame after it
    // still reads 0.
    EXPECT_NEAR(s->Time(), 1.0 - engine::TimeState::kFixedStep, 1e-6);
    s->Play();
    w.Seconds(1.0);
    EXPECT_TRUE(s->IsPlaying());  // 1.0 s into the second start, not 2.0 s into the first
    // 1.3 s into the second start, past the clip's 1.2 s.
    w.Seconds(0.3);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, ALoopingClipKeepsPlayingUntilTheLoopIsTurnedOff) {
    Ref<AudioSource> s = MakeSource("sounds/effect_01_cutting_loop.ogg", /*loop=*/true);  // 1.5 s
    s->Play();
    w.Seconds(5.0);
    EXPECT_TRUE(s->IsPlaying());
    // About 5.0 - 3 * 1.5 = 0.5 s into the fourth pass.
    EXPECT_LT(s->Time(), 1.5);  // wrapped, not running past the end
    s->SetLoop(false);
    // One whole clip length is enough from any position, since turning the loop off lets the
    // current pass finish.
    w.Seconds(1.5);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, ADifferentClipStopsTheSourceAndTheSameClipDoesNot) {
    Ref<AudioSource> s = MakeSource("sounds/music_loop.ogg", /*loop=*/true);
    s->Play();
    w.Seconds(1.0);
    const double before = s->Time();

    s->SetClip("sounds/music_loop.ogg");  // the same file, loaded again
    EXPECT_TRUE(s->IsPlaying());
    w.Frames(1);
    EXPECT_GT(s->Time(), before);  // it went on, not restarted

    // A new clip stops the source without starting itself; it takes another Play to be heard.
    s->SetClip("sounds/effect_00_click.ogg");
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->clip.path, "sounds/effect_00_click.ogg");
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioTest, TimeScaleZeroDoesNotHoldSound) {
    Ref<AudioSource> s = MakeSource("sounds/effect_04_stitch.ogg");  // 0.3 s
    w->SetTimeScale(0);
    s->Play();
    const double gameTime = w->Time().time;
    // 0.25 s lies inside the 0.3 s clip, and 0.1 s more takes it past the end.
    w.Seconds(0.25);
    EXPECT_TRUE(s->IsPlaying());
    w.Seconds(0.1);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(w->Time().time, gameTime);  // game time stood still all along
}

TEST_F(AudioTest, MuteSilencesButKeepsPlaying) {
    Ref<AudioSource> s = MakeSource("sounds/effect_02_success.ogg");  // 1.2 s
    // The cast to a reference throws on any other device, so the test fails here instead of
    // reading a mute state that does not exist.
    auto& device = dynamic_cast<engine::HeadlessAudioDevice&>(w->GetSystem<engine::AudioSystem>().Device());
    s->Play();
    s->SetMute(true);
    // SetMute reaches the device at once, with no frame in between, unlike the direct write
    // further down.
    EXPECT_TRUE(device.IsMuted(s->Voice()));
    w.Seconds(0.5);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.5 - engine::TimeState::kFixedStep, 1e-6);  // time ran on while muted
    s->mute = false;  // a direct write reaches the device by the end of the frame
    w.Frames(1);
    EXPECT_FALSE(device.IsMuted(s->Voice()));
    // 0.5 s, one frame and 0.8 s make about 1.32 s, past the clip's 1.2 s.
    w.Seconds(0.8);
    EXPECT_FALSE(s->IsPlaying());  // muted or not, it ends with its clip
}

TEST_F(AudioTest, DisablingStopsAndPlayOnAwakeStartsAgainOnEnable) {
    Ref<AudioSource> s = MakeSource("sounds/music_loop.ogg", /*loop=*/true);
    s->playOnAwake = true;
    s->Play();
    w.Frames(5);
    s->Object().SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    engine::LogCapture log;
    s->Play();  // refused while inactive
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(log.CountPrefix("AUDIO: cannot play the disabled source on 'Speaker'"), 1);
    s->Object().SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    // Enabling starts the clip afresh instead of resuming where it was stopped; no frame has run
    // since, so the position is exactly 0.
    EXPECT_EQ(s->Time(), 0.0);

    s->playOnAwake = false;
    // The source was playing until here. With playOnAwake off, switching it off and on again must
    // leave it stopped.
    s->SetEnabled(false);
    s->SetEnabled(true);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, SceneFieldsSetTheSource) {
    const engine::TypeInfo* type = engine::TypeRegistry::Global().Find("AudioSource");
    ASSERT_NE(type, nullptr);
    engine::DataValue data;
    std::string error;
    ASSERT_TRUE(engine::ParseDataText(R"({"clip": "sounds/effect_01_cutting_loop.ogg", "loop": true, "mute": true,
                                          "playOnAwake": false, "volume": 0.5})",
                                      "test", data, error))
        << error;
    // Assigning a field may ask its context for objects or assets. This one resolves no object but
    // does serve real files, which the clip field needs to turn its path into a clip.
    struct NoObjects : engine::FieldContext {
        engine::ObjectHandle ResolveObject(std::string_view, std::string& e) override { return e = "none", engine::ObjectHandle{}; }
        engine::Assets* GetAssets() override { return &assets; }
        engine::Assets assets{ContentDir()};
    } context;
    // A bare source with no object or world around it: the fields are assigned straight into its
    // members.
    AudioSource source;
    for (const auto& [key, value] : data.AsRecord()) {
        const engine::FieldInfo* field = type->FindField(key);
        ASSERT_NE(field, nullptr) << key;
        ASSERT_TRUE(field->assign(&source, value, context, error)) << key << ": " << error;
    }
    EXPECT_EQ(source.clip.path, "sounds/effect_01_cutting_loop.ogg");
    EXPECT_NEAR(source.clip.length, 1.5, 1e-9);
    EXPECT_TRUE(source.loop);
    EXPECT_TRUE(source.mute);
    EXPECT_FALSE(source.playOnAwake);
    EXPECT_FLOAT_EQ(source.volume, 0.5f);

    // A value of the wrong type must be refused with a message, not turned into a path.
    engine::DataValue number(3.0);
    EXPECT_FALSE(type->FindField("clip")->assign(&source, number, context, error));
    EXPECT_NE(error.find("expected a path to a sound file"), std::string::npos) << error;
}

}  // namespace
