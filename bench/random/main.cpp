// 100 M draws of genrand_int32 against std::mt19937 from the same seed; the
// outputs must be equal.

#include "qel/MersenneTwister.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

namespace {

// Runs f once and returns the elapsed wall time in seconds, read from the monotonic steady clock.
template <typename F>
double timed(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    const std::uint64_t draws = 100000000;
    // Both start at 1e9 seconds, so the first round's time always replaces them; the fastest of
    // the three rounds is what gets reported.
    double best[2] = {1e9, 1e9};
    std::uint32_t sums[2] = {0, 0};
    for (int round = 0; round < 3; ++round) {
        qel::MersenneTwister ours(false, 16);
        // Both generators get the same seed, so the two sequences must agree draw for draw.
        ours.init_genrand(5489);
        std::mt19937 theirs(5489);
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        const double t0 = timed([&] {
            // Mixing each output with the loop index keeps the loop from being optimized away.
            // Both loops mix the same way, so equal sequences give equal sums.
            for (std::uint64_t i = 0; i < draws; ++i)
                a ^= ours.genrand_int32() + std::uint32_t(i);
        });
        const double t1 = timed([&] {
            for (std::uint64_t i = 0; i < draws; ++i)
                b ^= theirs() + std::uint32_t(i);
        });
        best[0] = t0 < best[0] ? t0 : best[0];
        best[1] = t1 < best[1] ? t1 : best[1];
        // Only the last round's sums are kept; every round reseeds, so each round yields the same
        // values.
        sums[0] = a;
        sums[1] = b;
    }
    // Whole-sequence check: the mixed sums cover every output.
    qel::MersenneTwister check(false, 16);
    check.init_genrand(5489);
    std::mt19937 ref(5489);
    // Compares the first ten million outputs one by one and names the first index that differs,
    // which the checksum alone cannot do.
    for (int i = 0; i < 10000000; ++i)
        if (check.genrand_int32() != ref()) {
            std::printf("bench_random: outputs differ at draw %d\n", i);
            return 1;
        }
    if (sums[0] != sums[1]) {
        std::printf("bench_random: checksums differ\n");
        return 1;
    }
    // ns/draw is seconds * 1e9 / draws: 0.35 s over 1e8 draws gives 3.50 ns/draw. A ratio above 1
    // means ours is slower.
    std::printf("bench_random: 100 M draws  MersenneTwister %.3f s (%.2f ns/draw)  std::mt19937 %.3f s (%.2f ns/draw)  "
                "ratio ours/std %.2f  outputs equal\n",
                best[0], best[0] * 1e9 / double(draws), best[1], best[1] * 1e9 / double(draws), best[0] / best[1]);
    return 0;
}
