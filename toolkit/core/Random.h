// The one seedable uniform source for every generator that would otherwise seed from
// the clock. LEDGERWICK_SEED (a decimal integer) fixes the seed; otherwise the seed
// comes from the clock. The source seeds itself on first use.
#pragma once

#include <cstdint>

namespace lw {

double RandomUniform();  // uniform in [0, 1)
int RandomInt(int n);    // uniform in 0 .. n-1; 0 when n <= 0
// Seeds from LEDGERWICK_SEED when set, else from the clock.
void Randomize();
void RandomSeed(std::uint64_t seed);  // for tests and reproducible runs
std::uint64_t RandomSeedUsed();       // the seed of the current sequence

}  // namespace lw
