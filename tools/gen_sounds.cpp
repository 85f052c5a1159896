// Makes the game's sounds: content/sounds/<name>.wav, 16-bit mono PCM at 22050 Hz.
//
//   tool_gen_sounds [OUT_DIR]      (default: the content folder's sounds/)
//
// Every sound is synthesised from sines and seeded noise, so a run always writes the same
// bytes. Each one-shot starts and ends on silence through smooth envelopes (no clicks) and is
// scaled to a fixed peak below full scale (no clipping). The music is rendered into a ring the
// length of the loop: every note that rings past the end wraps round to the start, so the last
// sample runs straight into the first and the loop has no seam.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

// xorshift32: small, seeded, and the same on every machine.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed) {}
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  double uniform() { return next() / 4294967296.0; }           // [0, 1)
  double white() { return 2.0 * uniform() - 1.0; }             // [-1, 1)
  double between(double a, double b) { return a + (b - a) * uniform(); }
};

int samples_for(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Raised-cosine ramp from 0 at u = 0 to 1 at u = 1: its slope is zero at both ends, so a note
// switched on or off with it makes no click.
double smooth_ramp(double u) {
  if (u <= 0.0) return 0.0;
  if (u >= 1.0) return 1.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * u);
}

// Attack-decay envelope: smooth rise over `attack` seconds, then exp(-t / tau).
double strike(double t, double attack, double tau) {
  if (t < 0.0) return 0.0;
  return smooth_ramp(t / attack) * std::exp(-t / tau);
}

// One-pole low-pass, y += a (x - y) with a = 1 - exp(-2 pi fc / rate).
struct LowPass {
  double y = 0.0;
  double step(double x, double cutoff_hz) {
    double a = 1.0 - std::exp(-kTau * cutoff_hz / kRate);
    y += a * (x - y);
    return y;
  }
};

// Scales the whole sound so that its largest magnitude is `peak` (of full scale 1).
void normalise(Samples& s, double peak) {
  double max = 0.0;
  for (double v : s) max = std::max(max, std::abs(v));
  if (max == 0.0) return;
  for (double& v : s) v *= peak / max;
}

// Smoothly brings the last `seconds` of a one-shot down to silence.
void fade_out(Samples& s, double seconds) {
  int n = std::min<int>(samples_for(seconds), static_cast<int>(s.size()));
  int start = static_cast<int>(s.size()) - n;
  for (int i = 0; i < n; ++i) s[start + i] *= smooth_ramp(1.0 - double(i + 1) / n);
}

// A bell-like tone: a sine with two quieter, faster-fading overtones.
double bell(double f, double t, double tau) {
  if (t < 0.0) return 0.0;
  return strike(t, 0.004, tau) * std::sin(kTau * f * t) +
         0.25 * strike(t, 0.004, tau * 0.5) * std::sin(kTau * 2.0 * f * t) +
         0.08 * strike(t, 0.004, tau * 0.25) * std::sin(kTau * 3.0 * f * t);
}

// A sine whose frequency glides exponentially from f0 to f1 over `glide` seconds and then
// holds. The phase is the integral of the frequency:
//   f(t) = f0 (f1/f0)^(t/g)  =>  phase(t) = 2 pi f0 g (r^(t/g) - 1) / ln r,  r = f1/f0.
double glide_sine(double f0, double f1, double glide, double t) {
  double r = f1 / f0;
  if (t <= glide) return std::sin(kTau * f0 * glide * (std::pow(r, t / glide) - 1.0) / std::log(r));
  double phase_end = kTau * f0 * glide * (r - 1.0) / std::log(r);
  return std::sin(phase_end + kTau * f1 * (t - glide));
}

// ---- the sounds ---------------------------------------------------------------------------

// A soft UI blip: a short sine falling from 1400 to 1000 Hz with a faint octave.
Samples make_bip() {
  Samples s(samples_for(0.08));
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    double env = strike(t, 0.002, 0.022);
    s[i] = env * (glide_sine(1400.0, 1000.0, 0.03, t) + 0.2 * glide_sine(2800.0, 2000.0, 0.03, t));
  }
  fade_out(s, 0.015);
  normalise(s, 0.5);
  return s;
}

// "Not allowed": two falling buzzes. Each is a band-limited sawtooth (harmonics k f with
// weight 1/k, kept below 3.5 kHz so it buzzes without rasping) doubled 1 % sharp, which makes
// the slow beating of a buzzer.
Samples make_booze() {
  Samples s(samples_for(0.4));
  struct Buzz {
    double start, length, hz;
  };
  const Buzz buzzes[] = {{0.0, 0.17, 155.0}, {0.2, 0.2, 123.0}};
  for (const Buzz& b : buzzes) {
    int first = samples_for(b.start);
    int count = samples_for(b.length);
    for (int i = 0; i < count && first + i < int(s.size()); ++i) {
      double t = double(i) / kRate;
      double env = smooth_ramp(t / 0.01) * smooth_ramp((b.length - t) / 0.035);
      double v = 0.0;
      for (double detune : {1.0, 1.01}) {
        double f = b.hz * detune;
        for (int k = 1; k * f < 3500.0; ++k) v += std::sin(kTau * k * f * t) / k;
      }
      s[first + i] += env * v;
    }
  }
  normalise(s, 0.5);
  return s;
}

// A cheerful rising arpeggio C5 E5 G5 C6, the last note left to ring.
Samples make_level_end() {
  Samples s(samples_for(1.1));
  const double notes[] = {72, 76, 79, 84};
  for (int n = 0; n < 4; ++n) {
    double start = 0.13 * n;
    double f = midi_hz(notes[n]);
    double tau = n == 3 ? 0.45 : 0.3;
    for (size_t i = samples_for(start); i < s.size(); ++i) {
      double t = double(i) / kRate - start;
      s[i] += bell(f, t, tau) + 0.3 * bell(f * 2.0, t, tau * 0.6);
    }
  }
  fade_out(s, 0.12);
  normalise(s, 0.7);
  return s;
}

// A soft crumble: a low thump falling from 90 to 45 Hz, a rumble of low-passed noise whose
// cutoff sinks as it fades, and grains of rubble that thin out towards the end.
Samples make_blow() {
  Samples s(samples_for(0.5));
  Noise noise(0x5eed0b10u);
  LowPass rumble_a, rumble_b;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    double thump = strike(t, 0.004, 0.11) * glide_sine(90.0, 45.0, 0.3, t);
    double cutoff = 300.0 + 1200.0 * std::exp(-t / 0.08);
    double rumble = rumble_b.step(rumble_a.step(noise.white(), cutoff), cutoff);
    s[i] = 0.9 * thump + 2.5 * strike(t, 0.005, 0.14) * rumble;
  }
  // Grains: time 0.03 + 0.39 u^2 crowds them near the start; each is a 6..22 ms burst of
  // band-passed noise (difference of two low-passes) under a raised-cosine window.
  for (int g = 0; g < 28; ++g) {
    double u = noise.uniform();
    double start = 0.03 + 0.39 * u * u;
    double length = noise.between(0.006, 0.022);
    double gain = 0.5 * (1.0 - start / 0.5) * noise.between(0.5, 1.0);
    double band = noise.between(600.0, 2200.0);
    LowPass lo, hi;
    int first = samples_for(start);
    int count = samples_for(length);
    for (int i = 0; i < count && first + i < int(s.size()); ++i) {
      double x = noise.white();
      double bandpassed = hi.step(x, band * 2.0) - lo.step(x, band * 0.5);
      double window = std::sin(std::numbers::pi * i / count);
      s[first + i] += gain * window * window * bandpassed;
    }
  }
  fade_out(s, 0.06);
  normalise(s, 0.65);
  return s;
}

// A short splash: a hiss of bright noise that dies fast, and a handful of droplets, each a
// sine that leaps upward in pitch (the "bloop" of a drop hitting water).
Samples make_water() {
  Samples s(samples_for(0.4));
  Noise noise(0x0057a7e5u);
  LowPass body, top_a, top_b;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kRate;
    double x = noise.white();
    // Roughly 700 Hz..3 kHz: the bright part of running water without a harsh hiss.
    double bright = top_b.step(top_a.step(x - body.step(x, 700.0), 3000.0), 3000.0);
    s[i] = 2.2 * strike(t, 0.003, 0.06) * bright;
  }
  for (int d = 0; d < 7; ++d) {
    double start = 0.015 + 0.05 * d + noise.between(0.0, 0.02);
    double f0 = noise.between(500.0, 900.0);
    double gain = 0.5 * std::exp(-start / 0.15);
    int first = samples_for(start);
    for (size_t i = first; i < s.size(); ++i) {
      double t = double(i - first) / kRate;
      if (t > 0.12) break;
      s[i] += gain * strike(t, 0.002, 0.025) * glide_sine(f0, f0 * 2.2, 0.025, t);
    }
  }
  fade_out(s, 0.05);
  normalise(s, 0.6);
  return s;
}

// ---- the music ----------------------------------------------------------------------------

// A calm loop of 20 s at 96 beats a minute: four chords of eight beats (C maj7, A m7, F maj7,
// G), a soft pad with a bass note, a sparse pentatonic bell tune and a few water drops.
constexpr double kBeat = 0.625;
constexpr int kLoopBeats = 32;

// Adds `voice(t)` for t in [0, length) starting at `start` seconds, wrapping past the loop end.
template <class Voice>
void add_wrapped(Samples& ring, double start, double length, Voice voice) {
  int first = samples_for(start);
  int count = samples_for(length);
  int n = static_cast<int>(ring.size());
  for (int i = 0; i < count; ++i) ring[(first + i) % n] += voice(double(i) / kRate);
}

Samples make_bkg_music() {
  Samples ring(samples_for(kBeat * kLoopBeats));

  struct Chord {
    double bass;
    std::vector<double> pad;
  };
  const Chord chords[] = {
      {36, {48, 55, 59, 64}},      // C maj7
      {33, {45, 52, 55, 60}},      // A m7
      {41, {48, 53, 57, 64}},      // F maj7
      {43, {50, 55, 59, 62}},      // G
  };
  const double chord_len = 8 * kBeat;
  const double attack = 1.6, release = 2.2;
  for (int c = 0; c < 4; ++c) {
    const Chord& chord = chords[c];
    // Pad envelope: smooth rise over `attack`, held to the chord's end, then a smooth fall
    // over `release` into the next chord, so neighbouring chords cross-fade.
    auto envelope = [&](double t) {
      return smooth_ramp(t / attack) * smooth_ramp((chord_len + release - t) / release);
    };
    for (size_t k = 0; k < chord.pad.size(); ++k) {
      double f = midi_hz(chord.pad[k]);
      double phase = 0.7 * k;  // spread the start phases so the notes do not all peak at once
      add_wrapped(ring, c * chord_len, chord_len + release, [=](double t) {
        // Two sines 0.3 % apart beat slowly: a gentle chorus. A faint octave adds air.
        return 0.12 * envelope(t) *
               (std::sin(kTau * f * t + phase) + 0.6 * std::sin(kTau * f * 1.003 * t) +
                0.12 * std::sin(kTau * 2.0 * f * t + phase));
      });
    }
    double fb = midi_hz(chord.bass);
    add_wrapped(ring, c * chord_len, chord_len + release, [=](double t) {
      return 0.22 * envelope(t) * (std::sin(kTau * fb * t) + 0.15 * std::sin(kTau * 2 * fb * t));
    });
  }

  // The tune: (beat, note) on the C major pentatonic, one or two notes per bar.
  const double tune[][2] = {
      {0, 76},  {1.5, 79}, {3, 81},  {4, 79},  {6, 76},
      {8, 72},  {9.5, 76}, {11, 74}, {12, 72}, {14, 69},
      {16, 72}, {17.5, 77}, {19, 76}, {20, 74}, {22, 72},
      {24, 74}, {25.5, 79}, {27, 81}, {28, 79}, {30, 74},
  };
  for (const auto& note : tune) {
    double f = midi_hz(note[1]);
    add_wrapped(ring, note[0] * kBeat, 3.0, [=](double t) { return 0.16 * bell(f, t, 0.7); });
  }

  // Drops: a quiet plink now and then, a sine leaping up an octave in 40 ms.
  const double drops[][2] = {{5.5, 1100}, {13.0, 1300}, {21.5, 1000}, {29.0, 1250}};
  for (const auto& drop : drops) {
    double f = drop[1];
    add_wrapped(ring, drop[0] * kBeat, 0.3, [=](double t) {
      return 0.07 * strike(t, 0.003, 0.05) * glide_sine(f, 2 * f, 0.04, t);
    });
  }

  normalise(ring, 0.45);
  return ring;
}

// ---- output -------------------------------------------------------------------------------

void put16(std::ofstream& out, uint16_t v) {
  out.put(char(v & 0xff));
  out.put(char(v >> 8));
}
void put32(std::ofstream& out, uint32_t v) {
  put16(out, uint16_t(v & 0xffff));
  put16(out, uint16_t(v >> 16));
}

// RIFF/WAVE, one "fmt " chunk (PCM, mono, 16 bit) and one "data" chunk, little-endian.
bool write_wav(const std::string& path, const Samples& s) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  uint32_t data_bytes = uint32_t(s.size() * 2);
  out.write("RIFF", 4);
  put32(out, 36 + data_bytes);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  put32(out, 16);
  put16(out, 1);         // PCM
  put16(out, 1);         // mono
  put32(out, kRate);
  put32(out, kRate * 2);  // bytes per second
  put16(out, 2);         // bytes per frame
  put16(out, 16);        // bits per sample
  out.write("data", 4);
  put32(out, data_bytes);
  for (double v : s) {
    double clamped = std::max(-1.0, std::min(1.0, v));
    put16(out, uint16_t(int16_t(std::lround(clamped * 32767.0))));
  }
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : std::string(DRIZZLEPOT_CONTENT_DIR) + "/sounds";
  struct Sound {
    const char* name;
    Samples (*make)();
  };
  const Sound sounds[] = {
      {"sound_bip", make_bip},         {"sound_booze", make_booze},
      {"sound_level_end", make_level_end}, {"sound_bkg_music", make_bkg_music},
      {"sound_blow", make_blow},       {"sound_water", make_water},
  };
  int failures = 0;
  for (const Sound& sound : sounds) {
    Samples s = sound.make();
    std::string path = dir + "/" + sound.name + ".wav";
    if (!write_wav(path, s)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
      continue;
    }
    std::printf("%-18s %6.3f s  %8zu bytes\n", sound.name, double(s.size()) / kRate,
                44 + s.size() * 2);
  }
  return failures == 0 ? 0 : 1;
}
