#include "services/fLogwin.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "services/LogSocket.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Shell.h"

namespace lw {
namespace {

// Runs the message loop until Done holds; false when it did not within a
// minute (a guard against a hang on a loaded machine, never a wait for a time).
bool LoopUntil(const std::function<bool()>& Done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        lw::ProcessMessages();
        if (Done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        ::usleep(2000);
    }
}

namespace fs = std::filesystem;

// A log window of "another program": records what reaches it.
class SiblingLog : public TForm {
public:
    explicit SiblingLog(TComponent* owner, std::string caption) : TForm(owner) {
        SetClassName("tQuillfather2_Logwin");
        Caption = std::move(caption);
    }
    void InternalMessage(int code, int arg) override {
        if (code == 100) text.push_back(static_cast<char>(arg));
        if (code == 110) {
            lines.push_back(text);
            text.clear();
        }
        codes.push_back(code);
    }
    std::string text;
    std::vector<std::string> lines;
    std::vector<int> codes;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.ResetForTest();
        LogToStdErr = false;
        LogSuppressed = false;
        LogIniFileName.clear();
        LogFileName.clear();
        ClearAnswers();
        ClearShownBoxes();
        SetBoxEcho(false);
        dir_ = fs::temp_directory_path() / ("lw_log_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        Log_CloseFile();
        Application.ResetForTest();
        LogToStdErr = true;
        LogIniFileName.clear();
        LogFileName.clear();
        ClearAnswers();
        SetBoxEcho(true);
        fs::remove_all(dir_);
    }
    static std::vector<std::string> MemoLines() {
        return LogWindow ? LogWindow->Memo.Lines.Lines() : std::vector<std::string>{};
    }
    fs::path dir_;
};

TEST_F(LogTest, FirstLineCreatesTheWindowLaterLinesArriveAsMessages) {
    EXPECT_EQ(LogWindow, nullptr);
    Log_Line("one");
    ASSERT_NE(LogWindow, nullptr);
    EXPECT_TRUE(LogWindowOpen);
    EXPECT_TRUE(LogWindow->Visible());
    EXPECT_EQ(LogWindow->Caption, "Quillfather 2 - Log window");
    EXPECT_EQ(LogWindow->ClassName(), "TQuillfather2_LogWin");
    EXPECT_EQ(LogWindow->Left, 545);
    EXPECT_EQ(LogWindow->Top, 322);
    TQuillfather2_LogWin* first = LogWindow;
    Log_Line("two");
    Log_Line("");  // an empty line: only code 110
    EXPECT_EQ(LogWindow, first);
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"one", "two", ""}));
    EXPECT_TRUE(LogWindow->Text.empty());
}

TEST_F(LogTest, Prefixes) {
    Log_Line("start");
    const HWND h = LogWindow->Handle();
    Log_Line("&&&word");
    Log_Line("&&&ptfABCD" + std::to_string(h));  // focuses the log window, logs nothing
    Log_Line("&&&ptf----99999");                 // no such window: nothing happens
    Log_Line("&&&ptf");
    Log_Line("ptfABCD123");  // without "&&&": logged as it is
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"start", "word", "ptfABCD123"}));
}

TEST_F(LogTest, BytesArriveUnchanged) {
    Log_Line("x");
    Log_Line(std::string("caf\xC3\xA9 \xE9"));
    EXPECT_EQ(MemoLines().back(), std::string("caf\xC3\xA9 \xE9"));
}

TEST_F(LogTest, SiblingWindowReceivesTheLines) {
    auto* sib = CreateForm<SiblingLog>(nullptr, "Quillfather 2 - Log window of a sibling");
    Log_Line("ab");
    Log_Line("");
    EXPECT_EQ(LogWindow, nullptr);  // the own window is not created
    EXPECT_EQ(sib->lines, (std::vector<std::string>{"ab", ""}));
    EXPECT_EQ(sib->codes, (std::vector<int>{100, 100, 110, 110}));
    Log_Clear();
    EXPECT_EQ(sib->codes.back(), 11);
}

// The family's programs on one desktop: a log window, and the local socket in
// a runtime folder of the test's own.
class DesktopLogTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        char runtime[] = "/tmp/lwrt-XXXXXX";  // short: a socket path has at most 107 bytes
        ASSERT_NE(::mkdtemp(runtime), nullptr);
        runtime_ = runtime;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        savedRuntime_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        SetHeadless(false);
    }
    void TearDown() override {
        SetHeadless(true);
        LogTest::TearDown();
        if (savedRuntime_)
            ::setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(runtime_);
    }
    // Runs the message loop until the own window shows Count lines.
    static void WaitForLines(std::size_t Count) {
        LoopUntil([Count] { return MemoLines().size() >= Count; });
    }
    std::string runtime_;
    std::optional<std::string> savedRuntime_;
};

// A second program started while the first shows its log window: its lines
// go to that window and it opens none of its own (issue 57).
TEST_F(DesktopLogTest, TheLinesOfASecondProgramReachTheFirstsLogWindow) {
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        // The second program: it logs once the first has its window.
        char c;
        ::close(go[1]);
        if (::read(go[0], &c, 1) != 1) ::_exit(2);
        Log_Line("from the second program");
        Log_Line("a line\nwith a break \\n");
        ::_exit(LogWindow == nullptr && !LogWindowOpen ? 0 : 3);
    }
    ::close(go[0]);
    Log_Line("from the first program");
    ASSERT_NE(LogWindow, nullptr);
    EXPECT_TRUE(fs::is_socket(runtime_ + "/ledgerwick/log.sock"));
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    int status = -1;
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // no window of its own
    WaitForLines(3);
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"from the first program", "from the second program",
                                                     "a line\nwith a break \\n"}));
    // The folder is the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat((runtime_ + "/ledgerwick").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The server takes LogSocketMaxPeers programs at once: the next one is
// closed at once and its line never arrives.
TEST_F(DesktopLogTest, APeerBeyondTheLimitIsRefused) {
    const std::string path = LogSocketPath();
    ASSERT_FALSE(path.empty());
    tLogSocketServer server;
    std::vector<std::string> lines;
    server.OnLine = [&](const std::string& Line) { lines.push_back(Line); };
    ASSERT_TRUE(server.Start(path));
    std::vector<int> peers;
    auto connectPeer = [&](int k) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, path.c_str(), path.size());
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
        const std::string record = "Lpeer " + std::to_string(k) + "\n";
        EXPECT_EQ(::send(fd, record.data(), record.size(), MSG_NOSIGNAL), ssize_t(record.size()));
        peers.push_back(fd);
        return fd;
    };
    for (int k = 1; k <= LogSocketMaxPeers; ++k) {
        connectPeer(k);
        LoopUntil([&] { return lines.size() >= std::size_t(k); });
        ASSERT_EQ(lines.size(), std::size_t(k));
    }
    const int last = connectPeer(LogSocketMaxPeers + 1);
    // Closed by the server: the peer reads the end of the stream.
    const bool closed = LoopUntil([&] {
        char c = 0;
        const ssize_t n = ::recv(last, &c, 1, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno == ECONNRESET);
    });
    EXPECT_TRUE(closed);
    ProcessMessages();
    EXPECT_EQ(lines.size(), std::size_t(LogSocketMaxPeers));
    EXPECT_EQ(lines.back(), "peer " + std::to_string(LogSocketMaxPeers));
    // The peers taken are still served.
    char c = 0;
    EXPECT_EQ(::recv(peers[0], &c, 1, MSG_DONTWAIT), -1);
    EXPECT_EQ(errno, EAGAIN);
    for (int fd : peers) ::close(fd);
    server.Stop();
}

// A record beyond the limit is cut there and the next one arrives whole; a
// socket folder that others may enter is not used.
TEST_F(DesktopLogTest, LongRecordsAreCutAndAnOpenFolderIsNotUsed) {
    Log_Line("first");
    const std::string path = LogSocketPath();
    ASSERT_FALSE(path.empty());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    const std::string records = "L" + std::string(100000, 'x') + "\nLshort\n";
    std::size_t sent = 0;
    while (sent < records.size()) {
        const ssize_t n = ::send(fd, records.data() + sent, records.size() - sent, MSG_NOSIGNAL);
        if (n > 0) sent += std::size_t(n);
        ProcessMessages();
    }
    ::close(fd);
    WaitForLines(3);
    const std::vector<std::string> lines = MemoLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::string(LogSocketMaxRecord - 1, 'x'));
    EXPECT_EQ(lines[2], "short");

    Application.ResetForTest();
    ASSERT_EQ(::chmod((runtime_ + "/ledgerwick").c_str(), 0755), 0);
    EXPECT_EQ(LogSocketPath(), "");
    Log_Line("own window");
    EXPECT_FALSE(fs::exists(runtime_ + "/ledgerwick/log.sock"));
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"own window"}));
}

TEST_F(LogTest, WindowWithoutQuillfatherCaptionIsNoTarget) {
    auto* other = CreateForm<SiblingLog>(nullptr, "Some log");
    Log_Line("mine");
    EXPECT_TRUE(other->codes.empty());
    ASSERT_NE(LogWindow, nullptr);
    // The first window of the class decides: the own window, created later, is
    // not searched past the other one.
    Log_Line("again");
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"mine", "again"}));
}

TEST_F(LogTest, ClosedWindowIsReplacedByANewOne) {
    Log_Line("before");
    TQuillfather2_LogWin* first = LogWindow;
    first->Close();
    EXPECT_FALSE(LogWindowOpen);
    EXPECT_FALSE(first->Visible());
    EXPECT_EQ(first->Caption, "QF2_IW_Inactive");
    Log_Line("after");
    ASSERT_NE(LogWindow, nullptr);
    EXPECT_NE(LogWindow, first);
    EXPECT_TRUE(LogWindow->Visible());
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"after"}));
    EXPECT_EQ(first->Memo.Lines.Count(), 1);
}

TEST_F(LogTest, LineLimits) {
    // Directly (no window found): cleared above 2500 lines.
    LogSuppressed = true;
    Log_Line("x");
    LogSuppressed = false;
    auto* w = CreateForm<TQuillfather2_LogWin>(nullptr);
    LogWindow = w;
    w->Caption = "hidden from the search";
    for (int i = 0; i < 2500; ++i) w->Memo.Lines.Add("l");
    Log_Line("kept");
    EXPECT_EQ(w->Memo.Lines.Count(), 2501);
    Log_Line("alone");
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"alone"}));

    // Through messages: cleared above 1000 lines.
    w->Caption = "Quillfather 2 - Log window";
    w->Memo.Lines.Clear();
    for (int i = 0; i < 1000; ++i) w->Memo.Lines.Add("l");
    Log_Line("kept");
    EXPECT_EQ(w->Memo.Lines.Count(), 1001);
    Log_Line("alone");
    EXPECT_EQ(MemoLines(), (std::vector<std::string>{"alone"}));
}

TEST_F(LogTest, MessageCodes) {
    auto* w = CreateForm<TQuillfather2_LogWin>(nullptr);
    const HWND h = w->Handle();
    auto send = [&](int code, int arg = 0) { SendMessage(h, LW_COMMAND_MESSAGE, code, arg); };
    auto type = [&](const std::string& s) {
        for (unsigned char c : s) send(100, c);
    };
    type("b");
    send(110);
    type("a");
    send(111);  // as the first line
    type("c");
    send(112);
    send(100, 0x20AC);  // a 16-bit character of another sender, kept as UTF-8
    send(110);
    send(2);
    send(12345);  // unknown: ignored
    EXPECT_EQ(w->Memo.Lines.Lines(), (std::vector<std::string>{"a", "b", "c", "\xE2\x82\xAC"}));
    send(20);
    EXPECT_EQ(w->MemoSelStart, 1);
    // 112 has no line limit; 111 has the 1000-line one.
    for (int i = 0; i < 1200; ++i) send(112);
    EXPECT_EQ(w->Memo.Lines.Count(), 1204);
    send(111);
    EXPECT_EQ(w->Memo.Lines.Count(), 1);
    send(11);
    EXPECT_EQ(w->Memo.Lines.Count(), 0);
    send(11111);
    EXPECT_FALSE(w->Visible());
    EXPECT_FALSE(LogWindowOpen);
}

TEST_F(LogTest, ClearWithoutAnyWindowDoesNothing) {
    Log_Clear();
    EXPECT_EQ(LogWindow, nullptr);
    Log_Line("a");
    Log_Clear();
    EXPECT_TRUE(MemoLines().empty());
}

TEST_F(LogTest, SuppressedLogShowsNothing) {
    LogSuppressed = true;
    Log_Line("quiet");
    EXPECT_EQ(LogWindow, nullptr);
    LogSuppressed = false;
}

TEST_F(LogTest, WindowSettings) {
    LogIniFileName = (dir_ / "prog.ini").string();
    ASSERT_TRUE(
        WriteFileAtomic(LogIniFileName, "[Message window]\r\nWindow position=120,80\r\nWindow size=700,30\r\n"));
    Log_Line("x");
    ASSERT_NE(LogWindow, nullptr);
    EXPECT_EQ(LogWindow->Left, 120);
    EXPECT_EQ(LogWindow->Top, 80);
    EXPECT_EQ(LogWindow->Width, 700);
    EXPECT_EQ(LogWindow->Height, 50);
    LogWindow->SetBounds(200, 150, 640, 300);
    EXPECT_EQ(LogWindow->Memo.Width, 639);
    EXPECT_EQ(LogWindow->Memo.Height, 299);
    LogWindow->Close();
    TIniFile ini(LogIniFileName);
    EXPECT_EQ(ini.ReadString("Message window", "Window position", ""), "200,150");
    EXPECT_EQ(ini.ReadString("Message window", "Window size", ""), "640,300");
}

TEST_F(LogTest, LogFile) {
    const std::string file = (dir_ / "run.log").string();
    LogFileName = file;
    Log_Line("first");
    EXPECT_TRUE(LogFileOpen);
    EXPECT_TRUE(LogFileName.empty());
    std::string text;
    // Each line is in the file as soon as it is logged (a crash keeps it).
    ASSERT_TRUE(ReadFileBytes(file, text));
    EXPECT_EQ(text, "first\r\n");
    Log_Line("second");
    ASSERT_TRUE(ReadFileBytes(file, text));
    EXPECT_EQ(text, "first\r\nsecond\r\n");
    Log_CloseFile();
    ASSERT_TRUE(ReadFileBytes(file, text));
    EXPECT_EQ(text, "first\r\nsecond\r\n");
    // A new log file of the same name starts afresh.
    LogFileName = file;
    Log_Line("again");
    Log_CloseFile();
    ASSERT_TRUE(ReadFileBytes(file, text));
    EXPECT_EQ(text, "again\r\n");

    LogFileName = (dir_ / "no" / "such" / "folder.log").string();
    Log_Line("third");
    EXPECT_FALSE(LogFileOpen);
    const auto lines = MemoLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back().rfind("Could not create logfile. Error=", 0), 0u) << lines.back();
    EXPECT_EQ(lines[lines.size() - 2], "third");
}

TEST_F(LogTest, SaveAsWritesTheLinesAndReportsFailure) {
    Log_Line("a");
    Log_Line("b");
    const std::string file = (dir_ / "Log.txt").string();
    PushAnswer(TBoxAnswer::File(file));
    LogWindow->File_SaveAs.Click();
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_EQ(ShownBoxes()[0].Kind, TBoxKind::SaveDialog);
    std::string text;
    ASSERT_TRUE(ReadFileBytes(file, text));
    EXPECT_EQ(text, "a\r\nb\r\n");

    ClearShownBoxes();
    PushAnswer(TBoxAnswer::File((dir_ / "missing" / "Log.txt").string()));
    LogWindow->File_SaveAs.Click();
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_NE(ShownBoxes()[1].Text.find("Could not write"), std::string::npos);

    LogWindow->Edit_Copy.Click();
    LogWindow->Edit_Clear.Click();
    EXPECT_TRUE(MemoLines().empty());
    LogWindow->File_Exit.Click();
    EXPECT_FALSE(LogWindowOpen);
}

}  // namespace
}  // namespace lw
