// A main level played as a player plays it, for the frame benchmarks: the level's hint line
// drawn at the recorder's pace, go pressed, and the frames run on, each timed whole and phase
// by phase (the game's own frame profile).
#pragma once
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/game.h"
#include "platform/particles/particle_system.h"
#include "platform/render/renderer.h"
#include "shell/completion.h"
#include "shell/game_kinds.h"
#include "support/game/headless.h"
#include "support/game/hint_replay.h"

namespace dp::played {

// The parts of a frame the benchmarks report. Counting is the rules phase of the frame (the
// catch box counts, blow and shift buttons set off by water, the win).
enum Part { kLogic, kPhysics, kParticles, kDrawing, kLiquidRender, kCounting, kPartCount };
inline constexpr const char* kPartNames[kPartCount] = {"logic",   "physics",       "particles",
                                                       "drawing", "liquid render", "counting"};

struct Frame {
  double total_ms = 0;
  double part_ms[kPartCount] = {};
};

struct Run {
  std::string room;
  std::vector<Frame> frames;
  int most_particles = 0;
  int last_particles = 0;
  uint64_t particle_fingerprint = 0;  // ParticleSystem::fingerprint() after the last frame
  bool has_hint = false;
  bool won = false;
  std::vector<std::pair<std::string, double>> draw_ms_by_kind;  // mean per frame, largest first

  double median_ms() const { return median_of([](const Frame& f) { return f.total_ms; }); }
  double mean_ms() const {
    double s = 0;
    for (const Frame& f : frames) s += f.total_ms;
    return frames.empty() ? 0 : s / static_cast<double>(frames.size());
  }
  double part_mean_ms(int p) const {
    double s = 0;
    for (const Frame& f : frames) s += f.part_ms[p];
    return frames.empty() ? 0 : s / static_cast<double>(frames.size());
  }
  template <class Get>
  double median_of(Get get) const {
    if (frames.empty()) return 0;
    std::vector<double> v;
    v.reserve(frames.size());
    for (const Frame& f : frames) v.push_back(get(f));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  }
};

// Plays `room` (or the layout in `room_file`) for `frames` frames, with its hint drawn and go
// pressed when `with_hint` and the level has a hint. Empty `error` on success.
inline Run play(const std::string& room, const std::string& room_file, long frames, bool with_hint,
                std::string* error) {
  Run run;
  run.room = room;
  init_headless_sdl();
  const std::string data_dir = make_temp_dir("drizzlepot-bench");
  {
    Game game(headless_options(data_dir, room_file.empty() ? room : std::string(), room_file),
              game_registrars());
    if (!game.ok()) {
      *error = game.error();
      return run;
    }
    game.start();
    if (run.room.empty()) run.room = game.room_name();
    std::vector<ScriptedEvent> script;
    if (with_hint) {
      if (const Path* hint = hint_path_for_room(game, run.room); hint && !hint->points.empty()) {
        script = hint_drawing_script(*hint, 6, nullptr);
        run.has_hint = true;
      }
    }
    FrameProfile& profile = game.profile();
    profile.enabled = true;
    run.frames.reserve(static_cast<size_t>(frames));
    std::vector<int64_t> kind_ns(profile.draw_ns_by_kind.size(), 0);
    size_t next = 0;
    const long start = game.frame();
    for (long i = 0; i < frames && !game.ended(); ++i) {
      const long frame = game.frame() + 1 - start;
      while (next < script.size() && script[next].frame <= frame) game.input().queue(script[next++].event);
      profile.reset();
      const auto t0 = std::chrono::steady_clock::now();
      game.run_frame();
      const auto t1 = std::chrono::steady_clock::now();
      Frame f;
      f.total_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
      auto ms = [](int64_t ns) { return static_cast<double>(ns) * 1e-6; };
      f.part_ms[kLogic] = ms(profile.phase(FramePhase::Logic));
      f.part_ms[kPhysics] = ms(profile.phase(FramePhase::Physics));
      f.part_ms[kParticles] = ms(profile.phase(FramePhase::Particles));
      f.part_ms[kLiquidRender] = ms(profile.liquid_render_ns);
      f.part_ms[kCounting] = ms(profile.phase(FramePhase::Rules));
      f.part_ms[kDrawing] = ms(profile.phase(FramePhase::Drawing)) - f.part_ms[kLiquidRender];
      run.frames.push_back(f);
      for (size_t k = 0; k < kind_ns.size(); ++k) kind_ns[k] += profile.draw_ns_by_kind[k];
      run.most_particles = std::max(run.most_particles, game.particles().count());
    }
    for (size_t k = 0; k < kind_ns.size(); ++k) {
      if (kind_ns[k] == 0) continue;
      run.draw_ms_by_kind.emplace_back(game.kinds().all()[k]->name,
                                       static_cast<double>(kind_ns[k]) * 1e-6 / static_cast<double>(run.frames.size()));
    }
    std::sort(run.draw_ms_by_kind.begin(), run.draw_ms_by_kind.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    run.last_particles = game.particles().count();
    run.particle_fingerprint = game.particles().fingerprint();
    if (const auto* monitor = game.first_as<CompletionMonitor>(kCompletionMonitorKind))
      run.won = monitor->level_completed == 1;
  }
  std::error_code ec;
  std::filesystem::remove_all(data_dir, ec);
  return run;
}

}  // namespace dp::played
