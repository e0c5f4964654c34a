// Writes the game's sound effects and loops as 16-bit mono WAV files. Every sound is synthesised
// here from oscillators, noise and filters, with a fixed random seed per sound, so running the
// program again writes the same files.
//
//   gensounds OUTDIR [NAME...]   writes every sound (or only the named ones) into OUTDIR
//
// Standard library only, so it builds with a plain compiler command (see run.sh).
//
// Conventions: one-shots are 44.1 kHz, loops 22.05 kHz; every sound starts and ends at silence
// (short attack ramps and fades, so no clicks) and is normalised to a peak of -3 dBFS. Loops are
// rendered twice end to end and the second pass kept, so that filter state, reverb-like tails and
// notes ringing over the loop point continue seamlessly into the next repeat.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2 * kPi;
constexpr int kRateShot = 44100;
constexpr int kRateLoop = 22050;

// ---- building blocks ----

// xorshift64*: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    for (int i = 0; i < 4; ++i) next();
  }
  std::uint64_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double range(double a, double b) { return a + (b - a) * uniform(); }
  double bipolar() { return 2 * uniform() - 1; }

 private:
  std::uint64_t s_;
};

// Topology-preserving state-variable filter: stable for any cutoff, smooth under modulation.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out run(double x, double cutoff, double q, double rate) {
    cutoff = std::clamp(cutoff, 10.0, 0.45 * rate);
    double g = std::tan(kPi * cutoff / rate);
    double k = 1 / q;
    double a1 = 1 / (1 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = x - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v1 * k, x - k * v1 - v2};  // band is scaled to unity gain at the centre
  }

 private:
  double ic1_ = 0, ic2_ = 0;
};

// Band-limited sawtooth (PolyBLEP), phase in cycles.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
double saw(double phase, double dt) { return 2 * phase - 1 - polyBlep(phase, dt); }

// Smooth 0→1 ramp over `len` seconds (quarter-sine squared: no corner at either end).
double rampIn(double t, double len) {
  if (t <= 0) return 0;
  if (t >= len) return 1;
  double s = std::sin(0.5 * kPi * t / len);
  return s * s;
}

double decay(double t, double tau) { return t < 0 ? 0 : std::exp(-t / tau); }

double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

struct Track {
  int rate;
  std::vector<double> s;
  Track(int rate_, double seconds) : rate(rate_), s(std::size_t(std::llround(seconds * rate_)), 0.0) {}
  double seconds() const { return double(s.size()) / rate; }
  // Adds fn(t) for t in [0, len) starting at `start` seconds, tapering the last few milliseconds
  // so that a sound cut short does not click; what falls past the end of the track is lost.
  void add(double start, double len, const std::function<double(double)>& fn) {
    long first = std::lround(start * rate);
    long count = std::lround(len * rate);
    double taper = std::min(0.005, len / 4);
    for (long i = 0; i < count; ++i) {
      long at = first + i;
      if (at < 0) continue;
      if (at >= long(s.size())) break;
      double t = double(i) / rate;
      double left = len - t;
      double g = left < taper ? std::sin(0.5 * kPi * left / taper) : 1.0;
      s[std::size_t(at)] += fn(t) * g * g;
    }
  }
};

// A struck, decaying partial set: (ratio, amplitude, decay seconds) over a base frequency.
struct Partial {
  double ratio, amp, tau;
};
std::function<double(double)> bell(double base, std::vector<Partial> partials, double attack, Rng& rng) {
  std::vector<double> phases;
  for (std::size_t i = 0; i < partials.size(); ++i) phases.push_back(rng.uniform() * kTau);
  return [=](double t) {
    double v = 0;
    for (std::size_t i = 0; i < partials.size(); ++i) {
      const Partial& p = partials[i];
      v += p.amp * decay(t, p.tau) * std::sin(kTau * base * p.ratio * t + phases[i]);
    }
    return v * rampIn(t, attack);
  };
}

// ---- finishing ----

void removeDc(Track& tr, double cutoff = 20) {
  double r = std::exp(-kTau * cutoff / tr.rate);
  double x1 = 0, y1 = 0;
  for (double& x : tr.s) {
    double y = x - x1 + r * y1;
    x1 = x;
    y1 = y;
    x = y;
  }
}

void fadeOut(Track& tr, double len) {
  std::size_t n = std::min(tr.s.size(), std::size_t(len * tr.rate));
  for (std::size_t i = 0; i < n; ++i) {
    double g = double(i) / double(n);  // 0 at the last sample
    tr.s[tr.s.size() - 1 - i] *= std::sin(0.5 * kPi * g) * std::sin(0.5 * kPi * g);
  }
}

void fadeIn(Track& tr, double len) {
  std::size_t n = std::min(tr.s.size(), std::size_t(len * tr.rate));
  for (std::size_t i = 0; i < n; ++i) tr.s[i] *= rampIn(double(i) / tr.rate, len);
}

// Scales the peak to `dbfs` (-3 dB ≈ 0.708 of full scale).
void normalise(Track& tr, double dbfs = -3.0) {
  double peak = 0;
  for (double x : tr.s) peak = std::max(peak, std::abs(x));
  if (peak <= 0) return;
  double gain = std::pow(10.0, dbfs / 20) / peak;
  for (double& x : tr.s) x *= gain;
}

void oneShotFinish(Track& tr, double fade) {
  removeDc(tr);
  fadeIn(tr, 0.0005);
  fadeOut(tr, fade);
  normalise(tr);
}

// Loops: everything periodic was rendered into a track of two loop lengths; keep the second.
Track secondHalf(const Track& twice) {
  Track out(twice.rate, 0);
  std::size_t half = twice.s.size() / 2;
  out.s.assign(twice.s.begin() + long(half), twice.s.end());
  return out;
}

void loopFinish(Track& tr) {
  double mean = 0;
  for (double x : tr.s) mean += x;
  mean /= double(tr.s.size());
  for (double& x : tr.s) x -= mean;
  normalise(tr);
}

void put16(std::ofstream& out, std::uint16_t v) {
  char b[2] = {char(v & 0xFF), char(v >> 8)};
  out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, std::uint16_t(v & 0xFFFF));
  put16(out, std::uint16_t(v >> 16));
}

bool writeWav(const std::string& path, const Track& tr) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  std::uint32_t dataBytes = std::uint32_t(tr.s.size() * 2);
  out.write("RIFF", 4);
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, std::uint32_t(tr.rate));
  put32(out, std::uint32_t(tr.rate * 2));
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, dataBytes);
  for (double x : tr.s) {
    long v = std::lround(std::clamp(x, -1.0, 1.0) * 32767.0);
    put16(out, std::uint16_t(std::int16_t(v)));
  }
  return bool(out);
}

// ---- the sounds ----

// A body blow: a sine thump that drops in pitch, its octave for punch, and a short burst of
// darkening noise for the slap, lightly saturated.
Track hit() {
  Track tr(kRateShot, 0.32);
  Rng rng(1);
  Svf lp;
  double phase = 0;
  for (std::size_t i = 0; i < tr.s.size(); ++i) {
    double t = double(i) / tr.rate;
    double f = 60 + 120 * std::exp(-t / 0.035);
    phase += kTau * f / tr.rate;
    double body = std::sin(phase) * decay(t, 0.11);
    double octave = 0.45 * std::sin(2 * phase + 0.3) * decay(t, 0.045);
    double noise = lp.run(rng.bipolar(), 700 + 5500 * std::exp(-t / 0.012), 0.7, tr.rate).low;
    double slap = 0.9 * noise * decay(t, 0.022);
    tr.s[i] = std::tanh(1.8 * (body + octave + slap));
  }
  oneShotFinish(tr, 0.04);
  return tr;
}

// Steel on steel: bar-like inharmonic partials with a slowly beating pair, the higher ones dying
// faster, over a bright scrape of noise.
Track clash() {
  Track tr(kRateShot, 0.65);
  Rng rng(2);
  tr.add(0, 0.65, bell(523, {{1.0, 1.0, 0.24},
                             {1.0041, 0.6, 0.28},
                             {1.713, 0.35, 0.19},
                             {2.756, 0.7, 0.15},
                             {3.91, 0.3, 0.1},
                             {5.404, 0.45, 0.08},
                             {8.933, 0.28, 0.045}},
                     0.0004, rng));
  Svf hp;
  tr.add(0, 0.05, [&](double t) {
    return 0.7 * hp.run(rng.bipolar(), 2500, 0.8, kRateShot).high * decay(t, 0.006);
  });
  oneShotFinish(tr, 0.12);
  return tr;
}

// A crisp interface tick.
Track click() {
  Track tr(kRateShot, 0.045);
  Rng rng(3);
  Svf hp;
  tr.add(0, 0.045, [&](double t) {
    double tone = std::sin(kTau * 2600 * t) * decay(t, 0.0045) + 0.3 * std::sin(kTau * 5150 * t) * decay(t, 0.002);
    double tick = 0.5 * hp.run(rng.bipolar(), 4000, 0.7, kRateShot).high * decay(t, 0.0008);
    return (tone + tick) * rampIn(t, 0.0004);
  });
  oneShotFinish(tr, 0.015);
  return tr;
}

// The hub's tap: a soft, round "tock" (a damped wooden tone that bends down a little), quieter
// and lower than the fight screen's crisp tick, so paging through menus does not tire the ear.
Track menuTap() {
  Track tr(kRateShot, 0.09);
  Rng rng(12);
  Svf band;
  double phase = 0;
  tr.add(0, 0.09, [&](double t) mutable {
    double f = 820 * (1 - 0.18 * (1 - decay(t, 0.012)));
    phase += f / kRateShot;
    phase -= std::floor(phase);
    double body = std::sin(kTau * phase) * decay(t, 0.016) + 0.25 * std::sin(kTau * 2.76 * phase) * decay(t, 0.006);
    double knock = 0.35 * band.run(rng.bipolar(), 1800, 1.4, kRateShot).band * decay(t, 0.003);
    return 0.8 * (body + knock) * rampIn(t, 0.0006);
  });
  oneShotFinish(tr, 0.03);
  return tr;
}

// An achievement collected: coins poured out (short bright ticks at random pitches) under three
// rising bell notes and a held major chord.
Track achievement() {
  const double len = 1.3;
  Track tr(kRateShot, len);
  Rng rng(29);
  for (int k = 0; k < 14; ++k) {
    double at = 0.03 + 0.045 * k + 0.01 * rng.bipolar();
    double f0 = 2400 + 900 * rng.bipolar();
    tr.add(at, 0.12, bell(f0, {{1, 0.09, 0.03}, {2.76, 0.04, 0.02}}, 0.001, rng));
  }
  const double notes[] = {72, 76, 79};  // C5 E5 G5
  for (int k = 0; k < 3; ++k)
    tr.add(0.08 * k, 0.5, bell(midi(notes[k]), {{1, 0.22, 0.2}, {2, 0.06, 0.1}, {3.01, 0.03, 0.06}}, 0.002, rng));
  const double chord[] = {72, 76, 79, 84};
  for (double n : chord) {
    double f0 = midi(n), p = 0;
    tr.add(0.26, len - 0.26, [=](double t) mutable {
      p += f0 * (1 + 0.003 * std::sin(kTau * 5.5 * t)) / kRateShot;
      p -= std::floor(p);
      double v = std::sin(kTau * p) + 0.35 * std::sin(kTau * 2 * p) + 0.1 * std::sin(kTau * 3 * p);
      return 0.13 * v * rampIn(t, 0.01) * decay(t, 0.38);
    });
  }
  oneShotFinish(tr, 0.2);
  return tr;
}

// The wheel's prize: a quick upward run into a bright struck chord with a sparkle over it.
Track prize() {
  const double len = 1.2;
  Track tr(kRateShot, len);
  Rng rng(31);
  const double run[] = {67, 71, 74, 79};  // G4 B4 D5 G5
  for (int k = 0; k < 4; ++k)
    tr.add(0.05 * k, 0.3, bell(midi(run[k]), {{1, 0.18, 0.12}, {2, 0.05, 0.06}}, 0.002, rng));
  for (double n : {79.0, 83.0, 86.0, 91.0})
    tr.add(0.22, len - 0.22, bell(midi(n), {{1, 0.14, 0.45}, {2, 0.04, 0.2}, {3.01, 0.02, 0.1}}, 0.003, rng));
  Svf hp;
  tr.add(0.22, 0.7, [&](double t) {
    return 0.08 * hp.run(rng.bipolar(), 8000, 0.7, kRateShot).high * decay(t, 0.25) * rampIn(t, 0.01);
  });
  oneShotFinish(tr, 0.2);
  return tr;
}

// The character getting stronger: a low swell that rises an octave into a bright major chord
// struck together, with a shimmer of high partials over its tail.
Track skillUpgrade() {
  const double len = 1.1;
  Track tr(kRateShot, len);
  Rng rng(13);
  Svf hp;
  double ps = 0;
  tr.add(0, 0.42, [&](double t) mutable {
    double f = midi(50) * std::pow(2.0, std::min(t / 0.36, 1.0));
    ps += f / kRateShot;
    ps -= std::floor(ps);
    double saw = 2 * ps - 1;
    return 0.22 * saw * rampIn(t, 0.25) * (1 - rampIn(t - 0.36, 0.05));
  });
  const double chord[] = {74, 78, 81, 86};  // D5 F#5 A5 D6
  for (int k = 0; k < 4; ++k) {
    double f0 = midi(chord[k]);
    double p = 0;
    tr.add(0.36, len - 0.36, [=](double t) mutable {
      p += f0 * (1 + 0.003 * std::sin(kTau * 5 * t)) / kRateShot;
      p -= std::floor(p);
      double v = std::sin(kTau * p) + 0.4 * std::sin(kTau * 2 * p) + 0.15 * std::sin(kTau * 3 * p);
      return 0.2 * v * rampIn(t, 0.003) * decay(t, 0.32);
    });
  }
  tr.add(0.36, len - 0.36, [&](double t) {
    return 0.12 * hp.run(rng.bipolar(), 7000, 0.7, kRateShot).high * decay(t, 0.18) * rampIn(t, 0.01);
  });
  oneShotFinish(tr, 0.2);
  return tr;
}

// A swing through the air: noise through a band-pass that sweeps up and back down, with a darker
// layer beneath it, swelling fast and fading slower.
Track whoosh() {
  const double len = 0.5;
  Track tr(kRateShot, len);
  Rng rng(4);
  Svf band, low;
  for (std::size_t i = 0; i < tr.s.size(); ++i) {
    double u = double(i) / double(tr.s.size());
    double env = std::pow(std::sin(kPi * std::pow(u, 0.6)), 2);
    double sweep = std::sin(kPi * std::pow(u, 0.75));
    double fc = 280 * std::pow(9.0, sweep);
    double n = rng.bipolar();
    double v = band.run(n, fc, 1.6, tr.rate).band + 0.45 * low.run(n, fc * 0.5, 0.6, tr.rate).low;
    tr.s[i] = v * env;
  }
  oneShotFinish(tr, 0.03);
  return tr;
}

// A chest opening: a wooden creak (stick-slip pulses ringing through the lid's resonances), the
// lid knocking open, then a sparkling rising arpeggio with a scatter of glints.
Track chest() {
  Track tr(kRateShot, 1.7);
  Rng rng(5);
  {
    Svf r1, r2, r3;
    double phase = 0;
    const double from = 0.02, to = 0.5;
    tr.add(from, to - from + 0.05, [&](double t) {
      double u = std::min(1.0, t / (to - from));
      double rate = 48 + 40 * std::sin(kPi * u) + 6 * std::sin(kTau * 7 * t);
      phase += rate / kRateShot;
      double pulse = 0;
      if (phase >= 1) {
        phase -= 1;
        pulse = 0.7 + 0.3 * rng.uniform();
      }
      double x = pulse + 0.02 * rng.bipolar();
      double v = 3.0 * r1.run(x, 410, 12, kRateShot).band + 2.1 * r2.run(x, 980, 9, kRateShot).band +
                 1.2 * r3.run(x, 2150, 7, kRateShot).band;
      return 16 * v * rampIn(t, 0.04) * (1 - rampIn(t - (to - from) + 0.06, 0.06));
    });
  }
  {
    double phase = 0;
    tr.add(0.47, 0.2, [&](double t) {
      phase += kTau * (70 + 60 * std::exp(-t / 0.02)) / kRateShot;
      return 0.55 * std::sin(phase) * decay(t, 0.05) * rampIn(t, 0.001);
    });
  }
  const double notes[] = {84, 88, 91, 96, 100, 103};  // C6 E6 G6 C7 E7 G7
  for (int k = 0; k < 6; ++k) {
    double amp = 0.32 + 0.03 * k;
    tr.add(0.52 + 0.065 * k, 1.1, bell(midi(notes[k]), {{1, amp, 0.32}, {2.0, amp * 0.3, 0.16}, {3.01, amp * 0.12, 0.09}}, 0.002, rng));
  }
  for (int k = 0; k < 30; ++k) {
    double at = 0.55 + 0.95 * std::pow(rng.uniform(), 1.6);
    double f = rng.range(3200, 7200);
    double amp = rng.range(0.05, 0.13);
    tr.add(at, 0.15, bell(f, {{1, amp, rng.range(0.025, 0.06)}}, 0.001, rng));
  }
  oneShotFinish(tr, 0.25);
  return tr;
}

// A prize wheel's ratchet clicking to a stop: ticks further and further apart, then a small ding.
Track wheel() {
  Track tr(kRateShot, 1.35);
  Rng rng(6);
  double at = 0.005, gap = 0.05;
  int k = 0;
  for (; at < 0.75; ++k, at += gap, gap *= 1.2) {
    double amp = 1.0 - 0.05 * k;
    Svf band;
    std::uint64_t seed = rng.next();
    Rng noise(seed);
    tr.add(at, 0.04, [&, amp](double t) {
      double snap = band.run(noise.bipolar(), 3200, 3, kRateShot).band * decay(t, 0.003) * 2.2;
      double pawl = 0.5 * std::sin(kTau * 1750 * t) * decay(t, 0.006);
      double body = 0.45 * std::sin(kTau * 520 * t) * decay(t, 0.012);
      return amp * (snap + pawl + body) * rampIn(t, 0.0003);
    });
  }
  double ding = at - gap / 1.2 + 0.09;
  tr.add(ding, 0.5, bell(midi(91), {{1, 0.32, 0.22}, {2.0, 0.08, 0.1}, {2.76, 0.04, 0.06}}, 0.002, rng));
  tr.add(ding + 0.08, 0.4, bell(midi(96), {{1, 0.3, 0.24}, {2.0, 0.07, 0.1}}, 0.002, rng));
  oneShotFinish(tr, 0.08);
  return tr;
}

// Levelling up: a quick bright arpeggio climbing two octaves of a major chord over a rising
// swish, the last note held with a little vibrato.
Track upgrade() {
  Track tr(kRateShot, 1.35);
  Rng rng(7);
  const double notes[] = {69, 73, 76, 81, 85, 88, 93};  // A4 C#5 E5 A5 C#6 E6 A6
  const int count = 7;
  for (int k = 0; k < count; ++k) {
    bool last = k == count - 1;
    double f0 = midi(notes[k]);
    double start = 0.06 * k;
    double tau = last ? 0.42 : 0.14;
    double p1 = 0, p2 = 0;
    tr.add(start, last ? 0.9 : 0.5, [=](double t) mutable {
      double glide = 0.985 + 0.015 * rampIn(t, 0.02);
      double vib = last ? 1 + 0.004 * std::sin(kTau * 6 * t) * rampIn(t, 0.15) : 1;
      double f = f0 * glide * vib;
      p1 += f / kRateShot;
      p2 += f * 1.004 / kRateShot;
      p1 -= std::floor(p1);
      p2 -= std::floor(p2);
      double v = 0;
      for (int n = 1; n <= 7; ++n) {
        double a = 1.0 / std::pow(n, 1.25);
        v += a * (std::sin(kTau * n * p1) + std::sin(kTau * n * p2 + n));
      }
      return 0.16 * v * rampIn(t, 0.004) * decay(t, tau);
    });
  }
  {
    Svf band;
    tr.add(0, 0.5, [&](double t) {
      double u = t / 0.5;
      double env = std::pow(std::sin(kPi * u), 2);
      return 0.35 * env * band.run(rng.bipolar(), 500 * std::pow(12.0, u), 1.2, kRateShot).band;
    });
  }
  for (double n : {69.0, 76.0, 81.0}) {
    tr.add(0.36, 0.89, bell(midi(n), {{1, 0.12, 0.45}, {2, 0.03, 0.2}}, 0.01, rng));
  }
  oneShotFinish(tr, 0.2);
  return tr;
}

// A tutorial text appearing: two soft rising blips.
Track dialog() {
  Track tr(kRateShot, 0.16);
  for (auto [start, f] : {std::pair{0.0, 880.0}, std::pair{0.055, 1174.66}}) {
    tr.add(start, 0.1, [f](double t) {
      return (std::sin(kTau * f * t) + 0.2 * std::sin(kTau * 2 * f * t)) * rampIn(t, 0.003) * decay(t, 0.028);
    });
  }
  oneShotFinish(tr, 0.02);
  return tr;
}

// The blacksmith's hammer on an anvil: a heavy thud and a long, bright ring.
Track anvil() {
  Track tr(kRateShot, 1.0);
  Rng rng(9);
  tr.add(0, 1.0, bell(620, {{1, 1.0, 0.5}, {1.0035, 0.5, 0.55}, {2.41, 0.55, 0.3}, {2.93, 0.45, 0.27},
                             {4.53, 0.3, 0.16}, {5.7, 0.25, 0.11}, {7.2, 0.15, 0.07}},
                     0.0004, rng));
  double phase = 0;
  tr.add(0, 0.2, [&](double t) {
    phase += kTau * (90 + 80 * std::exp(-t / 0.015)) / kRateShot;
    return 0.8 * std::sin(phase) * decay(t, 0.05);
  });
  Svf hp;
  tr.add(0, 0.03, [&](double t) { return 0.8 * hp.run(rng.bipolar(), 3000, 0.8, kRateShot).high * decay(t, 0.004); });
  oneShotFinish(tr, 0.2);
  return tr;
}

// A calm pad for menus and lessons: D major 9 and G major 9 breathing into each other, each note
// a pair of slightly detuned additive voices whose brightness drifts, a little air, and a few
// soft bell notes. Every oscillator runs a whole number of cycles per loop.
Track ambientLoop() {
  const double loop = 8.0;
  const int rate = kRateLoop;
  Track tr(rate, 2 * loop);
  auto quant = [&](double f) { return std::round(f * loop) / loop; };  // whole cycles per loop
  struct Note {
    double f, amp;
  };
  const std::vector<Note> chordA = {{midi(50), 0.9}, {midi(57), 0.6}, {midi(64), 0.5}, {midi(66), 0.45}, {midi(73), 0.3}};
  const std::vector<Note> chordB = {{midi(43), 0.9}, {midi(50), 0.6}, {midi(59), 0.5}, {midi(66), 0.45}, {midi(69), 0.3}};
  Rng rng(10);
  struct Osc {
    double f, amp, phase;
    int chord, lfo;
    double lfoPhase;
  };
  std::vector<Osc> oscs;
  for (int c = 0; c < 2; ++c) {
    for (const Note& n : c == 0 ? chordA : chordB) {
      for (double detune : {0.0, 0.25}) {
        oscs.push_back({quant(n.f) + detune, n.amp, rng.uniform() * kTau, c, 1 + int(rng.next() % 3), rng.uniform() * kTau});
      }
    }
  }
  const double sharp = 3.0;
  std::vector<double> air(std::size_t(loop * rate));
  for (double& a : air) a = rng.bipolar();
  Svf airFilter;
  double smooth = 0;
  const double smoothCoef = 1 - std::exp(-kTau * 3000.0 / rate);
  for (std::size_t i = 0; i < tr.s.size(); ++i) {
    double t = double(i) / rate;
    double cross = std::tanh(sharp * std::cos(kTau * t / loop)) / std::tanh(sharp);
    double weight[2] = {0.5 + 0.5 * cross, 0.5 - 0.5 * cross};
    double v = 0;
    for (const Osc& o : oscs) {
      double w = weight[o.chord];
      double trem = 1 + 0.15 * std::sin(kTau * o.lfo * t / loop + o.lfoPhase);
      double bright = 0.55 + 0.45 * std::sin(kTau * t / loop + o.lfoPhase);
      double tone = 0;
      for (int h = 1; h <= 5; ++h) {
        double a = 1.0 / std::pow(h, 1.8) * (h == 1 ? 1 : bright);
        tone += a * std::sin(kTau * h * o.f * t + o.phase * h);
      }
      v += w * o.amp * trem * tone;
    }
    double breeze = airFilter.run(air[i % air.size()], 900, 0.7, rate).low;
    v += 0.6 * breeze * (0.6 + 0.4 * std::sin(kTau * 2 * t / loop));
    smooth += smoothCoef * (v - smooth);
    tr.s[i] = smooth;
  }
  const double plinks[][2] = {{0.7, 78}, {1.9, 81}, {3.3, 83}, {4.6, 86}, {5.9, 88}, {7.2, 81}};
  for (int pass = 0; pass < 2; ++pass) {
    Rng prng(11);
    for (const auto& p : plinks) {
      tr.add(p[0] + pass * loop, 3.0, bell(midi(p[1]), {{1, 0.9, 0.7}, {2.0, 0.15, 0.3}, {3.0, 0.04, 0.15}}, 0.006, prng));
    }
  }
  Track out = secondHalf(tr);
  loopFinish(out);
  return out;
}

// A driving drum-and-bass loop: four bars at 174 BPM of two-step kick and snare, ghost notes and
// hats, over a growling detuned-saw bass that ducks under the kick, and a tense stab.
Track aggressiveLoop() {
  const int rate = kRateLoop;
  const int stepSamples = 1901;  // a sixteenth at 174 BPM, a whole number of samples
  const double step = double(stepSamples) / rate;
  const int steps = 64;          // four bars of sixteen
  const double loop = steps * step;
  Track tr(rate, 0);
  tr.s.assign(std::size_t(2 * steps * stepSamples), 0.0);

  auto kick = [&](double at, int seed) {
    Rng n{std::uint64_t(seed)};
    double phase = 0;
    tr.add(at, 0.36, [=](double t) mutable {
      phase += kTau * (48 + 115 * std::exp(-t / 0.024)) / rate;
      double click = 0.3 * n.bipolar() * decay(t, 0.0015);
      return (std::tanh(2.2 * std::sin(phase) * decay(t, 0.2)) + click) * rampIn(t, 0.0005) * (1 - rampIn(t - 0.3, 0.06));
    });
  };
  auto snare = [&](double at, double amp, int seed) {
    Rng n{std::uint64_t(seed)};
    Svf hp, lp, bp;
    tr.add(at, 0.28, [=](double t) mutable {
      double x = n.bipolar();
      double body = (std::sin(kTau * 185 * t) + 0.5 * std::sin(kTau * 330 * t)) * decay(t, 0.045);
      double wires = lp.run(hp.run(x, 1400, 0.7, rate).high, 7500, 0.7, rate).low;
      double rattle = wires * decay(t, 0.085) + 0.6 * bp.run(x, 5000, 1.5, rate).band * decay(t, 0.05);
      return amp * (0.6 * body + rattle) * rampIn(t, 0.0008) * (1 - rampIn(t - 0.22, 0.06));
    });
  };
  auto hat = [&](double at, double amp, double tau, int seed) {
    Rng n{std::uint64_t(seed)};
    Svf hp;
    double len = std::min(0.3, tau * 6);
    tr.add(at, len, [=](double t) mutable {
      return amp * hp.run(n.bipolar(), 7000, 0.9, rate).high * decay(t, tau) * rampIn(t, 0.0005) *
             (1 - rampIn(t - (len - 0.02), 0.02));
    });
  };
  auto stab = [&](double at) {
    tr.add(at, 0.5, [=](double t) {
      double v = 0;
      for (double note : {52.0, 55.0, 59.0}) {  // E3 G3 B3
        double f = midi(note);
        for (int h = 1; h <= 8; ++h) v += std::sin(kTau * h * f * t) / h * std::exp(-h * 0.25);
      }
      return 0.18 * v * rampIn(t, 0.003) * decay(t, 0.12) * (1 - rampIn(t - 0.42, 0.08));
    });
  };

  struct Bar {
    std::vector<int> kicks, snares, ghosts, hats16;
    bool openHat;
  };
  const Bar bars[4] = {
      {{0, 10}, {4, 12}, {7, 14}, {}, false},
      {{0, 6, 10}, {4, 12}, {9, 15}, {3, 11}, true},
      {{0, 10}, {4, 12}, {7}, {}, false},
      {{0, 3, 10, 13}, {4, 12, 14}, {15}, {3, 7, 11}, true},
  };
  std::vector<double> kickTimes;
  for (int pass = 0; pass < 2; ++pass) {
    for (int b = 0; b < 4; ++b) {
      const Bar& bar = bars[b];
      double base = pass * loop + b * 16 * step;
      int seed = 100 * b;
      for (int s : bar.kicks) {
        kick(base + s * step, seed + s);
        kickTimes.push_back(base + s * step);
      }
      for (int s : bar.snares) snare(base + s * step, b == 3 && s == 14 ? 0.6 : 0.85, seed + 20 + s);
      for (int s : bar.ghosts) snare(base + s * step, 0.22, seed + 40 + s);
      for (int s = 0; s < 16; s += 2) {
        if (bar.openHat && s == 14) {
          hat(base + s * step, 0.3, 0.07, seed + 60 + s);
        } else {
          hat(base + s * step, s % 4 == 2 ? 0.32 : 0.18, 0.016, seed + 60 + s);
        }
      }
      for (int s : bar.hats16) hat(base + s * step, 0.12, 0.012, seed + 80 + s);
      if (b == 0 || b == 2) stab(base);
    }
  }

  // The bass line, by sixteenth: (start step, length in steps, MIDI note), over the four bars.
  struct BassNote {
    int start, len;
    double note;
  };
  const std::vector<BassNote> line = {
      {0, 8, 28},   {10, 4, 28},  {14, 2, 31},              // E1 ... G1
      {16, 8, 36},  {26, 6, 35},                            // C2, B1
      {32, 8, 28},  {42, 4, 28},  {46, 2, 33},              // E1 ... A1
      {48, 6, 31},  {54, 4, 33},  {58, 6, 35},              // G1 A1 B1
  };
  std::vector<double> gate(std::size_t(steps * stepSamples), 0.0), pitch(gate.size(), midi(28));
  for (const BassNote& n : line) {
    std::size_t from = std::size_t(n.start * stepSamples), count = std::size_t(n.len * stepSamples);
    for (std::size_t i = 0; i < count; ++i) {
      double t = double(i) / rate, len = double(count) / rate;
      gate[from + i] = rampIn(t, 0.006) * (1 - rampIn(t - len + 0.012, 0.012));
      pitch[from + i] = midi(n.note);
    }
  }
  Svf lp;
  double p1 = 0, p2 = 0, p3 = 0, f = midi(28);
  const double glide = 1 - std::exp(-1.0 / (0.015 * rate));
  for (std::size_t i = 0; i < tr.s.size(); ++i) {
    std::size_t at = i % gate.size();
    double t = double(i) / rate;
    f += glide * (pitch[at] - f);
    p1 += f * 1.007 / rate;
    p2 += f * 0.993 / rate;
    p3 += f / rate;
    p1 -= std::floor(p1);
    p2 -= std::floor(p2);
    p3 -= std::floor(p3);
    double reese = saw(p1, f * 1.007 / rate) + saw(p2, f * 0.993 / rate);
    double barPos = std::fmod(t, 16 * step) / (16 * step);
    double cutoff = 260 + 900 * (0.5 - 0.5 * std::cos(kTau * barPos));
    double growl = std::tanh(1.6 * lp.run(reese, cutoff, 2.2, rate).low);
    double sub = std::sin(kTau * p3);
    double duck = 1;
    for (double k : kickTimes) {
      if (t >= k && t < k + 0.3) duck = std::min(duck, 1 - 0.6 * std::exp(-(t - k) / 0.07));
    }
    tr.s[i] += 0.5 * gate[at] * duck * (0.55 * growl + 0.7 * sub);
  }
  // Glue: gentle saturation, then take the fizz off the very top.
  Svf master;
  for (double& x : tr.s) x = master.run(std::tanh(1.3 * x) / std::tanh(1.3), 9000, 0.6, rate).low;
  Track out = secondHalf(tr);
  loopFinish(out);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [NAME...]\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  std::vector<std::string> only(argv + 2, argv + argc);
  struct Entry {
    const char* name;
    Track (*make)();
  };
  const Entry entries[] = {
      {"hit", hit},         {"clash", clash},     {"click", click},   {"whoosh", whoosh},
      {"chest", chest},     {"wheel", wheel},     {"upgrade", upgrade}, {"dialog", dialog},
      {"anvil", anvil},     {"ambient_loop", ambientLoop}, {"aggressive_loop", aggressiveLoop},
      {"menu_tap", menuTap}, {"skill_upgrade", skillUpgrade},
      {"achievement", achievement}, {"prize", prize},
  };
  for (const Entry& e : entries) {
    if (!only.empty() && std::find(only.begin(), only.end(), e.name) == only.end()) continue;
    Track tr = e.make();
    std::string path = dir + "/" + e.name + ".wav";
    if (!writeWav(path, tr)) {
      std::fprintf(stderr, "gensounds: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%-16s %6.3f s  %5d Hz  %7zu bytes\n", e.name, tr.seconds(), tr.rate, tr.s.size() * 2 + 44);
  }
  return 0;
}
