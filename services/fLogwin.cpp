/*
 * Collects the program's messages in a log window and, on request, in a file. Log_Line is the way
 * in: it passes a line to a log window found in this program, else to another program's log window
 * through a socket, else to a window it creates. The file is handled after that and doesn't depend
 * on where the line was shown. An open window can itself serve other programs through
 * ServeSiblings. The global variables tie this together, so setting LogFileName or LogSuppressed
 * takes effect with the next line.
 */
#include "services/fLogwin.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "services/LogSocket.h"
#include "services/TextHelpers.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Shell.h"

namespace lw {

TQuillfather2_LogWin* LogWindow = nullptr;
// True from FormCreate until FormClose or the destructor. LogWindow alone doesn't tell this, as a
// closed window is only hidden and the pointer stays set.
bool LogWindowOpen = false;
bool LogSuppressed = false;
std::string LogIniFileName;
// A request rather than a state: OpenLogFile takes the name and empties it, and from then on
// LogFileOpen says whether lines go to the file. Setting a new name switches files at the next
// line.
std::string LogFileName;
bool LogFileOpen = false;
bool LogToStdErr = true;

namespace {

const char* const LogClass = "tQuillfather2_Logwin";
const char* const LogCaption = "Quillfather 2 - Log window";
const char* const InactiveCaption = "QF2_IW_Inactive";
const char* const InfoCaption = "Quillfather 2 - Message window";
const char* const IniSection = "Message window";

// The log file: created (over an older one) where the user named it, then
// every line is appended and handed to the system at once, so that what was
// logged survives a crash.
struct LogFileState {
    int Fd = -1;
    std::string Path;
    int Error = 0;
    bool IsOpen() const { return Fd >= 0; }
    // Closes the previous file first, so after a failed Open no file is open at all. Error then
    // holds the system's error number.
    bool Open(const std::string& Name) {
        Close();
        Path = Name;
        Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
        Error = Fd < 0 ? errno : 0;
        return Fd >= 0;
    }
    bool WriteLine(const std::string& Line) {
        std::string text = Line + "\r\n";
        std::size_t done = 0;
        // The system may take only part of the text, so the loop goes on from the first byte not
        // yet written. An interrupted call is repeated; a write of 0 bytes counts as an I/O error,
        // so the loop can't run forever.
        while (done < text.size()) {
            const ssize_t n = ::write(Fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                Error = n < 0 ? errno : EIO;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Close() {
        if (Fd < 0) return true;
        const bool ok = ::close(Fd) == 0;
        // Forgotten even when closing failed, so that a later Close can't hit another file that
        // was given the same number.
        Fd = -1;
        return ok;
    }
    ~LogFileState() { Close(); }
};
LogFileState& TheLogFile() {
    static LogFileState state;
    return state;
}

// Folds only the letters A to Z; other bytes must match exactly.
bool EqualNoCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The first log window (class compared without case, caption holding
// "Quillfather" in its first 254 characters), or 0.
HWND FindLogTarget() {
    for (TForm* f : AllWindows()) {
        if (!EqualNoCase(f->ClassName(), LogClass)) continue;
        const std::string caption = f->Caption.substr(0, 254);
        return caption.find("Quillfather") != std::string::npos ? f->Handle() : 0;
    }
    return 0;
}

// The connection to another program's log window.
tLogSocketClient& Sibling() {
    // Never deleted, so it can still be used while static objects are destroyed at program end.
    static auto* c = new tLogSocketClient;
    return *c;
}

// Sends the line to another program's log window; false when none takes it.
bool SendToSibling(const std::string& Line) {
    if (IsHeadless()) return false;
    const std::string path = LogSocketPath();
    if (path.empty()) return false;
    // A connection that broke (that program ended) is made once more.
    for (int attempt = 0; attempt < 2; ++attempt)
        if (Sibling().Connect(path) && Sibling().SendLine(Line)) return true;
    return false;
}

// A text added to the own window's memo (when shown and open).
void NoteInOwnWindow(const std::string& text) {
    if (!LogSuppressed && LogWindowOpen && LogWindow) LogWindow->Memo.Lines.Add(text);
}

// Opens the log file named in LogFileName; returns the text to log instead of
// the line when that fails (else empty).
std::string OpenLogFile() {
    // The name is cleared before the attempt, so a file that can't be created is tried once and
    // not again with every line.
    const std::string name = LogFileName;
    LogFileOpen = true;
    LogFileName.clear();
    auto& w = TheLogFile();
    if (!w.Open(name)) {
        LogFileOpen = false;
        const std::string text = "Could not create logfile. Error=" + std::to_string(w.Error);
        NoteInOwnWindow(text);
        return text;
    }
    return {};
}

// A failed write leaves LogFileOpen set, so the next line tries again.
void WriteToLogFile(const std::string& line) {
    auto& w = TheLogFile();
    if (!w.WriteLine(line)) NoteInOwnWindow("Logfile error. Error=" + std::to_string(w.Error));
}

// Reads the decimal number at the front of T; false when there are no digits.
bool ParseHandle(const std::string& T, long long& value) {
    std::size_t i = 0;
    while (i < T.size() && T[i] == ' ') ++i;
    if (i >= T.size() || T[i] < '0' || T[i] > '9') return false;
    value = 0;
    for (; i < T.size() && T[i] >= '0' && T[i] <= '9'; ++i) {
        value = value * 10 + (T[i] - '0');
        // Checked after each digit, so value can't overflow however long the number is: 2147483647
        // passes, 2147483648 is refused. Characters after the digits are ignored.
        if (value > 0x7FFFFFFF) return false;
    }
    return true;
}

void AppendCode(std::string& text, int code) {
    // Codes up to 255 are bytes of our own texts; larger ones are 16-bit
    // characters of other senders, kept as UTF-8.
    const unsigned c = static_cast<unsigned>(code) & 0xFFFF;
    // Code 0xE9 stays the single byte E9, 0x153 becomes C5 93 and 0x20AC becomes E2 82 AC.
    if (c < 0x100) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xE0 | (c >> 12)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

TQuillfather2_LogWin::TQuillfather2_LogWin(TComponent* AOwner)
    : TForm(AOwner),
      Memo(this),
      MainMenu1(this),
      File_(this),
      File_SaveAs(this),
      File_Sep(this),
      File_Exit(this),
      Edit_(this),
      Edit_SelectAll(this),
      Edit_Copy(this),
      Edit_Sep(this),
      Edit_Clear(this),
      Help_(this),
      Help_Info(this),
      SaveDialog(this) {
    // Must equal LogClass apart from case, or FindLogTarget won't find this window.
    SetClassName("TQuillfather2_LogWin");
    ShowsOutputOnly = true;
    Left = 545;
    Top = 322;
    Memo.WordWrap = false;
    Memo.ReadOnly = false;
    // Fixed pitch, so that the columns of the logged tables line up.
    Memo.ParentFont = false;
    Memo.Font.Name = "Courier New";
    Memo.Font.SetHeight(14);
    File_.Caption = "&File";
    File_SaveAs.Caption = "&Save as";
    File_Sep.Caption = "-";
    File_Exit.Caption = "E&xit";
    Edit_.Caption = "&Edit";
    Edit_SelectAll.Caption = "&Select all";
    Edit_Copy.Caption = "&Copy";
    Edit_Sep.Caption = "-";
    Edit_Clear.Caption = "C&lear";
    Help_.Caption = "&Help";
    Help_Info.Caption = "&Info";
    MainMenu1.Items.Add(File_);
    File_.Add(File_SaveAs);
    File_.Add(File_Sep);
    File_.Add(File_Exit);
    MainMenu1.Items.Add(Edit_);
    Edit_.Add(Edit_SelectAll);
    Edit_.Add(Edit_Copy);
    Edit_.Add(Edit_Sep);
    Edit_.Add(Edit_Clear);
    MainMenu1.Items.Add(Help_);
    Help_.Add(Help_Info);
    SaveDialog.FileName = "Log.txt";
    SaveDialog.Filter = "ASCII text (*.txt)|*.txt";
    SaveDialog.FilterIndex = 1;
    SaveDialog.DefaultExt = "txt";

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnResize = [this](TObject* s) { FormResize(s); };
    File_SaveAs.OnClick = [this](TObject* s) { File_SaveAsClick(s); };
    File_Exit.OnClick = [this](TObject* s) { File_ExitClick(s); };
    Edit_SelectAll.OnClick = [this](TObject* s) { Edit_SelectAllClick(s); };
    Edit_Copy.OnClick = [this](TObject* s) { Edit_CopyClick(s); };
    Edit_Clear.OnClick = [this](TObject* s) { Edit_ClearClick(s); };
    Help_Info.OnClick = [this](TObject* s) { Help_InfoClick(s); };
}

TQuillfather2_LogWin::~TQuillfather2_LogWin() {
    // Ends the server first, because its callbacks write to this window's Memo.
    ServeSiblings(false);
    // The toolkit may destroy the window (program end, a test's reset): forget it.
    if (LogWindow == this) {
        LogWindow = nullptr;
        LogWindowOpen = false;
    }
}

// Starts or stops taking lines from other programs. Starting does nothing when headless or when
// already serving. The server is kept only if Start succeeds; otherwise it is destroyed on return.
void TQuillfather2_LogWin::ServeSiblings(bool On) {
    if (!On) {
        siblings_.reset();
        return;
    }
    if (IsHeadless() || siblings_) return;
    auto server = std::make_unique<tLogSocketServer>();
    server->OnLine = [this](const std::string& Line) {
        // With 1001 lines the memo is emptied before the new line goes in, so that line then
        // stands alone.
        if (Memo.Lines.Count() > 1000) Memo.Lines.Clear();
        Memo.Lines.Add(Line);
    };
    server->OnClear = [this] { Memo.Lines.Clear(); };
    // Another program may serve already (it started at the same moment).
    if (server->Start(LogSocketPath())) siblings_ = std::move(server);
}

// Marks the window open, starts serving other programs, and restores the position and size that
// FormClose saved, with 10,10 and 600,400 where the INI file has no entry.
void TQuillfather2_LogWin::FormCreate(TObject*) {
    Caption = LogCaption;
    LogWindowOpen = true;
    ServeSiblings(true);
    if (LogSuppressed) Hide();
    if (!LogIniFileName.empty()) {
        TIniFile ini(LogIniFileName);
        int x = 10, y = 10, w = 600, h = 400;
        ParseWindowPos(ini.ReadString(IniSection, "Window position", "10,10"), x, y);
        ParseWindowSize(ini.ReadString(IniSection, "Window size", "600,400"), w, h);
        SetBounds(x, y, w, h);
    }
    // Uses up a name set before the window existed, so Log_Line goes on with the file opened here.
    if (!LogFileName.empty()) OpenLogFile();
    Text.clear();
}

void TQuillfather2_LogWin::FormClose(TObject*, TCloseAction& Action) {
    LogWindowOpen = false;
    ServeSiblings(false);
    // Without "Quillfather" in its caption the hidden window no longer counts as a log target. The
    // next Log_Line then looks for another program's window or creates a new one.
    Caption = InactiveCaption;
    if (!LogIniFileName.empty()) {
        TIniFile ini(LogIniFileName);
        std::string pos, size;
        FormatPair(Left, Top, pos);
        FormatPair(Width, Height, size);
        ini.WriteString(IniSection, "Window position", pos);
        ini.WriteString(IniSection, "Window size", size);
        // Goes to stderr because the window already counts as closed here, and Log_Line could open
        // a new one.
        if (!ini.UpdateFile()) std::fprintf(stderr, "Log window: could not write %s\n", LogIniFileName.c_str());
    }
    // Hides the form instead of destroying it, so LogWindow still points to a live object.
    Action = caHide;
}

void TQuillfather2_LogWin::FormResize(TObject*) { Memo.SetBounds(0, 0, ClientWidth() - 1, ClientHeight() - 1); }

void TQuillfather2_LogWin::File_SaveAsClick(TObject*) {
    if (!SaveDialog.Execute()) return;
    if (!Memo.Lines.SaveToFile(SaveDialog.FileName))
        MessageBox("Could not write " + SaveDialog.FileName + ": " + std::strerror(errno), InfoCaption,
                   MB_OK | MB_ICONERROR);
}

void TQuillfather2_LogWin::File_ExitClick(TObject*) { Close(); }

void TQuillfather2_LogWin::Edit_SelectAllClick(TObject*) {
    MemoAllSelected = true;
    Memo.SelectAll();
}

// Selects the whole text and copies the selection.
void TQuillfather2_LogWin::Edit_CopyClick(TObject* Sender) {
    Edit_SelectAllClick(Sender);
    const std::string text = Memo.Lines.Text();
    // Kept within the text, as substr throws when the start lies beyond the end.
    const std::size_t from = std::min(text.size(), static_cast<std::size_t>(std::max(0, Memo.SelStart)));
    Clipboard().SetAsText(text.substr(from, static_cast<std::size_t>(std::max(0, Memo.SelLength))));
}

void TQuillfather2_LogWin::Edit_ClearClick(TObject*) { Memo.Lines.Clear(); }

void TQuillfather2_LogWin::Help_InfoClick(TObject*) {
    MessageBox("Quillfather 2 - Message window\nVersion 1.1 from 04.01.2000\n\nPart of Ledgerwick.", InfoCaption,
               MB_OK | MB_ICONWARNING);
}

// Carries out the codes that Log_Line and Log_Clear send. A line arrives one character at a time:
// "Hi" is code 100 with 72, code 100 with 105, then code 110. Text gathers the characters between
// calls, and the code that ends the line must clear it, or the next line would begin with the old
// one.
void TQuillfather2_LogWin::InternalMessage(int code, int arg) {
    switch (code) {
        case 2: {  // the text set to itself: nothing changes
            TStringList same = Memo.Lines;
            Memo.Lines = same;
            break;
        }
        case 11: Memo.Lines.Clear(); break;
        case 20: MemoSelStart = 1; break;
        case 100: AppendCode(Text, arg); break;
        case 110:
            if (Memo.Lines.Count() > 1000) Memo.Lines.Clear();
            Memo.Lines.Add(Text);
            Text.clear();
            break;
        // Like 110, but puts the line at the top of the memo.
        case 111:
            if (Memo.Lines.Count() > 1000) Memo.Lines.Clear();
            Memo.Lines.Insert(0, Text);
            Text.clear();
            break;
        // Like 110, but without the limit on the number of lines.
        case 112:
            Memo.Lines.Add(Text);
            Text.clear();
            break;
        case 11111: Close(); break;
        default: break;
    }
}

// Logs one line, or carries out a focus command. Window and file are served separately, so with
// LogSuppressed set the line still reaches an open log file.
void Log_Line(const std::string& LineIn) {
    std::string Line = LineIn;
    // After "&&&", a text starting with "ptf" is a command: the four characters after it are
    // skipped and the rest is read as a window handle. Any other text is logged without the
    // prefix, so "&&&abc" appears as "abc".
    if (Line.compare(0, 3, "&&&") == 0) {
        Line.erase(0, 3);
        if (Line.compare(0, 3, "ptf") == 0) {
            // Focus a window of this program; a handle that is no window is ignored.
            long long h = 0;
            if (Line.size() > 7 && ParseHandle(Line.substr(7), h)) {
                if (TForm* f = FindWindowByHandle(static_cast<HWND>(h))) f->SetFocus();
            }
            return;
        }
    }
    if (LogToStdErr && IsHeadless()) {
        std::fwrite(Line.data(), 1, Line.size(), stderr);
        std::fputc('\n', stderr);
    }

    const HWND target = FindLogTarget();
    // The other program is asked only when this one has no log window, and a window is created
    // only if that fails too.
    const bool toSibling = !LogSuppressed && !LogWindowOpen && target == 0 && SendToSibling(Line);
    if (!LogSuppressed && !LogWindowOpen && target == 0 && !toSibling) {
        LogWindow = CreateForm<TQuillfather2_LogWin>(nullptr);
        LogWindow->Show();
    }
    if (!LogSuppressed && !toSibling) {
        if (target != 0) {
            // The characters must be unsigned: as a negative number, byte 0xE9 would reach
            // AppendCode as 0xFFE9 and come out as three bytes.
            for (unsigned char c : Line) SendMessage(target, LW_COMMAND_MESSAGE, 100, static_cast<LPARAM>(c));
            SendMessage(target, LW_COMMAND_MESSAGE, 110, 0);
        } else if (LogWindow) {
            // Reached when the window was created just now, since target was looked up before that
            // and is still 0.
            if (LogWindow->Memo.Lines.Count() > 2500) LogWindow->Memo.Lines.Clear();
            LogWindow->Memo.Lines.Add(Line);
        }
    }
    // A name set since the last line replaces the current file before this line is written. If the
    // new file can't be opened, LogFileOpen is false and nothing is written.
    if (!LogFileName.empty()) {
        const std::string failure = OpenLogFile();
        if (!failure.empty()) Line = failure;
    }
    if (LogFileOpen) WriteToLogFile(Line);
}

// Clears the first log window found, in the same order in which Log_Line looks for one: this
// program's, then another program's. It creates no window and leaves the log file as it is.
void Log_Clear() {
    if (const HWND target = FindLogTarget()) {
        SendMessage(target, LW_COMMAND_MESSAGE, 11, 0);
    } else if (LogWindowOpen && LogWindow) {
        LogWindow->Memo.Lines.Clear();
    } else if (!IsHeadless()) {
        Sibling().SendClear();
    }
}

// Ends logging to the file even when closing fails. Lines are written to a file again only after
// LogFileName is set, and naming the same file again empties it first.
void Log_CloseFile() {
    auto& w = TheLogFile();
    if (!w.Close()) std::fprintf(stderr, "Log file: could not write %s\n", w.Path.c_str());
    LogFileOpen = false;
}

}  // namespace lw
