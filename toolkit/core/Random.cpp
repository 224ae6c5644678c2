/*
 * Draws random numbers from one shared 64-bit Mersenne Twister, so fixing its seed fixes the whole
 * sequence of draws. RandomInt scales RandomUniform, which first seeds the engine if nothing has.
 * Reseeding restarts the sequence for all callers.
 */
#include "toolkit/core/Random.h"

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

namespace lw {

namespace {
struct Source {
    std::mt19937_64 engine;
    std::uint64_t seed = 0;
    bool seeded = false;
};
Source& Src() {
    static Source s;
    return s;
}
void EnsureSeeded() {
    if (!Src().seeded) Randomize();
}
}  // namespace

void RandomSeed(std::uint64_t seed) {
    Src().engine.seed(seed);
    Src().seed = seed;
    Src().seeded = true;
}

void Randomize() {
    const char* env = std::getenv("LEDGERWICK_SEED");
    if (env && *env) {
        char* end = nullptr;
        unsigned long long v = std::strtoull(env, &end, 10);
        if (end && *end == '\0') {
            RandomSeed(v);
            return;
        }
    }
    auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    RandomSeed(static_cast<std::uint64_t>(t));
}

std::uint64_t RandomSeedUsed() {
    EnsureSeeded();
    return Src().seed;
}

double RandomUniform() {
    EnsureSeeded();
    // The shift keeps the top 53 bits, as many as a double holds exactly; dividing by 2^53 gives
    // at most 1 - 2^-53, so 1 is never returned.
    return static_cast<double>(Src().engine() >> 11) * (1.0 / 9007199254740992.0);
}

int RandomInt(int n) {
    if (n <= 0) return 0;
    int r = static_cast<int>(RandomUniform() * n);
    return r >= n ? n - 1 : r;
}

}  // namespace lw
