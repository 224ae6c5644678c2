// Sliding-window normalisation of 250,000 spots (window 200), per method:
// the place of each selected spot in the intensity order comes from an
// index, so a run grows with the number of spots times the window.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "numeric/SpotNorm.h"

namespace {

struct tSpotSet {
    lw::tSingleArray Ch1, Ch2;
    std::vector<std::int32_t> Flags;
};

tSpotSet MakeSpots(int n) {
    std::mt19937 gen(7);
    std::lognormal_distribution<float> intensity(7.0f, 1.2f);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    tSpotSet s;
    s.Ch1.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    s.Ch2.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    s.Flags.assign(static_cast<std::size_t>(n) + 1, 2);
    for (int i = 1; i <= n; ++i) {
        const float g = intensity(gen);
        s.Ch2[static_cast<std::size_t>(i)] = std::round(g);
        s.Ch1[static_cast<std::size_t>(i)] = std::round(g * 1.3f * std::exp(noise(gen)));
        if (i % 20 == 0) s.Flags[static_cast<std::size_t>(i)] = 4;  // left out of the factors
    }
    return s;
}

void BM_SlidingWindow(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int method = static_cast<int>(state.range(1));
    const tSpotSet source = MakeSpots(n);
    for (auto _ : state) {
        state.PauseTiming();
        tSpotSet s = source;
        state.ResumeTiming();
        int window = 200;
        lw::pSingleArray c1 = s.Ch1.data(), c2 = s.Ch2.data();
        lw::pSpotFlags f = s.Flags.data();
        lw::Norm_SlidingWindow(c1, c2, f, nullptr, nullptr, n, method, 2, window);
        benchmark::DoNotOptimize(s.Ch1.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SlidingWindow)->ArgsProduct({{250000}, {103, 104, 105, 106, 108}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
