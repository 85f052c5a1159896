// The game's own sounds: each one is there, in the format the generator promises, pleasant at
// the edges (no click at start or end, no clipping) and, for the music, seamless when looped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace {

const std::string kContent = DRIZZLEPOT_CONTENT_DIR;

struct Wav {
  SDL_AudioSpec format{};
  std::vector<int16_t> samples;
};

Wav load(const std::string& name) {
  Wav wav;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  std::string path = kContent + "/sounds/" + name + ".wav";
  if (SDL_LoadWAV(path.c_str(), &wav.format, &data, &bytes) == nullptr) return wav;
  const auto* s = reinterpret_cast<const int16_t*>(data);
  wav.samples.assign(s, s + bytes / 2);
  SDL_FreeWAV(data);
  return wav;
}

int peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int p = 0;
  for (size_t i = from; i < to; ++i) p = std::max(p, std::abs(int(s[i])));
  return p;
}

struct Expected {
  const char* name;
  double min_seconds, max_seconds;
  bool loops;
};

const Expected kSounds[] = {
    {"sound_bip", 0.05, 0.15, false},       {"sound_booze", 0.3, 0.5, false},
    {"sound_level_end", 0.8, 1.3, false},   {"sound_bkg_music", 16.0, 24.0, true},
    {"sound_blow", 0.4, 0.7, false},        {"sound_water", 0.3, 0.5, false},
};

TEST(SoundContent, EverySoundIsMono16Bit22kWithinItsLengthAndUnclipped) {
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.name);
    Wav wav = load(e.name);
    ASSERT_FALSE(wav.samples.empty()) << SDL_GetError();
    EXPECT_EQ(wav.format.freq, 22050);
    EXPECT_EQ(wav.format.channels, 1);
    EXPECT_EQ(wav.format.format, AUDIO_S16LSB);
    double seconds = wav.samples.size() / 22050.0;
    EXPECT_GE(seconds, e.min_seconds);
    EXPECT_LE(seconds, e.max_seconds);
    int p = peak(wav.samples, 0, wav.samples.size());
    EXPECT_LT(p, 32000);  // headroom: never at full scale
    EXPECT_GT(p, 3000);   // and not all but silent
  }
}

// A sound that starts or stops away from zero clicks. One-shots must fade in and out; the
// music's last sample must lead into its first as smoothly as any two neighbours inside it.
TEST(SoundContent, OneShotsStartAndEndOnSilenceAndTheMusicLoopsWithoutASeam) {
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.name);
    Wav wav = load(e.name);
    const auto& s = wav.samples;
    ASSERT_GT(s.size(), 1000u);
    if (!e.loops) {
      EXPECT_LT(std::abs(int(s.front())), 200);
      EXPECT_LT(peak(s, s.size() - 20, s.size()), 200);
      continue;
    }
    int largest_step = 0;
    for (size_t i = 1; i < s.size(); ++i)
      largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
    // The ends are not silent fades: the tune carries on across the loop point.
    EXPECT_GT(peak(s, 0, 2205) + peak(s, s.size() - 2205, s.size()), 1000);
    EXPECT_LT(std::filesystem::file_size(kContent + "/sounds/" + e.name + ".wav"), 1200000u);
  }
}

TEST(SoundContent, EverySoundPlaysOnADevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  dp::Audio audio(kContent, false);
  ASSERT_TRUE(audio.has_device()) << SDL_GetError();
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.name);
    audio.play(e.name);
    EXPECT_TRUE(audio.is_playing(e.name));  // a one-shot counts only when really sounding
  }
  audio.stop_all();
}

}  // namespace
