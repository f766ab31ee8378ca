// audio.cpp -- the sound effects, synthesised and written as 16-bit mono
// PCM WAV at 22050 Hz (the game opens its mixer at that rate).
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets.h"
#include "synth.h"

namespace ag {

namespace {

// Engine rumble, 0.15 s: low filtered noise with a throbbing 55 Hz body.
// Short so the game can loop it while thrust is held.
std::vector<float> thrust()
{
    const int n = static_cast<int>(0.15f * SAMPLE_RATE);
    std::vector<float> s(n);
    Rng rng(0x7457);
    OnePole lp(380.f), lp2(900.f);
    float ph = 0.f;
    for (int i = 0; i < n; ++i) {
        float t = float(i) / SAMPLE_RATE;
        float noise = lp.run(rng.range(-1.f, 1.f)) * 2.6f;
        float hiss = lp2.run(rng.range(-1.f, 1.f)) * 0.5f;
        ph += 55.f / SAMPLE_RATE;
        float body = std::sin(TWO_PI * ph) * 0.35f + std::sin(TWO_PI * ph * 2.02f) * 0.15f;
        float throb = 0.8f + 0.2f * std::sin(TWO_PI * 26.f * t);
        s[i] = (noise + hiss + body) * throb * 0.6f;
    }
    return s;
}

// The shot, 0.16 s: a pulse wave sweeping down from 1.9 kHz with a bright
// noise click at the front.
std::vector<float> blowback()
{
    const int n = static_cast<int>(0.16f * SAMPLE_RATE);
    std::vector<float> s(n);
    Rng rng(0xb10b);
    Pulse p;
    for (int i = 0; i < n; ++i) {
        float t = float(i) / n;
        float f = 1900.f * std::exp(-3.2f * t) + 160.f;
        float env = std::exp(-4.5f * t);
        float v = p.run(f, 0.25f + 0.2f * t) * 0.55f;
        v += rng.range(-1.f, 1.f) * 0.35f * std::exp(-40.f * t);
        s[i] = v * env;
    }
    return s;
}

// Explosion, 0.75 s: a noise burst whose low-pass closes as it decays,
// over a thump falling from 120 Hz to 35 Hz, with crackle in the tail.
std::vector<float> explosion()
{
    const int n = static_cast<int>(0.75f * SAMPLE_RATE);
    std::vector<float> s(n);
    Rng rng(0xe8b1);
    OnePole lp(4000.f);
    float ph = 0.f;
    for (int i = 0; i < n; ++i) {
        float t = float(i) / SAMPLE_RATE;
        lp.set_cutoff(200.f + 5200.f * std::exp(-6.f * t));
        float noise = lp.run(rng.range(-1.f, 1.f));
        float env = std::exp(-4.2f * t) * (1.f - std::exp(-t * 600.f));
        ph += (35.f + 85.f * std::exp(-9.f * t)) / SAMPLE_RATE;
        float thump = std::sin(TWO_PI * ph) * std::exp(-7.f * t);
        float crackle = (rng.uniform() < 0.004f * std::exp(-2.f * t)) ? rng.range(-0.6f, 0.6f) : 0.f;
        s[i] = noise * env * 1.6f + thump * 0.8f + crackle;
    }
    return s;
}

// Pick-up chime, 0.42 s: a quick rising arpeggio (E6, G#6, B6, E7) of bell
// tones, each ringing on under the next.
std::vector<float> collect()
{
    const int n = static_cast<int>(0.42f * SAMPLE_RATE);
    std::vector<float> s(n, 0.f);
    const float notes[] = {1318.5f, 1661.2f, 1975.5f, 2637.0f};
    for (int k = 0; k < 4; ++k) {
        int start = static_cast<int>(k * 0.055f * SAMPLE_RATE);
        for (int i = start; i < n; ++i) {
            float t = float(i - start) / SAMPLE_RATE;
            float env = std::exp(-9.f * t) * std::min(1.f, t * 800.f);
            float v = std::sin(TWO_PI * notes[k] * t) +
                      0.3f * std::sin(TWO_PI * notes[k] * 2.76f * t) * std::exp(-20.f * t);
            s[i] += v * env * 0.32f;
        }
    }
    return s;
}

}  // namespace

bool write_sounds(const std::string& dir)
{
    struct Sound {
        const char* name;
        std::vector<float> samples;
    };
    Sound sounds[] = {{"thrust.wav", thrust()},
                      {"blowback.wav", blowback()},
                      {"explosion.wav", explosion()},
                      {"collect.wav", collect()}};
    for (Sound& s : sounds) {
        normalize(s.samples, 0.85f);
        fade_edges(s.samples, 0.004f, 0.008f);
        if (!write_wav16_mono(dir + "/" + s.name, s.samples))
            return false;
    }
    return true;
}

}  // namespace ag
