/*
 * Turns each dialog call into a TBoxRequest and passes it to Ask, which finds an answer, records
 * it and returns it for the caller to turn into its own result. Ask tries the queued answers, the
 * answerer callback, the screen answerer for that kind of box, the general screen answerer and
 * last the headless answer its caller supplied. Once AbortIsFinal holds, it consults none of these
 * and uses the stopping answer. Answerers, queue and records live in one process-wide state, so
 * answers have to be set up before the code that opens the box runs.
 */
#include "toolkit/windows/Dialogs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>

#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"

namespace lw {

namespace {

struct AnswerState {
    std::deque<TBoxAnswer> queue;
    TAnswerer answerer;
    TAnswerer screen;
    std::map<TBoxKind, TAnswerer> screenByKind;
    std::vector<TBoxRecord> shown;
    std::function<void(const std::string&)> unasked;
    bool echo = true;
};

// Allocated once and never deleted, so a box raised while static objects are being destroyed still
// finds its state.
AnswerState& A() {
    static auto* a = new AnswerState;
    return *a;
}

// The answer that stops, for a box that a close or a signal leaves unasked.
TBoxAnswer StopAnswer(const TBoxRequest& req) {
    switch (req.Kind) {
        case TBoxKind::Message: return TBoxAnswer::Button(mrOk);
        case TBoxKind::MessageBox: return TBoxAnswer::Button(StopBoxAnswer(req.DlgType));
        // The least committing button wins: mbYesNoCancel gives mrCancel and mbYesNo gives mrNo. A
        // box with none of the three, such as a plain mbOK, falls back to its default button.
        case TBoxKind::MessageDlg:
            if (req.Buttons & mbCancel) return TBoxAnswer::Button(mrCancel);
            if (req.Buttons & mbNo) return TBoxAnswer::Button(mrNo);
            if (req.Buttons & mbAbort) return TBoxAnswer::Button(mrAbort);
            return TBoxAnswer::Button(req.DefaultResult);
        default: return TBoxAnswer::Cancel();
    }
}

// Asks the answerer; def is the headless answer.
TBoxAnswer Ask(const TBoxRequest& req, const TBoxAnswer& def) {
    if (A().echo) std::cerr << "[" << req.Caption << "] " << req.Text << "\n";
    if (AbortIsFinal()) {
        // A close or a signal stops the run: nobody is asked, the box goes
        // to the log only.
        TBoxAnswer ans = StopAnswer(req);
        // This log gets the line even when the echo is off. Queued answers stay in the queue on
        // this path.
        if (A().unasked) A().unasked(req.Caption + ": " + req.Text);
        A().shown.push_back(TBoxRecord{req.Kind, req.Caption, req.Text, ans.Result, ans.Text, true});
        return ans;
    }
    TBoxAnswer ans = def;
    if (!A().queue.empty()) {
        // The front answer goes to whichever box comes next, whatever its kind, so answers must be
        // pushed in the order the boxes will open.
        ans = std::move(A().queue.front());
        A().queue.pop_front();
    } else {
        std::optional<TBoxAnswer> a;
        if (A().answerer) a = A().answerer(req);
        if (!a) {
            auto k = A().screenByKind.find(req.Kind);
            if (k != A().screenByKind.end() && k->second) a = k->second(req);
        }
        if (!a && A().screen) a = A().screen(req);
        if (a) ans = std::move(*a);
        // A close or a signal that came while the box was open ended it: its
        // stopping answer, whatever the box gave.
        if (AbortIsFinal()) ans = StopAnswer(req);
    }
    // The record is added after the answer is known, so a box opened from inside an answerer is
    // listed before the box that was being answered.
    A().shown.push_back(TBoxRecord{req.Kind, req.Caption, req.Text, ans.Result, ans.Text});
    return ans;
}

bool IsOk(int r) { return r == mrOk || r == IDOK || r == mrYes; }

const char* TypeCaption(TMsgDlgType t) {
    switch (t) {
        case mtWarning: return "Warning";
        case mtError: return "Error";
        case mtInformation: return "Information";
        case mtConfirmation: return "Confirmation";
        default: return nullptr;
    }
}

// OK and Yes come first, then the table's order decides, not the bit values: mbYesNoCancel gives
// mrYes and mbAbortRetryIgnore gives mrAbort. A set holding only mbHelp matches nothing and gives
// mrOk.
int DefaultDlgResult(TMsgDlgButtons b) {
    if (b & mbOK) return mrOk;
    if (b & mbYes) return mrYes;
    static const std::pair<TMsgDlgButtons, int> order[] = {
        {mbNo, mrNo},   {mbCancel, mrCancel},   {mbAbort, mrAbort},       {mbRetry, mrRetry}, {mbIgnore, mrIgnore},
        {mbAll, mrAll}, {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}, {mbClose, mrClose}};
    for (auto& [bit, r] : order)
        if (b & bit) return r;
    return mrOk;
}

}  // namespace

int MessageDlgCaption(const std::string& caption, const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    if (buttons == 0) buttons = mbOK;
    TBoxRequest r{TBoxKind::MessageDlg,      caption, text,   static_cast<int>(type), buttons,
                  DefaultDlgResult(buttons), {},      nullptr};
    return Ask(r, TBoxAnswer::Button(r.DefaultResult)).Result;
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpContext*/) {
    const char* c = TypeCaption(type);
    return MessageDlgCaption(c ? std::string(c) : Application.Title, text, type, buttons);
}

void ShowMessage(const std::string& text) {
    TBoxRequest r{TBoxKind::Message, Application.Title, text, -1, mbOK, mrOk, {}, nullptr};
    Ask(r, TBoxAnswer::Button(mrOk));
}

int MessageBox(const std::string& text, const std::string& caption, int flags) {
    // Buttons stays 0 because the flags, carried in DlgType, describe the buttons; StopAnswer
    // reads them from there too.
    TBoxRequest r{TBoxKind::MessageBox, caption, text, flags, 0, DefaultBoxAnswer(flags), {}, nullptr};
    return Ask(r, TBoxAnswer::Button(r.DefaultResult)).Result;
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    // The lw:: prefix is needed: a bare MessageBox would find this member and call itself without
    // end.
    return lw::MessageBox(text, caption, flags);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def) {
    TBoxRequest r{TBoxKind::InputBox, caption, prompt, -1, mbOKCancel, mrOk, def, nullptr};
    TBoxAnswer a = Ask(r, TBoxAnswer::Input(def));
    // A bare button answer carries no text, so a queued mrOk yields an empty string here, while a
    // cancel yields def.
    return IsOk(a.Result) ? a.Text : def;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    TBoxRequest r{TBoxKind::InputQuery, caption, prompt, -1, mbOKCancel, mrOk, value, nullptr};
    TBoxAnswer a = Ask(r, TBoxAnswer::Input(value));
    if (!IsOk(a.Result)) return false;
    value = a.Text;
    return true;
}

int TOpenDialog::Kind() const { return static_cast<int>(TBoxKind::OpenDialog); }
int TSaveDialog::Kind() const { return static_cast<int>(TBoxKind::SaveDialog); }

bool TOpenDialog::Execute() {
    // Kind is virtual, so TSaveDialog shares this whole method and differs only in the kind asked
    // and the fallback caption.
    TBoxKind kind = static_cast<TBoxKind>(Kind());
    std::string caption = Title.empty() ? std::string(kind == TBoxKind::SaveDialog ? "Save as" : "Open") : Title;
    // A name with "*" or "?" is a pattern, which the filter gives already:
    // the dialog shows no name then, so that its OK never takes the pattern
    // for the name of a file.
    const bool pattern = ExtractFileName(FileName).find_first_of("*?") != std::string::npos;
    TBoxRequest r{kind, caption, Filter, -1, mbOKCancel, mrCancel, pattern ? std::string() : FileName, this};
    TBoxAnswer a = Ask(r, TBoxAnswer::Cancel());
    if (!IsOk(a.Result)) return false;
    std::vector<std::string> files = a.Files;
    // A list of files takes precedence; the single name in Text counts only when the list is
    // empty.
    if (files.empty() && !a.Text.empty()) files.push_back(a.Text);
    // OK without a name counts as a cancel. Returning before Files is cleared keeps the previous
    // choice intact.
    if (files.empty()) return false;
    Files.Clear();
    for (auto f : files) {
        // DefaultExt may be given with or without its dot: "txt" and ".txt" both turn "notes" into
        // "notes.txt", while "notes.md" stays as it is.
        if (!DefaultExt.empty() && ExtractFileExt(f).empty()) f += (DefaultExt[0] == '.' ? "" : ".") + DefaultExt;
        Files.Add(f);
    }
    FileName = Files[0];
    return true;
}

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& dir) {
    // The root travels as the box's text and the current folder as its value.
    TBoxRequest r{TBoxKind::SelectDirectory, caption, root, -1, mbOKCancel, mrCancel, dir, nullptr};
    TBoxAnswer a = Ask(r, TBoxAnswer::Cancel());
    if (!IsOk(a.Result) || a.Text.empty()) return false;
    dir = a.Text;
    return true;
}

bool TFontDialog::Execute() {
    TBoxRequest r{TBoxKind::FontDialog, "Font", FontName, -1, mbOKCancel, mrCancel, FontName, this};
    TBoxAnswer a = Ask(r, TBoxAnswer::Cancel());
    if (!IsOk(a.Result)) return false;
    // Text carries only the name; an answerer changes size, colour or style through the request's
    // Dialog pointer. An empty text keeps the name already there.
    if (!a.Text.empty()) FontName = a.Text;
    return true;
}

bool TColorDialog::Execute() {
    TBoxRequest r{TBoxKind::ColorDialog, "Color", std::to_string(Color), -1, mbOKCancel, mrCancel,
                  std::to_string(Color), this};
    TBoxAnswer a = Ask(r, TBoxAnswer::Cancel());
    if (!IsOk(a.Result)) return false;
    // Base 0 accepts decimal, 0x hex and leading-zero octal: "255" and "0xFF" both give 255, "010"
    // gives 8. Text that is no number gives 0.
    if (!a.Text.empty()) Color = static_cast<std::uint32_t>(std::strtoul(a.Text.c_str(), nullptr, 0));
    return true;
}

TBoxAnswer AskBox(const TBoxRequest& request, const TBoxAnswer& Default) { return Ask(request, Default); }

void SetAnswerer(TAnswerer answerer) { A().answerer = std::move(answerer); }
void SetScreenAnswerer(TAnswerer answerer) { A().screen = std::move(answerer); }
void SetScreenAnswerer(TBoxKind kind, TAnswerer answerer) {
    // An empty answerer removes the entry, so this kind goes back to the general screen answerer.
    if (answerer)
        A().screenByKind[kind] = std::move(answerer);
    else
        A().screenByKind.erase(kind);
}
void PushAnswer(int result) { A().queue.push_back(TBoxAnswer::Button(result)); }
void PushAnswer(TBoxAnswer answer) { A().queue.push_back(std::move(answer)); }
// Screen answerers and the records of shown boxes are kept.
void ClearAnswers() {
    A().queue.clear();
    A().answerer = nullptr;
}
int PendingAnswers() { return static_cast<int>(A().queue.size()); }
// The reference is to the live list: a later box may reallocate it, so don't hold on to an element
// across calls that open boxes.
const std::vector<TBoxRecord>& ShownBoxes() { return A().shown; }
void ClearShownBoxes() { A().shown.clear(); }
void SetUnaskedBoxLog(std::function<void(const std::string& Line)> Log) { A().unasked = std::move(Log); }

void SetBoxEcho(bool on) { A().echo = on; }

namespace {
int gBeeps = 0;
std::function<void()>& ScreenBeep() {
    static auto* b = new std::function<void()>;
    return *b;
}
}  // namespace

void MessageBeep() {
    ++gBeeps;
    // The count rises whichever way the beep goes out. Without a screen bell, the BEL is written
    // only to a terminal, which keeps the control character out of redirected output.
    if (ScreenBeep())
        ScreenBeep()();
    else if (::isatty(STDERR_FILENO))
        std::fputc('\a', stderr);
}

int BeepCount() { return gBeeps; }

void SetScreenBeep(std::function<void()> beep) { ScreenBeep() = std::move(beep); }

}  // namespace lw
