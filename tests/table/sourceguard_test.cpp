// The change-while-read check that the engines share: a result is put in
// place only while its sources are the files that were read; and the note of
// a table whose lines end in CR alone refused.
#include "table/SourceGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "table/Rearrange.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/TempFileNames.h"

namespace lw {
namespace {

using lwtest::TempDir;

void Append(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::app | std::ios::binary) << text;
}

TEST(SourceGuard, AResultIsPutInPlaceOnlyWhileEverySourceIsUnchanged) {
    TempDir d;
    const std::string a = d / "a.txt", b = d / "b.txt", out = d / "a.txt_new";
    ASSERT_TRUE(WriteFileAtomic(a, "a\r\n"));
    ASSERT_TRUE(WriteFileAtomic(b, "b\r\n"));
    {
        TSourceGuard guard(a);
        guard.Note(b);
        AtomicFileWriter w;
        ASSERT_TRUE(w.Open(out));
        w.Write("result");
        ASSERT_TRUE(guard.Commit(w));
        EXPECT_EQ(TempDir::Read(out), "result");
    }
    // The second source grows: nothing written, no temporary left.
    ASSERT_TRUE(DeleteFile(out));
    TSourceGuard guard(a);
    guard.Note(b);
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(out));
    w.Write("result");
    Append(b, "more\r\n");
    EXPECT_FALSE(guard.Check());
    const tStatus s = guard.Commit(w);
    EXPECT_EQ(s.Code, tStatusCode::ReadError);
    EXPECT_EQ(s.Text, "File \"" + b + "\" changed while it was read; nothing written");
    EXPECT_EQ(d.EntryCount(), 2u);

    // A source that cannot be examined before it is read is no source to trust.
    TSourceGuard missing(d / "none.txt");
    EXPECT_EQ(missing.Check().Code, tStatusCode::ReadError);
}

TEST(SourceGuard, AResultOverAReplacedSourceIsKeptBesideIt) {
    TempDir d;
    const std::string a = d / "a.txt";
    ASSERT_TRUE(WriteFileAtomic(a, "mine\r\n"));
    TSourceGuard guard(a);
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(a));
    w.Write("result");
    ASSERT_TRUE(WriteFileAtomic(a, "theirs\r\n"));  // another writer's result put in place
    const tStatus s = guard.Commit(w);
    EXPECT_EQ(s.Code, tStatusCode::WriteError);
    EXPECT_EQ(TempDir::Read(a), "theirs\r\n");
    ASSERT_FALSE(w.KeptPath().empty());
    EXPECT_NE(s.Text.find("kept as " + w.KeptPath()), std::string::npos) << s.Text;
    EXPECT_EQ(TempDir::Read(w.KeptPath()), "result");
    // Kept under a name that no later run takes for a dead writer's temporary.
    EXPECT_FALSE(IsTemporaryFileName(ExtractFileName(w.KeptPath()))) << w.KeptPath();
}

TEST(SourceGuard, ATableWhoseLinesEndInCRAloneIsRefused) {
    TempDir d;
    struct Case {
        const char* Bytes;
        bool CROnly;
    } cases[] = {
        {"a\tb\rc\td\r", true}, {"a\r\nb\r\n", false}, {"a\nb\rc", false},        {"abc", false},
        {"abc\r", false},       {"", false},           {"\x1f\x8b\x08\r", false},  // gzip data is judged by what it
                                                                                   // holds
    };
    for (const Case& c : cases) {
        const std::string f = d / "t.txt";
        ASSERT_TRUE(WriteFileAtomic(f, c.Bytes));
        EXPECT_EQ(HasCROnlyLineEnds(f), c.CROnly) << c.Bytes;
    }
    // An engine reading such a table fails with the reason and writes nothing,
    // where it would otherwise write a one-line result.
    const std::string f = d / "cr.txt";
    ASSERT_TRUE(WriteFileAtomic(f, "id\tv\rx\t1\ry\t2\r"));
    lwtest::RecordingHost host;
    int lines = 0;
    const tStatus s = Rearrange_File(f, f + "_new", {2}, lines, host);
    EXPECT_EQ(s.Code, tStatusCode::ReadError);
    EXPECT_EQ(s.Text, TSourceGuard::CROnlyText(f));
    EXPECT_NE(s.Text.find("CR line ends only"), std::string::npos);
    EXPECT_FALSE(FileExists(f + "_new"));
}

}  // namespace
}  // namespace lw
