// Sound as it reaches the device: SDL_mixer playing on SDL's disk audio driver, which writes
// what would go to the speakers into a file at the pace of real time. These tests read that file
// rather than the engine's audio model, which once reported music and loops as playing while the
// device was silent: music started before the mixer opened must sound once it does, a loop
// switched on after its clip started must keep sounding past its end, and a muted channel must
// stay silent.
#include "platform/backend/sdl/sdl_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

namespace fs = std::filesystem;

constexpr int kClipRate = 22050;
constexpr double kClipSeconds = 0.25;
constexpr int kDeviceRate = 44100;  // what MixerAudioDevice opens: 16-bit stereo
constexpr int kFrameBytes = 4;

// A mono 16-bit WAV of a 440 Hz tone, `seconds` long.
void WriteTone(const fs::path& path, double seconds) {
    const uint32_t samples = static_cast<uint32_t>(seconds * kClipRate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kClipRate);
    u32(kClipRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * i / kClipRate))));
}

// A world whose content folder holds the tone, with an AudioSource on one object.
class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("atelier-disk-audio-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "sounds");
        WriteTone(dir / "sounds" / "tone.wav", kClipSeconds);
        w->GetAssets().SetRoot(dir.string());
        source = w->CreateObject("Speaker")->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->SetClip("sounds/tone.wav");
        ASSERT_FALSE(source->clip.missing);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Opens the mixer on the disk driver, writing to this test's file.
    void OpenDevice() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
        auto device = engine::MixerAudioDevice::Open(w->GetAssets());
        ASSERT_TRUE(device) << "the disk audio driver did not open";
        w->GetSystem<engine::AudioSystem>().SetDevice(std::move(device));
    }
    // Steps the world at the fixed step while `seconds` of real time pass, as the window does.
    void Run(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            w.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    // Closes the device (a headless one takes its place) and returns the loudness (RMS, 0..1)
    // of what reached the speakers between `from` and `to` seconds after it opened.
    double Loudness(double from, double to) {
        w->GetSystem<engine::AudioSystem>().SetDevice(std::make_unique<engine::HeadlessAudioDevice>());
        std::ifstream in(dir / "out.raw", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t a = static_cast<size_t>(from * kDeviceRate) * kFrameBytes;
        const size_t b = std::min(bytes.size(), static_cast<size_t>(to * kDeviceRate) * kFrameBytes);
        EXPECT_LT(a, b) << "the device wrote only " << bytes.size() / kFrameBytes << " sample frames";
        double sum = 0;
        size_t n = 0;
        for (size_t i = a; i + 1 < b; i += 2, ++n) {
            const int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
            sum += (v / 32768.0) * (v / 32768.0);
        }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
    }

    TestWorld w;
    fs::path dir;
    engine::Ref<engine::AudioSource> source;
};

constexpr double kAudible = 0.05;  // the tone is about 0.26 RMS; silence is 0

TEST_F(DiskAudio, MusicStartedBeforeTheMixerOpensSoundsOnceItDoes) {
    source->loop = true;
    source->Play();  // the first scene plays its music on the headless device
    w.Frames(3);
    ASSERT_TRUE(source->IsPlaying());
    OpenDevice();
    Run(4 * kClipSeconds);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GT(Loudness(0.1, 3 * kClipSeconds), kAudible);
}

TEST_F(DiskAudio, ALoopSwitchedOnAfterPlayKeepsSoundingPastItsLength) {
    OpenDevice();
    source->Play();  // not looping yet
    source->SetLoop(true);
    Run(4 * kClipSeconds);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GT(Loudness(3 * kClipSeconds, 3.5 * kClipSeconds), kAudible) << "still sounding after three of its lengths";
}

TEST_F(DiskAudio, AClipThatDoesNotLoopEndsAndAMutedOneIsSilent) {
    OpenDevice();
    source->Play();
    Run(3 * kClipSeconds);
    const double ended = Loudness(2 * kClipSeconds, 3 * kClipSeconds);
    EXPECT_LT(ended, 0.01) << "a clip that does not loop falls silent after its length";

    OpenDevice();
    source->loop = true;
    source->SetMute(true);
    source->Play();
    Run(2 * kClipSeconds);
    EXPECT_LT(Loudness(0.05, 2 * kClipSeconds), 0.01);
}

// The shipped clips as the speaker gets them: the success jingle, which rewards a finished piece,
// is heard louder than the click, which only answers a touch (it once came out 5.5 dB quieter).
// Each clip plays alone at full volume; its level is the RMS over its length from its first
// sound on.
class ShippedClipsAtTheDevice : public DiskAudio {
protected:
    double LevelAtTheDevice(const std::string& clip) {
        w->GetAssets().SetRoot(engine::DefaultContentRoot());
        source->SetClip(clip);
        EXPECT_FALSE(source->clip.missing) << clip;
        const double length = source->clip.length;
        OpenDevice();
        source->Play();
        Run(length + 0.4);
        w->GetSystem<engine::AudioSystem>().SetDevice(std::make_unique<engine::HeadlessAudioDevice>());
        std::ifstream in(dir / "out.raw", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<double> samples;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)) / 32768.0);
        size_t first = 0;
        while (first < samples.size() && std::fabs(samples[first]) < 1e-3) ++first;
        const size_t count = std::min(samples.size() - first, static_cast<size_t>(length * kDeviceRate) * 2);
        EXPECT_GT(count, 0u) << clip << " never sounded";
        double sum = 0;
        for (size_t i = first; i < first + count; ++i) sum += samples[i] * samples[i];
        return count ? 10 * std::log10(sum / static_cast<double>(count)) : -200;
    }
};

TEST_F(ShippedClipsAtTheDevice, TheJingleIsHeardAboveTheClick) {
    const double click = LevelAtTheDevice("sounds/effect_00_click.ogg");
    const double jingle = LevelAtTheDevice("sounds/effect_02_success.ogg");
    std::printf("at the device: click %.1f dBFS RMS, success jingle %.1f dBFS RMS\n", click, jingle);
    EXPECT_GE(jingle, click + 3) << "the jingle at " << jingle << " dB, the click at " << click << " dB";
}

}  // namespace
