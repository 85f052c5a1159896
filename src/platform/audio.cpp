#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>

#include "platform/content_names.h"

namespace dp {
namespace {

// The first channels are kept for looped sounds so that a burst of effects (a splash per drop)
// can never take the last free channel away from the music.
constexpr int kLoopChannels = 4;
constexpr int kEffectChannels = 28;

// Device format: the mixer converts every sound to it once, at load.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceBufferSamples = 1024;  // about 23 ms at 44.1 kHz

// A sound name becomes part of a file path; only plain names are taken, so no name can reach
// outside the sounds folder ("../x", "/etc/x").
bool is_plain_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool has_extension(const std::filesystem::path& p, const char* ext) { return p.extension() == ext; }

// A WAV decodes to at least one sample; an Ogg file begins with its page mark (SDL_mixer
// decodes it only with a device open).
bool sound_file_decodes(const std::filesystem::path& p) {
  if (has_extension(p, ".wav")) {
    SDL_AudioSpec format;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(p.string().c_str(), &format, &buf, &len)) return false;
    SDL_FreeWAV(buf);
    return len > 0;
  }
  SDL_RWops* rw = SDL_RWFromFile(p.string().c_str(), "rb");
  if (!rw) return false;
  char mark[4] = {};
  const bool ok = SDL_RWread(rw, mark, 1, 4) == 4 && std::string_view(mark, 4) == "OggS";
  SDL_RWclose(rw);
  return ok;
}

}  // namespace

std::vector<std::string> sound_faults(const std::string& content_dir,
                                      const std::vector<const ContentNameRecord*>& named) {
  namespace fs = std::filesystem;
  std::vector<std::string> faults;
  const fs::path dir = fs::path(content_dir) / "sounds";
  std::error_code ec;
  std::vector<fs::path> files;
  if (fs::is_directory(dir, ec))
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (has_extension(it->path(), ".wav") || has_extension(it->path(), ".ogg")) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files)
    if (!sound_file_decodes(f)) faults.push_back(f.string() + ":1: the sound does not decode");
  for (const ContentNameRecord* r : named) {
    bool found = false;
    for (const char* ext : {".wav", ".ogg"})
      found = found || fs::is_regular_file(dir / (std::string(r->name) + ext), ec);
    if (!found)
      faults.push_back(std::string(r->file) + ":" + std::to_string(r->line) + ": sound \"" + r->name +
                       "\" is named here and has no file sounds/" + r->name + ".wav");
  }
  return faults;
}

Audio::Audio(std::string content_dir, bool headless)
    : sounds_dir_(std::move(content_dir) + "/sounds/") {
  if (headless) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kDeviceBufferSamples) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kLoopChannels + kEffectChannels);
  Mix_ReserveChannels(kLoopChannels);
  device_open_ = true;
}

Audio::~Audio() {
  if (!device_open_) return;
  for (auto& [name, chunk] : chunks_) {
    if (chunk == nullptr) continue;
    halt_chunk(chunk);  // a chunk must not be freed while a channel still reads it
    Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* Audio::chunk_for(std::string_view name) {
  if (!device_open_) return nullptr;
  if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (is_plain_name(name)) {
    for (const char* ext : {".wav", ".ogg"}) {
      std::string path = sounds_dir_ + std::string(name) + ext;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      chunk = Mix_LoadWAV(path.c_str());
      if (chunk != nullptr) break;
    }
  }
  // A failed load is remembered too: the disk is not searched again on every request.
  chunks_.emplace(std::string(name), chunk);
  return chunk;
}

const Mix_Chunk* Audio::loaded_chunk(std::string_view name) const {
  if (!device_open_) return nullptr;
  auto it = chunks_.find(name);
  return it == chunks_.end() ? nullptr : it->second;
}

// Mix_GetChunk keeps naming the last chunk of a channel after it has finished, so a channel
// counts only while Mix_Playing says it still sounds.
bool Audio::chunk_on_channels(const Mix_Chunk* chunk) const {
  int channels = Mix_AllocateChannels(-1);
  for (int c = 0; c < channels; ++c) {
    if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) return true;
  }
  return false;
}

void Audio::halt_chunk(const Mix_Chunk* chunk) {
  int channels = Mix_AllocateChannels(-1);
  for (int c = 0; c < channels; ++c) {
    if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) Mix_HaltChannel(c);
  }
}

void Audio::play(std::string_view name) {
  requests_.emplace_back(name);
  if (Mix_Chunk* chunk = chunk_for(name)) {
    // With every effect channel busy the sound is dropped; the running ones are not cut.
    Mix_PlayChannel(-1, chunk, 0);
  }
}

void Audio::loop(std::string_view name) {
  requests_.emplace_back(name);
  looping_.emplace(name);
  Mix_Chunk* chunk = chunk_for(name);
  if (chunk == nullptr) return;
  for (int c = 0; c < kLoopChannels; ++c) {
    if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) return;  // already looping
  }
  for (int c = 0; c < kLoopChannels; ++c) {
    if (!Mix_Playing(c)) {
      Mix_PlayChannel(c, chunk, -1);
      return;
    }
  }
  Mix_PlayChannel(-1, chunk, -1);  // more loops than kept channels: take any free one
}

void Audio::stop(std::string_view name) {
  if (auto it = looping_.find(name); it != looping_.end()) looping_.erase(it);
  if (const Mix_Chunk* chunk = loaded_chunk(name)) halt_chunk(chunk);
}

bool Audio::is_playing(std::string_view name) const {
  if (const Mix_Chunk* chunk = loaded_chunk(name)) return chunk_on_channels(chunk);
  return looping_.contains(name);
}

void Audio::stop_all() {
  looping_.clear();
  for (auto& [name, chunk] : chunks_) {
    if (chunk != nullptr) halt_chunk(chunk);
  }
}

void Audio::pause_all(bool paused) {
  if (!device_open_) return;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

}  // namespace dp
