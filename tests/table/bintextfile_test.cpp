// Tests of the plain, gzip and BGZF line reader. The compressed fixtures in
// data/ were made by gzip and bgzip (data/make-fixtures.sh); what the reader
// gives is checked against `gzip -dc` of the same file.
#include "table/BinTextFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace lw {
namespace {

const std::string kData = std::string(LW_SOURCE_DIR) + "/tests/table/data/";

struct tReadResult {
    std::vector<std::string> Lines;  // the last one is the line returned with -1
    std::string Error;
    int Mode = -1;
};

// Calls BinFile_ReadLine until the status leaves 0 and keeps the line that came with that last
// status, so even an empty file gives one entry, "". The mode is noted after opening because the
// reader may settle on another than the one asked for. The result of BinFile_Open is not looked
// at: a failed open shows up in Error.
tReadResult ReadAll(const std::string& Path, int BufSize, int Mode) {
    tReadResult r;
    tBinayTextFile f;
    BinFile_Open(f, Path, BufSize, Mode);
    r.Mode = f.Mode;
    int status = 0;
    std::string line;
    while (status == 0) {
        BinFile_ReadLine(f, status, line);
        r.Lines.push_back(line);
        if (r.Lines.size() > 1000000) break;  // a reader that never ends
    }
    r.Error = f.Status.Text;
    BinFile_Close(f);
    return r;
}

// LF goes between entries only, so a text's final LF appears as a last empty entry: {"a", "b", ""}
// gives "a\nb\n".
std::string Joined(const std::vector<std::string>& Lines) {
    std::string s;
    for (std::size_t i = 0; i < Lines.size(); ++i) s += (i ? "\n" : "") + Lines[i];
    return s;
}

// The reader's lines joined by LF are the file's text without CR and NUL.
std::string WithoutCrNul(const std::string& Text) {
    std::string s;
    for (char c : Text)
        if (c != '\r' && c != '\0') s += c;
    return s;
}

// What `gzip -dc` writes for the file (also when it stops at damage).
std::string GzipOracle(const std::string& Path) {
    std::string out;
    // The exit status and messages are dropped because the damage test runs this on broken files
    // and wants whatever came out before the error. The path stands in single quotes, so it must
    // not contain one.
    FILE* p = ::popen(("gzip -dc '" + Path + "' 2>/dev/null").c_str(), "r");
    if (!p) return "<gzip failed>";
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

TEST(BinTextFile, CompressedFixturesReadAsGzipDecompressesThem) {
    const char* files[] = {"empty.gz",  "empty.bgz",  "nofinal.gz",  "nofinal.bgz",  "crlf.gz",  "crlf.bgz",
                           "nul.gz",    "nul.bgz",    "longline.gz", "longline.bgz", "exact.gz", "exact.bgz",
                           "blocks.gz", "blocks.bgz", "concat.gz",   "concat.bgz"};
    for (const char* name : files) {
        const std::string path = kData + name;
        const std::string expected = WithoutCrNul(GzipOracle(path));
        const bool bgzf = std::string(name).ends_with(".bgz");
        // If gzip wrote nothing, say for a missing fixture, a reader that also gave nothing would
        // pass; only the empty fixtures may do that.
        if (!std::string(name).starts_with("empty")) {
            ASSERT_FALSE(expected.empty()) << name;
        }
        for (int bufSize : {100, 1000, 100000}) {
            for (int mode : {1, 2}) {
                SCOPED_TRACE(std::string(name) + " buffer " + std::to_string(bufSize) + " mode " +
                             std::to_string(mode));
                const tReadResult r = ReadAll(path, bufSize, mode);
                EXPECT_EQ(r.Error, "");
                // Either compressed mode may be asked for; the file's own format decides which one
                // the reader ends up in.
                EXPECT_EQ(r.Mode, bgzf ? 2 : 1);
                EXPECT_EQ(Joined(r.Lines), expected);
            }
        }
    }
}

// A closing "" in a list means that the text ended with LF. In concat.gz the first member has no
// final LF, so its last line runs on into the second member's first.
TEST(BinTextFile, LinesAndEndStatusOfTheEdgeCases) {
    // Line lists as the caller sees them; the last line came with -1.
    struct {
        const char* Name;
        std::vector<std::string> Lines;
    } cases[] = {
        {"empty.gz", {""}},
        {"empty.bgz", {""}},
        {"nofinal.gz", {"first\tline", "second line without LF"}},
        {"crlf.bgz", {"a\tb", "c", "lone CRinside", "", "last", ""}},
        {"nul.gz", {"nulinside", "", "end"}},
        {"concat.gz", {"first\tline", "second line without LFsecond member", "of the file", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadAll(kData + c.Name, 1000, 1).Lines, c.Lines) << c.Name;

    // The first line is longer than two buffers of 100,000, so it has to be pieced together across
    // refills; its last ten bytes show that no piece was lost or moved.
    const tReadResult longLine = ReadAll(kData + "longline.bgz", 100000, 1);
    ASSERT_EQ(longLine.Lines.size(), 3u);
    EXPECT_EQ(longLine.Lines[0].size(), 250000u);
    EXPECT_EQ(longLine.Lines[0].substr(249990), "0123456789");
    EXPECT_EQ(longLine.Lines[1], "short");
}

TEST(BinTextFile, PlainFiles) {
    lwtest::TempDir dir;
    std::string exact;
    // Each line is "line ", four digits and LF, ten bytes, so the 100 lines fill buffers of 1, 100
    // and 1000 bytes without remainder. That is where a reader could miss the end or give an extra
    // byte.
    for (int i = 0; i < 100; ++i) exact += "line " + std::to_string(1000 + i).substr(0, 4) + "\n";
    ASSERT_EQ(exact.size(), 1000u);
    const std::string texts[] = {
        "", "a\nb", "a\r\nb\r\n", std::string("x\0y\rz\n", 6), exact, std::string(250000, 'q') + "\nend"};
    for (const std::string& text : texts) {
        lwtest::TempDir::Write(dir / "t.txt", text);
        for (int bufSize : {1, 100, 1000, 100000}) {
            const tReadResult r = ReadAll(dir / "t.txt", bufSize, 0);
            EXPECT_EQ(r.Error, "");
            EXPECT_EQ(r.Mode, 0);
            EXPECT_EQ(Joined(r.Lines), WithoutCrNul(text)) << bufSize;
        }
    }
    // Byte by byte: an exact multiple of the buffer ends after its last byte.
    lwtest::TempDir::Write(dir / "t.txt", exact);
    tBinayTextFile f;
    ASSERT_TRUE(BinFile_Open(f, dir / "t.txt", 100, 0));
    std::string bytes;
    for (int c; (c = BinFile_ReadChar(f)) != -1;) bytes += char(c);
    EXPECT_EQ(bytes, exact);
    EXPECT_TRUE(f.AtEnd);
    // A further read at the end gives -1 again and must not move BlockOffset past the file's 1000
    // bytes.
    EXPECT_EQ(BinFile_ReadChar(f), -1);
    EXPECT_EQ(f.BlockOffset, 1000);
}

TEST(BinTextFile, MissingOrForeignFilesAreReported) {
    const tReadResult missing = ReadAll(kData + "no-such-file.gz", 1000, 1);
    // Reading from a file that could not be opened must end at the first call, with one empty
    // line, rather than loop.
    EXPECT_EQ(missing.Lines, std::vector<std::string>{""});
    EXPECT_NE(missing.Error.find("cannot open"), std::string::npos) << missing.Error;

    lwtest::TempDir dir;
    lwtest::TempDir::Write(dir / "plain.gz", "not\tcompressed\n");
    const tReadResult foreign = ReadAll(dir / "plain.gz", 1000, 1);
    EXPECT_EQ(foreign.Lines, std::vector<std::string>{""});
    EXPECT_NE(foreign.Error.find("incorrect header check"), std::string::npos) << foreign.Error;
}

// Little-endian 16-bit value at Pos.
unsigned Le16(const std::string& D, std::size_t Pos) {
    // The casts keep bytes from 0x80 up from turning negative: 0xFF 0x01 gives 255 + 256 = 511.
    return static_cast<unsigned char>(D[Pos]) | static_cast<unsigned char>(D[Pos + 1]) << 8;
}

TEST(BinTextFile, DamagedFilesStopWithAnErrorAfterGoodData) {
    const std::string gz = lwtest::TempDir::Read(kData + "blocks.gz");
    const std::string bgz = lwtest::TempDir::Read(kData + "blocks.bgz");
    ASSERT_GT(bgz.size(), 1000u);
    // BSIZE is stored as the block's size less one, so this is also the offset of the second
    // block. The cuts at block1 + 10 and block1 + 500 therefore fall in that block's header and
    // data, and block1 + 12 is the first letter of its "BC" mark.
    const std::size_t block1 = Le16(bgz, 16) + 1;  // BSIZE + 1 of the first block
    ASSERT_GT(bgz.size(), block1 + 100);
    auto flip = [](std::string d, std::size_t pos, char mask) {
        d[pos] ^= mask;
        return d;
    };
    // Changes only the stored size and leaves the data alone, so the two disagree. A negative
    // delta wraps as unsigned but the sum comes out right: 1000 with -40 gives 960.
    auto withBsize = [&](int delta) {
        std::string d = bgz;
        const unsigned v = Le16(bgz, 16) + unsigned(delta);
        d[16] = char(v & 0xFF);
        d[17] = char(v >> 8);
        return d;
    };
    // A gzip member or BGZF block ends in eight bytes, the CRC and then the uncompressed length,
    // low byte first. A flip at 8 or 6 bytes before the end thus hits the CRC; at 3 before the end
    // it changes the length by 256, at 2 by 65536.
    struct {
        const char* Name;
        std::string Bytes;
        const char* Error;  // part of the reported text
    } cases[] = {
        {"cut.gz", gz.substr(0, 300), "unexpected end"},
        {"cut-trailer.gz", gz.substr(0, gz.size() - 3), "unexpected end"},
        {"crc.gz", flip(gz, gz.size() - 6, 1), "incorrect data check"},
        {"cut-header.bgz", bgz.substr(0, block1 + 10), "truncated block header"},
        {"cut-block.bgz", bgz.substr(0, block1 + 500), "truncated block"},
        {"crc.bgz", flip(bgz, block1 - 8, 1), "incorrect data check"},
        {"isize.bgz", flip(bgz, block1 - 3, 1), "incorrect length check"},
        {"big-isize.bgz", flip(bgz, block1 - 2, 1), "incorrect length check"},
        {"deflate.bgz", flip(bgz, 200, 0x55), ""},
        {"short-bsize.bgz", withBsize(-40), "block data longer than its block size"},
        {"long-bsize.bgz", withBsize(+40), "block size larger than its data"},
        {"no-bc.bgz", flip(bgz, block1 + 12, 0x20), "not a BGZF block header"},
    };
    lwtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir / c.Name;
        lwtest::TempDir::Write(path, c.Bytes);
        const std::string oracle = GzipOracle(path);
        const tReadResult r = ReadAll(path, 1000, 1);
        EXPECT_NE(r.Error, "");
        // An empty expected text is found in every string, so for deflate.bgz only the check above
        // counts: some error, whatever its words.
        EXPECT_NE(r.Error.find(c.Error), std::string::npos) << r.Error;
        // What was handed out before the damage is good data.
        const std::string got = Joined(r.Lines);
        // The reader and gzip may stop at different points, so what the reader gave need only be a
        // beginning of gzip's output. Giving more than gzip did fails.
        EXPECT_EQ(got, WithoutCrNul(oracle).substr(0, got.size()));
    }
}

TEST(BinTextFile, ReadingAfterTheEndGivesEmptyLines) {
    tBinayTextFile f;
    ASSERT_TRUE(BinFile_Open(f, kData + "nofinal.bgz", 100000, 2));
    int status = 0;
    std::string line;
    BinFile_ReadLine(f, status, line);
    BinFile_ReadLine(f, status, line);
    // The file's second line is its last and has no LF, so it comes with -1 itself; the empty
    // lines start with the next call.
    EXPECT_EQ(status, -1);
    for (int i = 0; i < 3; ++i) {
        BinFile_ReadLine(f, status, line);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(line, "");
    }
    EXPECT_EQ(BinFile_ReadChar(f), -1);
    // For a compressed file BlockOffset counts compressed bytes, so at the end it equals the size
    // of the file on disk.
    EXPECT_EQ(f.BlockOffset, std::int64_t(lwtest::TempDir::Read(kData + "nofinal.bgz").size()));
}

}  // namespace
}  // namespace lw
