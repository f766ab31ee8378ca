// random.cpp -- the game's random numbers: glibc's rand() sequence
#include "platform/random.h"

#include <cstdint>

namespace {

// glibc's default generator: an additive lagged Fibonacci sequence,
// r[i] = r[i-3] + r[i-31] modulo 2^32, each output the sum shifted right
// by one. The 31 words of state are filled by the Park-Miller generator
// (16807 * x modulo 2^31 - 1) from the seed, and the first 310 outputs are
// thrown away. front runs through the ring three words ahead of back.
constexpr int RANDOM_WORDS = 31;
constexpr int RANDOM_LAG = 3;
constexpr int RANDOM_DISCARDS = 10 * RANDOM_WORDS;

// Park-Miller: x * MULTIPLIER modulo MODULUS, worked by Schrage's method
// with MODULUS = MULTIPLIER * SCHRAGE_Q + SCHRAGE_R.
constexpr int32_t PARK_MILLER_MULTIPLIER = 16807;
constexpr int32_t PARK_MILLER_MODULUS = 2147483647;                          // 2^31 - 1
constexpr int32_t SCHRAGE_Q = PARK_MILLER_MODULUS / PARK_MILLER_MULTIPLIER;  // 127773
constexpr int32_t SCHRAGE_R = PARK_MILLER_MODULUS % PARK_MILLER_MULTIPLIER;  // 2836

struct RandomState {
    uint32_t words[RANDOM_WORDS];
    int front;
    int back;
};

uint32_t next_number(RandomState& s)
{
    const uint32_t sum = s.words[s.front] + s.words[s.back];
    s.words[s.front] = sum;
    s.front = (s.front + 1) % RANDOM_WORDS;
    s.back = (s.back + 1) % RANDOM_WORDS;
    return sum >> 1;
}

RandomState seeded(unsigned seed)
{
    if (seed == 0)
        seed = 1;
    RandomState s{};
    // Schrage's method keeps 16807 * x within 32 signed bits; the word is
    // signed as in glibc, so a seed of 2^31 or more starts out negative.
    int32_t word = static_cast<int32_t>(seed);
    s.words[0] = seed;
    for (int i = 1; i < RANDOM_WORDS; i++) {
        const int32_t hi = word / SCHRAGE_Q;
        const int32_t lo = word % SCHRAGE_Q;
        word = PARK_MILLER_MULTIPLIER * lo - SCHRAGE_R * hi;
        if (word < 0)
            word += PARK_MILLER_MODULUS;
        s.words[i] = static_cast<uint32_t>(word);
    }
    s.front = RANDOM_LAG;
    s.back = 0;
    for (int i = 0; i < RANDOM_DISCARDS; i++)
        next_number(s);
    return s;
}

// Unseeded, the sequence is seed 1's, as rand()'s is.
RandomState random_state = seeded(1);

}  // namespace

void seed_random(unsigned seed) { random_state = seeded(seed); }

int random_next() { return static_cast<int>(next_number(random_state)); }

int random_upto(int n) { return random_next() % n + 1; }
