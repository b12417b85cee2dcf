// Makes the media that tamseldesk carries inside itself: the background song and
// the warning sound as WAV (make-media encodes them with lame), the tray icon, the
// two pictures and the desktop icons. Usage: mediagen <output folder>
//
// The output must be the same bytes on every run, so nothing here is random and
// every value is computed with + - * /, sqrt, floor and ldexp only: those are exact
// in IEEE arithmetic, whereas the C library's sin and exp may differ in the last
// bit between processors.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;
// The sample rate used for every time-to-sample conversion and in the WAV header.
constexpr int kRate = 44100;

// ---------------------------------------------------------------- arithmetic

double detSin(double x)
{
    // Removes the nearest whole number of turns. For x = 7, floor(7 / 6.283 + 0.5) = 1, which
    // leaves about 0.717.
    x -= 2.0 * kPi * std::floor(x / (2.0 * kPi) + 0.5); // now in [-pi, pi]
    // Folds into [-pi/2, pi/2] using sin(pi - x) = sin x, where the series below converges
    // fastest.
    if (x > kPi / 2.0)
        x = kPi - x;
    else if (x < -kPi / 2.0)
        x = -kPi - x;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    // Taylor terms up to x^19. Each term comes from the last with one multiply and one divide,
    // with the sign alternating.
    for (int n = 1; n <= 9; ++n) {
        term *= -x2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

double detExp(double x)
{
    // Treated as zero, which keeps ldexp away from very large negative exponents.
    if (x < -700.0)
        return 0.0;
    // Splits x into k·ln2 + r, so exp(x) = 2^k · exp(r) and ldexp applies 2^k exactly. For x = 1:
    // k = 1, r ≈ 0.3069, sum ≈ 1.359, and doubling gives ≈ 2.718.
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2; // |r| <= ln2 / 2
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 18; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double smoothstep(double edge0, double edge1, double x)
{
    // edge1 must differ from edge0. The result is 0 below edge0, 1 above edge1 and 0.5 at the
    // midpoint.
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

// Small fixed-seed generator for star positions and texture grain.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : state_(seed) {}
    double next() // [0, 1)
    {
        // Unsigned arithmetic wraps modulo 2^64. The state comes only from the seed, so every run
        // yields the same sequence.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits divided by 2^53 give a value in [0, 1) that a double holds exactly.
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t state_;
};

// Position-based noise in [-0.5, 0.5), for dithering and grain.
double hashNoise(std::uint32_t x, std::uint32_t y, std::uint32_t salt)
{
    // Wrapping 32-bit multiplies and shifts mix the coordinates with the salt, so different salts
    // give unrelated patterns at the same pixel.
    std::uint32_t h = x * 0x8da6b343U ^ y * 0xd8163841U ^ salt * 0xcb1ab31fU;
    h ^= h >> 13;
    h *= 0x5bd1e995U;
    h ^= h >> 15;
    // The low 16 bits scaled to [0, 1), then shifted down by a half.
    return static_cast<double>(h & 0xffffU) / 65536.0 - 0.5;
}

// ---------------------------------------------------------------- sound

class SineTable {
public:
    SineTable()
    {
        // kSize + 1 entries: the last one repeats the start of the cycle, so interpolation at
        // index kSize - 1 can read i + 1.
        for (int i = 0; i <= kSize; ++i)
            table_[static_cast<std::size_t>(i)] = detSin(2.0 * kPi * i / kSize);
    }
    // phase in cycles
    double operator()(double phase) const
    {
        // Wraps any phase, negative ones included, into [0, 1).
        phase -= std::floor(phase);
        const double p = phase * kSize;
        // Guards against p landing exactly on kSize. Phase 0.25 gives p = 1024 and f = 0, which
        // returns table[1024], close to 1.
        const int i = std::min(static_cast<int>(p), kSize - 1);
        const double f = p - i;
        const double a = table_[static_cast<std::size_t>(i)];
        const double b = table_[static_cast<std::size_t>(i + 1)];
        return a + (b - a) * f;
    }

private:
    static constexpr int kSize = 4096;
    std::array<double, kSize + 1> table_{};
};

const SineTable& sine()
{
    // Built once, on first use.
    static const SineTable table;
    return table;
}

// 440 Hz at note 69, doubling every 12 notes: note 81 gives detExp(ln2) · 440 = 880 Hz, and note
// 60 about 261.6 Hz.
double midiFrequency(int note) { return 440.0 * detExp((note - 69) / 12.0 * kLn2); }

// Rises smoothly over `attack`, holds until `length`, falls smoothly over `release`.
double gate(double t, double length, double attack, double release)
{
    // attack must be non-zero, because it is smoothstep's second edge. After length the envelope
    // falls to 0 at length + release.
    double env = t < attack ? smoothstep(0.0, attack, t) : 1.0;
    if (t > length)
        env *= 1.0 - smoothstep(0.0, release, t - length);
    return env;
}

using Track = std::vector<double>;

// Calls voice(i, t) for every sample of a note and adds its value into the track.
template <typename Voice>
void addNote(Track& track, double start, double seconds, Voice voice)
{
    // start and duration are truncated to whole samples. Samples past the end of the track are
    // dropped rather than extending it, and voice receives the time since the note began.
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < count && first + i < track.size(); ++i)
        track[first + i] += voice(static_cast<double>(i) / kRate);
}

// Warm string pad: a few soft partials, each doubled a few cents apart.
void addPad(Track& track, int note, double start, double length, double gain)
{
    static constexpr std::array<double, 6> partials{1.0, 0.42, 0.2, 0.11, 0.06, 0.035};
    static constexpr std::array<double, 2> detune{0.99827, 1.00173};
    const double f = midiFrequency(note);
    const double release = 1.6;
    addNote(track, start, length + release, [&](double t) {
        double v = 0.0;
        for (std::size_t d = 0; d < detune.size(); ++d)
            for (std::size_t h = 0; h < partials.size(); ++h) {
                const double fh = f * static_cast<double>(h + 1) * detune[d];
                // Partials at 9000 Hz or above are left out, so high notes carry fewer harmonics.
                if (fh < 9000.0)
                    v += partials[h] * sine()(fh * t + 0.31 * static_cast<double>(h + d));
            }
        return gain * gate(t, length, 0.8, release) * v;
    });
}

// Electric-piano-like FM tone for the broken chords.
void addKeys(Track& track, int note, double start, double gain)
{
    const double f = midiFrequency(note);
    const double length = 0.7;
    addNote(track, start, length + 0.4, [&](double t) {
        // The modulation index starts at 1.55 and decays towards 0.25, giving a bright onset.
        // Dividing by 2π turns it into cycles, the unit sine() takes.
        const double index = 0.25 + 1.3 * detExp(-t / 0.22);
        const double mod = index / (2.0 * kPi) * sine()(f * t);
        const double env = gate(t, length, 0.010, 0.4) * detExp(-t / 0.9);
        return gain * env * sine()(f * t + mod);
    });
}

// Soft flute-like lead with delayed vibrato and a faint bell at the onset.
void addLead(Track& track, int note, double start, double length, double gain)
{
    const double f = midiFrequency(note);
    const double release = 0.28;
    // The phase is accumulated because the vibrato changes the frequency. This relies on addNote
    // calling the voice once per sample, in order.
    double phase = 0.0;
    addNote(track, start, length + release, [&](double t) {
        // The vibrato starts after 0.25 s and reaches full depth by 0.7 s, at 5.2 Hz and 0.45 % of
        // the frequency.
        const double vibrato = 0.0045 * smoothstep(0.25, 0.7, t) * sine()(5.2 * t);
        phase += f * (1.0 + vibrato) / kRate;
        const double body = sine()(phase) + 0.22 * sine()(2.0 * phase) + 0.06 * sine()(3.0 * phase)
            + 0.025 * sine()(4.0 * phase);
        const double bellIndex = 0.9 * detExp(-t / 0.18);
        const double bell = detExp(-t / 0.35) * sine()(phase + bellIndex / (2.0 * kPi) * sine()(3.0 * phase));
        const double swell = 0.82 + 0.18 * detExp(-t / 0.6);
        return gain * gate(t, length, 0.07, release) * (swell * body + 0.3 * bell);
    });
}

void addBass(Track& track, int note, double start, double length, double gain)
{
    const double f = midiFrequency(note);
    addNote(track, start, length + 0.3, [&](double t) {
        const double v = sine()(f * t) + 0.3 * sine()(2.0 * f * t) + 0.08 * sine()(3.0 * f * t);
        const double env = gate(t, length, 0.02, 0.3) * (0.65 + 0.35 * detExp(-t / 0.5));
        return gain * env * v;
    });
}

// A small Schroeder-style reverb: parallel damped combs, then two all-passes.
Track reverb(const Track& in)
{
    struct Comb {
        std::vector<double> buffer;
        std::size_t pos = 0;
        double store = 0.0;
        double process(double x)
        {
            const double y = buffer[pos];
            // A one-pole low-pass inside the feedback loop, so high frequencies die out faster in
            // the tail.
            store = y * 0.78 + store * 0.22;
            buffer[pos] = x + store * 0.83;
            pos = (pos + 1) % buffer.size();
            return y;
        }
    };
    struct Allpass {
        std::vector<double> buffer;
        std::size_t pos = 0;
        double process(double x)
        {
            const double b = buffer[pos];
            buffer[pos] = x + b * 0.5;
            pos = (pos + 1) % buffer.size();
            return b - x;
        }
    };
    std::vector<Comb> combs;
    for (std::size_t n : {1116U, 1188U, 1277U, 1356U, 1422U, 1491U})
        combs.push_back(Comb{std::vector<double>(n, 0.0)});
    std::vector<Allpass> allpasses;
    for (std::size_t n : {556U, 441U})
        allpasses.push_back(Allpass{std::vector<double>(n, 0.0)});
    Track out(in.size(), 0.0);
    for (std::size_t i = 0; i < in.size(); ++i) {
        double y = 0.0;
        for (Comb& c : combs)
            y += c.process(in[i] * 0.05);
        for (Allpass& a : allpasses)
            y = a.process(y);
        out[i] = y;
    }
    return out;
}

void normalise(Track& track, double peakTarget)
{
    double peak = 0.0;
    for (double v : track)
        peak = std::max(peak, std::abs(v));
    if (peak > 0.0)
        for (double& v : track)
            v *= peakTarget / peak;
}

struct Chord {
    int bass;
    std::array<int, 3> pad;
};

struct MelodyNote {
    int note; // 0 is a rest
    double beats;
};

Track makeSong()
{
    // 88 beats per minute: a beat is about 0.682 s and a bar about 2.727 s.
    const double beat = 60.0 / 88.0;
    const double bar = 4.0 * beat;
    // Notes: C4 = 60. Two bars of introduction, a sixteen-bar tune, a held close.
    const Chord C{36, {60, 64, 67}};
    const Chord Am{45, {60, 64, 69}};
    const Chord F{41, {60, 65, 69}};
    const Chord G{43, {59, 62, 67}};
    const Chord Em{40, {59, 64, 67}};
    const Chord Dm{38, {62, 65, 69}};
    // One chord per bar, 18 bars. The melody's opening 8-beat rest covers the first two.
    const std::vector<Chord> chords{C, Am, C, Am, F, G, C, Em, F, G, Am, Em, F, C, Dm, G, C, C};
    const std::vector<MelodyNote> melody{
        {0, 8.0},
        {76, 1.5}, {74, 0.5}, {72, 1.0}, {67, 1.0},  // C
        {69, 1.5}, {72, 0.5}, {76, 2.0},             // Am
        {77, 1.0}, {76, 1.0}, {72, 1.0}, {69, 1.0},  // F
        {74, 2.0}, {71, 1.0}, {67, 1.0},             // G
        {76, 1.5}, {74, 0.5}, {72, 1.0}, {76, 1.0},  // C
        {79, 2.0}, {76, 1.0}, {71, 1.0},             // Em
        {72, 1.0}, {69, 1.0}, {77, 1.5}, {76, 0.5},  // F
        {74, 3.0}, {0, 1.0},                         // G
        {72, 1.0}, {76, 1.0}, {81, 1.5}, {79, 0.5},  // Am
        {79, 1.0}, {76, 1.0}, {71, 2.0},             // Em
        {69, 1.0}, {72, 1.0}, {77, 1.5}, {76, 0.5},  // F
        {76, 2.0}, {79, 1.0}, {76, 1.0},             // C
        {77, 1.5}, {76, 0.5}, {74, 1.0}, {69, 1.0},  // Dm
        {71, 1.0}, {74, 1.0}, {79, 1.0}, {77, 1.0},  // G
        {76, 1.0}, {74, 1.0}, {72, 6.0},             // C, held into the last bar
    };
    // Indexes into tones, giving eight eighth notes per bar.
    static constexpr std::array<int, 8> arpeggio{0, 2, 1, 2, 3, 2, 1, 2};

    const double tail = 3.6;
    // 18 bars of about 2.727 s plus a 3.6 s tail, about 52.7 s in all.
    const double seconds = static_cast<double>(chords.size()) * bar + tail;
    // One extra sample, so that the last instant still has a slot.
    Track dry(static_cast<std::size_t>(seconds * kRate) + 1, 0.0);
    // The bass goes to its own track so that it is mixed in without reverb.
    Track bass(dry.size(), 0.0);

    for (std::size_t b = 0; b < chords.size(); ++b) {
        const Chord& chord = chords[b];
        const double t0 = static_cast<double>(b) * bar;
        const bool last = b + 1 == chords.size();
        const bool sameAsNext = !last && chords[b + 1].pad == chord.pad;
        // A chord held into an identical next bar is played once over both.
        if (b == 0 || chords[b - 1].pad != chord.pad) {
            const double length = sameAsNext ? 2.0 * bar : bar;
            for (int note : chord.pad)
                addPad(dry, note, t0, length, 0.030);
        }
        // The bass starts on beat one and lasts two beats less 0.05 s, except in the last bar,
        // where it holds the whole bar.
        addBass(bass, chord.bass, t0, last ? bar : 2.0 * beat - 0.05, 0.12);
        if (!last)
            addBass(bass, chord.bass + (b % 2 == 0 ? 7 : 12), t0 + 2.0 * beat, 2.0 * beat - 0.05, 0.09);
        // The pad's notes an octave higher, plus its root two octaves higher.
        const std::array<int, 4> tones{chord.pad[0] + 12, chord.pad[1] + 12, chord.pad[2] + 12,
                                       chord.pad[0] + 24};
        // The closing bar plays only the first arpeggio note.
        const int steps = last ? 1 : 8;
        for (int s = 0; s < steps; ++s) {
            const double accent = s % 2 == 0 ? 1.0 : 0.75;
            addKeys(dry, tones[static_cast<std::size_t>(arpeggio[static_cast<std::size_t>(s)])],
                    t0 + s * beat / 2.0, 0.06 * accent);
        }
    }
    double t = 0.0;
    // Time advances over rests too. Each note is cut 0.06 s short, so repeated notes stay apart.
    for (const MelodyNote& m : melody) {
        if (m.note != 0)
            addLead(dry, m.note, t, m.beats * beat - 0.06, 0.11);
        t += m.beats * beat;
    }

    const Track wet = reverb(dry);
    Track mix(dry.size(), 0.0);
    for (std::size_t i = 0; i < mix.size(); ++i)
        mix[i] = dry[i] + 0.9 * wet[i] + bass[i];
    const double fadeOut = 3.2;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double ti = static_cast<double>(i) / kRate;
        // A 30 ms fade-in and a 3.2 s fade-out that reaches zero at the last sample.
        mix[i] *= smoothstep(0.0, 0.03, ti) * (1.0 - smoothstep(seconds - fadeOut, seconds, ti));
    }
    normalise(mix, 0.72);
    return mix;
}

// Ten seconds of a contest's end: one beep a second, rising over the last three,
// and a long high tone at the end.
Track makeWarning()
{
    Track out(static_cast<std::size_t>(10.0 * kRate), 0.0);
    for (int s = 0; s < 10; ++s) {
        const bool final = s == 9;
        // Seven beeps on note 81, then 83 and 85, and the final tone on 93.
        const int note = s < 7 ? 81 : (s == 7 ? 83 : (s == 8 ? 85 : 93));
        const double f = midiFrequency(note);
        const double length = final ? 0.75 : 0.12;
        // Each beep starts on a whole second; only the last one is long and decays.
        addNote(out, s, length + 0.2, [&](double t) {
            const double v = sine()(f * t) + 0.25 * sine()(2.0 * f * t) + 0.08 * sine()(3.0 * f * t);
            const double env = gate(t, length, 0.005, final ? 0.2 : 0.06) * (final ? detExp(-t / 1.2) : 1.0);
            return env * v;
        });
    }
    normalise(out, 0.7);
    return out;
}

QByteArray wavBytes(const Track& track)
{
    QByteArray out;
    const auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto put16 = [&out](std::uint32_t v) {
        out.append(static_cast<char>(v & 0xff));
        out.append(static_cast<char>((v >> 8) & 0xff));
    };
    // Two bytes per mono 16-bit sample.
    const auto dataBytes = static_cast<std::uint32_t>(track.size() * 2);
    out.append("RIFF");
    // The RIFF size counts everything after its first 8 bytes: the 36 bytes of header before the
    // data, plus the data.
    put32(36 + dataBytes);
    out.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(kRate);
    // Byte rate and block align for one channel of 16 bits.
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.append("data");
    put32(dataBytes);
    for (double v : track) {
        // Rounds to nearest with floor(v + 0.5) and clamps to the 16-bit range, so samples a
        // little over 1.0 saturate instead of wrapping.
        const int s = std::clamp(static_cast<int>(std::floor(v * 32767.0 + 0.5)), -32768, 32767);
        // Keeps the low 16 bits of the two's-complement value; put16 writes them little-endian.
        put16(static_cast<std::uint32_t>(s) & 0xffffU);
    }
    return out;
}

// ---------------------------------------------------------------- pictures

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

Rgb mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb add(Rgb a, Rgb b, double k) { return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k}; }

Rgb scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

QRgb toPixel(Rgb c, double dither)
{
    const auto channel = [dither](double v) {
        // The dither is added before rounding, and every channel is clamped to 0..255.
        return std::clamp(static_cast<int>(std::floor(v + 0.5 + dither)), 0, 255);
    };
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

struct Stop {
    double at;
    Rgb colour;
};

// Stops must be non-empty and rise in at. Positions outside them take the end colour, and
// positions between two stops blend smoothly.
Rgb gradient(const std::vector<Stop>& stops, double x)
{
    if (x <= stops.front().at)
        return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (x <= stops[i].at)
            return mix(stops[i - 1].colour, stops[i].colour, smoothstep(stops[i - 1].at, stops[i].at, x));
    return stops.back().colour;
}

struct Wave {
    double amplitude; // pixels
    double cycles;    // per picture width
    double phase;     // cycles
};

struct Ridge {
    double base; // fraction of the height
    std::vector<Wave> waves;
    Rgb colour;
    double haze;
};

// The default background: a dusk sky with stars over layered hills.
QImage makeBackground()
{
    const int w = 1920;
    const int h = 1200;
    const std::vector<Stop> sky{
        {0.00, {14, 18, 52}},
        {0.30, {40, 38, 96}},
        {0.52, {104, 70, 128}},
        {0.64, {196, 118, 124}},
        {0.70, {236, 156, 112}},
    };
    const Rgb hazeColour{196, 126, 138};
    const std::vector<Ridge> ridges{
        {0.615, {{26, 1.3, 0.10}, {12, 3.7, 0.55}, {5, 9.1, 0.20}}, {112, 78, 128}, 0.45},
        {0.675, {{34, 1.1, 0.62}, {15, 2.9, 0.05}, {6, 7.3, 0.81}}, {78, 56, 108}, 0.38},
        {0.760, {{44, 0.9, 0.33}, {18, 2.3, 0.71}, {7, 6.1, 0.42}}, {46, 36, 80}, 0.26},
        {0.870, {{52, 0.7, 0.85}, {20, 1.9, 0.27}, {8, 5.3, 0.66}}, {22, 20, 46}, 0.12},
    };

    std::vector<Rgb> px(static_cast<std::size_t>(w) * h);
    const double sunX = 0.70 * w;
    const double sunY = 0.625 * h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double yn = (y + 0.5) / h;
            Rgb c = gradient(sky, yn);
            const double dx = (x + 0.5 - sunX) / w;
            // dy is also divided by w, so both axes share one unit. Weighting dy by 2.2 makes the
            // glow wider than it is tall.
            const double dy = (y + 0.5 - sunY) / w;
            const double d2 = dx * dx + dy * dy * 2.2;
            // A wide faint glow and a tight bright core around the sun.
            c = add(c, {255, 176, 120}, 0.42 * detExp(-d2 / (0.05)));
            c = add(c, {255, 214, 168}, 0.45 * detExp(-d2 / 0.0028));
            px[static_cast<std::size_t>(y) * w + x] = c;
        }

    // Stars, denser and brighter towards the top.
    Lcg random(0x7a3e51d2ULL);
    for (int i = 0; i < 260; ++i) {
        const double sx = random.next() * w;
        const double u = random.next();
        // u · √u crowds stars towards the top, with sy in [0, 0.56 h).
        const double sy = 0.56 * h * u * std::sqrt(u);
        const double v = random.next();
        // fade is 1 at the top and falls to about 0.03 at the lowest star.
        const double fade = 1.0 - sy / (0.58 * h);
        const double bright = (0.18 + 0.82 * v * v * v) * fade * std::sqrt(fade);
        const double sigma = 0.55 + 0.6 * random.next() * v;
        const double tint = random.next();
        const Rgb starColour = mix({255, 236, 210}, {214, 228, 255}, tint);
        // The Gaussian is cut off at four sigma.
        const int reach = static_cast<int>(std::ceil(4.0 * sigma));
        for (int y = static_cast<int>(sy) - reach; y <= static_cast<int>(sy) + reach; ++y)
            for (int x = static_cast<int>(sx) - reach; x <= static_cast<int>(sx) + reach; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h)
                    continue;
                const double ex = x + 0.5 - sx;
                const double ey = y + 0.5 - sy;
                const double k = bright * detExp(-(ex * ex + ey * ey) / (2.0 * sigma * sigma));
                Rgb& p = px[static_cast<std::size_t>(y) * w + x];
                p = mix(p, starColour, std::min(1.0, k));
            }
    }

    // Hills, far to near; each is hazier at its foot, as in an evening mist.
    for (const Ridge& ridge : ridges)
        for (int x = 0; x < w; ++x) {
            const double xn = (x + 0.5) / w;
            double top = ridge.base * h;
            double slope = 0.0;
            for (const Wave& wave : ridge.waves) {
                const double a = 2.0 * kPi * (wave.cycles * xn + wave.phase);
                // top decreases (moves up) by the sum of the sines. slope is its derivative in
                // pixels, with cos taken as sin(a + π/2).
                top -= wave.amplitude * detSin(a);
                slope -= wave.amplitude * detSin(a + kPi / 2.0) * 2.0 * kPi * wave.cycles / w;
            }
            // Dividing the vertical distance by √(1 + slope²) gives roughly the distance across
            // the edge, so the antialiased edge stays about one pixel wide on steep slopes.
            const double norm = std::sqrt(1.0 + slope * slope);
            // Starts two rows above the ridge line, so the half-covered edge pixels are reached.
            for (int y = std::max(0, static_cast<int>(top) - 2); y < h; ++y) {
                // cover is 0.5 on the ridge line itself and reaches 1 within about a pixel below
                // it.
                const double cover = clamp01((y + 0.5 - top) / norm + 0.5);
                if (cover <= 0.0)
                    continue;
                const double depth = y + 0.5 - top;
                // Haze grows over the 170 pixels below the ridge line.
                const Rgb hill = mix(ridge.colour, hazeColour, ridge.haze * smoothstep(0.0, 170.0, depth));
                Rgb& p = px[static_cast<std::size_t>(y) * w + x];
                p = mix(p, hill, cover);
            }
        }

    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double vx = (x + 0.5) / w - 0.5;
            const double vy = (y + 0.5) / h - 0.45;
            // Darkening centred at (0.5, 0.45). At a corner, 1 − 0.32 · (0.25 + 0.3025) ≈ 0.82.
            const double vignette = 1.0 - 0.32 * (vx * vx + vy * vy);
            line[x] = toPixel(scale(px[static_cast<std::size_t>(y) * w + x], vignette),
                              hashNoise(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 1));
        }
    }
    return image;
}

// The 60 x 166 border skin: a dark slate title gradient with a sheen, a thin gold
// rule, and a brushed dark body with a light edge.
QImage makeBorder()
{
    const int w = 60;
    const int h = 166;
    const std::vector<Stop> title{{0.0, {84, 98, 124}}, {0.45, {52, 62, 84}}, {1.0, {32, 38, 54}}};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            Rgb c;
            // Rows 0–66 are the title, row 67 is the gold rule, and rows 68–165 are the body.
            if (y < 67) {
                c = gradient(title, y / 66.0);
                c = add(c, {255, 255, 255}, 0.10 * (1.0 - smoothstep(0.0, 30.0, y)));
            } else if (y == 67) {
                c = {182, 148, 82};
            } else {
                // The first noise term depends only on x, giving vertical streaks; the second adds
                // finer per-pixel grain.
                const double grain = hashNoise(static_cast<std::uint32_t>(x), 0, 7) * 6.0
                    + hashNoise(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 9) * 2.0;
                // The body darkens over its 97 rows, from 68 down to 165.
                c = mix({34, 38, 46}, {24, 27, 33}, (y - 68) / 97.0);
                c = add(c, {1, 1, 1}, grain);
            }
            // One-pixel light edge on the sides and the top.
            if (x == 0 || x == w - 1)
                c = mix(c, {120, 132, 156}, 0.7);
            if (y == 0)
                c = mix(c, {150, 162, 186}, 0.8);
            // Rounded bottom corners.
            const double r = 6.0;
            // cx is clamped to [r, w − r], so only pixels near the bottom corners are measured
            // against a circle. In middle columns dx is 0, and the largest dy of 5.5 still gives
            // outside = 0.
            const double cx = x + 0.5 < r ? r : (x + 0.5 > w - r ? w - r : x + 0.5);
            const double cy = h - r;
            if (y + 0.5 > cy) {
                const double dx = x + 0.5 - cx;
                const double dy = y + 0.5 - cy;
                const double outside = clamp01(std::sqrt(dx * dx + dy * dy) - r + 0.5);
                c = mix(c, {12, 13, 16}, outside);
            }
            line[x] = toPixel(c, 0.0);
        }
    }
    return image;
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax;
    const double vy = by - ay;
    // The ends must differ, since the squared length divides here. t is clamped, so points beyond
    // an end measure to that end.
    const double t = clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
    const double dx = px - ax - t * vx;
    const double dy = py - ay - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

// Which program an icon stands for: tamseldesk's clock (also its tray icon),
// tamselhub's relay star, tamseljudge's tick of a vote.
enum class IconKind { Clock, Relay, Vote };

struct IconColours {
    Rgb top;
    Rgb bottom;
    Rgb rim;
};

IconColours iconColours(IconKind kind)
{
    switch (kind) {
    case IconKind::Relay: return {{110, 206, 128}, {24, 134, 70}, {10, 86, 42}};
    case IconKind::Vote: return {{255, 188, 86}, {222, 112, 22}, {148, 66, 8}};
    case IconKind::Clock: break;
    }
    // The clock, reached also through its case's break.
    return {{70, 186, 240}, {16, 98, 196}, {10, 62, 140}};
}

// The white sign on the disc: strokes with round ends and dots, in pixels of
// an icon whose middle is c. The PNGs and the SVG draw the same shapes.
struct Stroke {
    double ax, ay, bx, by, half;
};
struct Dot {
    double x, y, r;
};
struct IconSign {
    std::vector<Stroke> strokes;
    std::vector<Dot> dots;
};

IconSign iconSign(IconKind kind, double c, double radius, double half, double node)
{
    switch (kind) {
    case IconKind::Clock:
        // The long hand points to 12 (0.62 of the radius) and the short hand to 3 (0.46).
        return {{{c, c, c, c - 0.62 * radius, half}, {c, c, c + 0.46 * radius, c, half}}, {}};
    case IconKind::Relay: {
        // Three spokes from the middle to 12, 4 and 8 o'clock, a dot at each end.
        const double spoke = 0.56 * radius;
        // √3/2 of the spoke as the sideways offset puts the three ends 120° apart.
        const double across = std::sqrt(3.0) / 2.0 * spoke;
        IconSign sign{{}, {{c, c, node}}};
        for (const auto& [x, y] : std::array<std::pair<double, double>, 3>{
                 {{c, c - spoke}, {c + across, c + spoke / 2.0}, {c - across, c + spoke / 2.0}}}) {
            sign.dots.push_back({x, y, node});
            sign.strokes.push_back({c, c, x, y, 0.8 * half});
        }
        return sign;
    }
    case IconKind::Vote:
        // Two strokes meeting at (c − 0.12 r, c + 0.36 r) form the tick, 1.2 times the normal
        // width.
        return {{{c - 0.46 * radius, c + 0.02 * radius, c - 0.12 * radius, c + 0.36 * radius, 1.2 * half},
                 {c - 0.12 * radius, c + 0.36 * radius, c + 0.48 * radius, c - 0.34 * radius, 1.2 * half}},
                {}};
    }
    return {};
}

bool onIconSign(const IconSign& sign, double px, double py)
{
    for (const Stroke& s : sign.strokes)
        if (segmentDistance(px, py, s.ax, s.ay, s.bx, s.by) <= s.half)
            return true;
    for (const Dot& d : sign.dots)
        if ((px - d.x) * (px - d.x) + (py - d.y) * (py - d.y) <= d.r * d.r)
            return true;
    return false;
}

// The sizes of an icon's parts. Above 32 pixels the strokes grow with the
// size (grow is exact, so 16 and 32 are unchanged).
struct IconMetrics {
    double c, radius, outline, half, tick, hub, node;
};

IconMetrics iconMetrics(int size)
{
    const double s = size;
    // At 64 pixels grow is 2, which gives a hand of 6, half 3, outline 3 and node 6.4. At 16
    // pixels the fixed values 2, 1 and 2.2 apply.
    const double grow = std::max(1.0, s / 32.0);
    const double hand = size <= 16 ? 2.0 : 3.0 * grow;
    // The radius is a quarter pixel inside the half size, so the disc never touches the image
    // edge.
    return {s / 2.0, s / 2.0 - 0.25, size <= 16 ? 1.0 : 1.5 * grow, hand / 2.0, 1.1 * grow, 1.4 * grow,
            size <= 16 ? 2.2 : 3.2 * grow};
}

// The clock's hour marks at 12, 3, 6 and 9 o'clock.
std::array<Dot, 4> clockMarks(const IconMetrics& m)
{
    std::array<Dot, 4> marks{};
    for (int k = 0; k < 4; ++k)
        marks[static_cast<std::size_t>(k)] = {m.c + (k == 1 ? 1 : k == 3 ? -1 : 0) * 0.8 * (m.radius - m.outline),
                                              m.c + (k == 0 ? -1 : k == 2 ? 1 : 0) * 0.8 * (m.radius - m.outline),
                                              m.tick};
    return marks;
}

// An icon at one size: a white sign on a coloured disc, drawn with 8 x 8
// samples a pixel so that the 16-pixel form stays crisp.
QImage makeIconImage(IconKind kind, int size)
{
    const double s = size;
    const IconMetrics m = iconMetrics(size);
    const IconSign sign = iconSign(kind, m.c, m.radius, m.half, m.node);
    const std::array<Dot, 4> marks = clockMarks(m);
    const IconColours colours = iconColours(kind);
    QImage image(size, size, QImage::Format_ARGB32);
    const int n = 8;
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            Rgb sum;
            // alpha counts the samples inside the disc. Colour is averaged over those samples
            // only, so edge pixels keep full colour and fade through alpha alone.
            double alpha = 0.0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const double px = x + (i + 0.5) / n;
                    const double py = y + (j + 0.5) / n;
                    const double dx = px - m.c;
                    const double dy = py - m.c;
                    const double d = std::sqrt(dx * dx + dy * dy);
                    if (d > m.radius)
                        continue;
                    Rgb col = mix(colours.top, colours.bottom, py / s);
                    if (d > m.radius - m.outline)
                        col = colours.rim;
                    if (onIconSign(sign, px, py))
                        col = {255, 255, 255};
                    // Hour marks and the hub appear only above 16 pixels.
                    if (kind == IconKind::Clock && size > 16) {
                        for (const Dot& mark : marks)
                            if ((px - mark.x) * (px - mark.x) + (py - mark.y) * (py - mark.y) <= mark.r * mark.r)
                                col = mix(col, {255, 255, 255}, 0.85);
                        if (d <= m.hub)
                            col = colours.rim;
                    }
                    sum = add(sum, col, 1.0);
                    alpha += 1.0;
                }
            if (alpha == 0.0) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            const QRgb rgb = toPixel(scale(sum, 1.0 / alpha), 0.0);
            // The share of samples inside becomes the alpha: 32 of 64 samples gives floor(127.5 +
            // 0.5) = 128.
            line[x] = qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb),
                            std::clamp(static_cast<int>(std::floor(255.0 * alpha / (n * n) + 0.5)), 0, 255));
        }
    }
    return image;
}

// The same icon as a scalable picture, with the shapes of the 256-pixel form.
QByteArray makeIconSvg(IconKind kind)
{
    const int size = 256;
    const IconMetrics m = iconMetrics(size);
    const IconSign sign = iconSign(kind, m.c, m.radius, m.half, m.node);
    const IconColours colours = iconColours(kind);
    const auto num = [](double v) { return QString::number(v, 'g', 7); };
    // Colour from toPixel without dither, with the alpha byte masked off.
    const auto colour = [](Rgb c) { return QString::asprintf("#%06x", toPixel(c, 0.0) & 0xffffffU); };
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
                      .arg(size);
    svg += QStringLiteral("<defs><linearGradient id=\"disc\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"%1\" "
                          "gradientUnits=\"userSpaceOnUse\"><stop offset=\"0\" stop-color=\"%2\"/>"
                          "<stop offset=\"1\" stop-color=\"%3\"/></linearGradient></defs>\n")
               .arg(size)
               .arg(colour(colours.top), colour(colours.bottom));
    const QString centre = QStringLiteral("cx=\"%1\" cy=\"%1\"").arg(num(m.c));
    svg += QStringLiteral("<circle %1 r=\"%2\" fill=\"url(#disc)\"/>\n").arg(centre, num(m.radius));
    // The stroke is centred half an outline inside the radius, so its outer edge lies on the
    // disc's edge.
    svg += QStringLiteral("<circle %1 r=\"%2\" fill=\"none\" stroke=\"%3\" stroke-width=\"%4\"/>\n")
               .arg(centre, num(m.radius - m.outline / 2.0), colour(colours.rim), num(m.outline));
    for (const Stroke& s : sign.strokes)
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#ffffff\" "
                              "stroke-width=\"%5\" stroke-linecap=\"round\"/>\n")
                   .arg(num(s.ax), num(s.ay), num(s.bx), num(s.by), num(2.0 * s.half));
    const auto dot = [&](const Dot& d, const QString& fill) {
        return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" %4/>\n").arg(num(d.x), num(d.y), num(d.r), fill);
    };
    for (const Dot& d : sign.dots)
        svg += dot(d, QStringLiteral("fill=\"#ffffff\""));
    if (kind == IconKind::Clock) {
        for (const Dot& mark : clockMarks(m))
            svg += dot(mark, QStringLiteral("fill=\"#ffffff\" fill-opacity=\"0.85\""));
        svg += dot({m.c, m.c, m.hub}, QStringLiteral("fill=\"%1\"").arg(colour(colours.rim)));
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

void putLe(QByteArray& to, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to.append(static_cast<char>((v >> (8 * i)) & 0xffU));
}

// One icon image in the icon file's bitmap form: a 40-byte header, 32-bit BGRA
// rows bottom-up, then the 1-bit transparency mask with rows padded to 4 bytes.
// (Qt's ICO writer leaves that padding uninitialised, which would make the file
// differ from run to run, and it stores only one size.)
QByteArray iconBitmap(const QImage& image)
{
    const int size = image.width();
    // Mask rows of 1 bit per pixel, padded to whole 32-bit words: 4 bytes for both 16 and 32
    // pixels.
    const int maskStride = ((size + 31) / 32) * 4;
    QByteArray out;
    putLe(out, 40, 4);
    putLe(out, static_cast<std::uint32_t>(size), 4);
    // The height counts the colour rows and the mask rows.
    putLe(out, static_cast<std::uint32_t>(2 * size), 4); // colour rows and mask rows
    putLe(out, 1, 2);
    putLe(out, 32, 2);
    putLe(out, 0, 4); // uncompressed
    // Colour bytes plus mask bytes: 1024 + 64 = 1088 for 16 pixels.
    putLe(out, static_cast<std::uint32_t>(size * size * 4 + size * maskStride), 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    for (int y = size - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x)
            putLe(out, line[x], 4); // 0xAARRGGBB little-endian is B, G, R, A
    }
    for (int y = size - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < size; ++x)
            if (qAlpha(line[x]) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

// The icon file with the tray size 16 and a 32-pixel form for larger displays.
QByteArray makeIcon()
{
    const std::array<int, 2> sizes{16, 32};
    QList<QByteArray> bitmaps;
    for (int size : sizes)
        bitmaps.append(iconBitmap(makeIconImage(IconKind::Clock, size)));
    QByteArray out;
    putLe(out, 0, 2);
    putLe(out, 1, 2); // icon
    putLe(out, static_cast<std::uint32_t>(sizes.size()), 2);
    // The first image follows the 6-byte header and one 16-byte entry per size: offset 38 for two
    // sizes.
    auto offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const QByteArray& bitmap = bitmaps[static_cast<qsizetype>(i)];
        // Width and height take one byte each, which holds 16 and 32.
        putLe(out, static_cast<std::uint32_t>(sizes[i]), 1);
        putLe(out, static_cast<std::uint32_t>(sizes[i]), 1);
        putLe(out, 0, 1); // no palette
        putLe(out, 0, 1);
        putLe(out, 1, 2); // planes
        putLe(out, 32, 2); // bits per pixel
        putLe(out, static_cast<std::uint32_t>(bitmap.size()), 4);
        putLe(out, offset, 4);
        offset += static_cast<std::uint32_t>(bitmap.size());
    }
    for (const QByteArray& bitmap : bitmaps)
        out += bitmap;
    return out;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Empty bytes count as a failure, and so does a short write.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The desktop's menu icons, one PNG a program and hicolor size, named
// <program>-<size>.png, and a scalable one, <program>.svg.
inline constexpr std::array<int, 8> kDesktopIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

bool writeDesktopIcons(const QDir& folder)
{
    const std::array<std::pair<IconKind, QString>, 3> programs{{{IconKind::Clock, QStringLiteral("tamseldesk")},
                                                                {IconKind::Relay, QStringLiteral("tamselhub")},
                                                                {IconKind::Vote, QStringLiteral("tamseljudge")}}};
    // mkpath(".") creates the folder itself. Each result is ANDed after its call, so every file is
    // still attempted after a failure.
    bool ok = folder.mkpath(QStringLiteral("."));
    for (const auto& [kind, program] : programs)
        for (int size : kDesktopIconSizes) {
            const QString name = program + u'-' + QString::number(size) + QStringLiteral(".png");
            QImageWriter writer(folder.filePath(name), "png");
            ok = writer.write(makeIconImage(kind, size)) && ok;
        }
    for (const auto& [kind, program] : programs)
        ok = writeBytes(folder.filePath(program + QStringLiteral(".svg")), makeIconSvg(kind)) && ok;
    return ok;
}

bool writeJpeg(const QImage& image, const QString& path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    writer.setOptimizedWrite(true);
    return writer.write(image);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exit code 2 is for wrong usage and 1 for any failed write.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mediagen <output folder>\n");
        return 2;
    }
    const QDir out(args[1]);
    // Each writer runs before && ok is tested, so one failure does not skip the files after it.
    bool ok = writeBytes(out.filePath(QStringLiteral("song.wav")), wavBytes(makeSong()));
    ok = writeBytes(out.filePath(QStringLiteral("warning.wav")), wavBytes(makeWarning())) && ok;
    ok = writeBytes(out.filePath(QStringLiteral("TB.ico")), makeIcon()) && ok;
    ok = writeJpeg(makeBackground(), out.filePath(QStringLiteral("baobao.jpg"))) && ok;
    ok = writeJpeg(makeBorder(), out.filePath(QStringLiteral("jmbk.jpg"))) && ok;
    ok = writeDesktopIcons(QDir(out.filePath(QStringLiteral("icons")))) && ok;
    if (!ok) {
        std::fprintf(stderr, "mediagen: could not write every file\n");
        return 1;
    }
    return 0;
}
