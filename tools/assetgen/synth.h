// synth.h -- small sound-synthesis kit shared by the effects (audio.cpp)
// and the title tune (music.cpp): oscillators, a one-pole filter, edge
// fades and the WAV writer. Sample rate is the game's mixer rate.
#pragma once
#include <string>
#include <vector>

#include "raster.h"  // Rng

namespace ag {

constexpr int SAMPLE_RATE = 22050;  // samples per second

// One-pole low-pass filter; cutoff in Hz.
class OnePole {
  public:
    explicit OnePole(float cutoff_hz) { set_cutoff(cutoff_hz); }
    void set_cutoff(float hz);
    float run(float x)
    {
        y_ += a_ * (x - y_);
        return y_;
    }

  private:
    float a_ = 1.f, y_ = 0.f;
};

// Band-limited pulse wave (polyBLEP at both edges), output in [-1, 1].
class Pulse {
  public:
    float run(float freq_hz, float duty);
    void reset() { phase_ = 0.f; }

  private:
    float phase_ = 0.f;
};

// Triangle wave, output in [-1, 1]; its harmonics fall fast enough that
// it needs no band limiting at these pitches.
class Triangle {
  public:
    float run(float freq_hz);

  private:
    float phase_ = 0.f;
};

// Scales so that the largest magnitude becomes `peak`.
void normalize(std::vector<float>& s, float peak);
// Raised-cosine fade over the first `in_s` and last `out_s` seconds, so the
// first and last samples are exactly zero and nothing clicks.
void fade_edges(std::vector<float>& s, float in_s, float out_s);
void fade_edges_stereo(std::vector<float>& lr, float in_s, float out_s);

int16_t to_pcm16(float v);
bool write_wav16_mono(const std::string& path, const std::vector<float>& s);

}  // namespace ag
