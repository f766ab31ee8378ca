// synth.cpp -- oscillators, filter, fades and the WAV writer.
#include "synth.h"

#include "raster.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ag {

// Maps a cutoff to the smoothing step used by run(): 0 Hz gives 0, which freezes the output, and
// high cutoffs approach 1, which passes the input through. At 1000 Hz the step is about 0.25. The
// filter's state is untouched, so the cutoff may change mid-sound.
void OnePole::set_cutoff(float hz) { a_ = 1.f - std::exp(-TWO_PI * hz / SAMPLE_RATE); }

// Correction for a unit step at phase 0 of a wave with phase increment dt.
static float blep(float t, float dt)
{
    // Just after the step: t becomes 0..1 across one sample, and the result climbs from -1 to 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    // The last sample before the wrap mirrors this, rising from 0 to 1.
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

float Pulse::run(float freq_hz, float duty)
{
    float dt = freq_hz / SAMPLE_RATE;
    float v = phase_ < duty ? 1.f : -1.f;
    // The wave rises at phase 0, so the correction is added there; it falls at duty, so it is
    // subtracted there. At phase 0 the raw 1 becomes 0, the middle of the jump.
    v += blep(phase_, dt);
    float t2 = phase_ - duty;
    // Wraps the distance from the falling edge into 0..1: phase 0.1 with duty 0.25 gives 0.85.
    if (t2 < 0.f)
        t2 += 1.f;
    v -= blep(t2, dt);
    phase_ += dt;
    if (phase_ >= 1.f)
        phase_ -= 1.f;
    return v;
}

float Triangle::run(float freq_hz)
{
    // Phases 0, 0.25, 0.5 and 0.75 give -1, 0, 1 and 0.
    float v = phase_ < 0.5f ? 4.f * phase_ - 1.f : 3.f - 4.f * phase_;
    phase_ += freq_hz / SAMPLE_RATE;
    if (phase_ >= 1.f)
        phase_ -= 1.f;
    return v;
}

void normalize(std::vector<float>& s, float peak)
{
    float m = 0.f;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    // Silent or empty input stays as it is, avoiding a division by zero.
    if (m <= 0.f)
        return;
    for (float& v : s)
        v *= peak / m;
}

// Needs i < n, since the distance from the end is unsigned. Both fades multiply, so they may
// overlap in a short sound. With fin = 4 the gains start 0, 0.15, 0.5, 0.85.
static float fade_gain(size_t i, size_t n, size_t fin, size_t fout)
{
    float g = 1.f;
    if (fin > 0 && i < fin)
        g *= 0.5f - 0.5f * std::cos(PI * float(i) / float(fin));
    size_t from_end = n - 1 - i;
    if (fout > 0 && from_end < fout)
        g *= 0.5f - 0.5f * std::cos(PI * float(from_end) / float(fout));
    return g;
}

void fade_edges(std::vector<float>& s, float in_s, float out_s)
{
    size_t n = s.size(), fin = static_cast<size_t>(in_s * SAMPLE_RATE),
           fout = static_cast<size_t>(out_s * SAMPLE_RATE);
    for (size_t i = 0; i < n; ++i)
        s[i] *= fade_gain(i, n, fin, fout);
    // A fade of zero samples would leave the ends at full level, so they are forced to zero.
    if (n) {
        s.front() = 0.f;
        s.back() = 0.f;
    }
}

void fade_edges_stereo(std::vector<float>& lr, float in_s, float out_s)
{
    // Counts left/right pairs, so both channels get the same gain.
    size_t n = lr.size() / 2, fin = static_cast<size_t>(in_s * SAMPLE_RATE),
           fout = static_cast<size_t>(out_s * SAMPLE_RATE);
    for (size_t i = 0; i < n; ++i) {
        float g = fade_gain(i, n, fin, fout);
        lr[2 * i] *= g;
        lr[2 * i + 1] *= g;
    }
}

int16_t to_pcm16(float v)
{
    v = std::max(-1.f, std::min(1.f, v));
    return static_cast<int16_t>(std::lround(v * 32767.f));
}

static void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

static void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

bool write_wav16_mono(const std::string& path, const std::vector<float>& s)
{
    const uint32_t data_bytes = static_cast<uint32_t>(s.size() * 2);
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size excludes its own first 8 bytes: 36 of the 44 header bytes remain, plus the
    // samples.
    put32(b, 36 + data_bytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, SAMPLE_RATE);
    put32(b, SAMPLE_RATE * 2);  // bytes per second
    put16(b, 2);                // block align
    put16(b, 16);               // bits per sample
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, data_bytes);
    for (float v : s)
        put16(b, static_cast<uint16_t>(to_pcm16(v)));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "brax-assetgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // The file is closed even after a short write, and a failed close also counts as failure.
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return (std::fclose(f) == 0) && ok;
}

}  // namespace ag
