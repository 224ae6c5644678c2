// Tests of the chunked line pipeline: whatever the workers and the chunk
// size, the lines reach the result in file order exactly as the line reader
// gives them; a stop, a failed chunk and a missing file end the run.
#include "table/LinePipeline.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "table/LineReader.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"

namespace lw {
namespace {

using Strings = std::vector<std::string>;

// Lines of many lengths, LF and CR LF ends, a lone CR inside a line, empty
// lines, a line longer than any chunk, and a last line without an end.
std::string MixedText() {
    std::string text;
    for (int i = 0; i < 900; ++i) {
        std::string line(static_cast<std::size_t>(i * 37 % 300), static_cast<char>('a' + i % 26));
        if (i % 11 == 0) line.insert(0, "x\ry");
        if (i == 450) line.assign(5000, 'L');
        text += line + (i % 3 == 0 ? "\r\n" : "\n");
    }
    return text + "last\tline";
}

Strings ReaderLines(const std::string& Path) {
    TLineReader reader;
    EXPECT_TRUE(reader.Open(Path));
    Strings lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    return lines;
}

// Head takes HeadLines lines; each chunk's lines come back one per "\n",
// Count[0] its line count, Count[1] its index, Count[2] its bytes.
struct tCollected {
    Strings Lines;
    std::vector<std::int64_t> Indexes;
    // Bytes of each chunk of more than one line.
    std::vector<std::int64_t> SharedChunkBytes;
    tStatus Status{tStatusCode::Failed};
};

tCollected Collect(TLinePipeline& Pipe, const std::string& Path, int HeadLines, int StopAt = -1) {
    tCollected got;
    int head = 0;
    got.Status = Pipe.Run(
        Path,
        [&](std::string_view Line) {
            got.Lines.emplace_back(Line);
            return ++head < HeadLines;
        },
        [](std::string_view Lines, std::int64_t Index, tLineChunkResult& Out) {
            ForEachLineIn(Lines, [&](std::string_view Line) {
                Out.Text.append(Line).push_back('\n');
                ++Out.Count[0];
            });
            Out.Count[1] = Index;
            Out.Count[2] = static_cast<std::int64_t>(Lines.size());
        },
        [&](tLineChunkResult& Out) {
            if (static_cast<int>(got.Indexes.size()) == StopAt) return false;
            got.Indexes.push_back(Out.Count[1]);
            if (Out.Count[0] > 1) got.SharedChunkBytes.push_back(Out.Count[2]);
            for (std::string_view rest = Out.Text; !rest.empty();) {
                const std::size_t lf = rest.find('\n');
                got.Lines.emplace_back(rest.substr(0, lf));
                rest.remove_prefix(lf + 1);
            }
            return true;
        });
    return got;
}

TEST(LinePipeline, LinesInFileOrderForEveryWorkerCountAndChunkSize) {
    lwtest::TempDir dir;
    const std::string path = dir / "t.txt";
    lwtest::TempDir::Write(path, MixedText());
    const Strings expected = ReaderLines(path);
    struct tCase {
        int Workers;
        std::size_t Chunk;
        int Head;
    } cases[] = {{1, 1 << 20, 1}, {1, 100, 1}, {3, 1, 1}, {3, 64, 0}, {3, 1000, 5}, {8, 333, 2}, {2, 1 << 20, 1}};
    for (const tCase& c : cases) {
        TLinePipeline pipe;
        pipe.Workers = c.Workers;
        pipe.ChunkBytes = c.Chunk;
        const tCollected got = Collect(pipe, path, c.Head);
        EXPECT_TRUE(got.Status) << c.Workers << " " << c.Chunk;
        EXPECT_EQ(got.Lines, expected) << c.Workers << " " << c.Chunk;
        for (std::size_t i = 0; i < got.Indexes.size(); ++i) EXPECT_EQ(got.Indexes[i], static_cast<std::int64_t>(i));
        // Only a line longer than a chunk makes a chunk longer, also right
        // after the head's reading.
        for (std::int64_t bytes : got.SharedChunkBytes) EXPECT_LE(bytes, static_cast<std::int64_t>(c.Chunk)) << c.Chunk;
    }
    // The head may take the whole file; an empty file gives nothing.
    TLinePipeline pipe;
    EXPECT_EQ(Collect(pipe, path, 100000).Lines, expected);
    lwtest::TempDir::Write(dir / "empty.txt", "");
    const tCollected empty = Collect(pipe, dir / "empty.txt", 1);
    EXPECT_TRUE(empty.Status);
    EXPECT_TRUE(empty.Lines.empty());
}

// Lines written out by hand, not by the line reader whose cut the pipeline
// shares: LF and CR LF end a line, a lone CR stays in its line, a final line
// end gives no extra line, empty lines stay.
TEST(LinePipeline, LinesAsTheLineRulesSayOnWorkersAndInSmallChunks) {
    struct tCase {
        const char* Text;
        Strings Lines;
    } cases[] = {
        {"a\r\n\r\nb\rc\n\nlast", {"a", "", "b\rc", "", "last"}},
        {"one\ttab\t\ntwo\r\n", {"one\ttab\t", "two"}},
        {"\n\n", {"", ""}},
        {"x\r\r\ny\r", {"x\r", "y\r"}},
        {"", {}},
    };
    lwtest::TempDir dir;
    const std::string path = dir / "t.txt";
    for (const tCase& c : cases) {
        lwtest::TempDir::Write(path, c.Text);
        for (const auto& [workers, chunk] : {std::pair{1, 1 << 20}, std::pair{3, 1}, std::pair{3, 4}, std::pair{2, 7}}) {
            for (const int head : {0, 1}) {
                TLinePipeline pipe;
                pipe.Workers = workers;
                pipe.ChunkBytes = static_cast<std::size_t>(chunk);
                const tCollected got = Collect(pipe, path, head);
                EXPECT_TRUE(got.Status);
                EXPECT_EQ(got.Lines, c.Lines) << ::testing::PrintToString(c.Text) << ", " << workers << " workers, chunks of "
                                              << chunk << ", head " << head;
            }
        }
    }
}

TEST(LinePipeline, StopFailureAndMissingFileEndTheRun) {
    lwtest::TempDir dir;
    const std::string path = dir / "t.txt";
    lwtest::TempDir::Write(path, MixedText());
    for (int workers : {1, 3}) {
        TLinePipeline pipe;
        pipe.Workers = workers;
        pipe.ChunkBytes = 256;
        const tCollected stopped = Collect(pipe, path, 1, 4);
        EXPECT_EQ(stopped.Status, tStatusCode::Aborted);
        EXPECT_EQ(stopped.Indexes.size(), 4u);

        // A chunk that fails (by its error or by throwing) is not taken, nor
        // any after it.
        for (bool throws : {false, true}) {
            std::vector<std::int64_t> taken;
            const tStatus ran = pipe.Run(
                path, nullptr,
                [&](std::string_view, std::int64_t Index, tLineChunkResult& Out) {
                    Out.Count[0] = Index;
                    if (Index != 6) return;
                    if (throws) throw std::runtime_error("chunk six");
                    Out.Status = tStatus(tStatusCode::Failed, "chunk six");
                },
                [&](tLineChunkResult& Out) {
                    taken.push_back(Out.Count[0]);
                    return true;
                });
            EXPECT_EQ(ran, tStatusCode::Failed);
            EXPECT_EQ(ran.Text, "chunk six");
            EXPECT_EQ(taken, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
        }
    }
    TLinePipeline pipe;
    const tStatus missing = Collect(pipe, dir / "missing.txt", 1).Status;
    EXPECT_EQ(missing, tStatusCode::ReadError);
    EXPECT_EQ(missing.Text, FileErrorText(ENOENT));
    EXPECT_GE(TLinePipeline::AvailableCpus(), 1);
}

}  // namespace
}  // namespace lw
