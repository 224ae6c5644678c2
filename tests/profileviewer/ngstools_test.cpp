// Tests of the genome coordinates: chromosome names, the hg38 table and the
// BED-graph lines of genome-linear intervals.
#include "profileviewer/ngstools.h"

#include <gtest/gtest.h>

#include <string>

namespace lw {
namespace {

TEST(Ngstools, ChromosomeNames) {
    const std::pair<int, const char*> cases[] = {{1, "1"},   {22, "22"}, {23, "X"}, {24, "Y"},
                                                 {25, "MT"}, {26, "nn"}, {0, "nn"}, {-3, "nn"}};
    for (auto [n, name] : cases) EXPECT_EQ(ChromosomeName(n), name) << n;
}

TEST(Ngstools, Hg38IsSelectedAtStartAndByNameInAnyCase) {
    EXPECT_EQ(GenomeTable(), Genome_hg38());
    EXPECT_EQ(GenomeTable()[1].LinearEnd, 248956422);
    EXPECT_EQ(GenomeTable()[23].LinearStart, 2875001522);
    EXPECT_EQ(GenomeTable()[25].Length, 16569);
    GenomeTable() = tGenomeTable{};
    SelectGenome("mm10");
    EXPECT_EQ(GenomeTable(), tGenomeTable{});
    EXPECT_EQ(GenomeIntervalToBed(1, 100000, 5), "\n");  // no genome selected
    SelectGenome("HG38");
    EXPECT_EQ(GenomeTable(), Genome_hg38());
}

TEST(Ngstools, IntervalsAsBedGraphLines) {
    SelectGenome("hg38");
    struct {
        std::int64_t Start, Stop;
        float Score;
        const char* Bed;
    } cases[] = {
        {1, 100000, 5, "1\t1\t100000\tbin0\t5\t+\n"},
        // Across the end of chromosome 1 (positions above 2^24 exactly).
        {248900001, 249000000, 2, "1\t248900001\t248956422\tbin2489\t2\t+\n2\t1\t43578\tbin2490\t2\t+\n"},
        // Ending exactly at the chromosome's end: one line.
        {248856423, 248956422, 1, "1\t248856423\t248956422\tbin2489\t1\t+\n"},
        // Over three chromosomes (19, 20 and 21 with a 150 Mb bin): every line
        // ends inside its own chromosome.
        {2700000000, 2800000000, 1,
         "19\t45588712\t58617616\tbin27\t1\t+\n20\t1\t64444167\tbin28\t1\t+\n21\t1\t22526929\tbin29\t1\t+\n"},
        // The last chromosome and past the genome's end.
        {3087940001, 3087950000, 1, "MT\t9682\t16569\tbin308794\t1\t+\n"},
        {3087946889, 3087950000, 1, "\n"},
        {100, 99, 1, "\n"},  // Stop below Start
        // Scores from their single-precision value, 15 significant digits.
        {1, 10, 0.1f, "1\t1\t10\tbin0\t0.100000001490116\t+\n"},
        // Bins rounded half to even: 15 / 10 -> 2, 25 / 10 -> 2.
        {15, 24, 1, "1\t15\t24\tbin2\t1\t+\n"},
        {25, 34, 1, "1\t25\t34\tbin2\t1\t+\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(GenomeIntervalToBed(c.Start, c.Stop, c.Score), c.Bed) << c.Start;
}

}  // namespace
}  // namespace lw
