// Speed of the line reader on a large BGZF file: every line of it read
// through BinFile_ReadLine with the 100,000-byte buffer the callers use. The
// file is written once per run (BGZF blocks as bgzip writes them, deflate
// level 1), by default 1 GB of compressed data.
//
//   build/bench/bench_linereader                         # file in /tmp, removed after
//   LW_BENCH_BGZF=/tmp/big.bgz build/bench/bench_linereader    # kept (and reused) there
//   LW_BENCH_BGZF_MB=2300 ...                            # compressed size in MB
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "table/BinTextFile.h"

namespace {

// One BGZF block: gzip header with the BC subfield, raw deflate data, CRC32
// and ISIZE.
void AppendBgzfBlock(std::vector<unsigned char>& Out, const std::string& Data, int Level) {
    // The size field of a BGZF block is 16 bits wide and holds the total minus one, so a whole
    // block, header and trailer included, can't exceed 65,536 bytes.
    unsigned char block[65536];
    z_stream s{};
    // Negative window bits make zlib emit raw deflate data with no wrapper of its own, since the
    // gzip header and trailer are put around it by hand below.
    deflateInit2(&s, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    s.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(Data.data()));
    s.avail_in = static_cast<unsigned>(Data.size());
    s.next_out = block + 18;
    // 26 bytes are held back: 18 for the header in front and 8 for the CRC and length behind.
    // Output that doesn't fit then ends in the abort, not in an overrun.
    s.avail_out = sizeof block - 26;
    if (deflate(&s, Z_FINISH) != Z_STREAM_END) std::abort();  // the data compresses well
    const std::size_t deflated = s.total_out;
    deflateEnd(&s);
    const std::size_t total = 18 + deflated + 8;
    // The last two bytes hold the total minus one, low byte first. For empty data the deflate
    // stream is 2 bytes, the total is 18 + 2 + 8 = 28, and the field holds 27, 0.
    const unsigned char head[18] = {0x1F,
                                    0x8B,
                                    8,
                                    4,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0xFF,
                                    6,
                                    0,
                                    'B',
                                    'C',
                                    2,
                                    0,
                                    static_cast<unsigned char>((total - 1) & 0xFF),
                                    static_cast<unsigned char>((total - 1) >> 8)};
    std::copy(head, head + 18, block);
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const unsigned char*>(Data.data()), static_cast<unsigned>(Data.size())));
    const std::uint32_t isize = static_cast<std::uint32_t>(Data.size());
    // Both trailer values are stored low byte first whatever the byte order of the machine: the
    // CRC right after the deflate data, the uncompressed length four bytes later.
    for (int i = 0; i < 4; ++i) {
        block[18 + deflated + static_cast<std::size_t>(i)] = static_cast<unsigned char>(crc >> (8 * i));
        block[22 + deflated + static_cast<std::size_t>(i)] = static_cast<unsigned char>(isize >> (8 * i));
    }
    Out.insert(Out.end(), block, block + total);
}

// Table lines of a coverage export: position, bin, value; about 2.4:1 at
// deflate level 1.
std::string WriteBgzf(const std::string& Path, std::int64_t Bytes) {
    FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f) return "cannot create " + Path;
    // The fixed seed gives the same values on each run, so timings and checksums of files of one
    // size can be compared.
    std::mt19937_64 rng(7);
    std::vector<unsigned char> out;
    std::string data;
    std::int64_t written = 0, line = 0;
    char row[96];
    // Compressed bytes are counted, so the data blocks reach the requested size and pass it by
    // less than one block.
    while (written < Bytes) {
        data.clear();
        while (true) {
            const int n = std::snprintf(row, sizeof row, "chr%d\t%lld\tbin%lld\t%.4f\n", int(line % 22) + 1,
                                        static_cast<long long>(line * 100 + 1), static_cast<long long>(line),
                                        static_cast<double>(rng() % 1000000) / 37.0);
            // A row that would take the block past 65,280 bytes is left out and `line` stays put,
            // so the next block starts with the same row number, though with a newly drawn value.
            // Rows therefore never straddle two blocks.
            if (data.size() + std::size_t(n) > 65280) break;
            data.append(row, std::size_t(n));
            ++line;
        }
        out.clear();
        AppendBgzfBlock(out, data, 1);
        if (std::fwrite(out.data(), 1, out.size(), f) != out.size()) return "cannot write " + Path;
        written += std::int64_t(out.size());
    }
    out.clear();
    AppendBgzfBlock(out, "", 1);  // the end-of-file block
    std::fwrite(out.data(), 1, out.size(), f);
    // An empty string means success. Closing flushes what is still buffered, so a full disk may
    // show up only here.
    return std::fclose(f) == 0 ? "" : "cannot write " + Path;
}

// Owns the input file for the whole process: the constructor finds or writes it, the destructor
// deletes it unless the environment named the path.
struct tBigFile {
    std::string Path;
    bool Keep = false;
    tBigFile() {
        const char* keep = std::getenv("LW_BENCH_BGZF");
        const char* mb = std::getenv("LW_BENCH_BGZF_MB");
        // A megabyte is 1,000,000 bytes here, so the default is 1,024,000,000. Text that isn't a
        // number counts as 0 and gives a file of the end block alone.
        const std::int64_t bytes = (mb ? std::atoll(mb) : 1024) * 1000 * 1000;
        Keep = keep != nullptr;
        Path = Keep ? keep : "/tmp/lw_bench_linereader_" + std::to_string(::getpid()) + ".bgz";
        // A readable file at the given path is taken as it is; the size setting then has no
        // effect.
        if (Keep && access(Path.c_str(), R_OK) == 0) return;
        const std::string error = WriteBgzf(Path, bytes);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
    }
    ~tBigFile() {
        if (!Keep) ::unlink(Path.c_str());
    }
};

// Built on the first call, which the benchmark makes before its timed loop, so generating the file
// isn't measured.
const tBigFile& BigFile() {
    static tBigFile file;
    return file;
}

void BM_ReadBGZFLines(benchmark::State& State) {
    const std::string& path = BigFile().Path;
    std::int64_t lines = 0, bytes = 0;
    std::uint32_t sum = 0;
    for (auto _ : State) {
        // Reset per pass, so the totals printed at the end describe one reading of the file, not
        // the sum of all iterations.
        lines = bytes = 0;
        sum = 0;
        lw::tBinayTextFile f;
        lw::BinFile_Open(f, path, 100000, 1);
        int status = 0;
        std::string line;
        while (status == 0) {
            lw::BinFile_ReadLine(f, status, line);
            // A last line without a line end still counts if the reader hands it over together
            // with a nonzero status; an empty string at the end doesn't.
            if (status == 0 || !line.empty()) ++lines;
            // The extra byte stands for the line feed missing from `line`, which keeps the total
            // comparable with `wc -c`.
            bytes += std::int64_t(line.size()) + (status == 0 ? 1 : 0);
            // Mixes in at most four leading bytes per line, wrapping at 32 bits. From 0, "ab"
            // would give 97 * 31 + 98 = 3105.
            for (char c : line.substr(0, 4)) sum = sum * 31 + static_cast<unsigned char>(c);
        }
        if (!f.Status) State.SkipWithError(f.Status.Text.c_str());
        lw::BinFile_Close(f);
    }
    // Exact figures for a comparison with `bgzip -dc FILE | wc -lc`.
    std::fprintf(stderr, "%s: %lld lines, %lld bytes\n", path.c_str(), static_cast<long long>(lines),
                 static_cast<long long>(bytes));
    State.counters["lines"] = double(lines);
    State.counters["data_MB"] = double(bytes) / 1e6;
    State.counters["checksum"] = double(sum);
    // Throughput is in uncompressed bytes: one pass times the number of passes.
    State.SetBytesProcessed(State.iterations() * bytes);
}
BENCHMARK(BM_ReadBGZFLines)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
