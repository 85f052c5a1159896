// Where a frame's time goes, for the benchmarks: wall-clock time per phase of the frame loop,
// the drawing time of each kind's draw handlers, and the time of the liquid renders inside
// them. Off by default; the frame loop then pays one test per phase and reads no clock, so a
// run is still the same run whatever the clock says (nothing the game does depends on it).
#pragma once
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace dp {

enum class FramePhase {
  Logic,      // timers, input, every-frame, contact and end-of-frame handlers, room changes
  Physics,    // the rigid-body step
  Particles,  // the particle step
  Rules,      // the rules handlers: the catch box counts, buttons set off by water, the win
  Drawing,    // every view's drawing and draw-end passes, liquid renders included
  Count,
};

struct FrameProfile {
  using Clock = std::chrono::steady_clock;

  bool enabled = false;
  // Nanoseconds summed since the last reset().
  std::array<int64_t, static_cast<size_t>(FramePhase::Count)> phase_ns{};
  std::vector<int64_t> draw_ns_by_kind;  // the draw handlers of each kind, by kind index
  int64_t liquid_render_ns = 0;          // the liquid renders, inside their controllers' draws

  void reset() {
    phase_ns.fill(0);
    std::fill(draw_ns_by_kind.begin(), draw_ns_by_kind.end(), 0);
    liquid_render_ns = 0;
  }
  int64_t phase(FramePhase p) const { return phase_ns[static_cast<size_t>(p)]; }
  static int64_t since(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
  }
};

// Adds the time from one lap() to the next to the phase named there.
class PhaseLaps {
 public:
  explicit PhaseLaps(FrameProfile& p) : profile_(p) {
    if (profile_.enabled) last_ = FrameProfile::Clock::now();
  }
  void lap(FramePhase phase) {
    if (!profile_.enabled) return;
    const auto now = FrameProfile::Clock::now();
    profile_.phase_ns[static_cast<size_t>(phase)] +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count();
    last_ = now;
  }

 private:
  FrameProfile& profile_;
  FrameProfile::Clock::time_point last_{};
};

}  // namespace dp
