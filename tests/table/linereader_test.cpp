// Tests of the block-wise line reader: single lines and batches cut the same
// lines across block edges, line ends and lines longer than a block.
#include "table/LineReader.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"

namespace lw {
namespace {

using Strings = std::vector<std::string>;

Strings ReadOneByOne(const std::string& Path) {
    TLineReader reader;
    EXPECT_TRUE(reader.Open(Path));
    Strings lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    EXPECT_TRUE(reader.Status()) << reader.Status().Text;
    return lines;
}

// Every line of every batch is compared after the whole batch is taken, so
// a view spoilt by a refill within the batch shows.
Strings ReadInBatches(const std::string& Path, std::size_t Max) {
    TLineReader reader;
    EXPECT_TRUE(reader.Open(Path));
    Strings lines;
    std::vector<std::string_view> batch;
    while (reader.NextLines(batch, Max)) {
        EXPECT_LE(batch.size(), Max);
        lines.insert(lines.end(), batch.begin(), batch.end());
    }
    EXPECT_TRUE(reader.Status()) << reader.Status().Text;
    return lines;
}

TEST(LineReader, LinesAndBatchesAcrossBlocks) {
    lwtest::TempDir dir;
    // Lines of every length up to 700 bytes, LF and CR LF ends, a lone CR
    // inside a line, empty lines, one line longer than a read block, and a
    // last line without an end: about 400 KB, several blocks.
    Strings expected;
    std::string text;
    for (int i = 0; i < 1200; ++i) {
        std::string line(static_cast<std::size_t>(i * 37 % 700), static_cast<char>('a' + i % 26));
        if (i % 11 == 0) line.insert(0, "x\ry");
        if (i == 600) line.assign(300000, 'L');
        expected.push_back(line);
        text += line + (i % 3 == 0 ? "\r\n" : "\n");
    }
    expected.push_back("last\tline");
    text += "last\tline";
    const std::string path = dir / "t.txt";
    lwtest::TempDir::Write(path, text);
    EXPECT_EQ(ReadOneByOne(path), expected);
    for (std::size_t max : {1u, 7u, 32u}) EXPECT_EQ(ReadInBatches(path, max), expected) << max;
    // An empty file has no line; a missing one cannot be opened.
    lwtest::TempDir::Write(dir / "empty.txt", "");
    EXPECT_TRUE(ReadInBatches(dir / "empty.txt", 32).empty());
    TLineReader reader;
    const tStatus missing = reader.Open(dir / "missing.txt");
    EXPECT_EQ(missing, tStatusCode::ReadError);
    EXPECT_EQ(missing.Text, FileErrorText(ENOENT));
}

}  // namespace
}  // namespace lw
