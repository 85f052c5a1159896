// Sound effects and music, played through SDL_mixer.
//
// Sounds are named by their content name ("sound_bip") and live in
// <content>/sounds/<name>.wav (or .ogg). Each is loaded the first time it is asked for and
// kept until the Audio object goes. Sound never stops the game: a missing or unreadable file,
// or an audio device that will not open, only means that nothing is heard. Every play and loop
// request is recorded by name in order either way, so scripts and tests can see what the game
// asked to hear.
//
// Whether a sound "is playing" is asked by game code (the music switch starts the music only
// when it is not already playing). When the sound is really out on a device, the mixer's
// channels answer. When it is not (headless runs, no device, missing file), the answer comes
// from the requests alone: a looped sound plays until it is stopped, a one-shot never counts as
// playing. So the game takes the same decisions with and without speakers.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace dp {

class ContentNameRecord;

// What is wrong with the sounds of a content folder, one "file:line: what" each: a sound file
// that does not decode (empty, cut short, not a sound), or a sound the code names with no file.
// Checked when the content loads, device or not.
std::vector<std::string> sound_faults(const std::string& content_dir,
                                      const std::vector<const ContentNameRecord*>& named);

class Audio {
 public:
  // headless: no audio device is opened; every request is only recorded.
  Audio(std::string content_dir, bool headless);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  void play(std::string_view name);  // once
  void loop(std::string_view name);  // looping until stopped (music); a second loop of a
                                     // sound already looping does not layer a second copy
  void stop(std::string_view name);  // every copy of the sound
  bool is_playing(std::string_view name) const;
  void stop_all();
  // Holds every sound where it is (the window is hidden or unfocused) and lets it go on. What
  // plays stays playing for is_playing, so the game decides the same after a pause.
  void pause_all(bool paused);

  // Every play and loop request, in order, by name.
  const std::vector<std::string>& requests() const { return requests_; }
  void clear_requests() { requests_.clear(); }

  // True when a device was opened; false in headless mode or when opening failed.
  bool has_device() const { return device_open_; }

 private:
  // The loaded sound, or nullptr when it cannot be heard (no device, no file, bad file).
  Mix_Chunk* chunk_for(std::string_view name);
  const Mix_Chunk* loaded_chunk(std::string_view name) const;
  bool chunk_on_channels(const Mix_Chunk* chunk) const;
  void halt_chunk(const Mix_Chunk* chunk);

  std::string sounds_dir_;
  bool device_open_ = false;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // nullptr caches a failed load
  std::set<std::string, std::less<>> looping_;              // looped and not stopped since
  std::vector<std::string> requests_;
};

}  // namespace dp
