// The sound module: what is recorded, what counts as playing, and that a real (dummy) device
// plays, stops and finishes sounds.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/audio.h"

namespace fs = std::filesystem;

namespace {

// Writes a mono 16-bit 22050 Hz WAV holding a quiet 440 Hz tone of the given length.
void write_tone(const fs::path& path, double seconds) {
  const int rate = 22050;
  int n = int(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  auto put16 = [&](uint16_t v) { out.put(char(v & 0xff)), out.put(char(v >> 8)); };
  auto put32 = [&](uint32_t v) { put16(uint16_t(v)), put16(uint16_t(v >> 16)); };
  out.write("RIFF", 4), put32(36 + n * 2), out.write("WAVE", 4);
  out.write("fmt ", 4), put32(16), put16(1), put16(1), put32(rate), put32(rate * 2), put16(2),
      put16(16);
  out.write("data", 4), put32(n * 2);
  for (int i = 0; i < n; ++i) put16(uint16_t(int16_t(3000 * std::sin(6.2832 * 440 * i / rate))));
}

// A content folder of its own: sounds/short.wav (50 ms), sounds/long.wav (3 s), a broken
// sounds/broken.wav, and content/outside.wav beside (not inside) the sounds folder.
class SoundFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("dp_audio_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "sounds");
    write_tone(dir_ / "sounds" / "short.wav", 0.05);
    write_tone(dir_ / "sounds" / "long.wav", 3.0);
    std::ofstream(dir_ / "sounds" / "broken.wav") << "not a sound";
    write_tone(dir_ / "outside.wav", 3.0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir() const { return dir_.string(); }

  fs::path dir_;
};

// Waits (polling, up to a generous limit) until the sound no longer plays.
bool ends_within(const dp::Audio& audio, const char* name, std::chrono::seconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (!audio.is_playing(name)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(SoundFolder, RecordsEveryPlayAndLoopInOrderButNotStops) {
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "device");
    dp::Audio audio(dir(), headless);
    audio.loop("long");
    audio.play("short");
    audio.stop("long");
    audio.play("missing");  // no file: still recorded
    audio.play("broken");   // unreadable file: still recorded
    audio.play("short");
    audio.stop_all();
    EXPECT_EQ(audio.requests(),
              (std::vector<std::string>{"long", "short", "missing", "broken", "short"}));
    audio.clear_requests();
    EXPECT_TRUE(audio.requests().empty());
    audio.play("short");
    EXPECT_EQ(audio.requests(), std::vector<std::string>{"short"});
  }
}

TEST_F(SoundFolder, HeadlessLoopPlaysUntilStoppedAndOneShotsNeverCount) {
  dp::Audio audio(dir(), true);
  EXPECT_FALSE(audio.has_device());
  audio.play("long");
  EXPECT_FALSE(audio.is_playing("long"));
  audio.loop("long");
  audio.loop("missing");  // no file needed: headless only bookkeeps
  EXPECT_TRUE(audio.is_playing("long"));
  EXPECT_TRUE(audio.is_playing("missing"));
  audio.stop("long");
  EXPECT_FALSE(audio.is_playing("long"));
  EXPECT_TRUE(audio.is_playing("missing"));
  audio.loop("long");
  audio.stop_all();
  EXPECT_FALSE(audio.is_playing("long"));
  EXPECT_FALSE(audio.is_playing("missing"));
}

TEST_F(SoundFolder, DevicePlaysOneShotUntilItEnds) {
  dp::Audio audio(dir(), false);
  ASSERT_TRUE(audio.has_device()) << SDL_GetError();
  audio.play("short");
  EXPECT_TRUE(audio.is_playing("short"));
  EXPECT_FALSE(audio.is_playing("long"));
  EXPECT_TRUE(ends_within(audio, "short", std::chrono::seconds(5)));
}

TEST_F(SoundFolder, DeviceLoopPlaysPastItsLengthOnceAndStops) {
  dp::Audio audio(dir(), false);
  ASSERT_TRUE(audio.has_device()) << SDL_GetError();
  audio.loop("short");  // 50 ms, looping
  audio.loop("short");  // asked again while it loops: no second copy
  EXPECT_EQ(Mix_Playing(-1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(audio.is_playing("short"));
  audio.play("short");  // a one-shot of the same sound beside the loop
  audio.stop("short");  // stops every copy
  EXPECT_FALSE(audio.is_playing("short"));
  EXPECT_EQ(Mix_Playing(-1), 0);

  audio.loop("long");
  audio.play("short");
  audio.stop_all();
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_FALSE(audio.is_playing("long"));
}

TEST_F(SoundFolder, DeviceSkipsSoundsItCannotLoadOrReach) {
  dp::Audio audio(dir(), false);
  ASSERT_TRUE(audio.has_device()) << SDL_GetError();
  for (const char* name : {"missing", "broken", "../outside", "sounds/../../outside", ""}) {
    SCOPED_TRACE(name);
    audio.play(name);
    audio.loop(name);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // What cannot be heard is answered from the requests, as headless would.
    EXPECT_TRUE(audio.is_playing(name));
    audio.stop(name);
    EXPECT_FALSE(audio.is_playing(name));
  }
  audio.play("short");  // the good ones still play afterwards
  EXPECT_TRUE(audio.is_playing("short"));
}

TEST_F(SoundFolder, EffectsCannotCrowdOutTheMusic) {
  dp::Audio audio(dir(), false);
  ASSERT_TRUE(audio.has_device()) << SDL_GetError();
  for (int i = 0; i < 100; ++i) audio.play("long");  // far more than there are channels
  audio.loop("short");
  EXPECT_TRUE(audio.is_playing("short"));
}

TEST(AudioDevice, OpeningFailsQuietly) {
  // A driver that does not exist: no device, and the module behaves as headless.
  const char* old = std::getenv("SDL_AUDIODRIVER");
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    dp::Audio audio("/nonexistent", false);
    EXPECT_FALSE(audio.has_device());
    audio.loop("sound_bkg_music");
    audio.play("sound_bip");
    EXPECT_TRUE(audio.is_playing("sound_bkg_music"));
    EXPECT_FALSE(audio.is_playing("sound_bip"));
    EXPECT_EQ(audio.requests(), (std::vector<std::string>{"sound_bkg_music", "sound_bip"}));
  }
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
