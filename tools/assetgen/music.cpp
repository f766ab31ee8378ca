// music.cpp -- "Spar", the title tune: a chiptune in A minor composed here
// as note tables, played by pulse, triangle and noise voices and encoded as
// Ogg Vorbis (22050 Hz stereo). It plays once, so it has an ending.
//
// Form, 132 bpm, one bar = 16 steps of a sixteenth:
//   intro (4 bars) - A (8) - B (8) - bridge (8) - A again (8) - ending (4)
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "assets.h"
#include "synth.h"

namespace ag {

namespace {

// One sixteenth at 132 bpm lasts 60 / 132 / 4 = 0.1136 s, which at 22050 Hz is 2505.7 samples,
// rounded up. Being a whole number, it keeps every step and bar start exact, with no drift over
// the song.
constexpr int STEP_SAMPLES = 2506;  // samples per sixteenth (132 bpm)
constexpr int BAR_SAMPLES = 16 * STEP_SAMPLES;

// Equal temperament around A4: note 69 gives 440 Hz and every 12 semitones double it, so 57 gives
// 220 Hz.
float midi_hz(float m) { return 440.f * std::pow(2.f, (m - 69.f) / 12.f); }

// "A4", "C#5", "Bb3" -> MIDI note number; -1 if not a note.
int parse_note(const std::string& t)
{
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The melody's "-" and "." tokens fail this test too, which is how a rest comes back as -1.
    if (t.empty() || t[0] < 'A' || t[0] > 'G')
        return -1;
    int n = base[t[0] - 'A'];
    size_t i = 1;
    if (i < t.size() && t[i] == '#') {
        ++n;
        ++i;
    } else if (i < t.size() && t[i] == 'b') {
        --n;
        ++i;
    }
    // A letter with no octave digit after it is not a note.
    if (i >= t.size())
        return -1;
    int octave = t[i] - '0';
    // Octaves count from C and C4 is 60, hence the + 1: "A4" gives 12 * 5 + 9 = 69, and "Bb3"
    // gives 12 * 4 + 10 = 58.
    return 12 * (octave + 1) + n;
}

// What the bass and the arpeggio need of a chord: its root, and whether its third is 3 or 4
// semitones up.
struct Chord {
    int root;  // MIDI note in octave 2 (E2 .. D3)
    bool minor;
};

// Reads a name such as "F" or "Am": a trailing m means minor and is cut off, and the rest is
// parsed as a note in octave 2.
Chord chord(const std::string& name)
{
    const bool minor = name.size() > 1 && name.back() == 'm';
    int n = parse_note(name.substr(0, minor ? name.size() - 1 : name.size()) + "2");
    // Roots below E2 go up an octave to keep the bass out of the lowest range: "C" parses as 36
    // and becomes 48, while "E" stays at 40.
    if (n < 40)
        n += 12;
    return {n, minor};
}

// One part of the song. The chord count sets its length in bars, and render_song() uses the same
// bar index for drums and for a non-empty melody, so those lists need an entry for every chord.
struct Section {
    std::vector<std::string> chords;  // one per bar
    std::vector<std::string> melody;  // one bar of 16 tokens each; empty = none
    std::vector<std::string> drums;   // one bar each
    bool arp;
    float duty;  // lead pulse width
};

// Drum bars: k kick, s snare, h closed hat, o open hat, c crash (with kick).
const char* const DRUMS_GROOVE = "k . h . s . h . k . k h s . h .";
const char* const DRUMS_GROOVE_2 = "k . h . s . h . k . k h s . h o";
const char* const DRUMS_FILL = "k . h . s . h . s . s s s s s s";
const char* const DRUMS_SPARSE = "k . . . h . . . k . . . h . . .";
const char* const DRUMS_HALF = "k . . . h . . . s . . . h . . .";
const char* const DRUMS_NONE = ". . . . . . . . . . . . . . . .";

// Returns the parts in playing order, 40 bars in all. render_song() treats the last entry as the
// ending and gives its bass special handling, so a part added after it would take over that role.
std::vector<Section> song()
{
    std::vector<Section> s;
    // Intro: arpeggios, bass; drums come in on the third bar.
    s.push_back({{"Am", "F", "C", "G"}, {}, {DRUMS_NONE, DRUMS_NONE, DRUMS_SPARSE, DRUMS_FILL}, true, 0.25f});
    const std::vector<std::string> a_melody = {
        "A4 - - - C5 - E5 - A5 - - - G5 - E5 -", "F5 - - - E5 - C5 - A4 - - - C5 - - -",
        "G4 - - - C5 - E5 - G5 - - - E5 - C5 -", "D5 - - - - - B4 - G4 - - - - - . .",
        "A4 - - - C5 - E5 - A5 - - - B5 - C6 -", "A5 - - - G5 - F5 - E5 - - - F5 - A5 -",
        "G5 - - - F5 - D5 - B4 - - - D5 - G5 -", "G#5 - - - - - - - E5 - - - B4 - - -",
    };
    const std::vector<std::string> a_chords = {"Am", "F", "C", "G", "Am", "F", "G", "E"};
    const std::vector<std::string> a_drums = {DRUMS_GROOVE, DRUMS_GROOVE, DRUMS_GROOVE, DRUMS_GROOVE_2,
                                              DRUMS_GROOVE, DRUMS_GROOVE, DRUMS_GROOVE, DRUMS_FILL};
    s.push_back({a_chords, a_melody, a_drums, false, 0.25f});
    s.push_back({{"F", "G", "Em", "Am", "Dm", "G", "C", "E"},
                 {
                     "C6 - - - A5 - - - F5 - A5 - C6 - D6 -",
                     "B5 - - - G5 - - - D5 - G5 - B5 - D6 -",
                     "E6 - - - B5 - - - G5 - - - E5 - G5 -",
                     "A5 - - - - - - - - - - - . . E5 -",
                     "F5 - - - A5 - D6 - - - C6 - A5 - F5 -",
                     "G5 - - - B5 - D6 - - - B5 - G5 - D5 -",
                     "E5 - G5 - C6 - - - E6 - D6 - C6 - B5 -",
                     "B5 - - - - - G#5 - - - - - E5 - - -",
                 },
                 {DRUMS_GROOVE, DRUMS_GROOVE, DRUMS_GROOVE, DRUMS_GROOVE_2, DRUMS_GROOVE, DRUMS_GROOVE,
                  DRUMS_GROOVE, DRUMS_FILL},
                 true,
                 0.5f});
    // Bridge: half-time, long notes, the arpeggio carries the motion.
    s.push_back(
        {{"Dm", "Dm", "F", "F", "Am", "Am", "E", "E"},
         {
             "D5 - - - - - - - F5 - - - A5 - - -",
             "G5 - - - F5 - - - E5 - - - D5 - - -",
             "C5 - - - - - - - F5 - - - A5 - - -",
             "C6 - - - - - - - - - - - . . . .",
             "E5 - - - - - - - A5 - - - C6 - - -",
             "B5 - - - A5 - - - G5 - - - E5 - - -",
             "G#5 - - - - - - - B5 - - - D6 - - -",
             "E6 - - - - - - - - - - - . . . .",
         },
         {DRUMS_HALF, DRUMS_HALF, DRUMS_HALF, DRUMS_HALF, DRUMS_HALF, DRUMS_HALF, DRUMS_HALF, DRUMS_FILL},
         true,
         0.125f});
    // The same chords, tune and drums as the first time, now with the arpeggio switched on.
    s.push_back({a_chords, a_melody, a_drums, true, 0.25f});
    // Ending: a falling line onto the leading tone, then a held A with a
    // crash, left to ring out.
    s.push_back({{"F", "E", "Am", "Am"},
                 {
                     "A5 - - - G5 - - - F5 - - - E5 - - -",
                     "D5 - - - E5 - - - F5 - - - G#5 - - -",
                     "A5 - - - - - - - - - - - - - - -",
                     "- - - - - - - - - - . . . . . .",
                 },
                 {DRUMS_GROOVE, DRUMS_FILL, "c . . . . . . . . . . . . . . .", DRUMS_NONE},
                 false,
                 0.25f});
    return s;
}

// Splits a bar at white space into exactly 16 tokens, because the callers index 0 to 15 unchecked.
// A short bar is padded with rests and a long one loses its extra tokens.
std::vector<std::string> tokens(const std::string& bar)
{
    std::istringstream in(bar);
    std::vector<std::string> t;
    std::string w;
    while (in >> w)
        t.push_back(w);
    t.resize(16, ".");
    return t;
}

// The stereo mix all voices add into. Its size is fixed at construction, so it must already
// include room for the tail.
struct Mix {
    std::vector<float> l, r;
    explicit Mix(size_t n) : l(n, 0.f), r(n, 0.f) {}
    void put(size_t i, float v, float pan)
    {  // pan 0 = left, 1 = right
        // Voices may run past the end of the song with their releases and decays; those samples
        // are dropped here, so no voice needs its own bounds check.
        if (i >= l.size())
            return;
        l[i] += v * (1.f - pan);
        r[i] += v * pan;
    }
};

// A pitched note, with start and length in samples from the beginning of the song. The release is
// not part of len; the players add it after.
struct NoteEvent {
    int start, len;
    int midi;
};

// Lead: pulse with a short pluck into sustain, delayed vibrato and release.
void play_lead(Mix& m, std::vector<float>& echo_send, const NoteEvent& e, float duty)
{
    Pulse osc;
    const int release = static_cast<int>(0.07f * SAMPLE_RATE);
    const float f0 = midi_hz(static_cast<float>(e.midi));
    for (int i = 0; i < e.len + release; ++i) {
        float t = float(i) / SAMPLE_RATE;
        // The level rises over 4 ms, then falls from full to 0.72 of it, where it stays for as
        // long as the note is held.
        float env = std::min(1.f, t * 250.f) * (0.72f + 0.28f * std::exp(-t * 14.f));
        // The release scales whatever level the envelope has reached, so there is no jump at
        // e.len. It sounds over the start of a note that follows directly.
        if (i >= e.len)
            env *= 1.f - float(i - e.len) / release;
        // Vibrato of 0.6 percent, about a tenth of a semitone, fades in from 0.12 s. A single
        // sixteenth is held for 0.114 s, so quick notes stay straight.
        float vib = 1.f + 0.006f * smoothstep(0.12f, 0.35f, t) * std::sin(TWO_PI * 5.6f * t);
        float v = osc.run(f0 * vib, duty) * env * 0.22f;
        size_t at = static_cast<size_t>(e.start + i);
        m.put(at, v, 0.45f);
        // The echo gets the voice before panning, since render_song() places the repeats itself.
        if (at < echo_send.size())
            echo_send[at] += v;
    }
}

void play_arp_note(Mix& m, int start, int midi)
{
    Pulse osc;
    // At 0.1 s a note is shorter than a step of 0.114 s, so successive arpeggio notes never
    // overlap. The last factor of the envelope brings the level down to zero by the end.
    const int len = static_cast<int>(0.1f * SAMPLE_RATE);
    const float f = midi_hz(static_cast<float>(midi));
    for (int i = 0; i < len; ++i) {
        float t = float(i) / SAMPLE_RATE;
        float env = std::min(1.f, t * 400.f) * std::exp(-t * 28.f) * (1.f - float(i) / len);
        m.put(static_cast<size_t>(start + i), osc.run(f, 0.125f) * env * 0.085f, 0.72f);
    }
}

void play_bass(Mix& m, const NoteEvent& e)
{
    Triangle tri;
    Pulse edge;
    const float f = midi_hz(static_cast<float>(e.midi));
    const int release = static_cast<int>(0.02f * SAMPLE_RATE);
    for (int i = 0; i < e.len + release; ++i) {
        float t = float(i) / SAMPLE_RATE;
        float env = std::min(1.f, t * 500.f) * (0.8f + 0.2f * std::exp(-t * 20.f));
        if (i >= e.len)
            env *= 1.f - float(i - e.len) / release;
        // A quiet square wave on top of the triangle adds overtones to the bass.
        float v = tri.run(f) * 0.34f + edge.run(f, 0.5f) * 0.05f;
        m.put(static_cast<size_t>(e.start + i), v * env, 0.5f);
    }
}

// Adds one drum hit, built from noise, a sine or both. Noise is drawn from the shared generator
// for every sample of a hit, so changing a drum's length, or adding a hit, alters the noise of all
// later ones.
void play_drum(Mix& m, Rng& rng, int start, char kind)
{
    // Subtracting this low-pass from the noise leaves the bright part that snare, hats and crash
    // are made of.
    OnePole lp(3000.f);
    float ph = 0.f;
    int len = 0;
    switch (kind) {
    case 'k':
        len = static_cast<int>(0.2f * SAMPLE_RATE);
        break;
    case 's':
        len = static_cast<int>(0.18f * SAMPLE_RATE);
        break;
    case 'h':
        len = static_cast<int>(0.05f * SAMPLE_RATE);
        break;
    case 'o':
        len = static_cast<int>(0.2f * SAMPLE_RATE);
        break;
    case 'c':
        len = static_cast<int>(2.2f * SAMPLE_RATE);
        break;
    // An unknown letter is silent and draws no noise.
    default:
        return;
    }
    for (int i = 0; i < len; ++i) {
        float t = float(i) / SAMPLE_RATE;
        float noise = rng.range(-1.f, 1.f);
        float high = noise - lp.run(noise);  // high-passed noise
        float v = 0.f, pan = 0.5f;
        switch (kind) {
        case 'k':
            // The phase is summed sample by sample because the pitch moves: it drops from 155 Hz
            // towards 45 Hz. Computing the sine from t times the current pitch would bend the
            // sweep.
            ph += (45.f + 110.f * std::exp(-t * 30.f)) / SAMPLE_RATE;
            v = std::sin(TWO_PI * ph) * std::exp(-t * 16.f) * 0.55f;
            break;
        case 's':
            ph += 190.f / SAMPLE_RATE;
            v = (high * 0.8f + noise * 0.2f) * std::exp(-t * 22.f) * 0.3f +
                std::sin(TWO_PI * ph) * std::exp(-t * 35.f) * 0.16f;
            pan = 0.45f;
            break;
        case 'h':
            v = high * std::exp(-t * 90.f) * 0.14f;
            pan = 0.62f;
            break;
        case 'o':
            v = high * std::exp(-t * 16.f) * 0.1f;
            pan = 0.62f;
            break;
        case 'c': {
            ph += (42.f + 90.f * std::exp(-t * 30.f)) / SAMPLE_RATE;
            v = high * std::exp(-t * 2.6f) * 0.17f + std::sin(TWO_PI * ph) * std::exp(-t * 14.f) * 0.5f;
            break;
        }
        default:
            break;
        }
        // The exponential decays have not reached zero at len, so the last 199 samples are ramped
        // down, from 199/200 to 1/200.
        if (i > len - 200)
            v *= float(len - i) / 200.f;  // no clicks at the cut
        m.put(static_cast<size_t>(start + i), v, pan);
    }
}

// Renders the whole song as interleaved stereo floats.
std::vector<float> render_song()
{
    const std::vector<Section> sections = song();
    int bars = 0;
    for (const Section& s : sections)
        bars += static_cast<int>(s.chords.size());
    // Extra time after the last bar for releases and echoes to die away.
    const int tail = static_cast<int>(1.2f * SAMPLE_RATE);
    const size_t total = static_cast<size_t>(bars) * BAR_SAMPLES + tail;
    Mix m(total);
    std::vector<float> echo_send(total, 0.f);
    // A fixed seed gives the same drum noise on every run.
    Rng rng(0x59a7);

    int bar = 0;
    for (size_t si = 0; si < sections.size(); ++si) {
        const Section& s = sections[si];
        const bool last_section = si + 1 == sections.size();
        // Lead notes: a note token starts a note, "-" holds it, "." rests.
        NoteEvent cur{0, 0, -1};
        auto flush = [&]() {
            if (cur.midi >= 0)
                play_lead(m, echo_send, cur, s.duty);
            cur.midi = -1;
        };
        for (size_t b = 0; b < s.chords.size(); ++b, ++bar) {
            const int bar_start = bar * BAR_SAMPLES;
            const Chord c = chord(s.chords[b]);
            if (!s.melody.empty()) {
                std::vector<std::string> t = tokens(s.melody[b]);
                for (int i = 0; i < 16; ++i) {
                    const int at = bar_start + i * STEP_SAMPLES;
                    if (t[i] == "-") {
                        // After a rest there is no note to hold, so a "-" then stays silent.
                        // Otherwise each one adds a step: "A4 - - -" ends up 4 * 2506 = 10024
                        // samples long.
                        if (cur.midi >= 0)
                            cur.len += STEP_SAMPLES;
                        continue;
                    }
                    // The length is known only when something other than "-" arrives, so the
                    // previous note is played here, before cur is overwritten.
                    flush();
                    int n = parse_note(t[i]);
                    if (n >= 0)
                        cur = {at, STEP_SAMPLES, n};
                }
            }
            // Bass: octave-bouncing eighths on the chord root; the last bar
            // of the song holds the root instead.
            const bool final_bars = last_section && b >= 2;
            if (final_bars) {
                if (b == 2)
                    play_bass(m, {bar_start, 2 * BAR_SAMPLES - STEP_SAMPLES * 4, c.root});
            } else {
                // Semitones above the root; the 7 puts a fifth on the seventh eighth. Each note
                // lasts one and a half of its two steps, which leaves a gap before the next.
                const int pattern[8] = {0, 12, 0, 12, 0, 12, 7, 12};
                for (int i = 0; i < 8; ++i)
                    play_bass(m, {bar_start + i * 2 * STEP_SAMPLES, STEP_SAMPLES + STEP_SAMPLES / 2,
                                  c.root + pattern[i]});
            }
            // Arpeggio: root, third, fifth, octave, an octave above middle C.
            if (s.arp) {
                const int third = c.minor ? 3 : 4;
                const int tones[4] = {0, third, 7, 12};
                int base = c.root + 12;
                // Keeps the arpeggio in one register whatever the chord: Am starts at 45 + 12 =
                // 57, but F would start at 53 and is lifted to 65.
                if (base < 55)
                    base += 12;
                for (int i = 0; i < 16; ++i)
                    play_arp_note(m, bar_start + i * STEP_SAMPLES, base + tones[i % 4]);
            }
            std::vector<std::string> d = tokens(s.drums[b]);
            // A token may hold several letters, which then sound together on that step.
            for (int i = 0; i < 16; ++i)
                for (char k : d[i])
                    if (k != '.')
                        play_drum(m, rng, bar_start + i * STEP_SAMPLES, k);
        }
        // A note never runs into the next section, and it must be played before s changes because
        // flush() reads the pulse width from s.
        flush();
    }

    // Dotted-eighth echo on the lead, thrown wider to each side in turn.
    const size_t delay = 3 * STEP_SAMPLES;
    std::vector<float> echo(total, 0.f);
    // Each sample takes the lead from one delay ago plus 0.35 of the echo from then, so this must
    // run forwards. With the 0.3 below, the repeats come at 0.3, 0.105 and 0.037 of the lead.
    for (size_t i = delay; i < total; ++i)
        echo[i] = (echo_send[i - delay] + echo[i - delay] * 0.35f);
    for (size_t i = 0; i < total; ++i) {
        // The side changes every delay length, 7518 samples, so each repeat lands opposite the one
        // before: a note at sample 0 echoes on the right first, then on the left.
        bool left = ((i / delay) % 2) == 0;
        m.put(i, echo[i] * 0.3f, left ? 0.15f : 0.85f);
    }

    std::vector<float> lr(total * 2);
    float peak = 0.f;
    for (size_t i = 0; i < total; ++i) {
        lr[2 * i] = m.l[i];
        lr[2 * i + 1] = m.r[i];
        peak = std::max(peak, std::max(std::fabs(m.l[i]), std::fabs(m.r[i])));
    }
    // One gain for both channels keeps the stereo balance and puts the loudest sample at 0.89,
    // just under full scale. A silent mix is left alone, which avoids dividing by zero.
    if (peak > 0.f)
        for (float& v : lr)
            v *= 0.89f / peak;
    fade_edges_stereo(lr, 0.005f, 0.8f);
    return lr;
}

// Encodes interleaved stereo samples to a file. Samples go into the Vorbis analysis, which yields
// blocks, then packets, which the Ogg stream gathers into pages for write_page. Returns false if
// the file cannot be opened, the encoder setup fails or a write or the close fails.
bool encode_ogg(const std::string& path, const std::vector<float>& lr)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "brax-assetgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, SAMPLE_RATE, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Spar");
    vorbis_comment_add_tag(&vc, "ARTIST", "the brax developers");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x42524158);  // fixed serial ("BRAX") for identical output

    bool ok = true;
    // Once a write has failed, ok stays false and later pages are skipped, while the encoding loop
    // still runs to its normal end.
    auto write_page = [&](const ogg_page& pg) {
        ok = ok && std::fwrite(pg.header, 1, static_cast<size_t>(pg.header_len), f) ==
                       static_cast<size_t>(pg.header_len);
        ok = ok &&
             std::fwrite(pg.body, 1, static_cast<size_t>(pg.body_len), f) == static_cast<size_t>(pg.body_len);
    };
    ogg_packet hdr, hdr_comm, hdr_code;
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdr_comm, &hdr_code);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdr_comm);
    ogg_stream_packetin(&os, &hdr_code);
    ogg_page og;
    // Flushing, rather than waiting for full pages, ends the three header packets on a page of
    // their own, since Vorbis audio must begin on a fresh page.
    while (ogg_stream_flush(&os, &og) != 0)
        write_page(og);

    const size_t frames = lr.size() / 2;
    const size_t chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min(chunk, frames - pos);
        // Submitting zero samples tells the encoder that the input is over, so it releases its
        // last blocks and marks the final packet as the end of the stream.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // The encoder wants one array per channel, so the interleaved pairs are split here.
            // The count is reported only after the arrays are filled.
            for (size_t i = 0; i < n; ++i) {
                buf[0][i] = lr[2 * (pos + i)];
                buf[1][i] = lr[2 * (pos + i) + 1];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // A chunk may complete no block or several, so each stage is drained before more samples
        // go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    write_page(og);
                    if (ogg_page_eos(&og))
                        eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything is submitted; drain what the stream still holds.
            while (ogg_stream_flush(&os, &og) != 0) {
                write_page(og);
                if (ogg_page_eos(&og))
                    eos = true;
            }
            // Ends the loop even if no page carried the end mark, as there is no more input to
            // wait for.
            eos = true;
        }
    }
    // Torn down in reverse order of setup, with the info last because the analysis state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose() comes first so that the file is closed even when ok is false, and its result counts
    // because buffered data may fail to reach the disk only now.
    return (std::fclose(f) == 0) && ok;
}

}  // namespace

// The song is fully rendered before the file is opened. The directory must already exist, as
// fopen() does not create it; main() makes it first.
bool write_music(const std::string& dir) { return encode_ogg(dir + "/spar.ogg", render_song()); }

}  // namespace ag
