// random.h -- the game's random numbers
#pragma once

// The game's own generator: the sequence of the GNU C library's
// srand()/rand() for the same seed, on every target, so a level plays the
// same whatever C library the build has (emscripten's musl draws another
// sequence).

// Seeds the one random sequence, as srand() does (0 counts as 1). The game
// loop calls it with 1337 at every level start.
void seed_random(unsigned seed);

// The next number of the sequence, 0 to 2^31 - 1: what rand() would give.
int random_next();

// An integer from 1 to n inclusive (random_next() % n + 1); n is at least 1.
int random_upto(int n);
