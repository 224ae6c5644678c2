/*
 * Checks that file results appear whole or not at all, that path helpers split and match names by
 * fixed rules, and that a string list survives a trip to disk and back. The writer tests follow
 * one path: Open makes a temporary beside the target, Write fills it, and Commit moves it into
 * place, while Abandon or destruction discards it. Each test that touches the disk has its own
 * TempDir, and the exact entry counts rely on that folder starting empty, so a forgotten temporary
 * shows up as one entry too many.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/TempFileNames.h"
#include "toolkit/core/StringList.h"

using namespace lw;
using lwtest::TempDir;

TEST(AtomicFileWriter, TargetUntouchedUntilCommit) {
    TempDir d;
    std::string p = d / "out.txt";
    ASSERT_TRUE(WriteFileAtomic(p, "old"));
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(p));
    EXPECT_TRUE(w.Write("new content"));
    EXPECT_EQ(TempDir::Read(p), "old");
    EXPECT_EQ(d.EntryCount(), 2u);  // target and the temporary file beside it
    // A rename cannot cross file systems, so the temporary has to share the target's folder for
    // Commit to swap it in with one step.
    EXPECT_EQ(ExtractFilePath(w.TempPath()), ExtractFilePath(p));
    ASSERT_TRUE(w.Commit());
    EXPECT_EQ(TempDir::Read(p), "new content");
    EXPECT_EQ(d.EntryCount(), 1u);
}

TEST(AtomicFileWriter, AbandonAndDestructorLeaveNoTempFile) {
    TempDir d;
    std::string p = d / "out.txt";
    ASSERT_TRUE(WriteFileAtomic(p, "keep"));
    {
        AtomicFileWriter w;
        ASSERT_TRUE(w.Open(p));
        w.Write("partial");
        w.Abandon();
        EXPECT_FALSE(w.Commit());  // nothing left to commit
    }
    {
        AtomicFileWriter w;
        ASSERT_TRUE(w.Open(d / "other.txt"));
        w.Write("partial");
    }  // destroyed without Commit
    // One count covers both blocks: only out.txt may remain, so a leftover from either the
    // abandoned or the destroyed writer would make it 2.
    EXPECT_EQ(d.EntryCount(), 1u);
    EXPECT_EQ(TempDir::Read(p), "keep");
    EXPECT_FALSE(FileExists(d / "other.txt"));
}

TEST(AtomicFileWriter, FailuresAreReported) {
    TempDir d;
    AtomicFileWriter w;
    EXPECT_FALSE(w.Open(d / "missing-folder/x.txt"));
    EXPECT_NE(w.Error(), 0);
    EXPECT_FALSE(w.ErrorText().empty());
    EXPECT_FALSE(w.Open(d.Path()));  // a folder
    // The same writer is used on after its failed Open calls, so Write and Commit have to refuse
    // when no temporary is open.
    EXPECT_FALSE(w.Write("x"));
    EXPECT_FALSE(w.Commit());
    EXPECT_FALSE(WriteFileAtomic(d / "missing-folder/x.txt", "x"));
}

TEST(AtomicFileWriter, ACommitThatFailsAfterOpenLeavesTheTargetAsItWas) {
    TempDir d;
    const std::string p = d / "out.txt";
    ASSERT_TRUE(WriteFileAtomic(p, "old"));
    // 1 << 20 is 1,048,576 bytes, 256 times the 4096-byte limit set below, so the data cannot fit
    // whatever the buffering.
    const std::string big(1 << 20, 'x');
    {
        // A write cut short by a file-size limit: the signal is ignored (as
        // the program does), so the write fails with EFBIG.
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, which lets an
        // unprivileged process raise the soft one again afterwards.
        struct rlimit small = old;
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        AtomicFileWriter w;
        // The outcomes are kept in variables and checked only after the limit and the signal
        // handler are back. A failing ASSERT returns from the test at once and would leave the
        // 4096-byte limit on every later test in this process.
        const bool opened = w.Open(p);
        const bool written = opened && w.Write(big);
        const bool committed = opened && w.Commit();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
        ASSERT_TRUE(opened);
        // The error may show in Write or, if data was still buffered, only in Commit. Either is
        // accepted here; the next line demands that Commit fails in both cases.
        EXPECT_FALSE(written && committed);
        EXPECT_FALSE(committed);
        EXPECT_EQ(w.Error(), EFBIG);
        EXPECT_FALSE(w.ErrorText().empty());
    }
    EXPECT_EQ(TempDir::Read(p), "old");
    EXPECT_EQ(d.EntryCount(), 1u);  // the temporary file is gone

    // A rename that fails: a folder took the target's place meanwhile.
    const std::string q = d / "dir";
    AtomicFileWriter w;
    // Nothing exists under this name yet, so Open succeeds and the failure can only come at the
    // rename.
    ASSERT_TRUE(w.Open(q));
    ASSERT_TRUE(w.Write("new"));
    // Creating a subfolder makes the target a folder that is not empty, which a rename of a plain
    // file cannot replace.
    ASSERT_TRUE(ForceDirectories(q + "/inside"));
    EXPECT_FALSE(w.Commit());
    EXPECT_NE(w.Error(), 0);
    EXPECT_FALSE(w.ErrorText().empty());
    EXPECT_TRUE(DirectoryExists(q + "/inside"));
    EXPECT_EQ(d.EntryCount(), 2u);  // out.txt and the folder; no temporary file
}

TEST(AtomicFileWriter, ReplacesOnlyTheFileThatWasRead) {
    TempDir d;
    const std::string p = d / "src.txt";
    ASSERT_TRUE(WriteFileAtomic(p, "read"));
    FileIdentity id;
    ASSERT_TRUE(GetFileIdentity(p, id));
    AtomicFileWriter same;
    ASSERT_TRUE(same.Open(p));
    // The condition is set after Open but tested at Commit, so it covers the whole time the result
    // is being written.
    same.ReplaceOnlyIf(id);
    same.Write("result");
    ASSERT_TRUE(same.Commit());
    EXPECT_EQ(TempDir::Read(p), "result");

    // Another writer put its file in place meanwhile: both are kept.
    ASSERT_TRUE(GetFileIdentity(p, id));
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(p));
    // The identity was taken afresh after the first commit, since that commit put a different file
    // under the name and the old identity would no longer match.
    w.ReplaceOnlyIf(id);
    w.Write("mine");
    // This puts another file under the name after the identity was taken, so the Commit below
    // meets a file it was not told to replace.
    ASSERT_TRUE(WriteFileAtomic(p, "theirs"));
    EXPECT_FALSE(w.Commit());
    EXPECT_EQ(w.Error(), ESTALE);
    EXPECT_EQ(TempDir::Read(p), "theirs");
    // A refused commit does not throw the work away: the result stays on disk under KeptPath, and
    // the error text names that path so that a user can find it.
    ASSERT_FALSE(w.KeptPath().empty());
    EXPECT_EQ(TempDir::Read(w.KeptPath()), "mine");
    EXPECT_NE(w.ErrorText().find(w.KeptPath()), std::string::npos) << w.ErrorText();
}

// A killed run's temporary file: named after its writer, never selected by a
// mask, removed by the next run that writes into its folder once its writer
// is gone, whatever its target; a live writer's stays.
TEST(AtomicFileWriter, TemporariesCarryTheWriterAndADeadWritersGoAway) {
    TempDir d;
    const std::string p = d / "big.txt";
    ASSERT_TRUE(WriteFileAtomic(p, "data"));
    // A child that exits at once supplies a process id whose owner is gone. The waitpid matters:
    // until it is reaped, the child remains as a zombie and its id still exists.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = d / (".big.txt.tmp-" + std::to_string(child) + "-aB3xYz");
    // The parent process is running throughout the test, so its id stands for a writer that is
    // alive and is not this process.
    const std::string live = d / (".big.txt.tmp-" + std::to_string(::getppid()) + "-aB3xYz");
    const std::string other = d / (".other.txt.tmp-" + std::to_string(child) + "-aB3xYz");
    const std::string otherLive = d / (".other.txt.tmp-" + std::to_string(::getppid()) + "-aB3xYz");
    const std::string earlier = d / ".other.txt.tmp-aB3xYz";  // no writer named: not ours to judge
    for (const std::string& f : {dead, live, other, otherLive, earlier}) ASSERT_TRUE(WriteFileAtomic(f, "partial"));
    EXPECT_EQ(FindFiles(d.Path(), "*"), std::vector<std::string>{p});
    // The five temporaries contain ".txt" and would fit this mask by pattern alone, so their
    // absence shows that the search leaves them out by name.
    EXPECT_EQ(FindFiles(d.Path(), "*.txt*"), std::vector<std::string>{p});

    AtomicFileWriter w;
    // Opening is what clears the dead writers' files; the checks that follow run before any
    // Commit.
    ASSERT_TRUE(w.Open(p));
    // rfind with position 0 looks only at the start, so a result of 0 means the name begins with
    // this prefix.
    EXPECT_EQ(ExtractFileName(w.TempPath()).rfind(".big.txt.tmp-" + std::to_string(::getpid()) + "-", 0), 0u)
        << w.TempPath();
    EXPECT_TRUE(IsTemporaryFileName(ExtractFileName(w.TempPath())));
    EXPECT_FALSE(FileExists(dead));
    EXPECT_TRUE(FileExists(live));
    EXPECT_FALSE(FileExists(other));
    EXPECT_TRUE(FileExists(otherLive));
    EXPECT_TRUE(FileExists(earlier));
    w.Write("new");
    ASSERT_TRUE(w.Commit());
    EXPECT_EQ(TempDir::Read(p), "new");

    // Each name breaks one part of the pattern: no leading dot, a letter inside the process id, a
    // suffix of five characters instead of six, and no temporary part at all.
    for (const char* name : {"a.tmp-123-abcdef", ".a.tmp-12x-abcdef", ".a.tmp-123-abcde", ".a.txt"})
        EXPECT_FALSE(IsTemporaryFileName(name)) << name;
    EXPECT_TRUE(IsTemporaryFileName(".a.txt.tmp-abcdef"));  // an earlier writer's
}

// Only a regular file is replaced: a device, a named pipe, a socket or a
// folder under the target's name is refused with its reason and stays what
// it is; a symlink is replaced itself, and what it names stays.
TEST(AtomicFileWriter, ATargetThatIsNoRegularFileIsRefused) {
    TempDir d;
    const std::string fifo = d / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket = d / "sock.txt";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a small fixed array and strcpy does not check its size. The strict comparison
    // leaves room for the terminating zero; a very long temporary folder path fails here instead.
    ASSERT_LT(socket.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, socket.c_str());
    // Binding is what creates the socket's node in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_TRUE(ForceDirectories(d / "folder.txt"));
    // A device node of its own where it may make one (as root), else the
    // system's, whose folder a writer then cannot write into anyway.
    std::string device = d / "null.txt";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
    const struct {
        std::string path;
        mode_t type;
        int error;
    } cases[] = {{fifo, S_IFIFO, ENOTREGULAR},
                 {device, S_IFCHR, ENOTREGULAR},
                 {socket, S_IFSOCK, ENOTREGULAR},
                 {d / "folder.txt", S_IFDIR, EISDIR}};
    for (const auto& c : cases) {
        AtomicFileWriter w;
        EXPECT_FALSE(w.Open(c.path)) << c.path;
        EXPECT_EQ(w.Error(), c.error) << c.path;
        if (c.error == ENOTREGULAR) {
            EXPECT_NE(w.ErrorText().find("not a regular file"), std::string::npos) << w.ErrorText();
        }
        EXPECT_FALSE(WriteFileAtomic(c.path, "data")) << c.path;
        struct stat st {};
        // lstat looks at the name itself, so a node swapped for a link or a regular file would be
        // noticed.
        ASSERT_EQ(::lstat(c.path.c_str(), &st), 0) << c.path;
        EXPECT_EQ(st.st_mode & S_IFMT, c.type) << c.path;
    }
    ::close(sock);
    // The pipe, the socket and the folder make 3. A device node made here is the fourth, whereas
    // the system's own lies outside this folder.
    EXPECT_EQ(d.EntryCount(), device == "/dev/null" ? 3u : 4u);  // the nodes and the folder: no temporary

    const std::string named = d / "named.txt", link = d / "link.txt";
    ASSERT_TRUE(WriteFileAtomic(named, "named"));
    ASSERT_EQ(::symlink(named.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteFileAtomic(link, "new"));
    struct stat st {};
    // stat would follow a surviving link to named.txt and report a regular file, so only lstat can
    // show that the link itself was replaced.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(TempDir::Read(link), "new");
    EXPECT_EQ(TempDir::Read(named), "named");
}

// An end that runs no destructor removes the open writers' temporaries
// through the list the writers keep; a committed or abandoned one is off it.
TEST(AtomicFileWriter, OpenTemporariesAreRemovedAtAnEndWithoutDestructors) {
    TempDir d;
    auto* open = new AtomicFileWriter;  // never destroyed, as at an _exit
    ASSERT_TRUE(open->Open(d / "open.txt"));
    open->Write("partial");
    AtomicFileWriter done;
    ASSERT_TRUE(done.Open(d / "done.txt"));
    ASSERT_TRUE(done.Commit());
    // The child inherits a copy of the list of open temporaries and ends by _exit, so no
    // destructor can do the removal. The parent's writer object is unaffected and can still name
    // the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RemoveOpenTemporaries();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(FileExists(open->TempPath()));
    EXPECT_EQ(d.EntryCount(), 1u);  // done.txt
    // The file is already gone here, removed by the child; Abandon still takes the writer through
    // its normal end before it is deleted.
    open->Abandon();
    delete open;
}

TEST(AtomicFileWriter, KeepsModeOfReplacedFile) {
    TempDir d;
    std::string p = d / "m.txt";
    ASSERT_TRUE(WriteFileAtomic(p, "a"));
    ::chmod(p.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomic(p, "b"));
    // 0640 is neither the 0600 that mkstemp gives nor the 0644 usual under umask 022, so it points
    // to the mode of the file replaced.
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Paths, Helpers) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/a/b.txt", "/a/", "b.txt", ".txt"}, {"/a.d/b", "/a.d/", "b", ""},
        {"b.tar.gz", "", "b.tar.gz", ".gz"},  {"/a/.hidden", "/a/", ".hidden", ".hidden"},
        {"/a/b.TXT", "/a/", "b.TXT", ".TXT"}, {"/", "/", "", ""},
    };
    // The folder part keeps its trailing slash, a dot in a folder name starts no extension, only
    // the last dot of a name counts, and a name such as ".hidden" is all extension.
    for (auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    // The only dot is in the folder name, so the extension is appended; cutting at the last dot
    // would give "/a.ini".
    EXPECT_EQ(ChangeFileExt("/a.d/b", ".ini"), "/a.d/b.ini");
    EXPECT_EQ(ChangeFileExt("/a/b.txt", ".ini"), "/a/b.ini");
    EXPECT_EQ(ChangeFileExt("/a/b.txt", ""), "/a/b");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExtractFileDir("/a/b.txt"), "/a");
    EXPECT_EQ(ExpandFileName("/a/./b/../c.txt"), "/a/c.txt");
}

TEST(Paths, MaskAndFind) {
    EXPECT_TRUE(MatchesMask("x_mrg.txt", "*.txt"));
    EXPECT_TRUE(MatchesMask("abc", "a?c"));
    // A star may span dots: one way to match is "a", the dot, then "b.c".
    EXPECT_TRUE(MatchesMask("a.b.c", "*.*"));
    EXPECT_FALSE(MatchesMask("x.TXT", "*.txt"));  // names are compared exactly
    EXPECT_FALSE(MatchesMask("ab", "a?c"));
    TempDir d;
    // b.txt is made before a.txt, so the order expected below comes from sorting, not from
    // creation.
    WriteFileAtomic(d / "b.txt", "");
    WriteFileAtomic(d / "a.txt", "");
    WriteFileAtomic(d / "c.csv", "");
    // The folder's name fits the mask too, yet only files are returned.
    ForceDirectories(d / "sub.txt");
    auto f = FindFiles(d.Path(), "*.txt");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], d / "a.txt");
    EXPECT_EQ(f[1], d / "b.txt");
}

TEST(Files, RenameNeverReplaces) {
    TempDir d;
    WriteFileAtomic(d / "a", "A");
    WriteFileAtomic(d / "b", "B");
    // A plain rename would silently replace "b". The refusal also leaves "a" in place, which the
    // second rename depends on.
    EXPECT_FALSE(RenameFile(d / "a", d / "b"));
    EXPECT_EQ(TempDir::Read(d / "b"), "B");
    EXPECT_TRUE(RenameFile(d / "a", d / "c"));
    EXPECT_FALSE(FileExists(d / "a"));
    EXPECT_EQ(TempDir::Read(d / "c"), "A");
}

TEST(StringList, LoadLineEnds) {
    TempDir d;
    // A line end closes a line and opens no further one: "a\nb\n" is two lines, "\n" is one empty
    // line and no bytes are no lines.
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"", {}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"x\ry\n", {"x\ry"}},                  // a lone CR is data
        {"\xe4\xf6\t1\r\n", {"\xe4\xf6\t1"}},  // bytes unchanged
    };
    for (auto& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(d / "t.txt", c.bytes));
        TStringList l;
        l.Add("stale");
        ASSERT_TRUE(l.LoadFromFile(d / "t.txt"));
        EXPECT_EQ(l.Lines(), c.lines) << c.bytes;
    }
    TStringList l;
    l.Add("stale");
    // A failed load empties the list as well, so old lines cannot be taken for the missing file's
    // content.
    EXPECT_FALSE(l.LoadFromFile(d / "missing.txt"));
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, SaveWritesCrLfAtomically) {
    TempDir d;
    TStringList l{"a", "", "b\tc"};
    ASSERT_TRUE(l.SaveToFile(d / "o.txt"));
    // Every line gets CR LF, the last included, which is why the empty middle line shows as two
    // line ends in a row.
    EXPECT_EQ(TempDir::Read(d / "o.txt"), "a\r\n\r\nb\tc\r\n");
    TStringList back;
    ASSERT_TRUE(back.LoadFromFile(d / "o.txt"));
    EXPECT_EQ(back.Lines(), l.Lines());
    EXPECT_TRUE(TStringList().SaveToFile(d / "empty.txt"));
    EXPECT_EQ(TempDir::Read(d / "empty.txt"), "");
    EXPECT_FALSE(l.SaveToFile(d / "no/such/folder.txt"));
    // Only o.txt and empty.txt: the failed save created neither a folder nor a temporary.
    EXPECT_EQ(d.EntryCount(), 2u);
}

TEST(StringList, EditingAndSearch) {
    TStringList l;
    l.Add("b");
    l.AddObject("A", 7);
    // Inserting at the front moves "A" from index 1 to 2, and its tag 7 has to move along.
    l.Insert(0, "c");
    EXPECT_EQ(l.Lines(), (std::vector<std::string>{"c", "b", "A"}));
    EXPECT_EQ(l.Objects(2), 7);
    EXPECT_EQ(l.IndexOf("a"), -1);  // exact by default
    l.CaseSensitive = false;
    EXPECT_EQ(l.IndexOf("a"), 2);
    l.Sort();
    EXPECT_EQ(l.Lines(), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(l.Objects(0), 7);  // tags move with their lines
    l.Delete(0);
    // Deleting "A" takes its tag with it; "b", added without a tag, is now first and reads 0.
    EXPECT_EQ(l.Objects(0), 0);
    // Two lines are left, so index 5 is out of range and the access is checked.
    EXPECT_THROW(l[5], std::out_of_range);
    TStringList kv;
    kv.SetText("x=1\ny=2=3\n");
    // The split is at the first equals sign, so later ones belong to the value.
    EXPECT_EQ(kv.Values("y"), "2=3");
    EXPECT_EQ(kv.Names(0), "x");
    kv.SetValue("x", "9");
    // The new value takes the old line's place, and the text comes out with CR LF although it was
    // set with LF alone.
    EXPECT_EQ(kv.Text(), "x=9\r\ny=2=3\r\n");
}
