// Message boxes and the standard dialogs, all answered by one replaceable answerer.
//
// Headless default: the box's caption and text go to standard error and the
// default button is the answer (Cancel / false for file, folder, font and colour
// dialogs; an input box keeps its value and answers OK).
// Tests script the answers and read the record of every box shown:
//
//   PushAnswer(mrYes);                              // the next box answers Yes
//   PushAnswer(TBoxAnswer::File("/tmp/x.txt"));     // the next file dialog picks a file
//   SetAnswerer([](const TBoxRequest& r) -> std::optional<TBoxAnswer> { ... });
//   ... run the code ...
//   ShownBoxes()[0].Caption, .Text, .Kind, .Result
//
// A queued answer is taken first, then the answerer callback (nullopt: the default).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/windows/Forms.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/StringList.h"

namespace lw {

// ---- MessageDlg ----
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYes = 1u << 0;
constexpr TMsgDlgButtons mbNo = 1u << 1;
constexpr TMsgDlgButtons mbOK = 1u << 2;
constexpr TMsgDlgButtons mbCancel = 1u << 3;
constexpr TMsgDlgButtons mbAbort = 1u << 4;
constexpr TMsgDlgButtons mbRetry = 1u << 5;
constexpr TMsgDlgButtons mbIgnore = 1u << 6;
constexpr TMsgDlgButtons mbAll = 1u << 7;
constexpr TMsgDlgButtons mbNoToAll = 1u << 8;
constexpr TMsgDlgButtons mbYesToAll = 1u << 9;
constexpr TMsgDlgButtons mbHelp = 1u << 10;
constexpr TMsgDlgButtons mbClose = 1u << 11;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Caption: "Warning", "Error", "Information", "Confirmation", or the Application's
// Title for mtCustom. Result: mrYes, mrNo, mrOk, ... The default button is OK if
// present, else Yes, else the first button given.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
// The same with a caption of the caller's.
int MessageDlgCaption(const std::string& caption, const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
// A box with OK, titled with the Application's Title.
void ShowMessage(const std::string& text);

// ---- MessageBox (Windows flags and results) ----
// The flags and results are in toolkit/core/BoxCodes.h.
// The default button is the one MB_DEFBUTTONn names (the first when there is none).
int MessageBox(const std::string& text, const std::string& caption, int flags);

// ---- Input ----
// The text typed, or def when cancelled.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def);
// True with value set on OK; false (value unchanged) on Cancel.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

// ---- File, folder, font and colour dialogs ----
using TOpenOptions = unsigned;
constexpr TOpenOptions ofReadOnly = 1u << 0;
constexpr TOpenOptions ofOverwritePrompt = 1u << 1;
constexpr TOpenOptions ofHideReadOnly = 1u << 2;
constexpr TOpenOptions ofNoChangeDir = 1u << 3;
constexpr TOpenOptions ofAllowMultiSelect = 1u << 4;
constexpr TOpenOptions ofPathMustExist = 1u << 5;
constexpr TOpenOptions ofFileMustExist = 1u << 6;
constexpr TOpenOptions ofEnableSizing = 1u << 7;

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    std::string FileName;
    std::string Filter;  // "Text files|*.txt|All files|*"
    int FilterIndex = 1;
    std::string DefaultExt;
    std::string InitialDir;
    std::string Title;
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
    TStringList Files;  // the chosen files (one unless ofAllowMultiSelect)
    // True when a file was chosen: FileName and Files are set. A chosen name
    // without extension gets DefaultExt (as ".ext").
    virtual bool Execute();

protected:
    virtual int Kind() const;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner = nullptr) : TOpenDialog(AOwner) {}

protected:
    int Kind() const override;
};

// True with dir set when a folder was chosen.
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& dir);

// The font dialog holds a plain description of the font; the drawing half copies
// it to and from its TFont.
class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    std::string FontName = "DejaVu Sans";
    int FontSize = 10;            // points
    std::uint32_t FontColor = 0;  // 0x00BBGGRR
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    bool Execute();
};

class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    std::uint32_t Color = 0;  // 0x00BBGGRR
    bool Execute();
};

// ---- The answerer ----
enum class TBoxKind {
    Message,
    MessageDlg,
    MessageBox,
    InputBox,
    InputQuery,
    OpenDialog,
    SaveDialog,
    SelectDirectory,
    FontDialog,
    ColorDialog,
    PrintDialog,
    PrinterSetupDialog
};

struct TBoxRequest {
    TBoxKind Kind;
    std::string Caption;
    std::string Text;           // message or prompt
    int DlgType = -1;           // TMsgDlgType for MessageDlg, MessageBox flags for MessageBox
    unsigned Buttons = 0;       // TMsgDlgButtons for MessageDlg
    int DefaultResult = 0;      // what the headless default answers
    std::string Value;          // input default / current file name / folder
    TObject* Dialog = nullptr;  // the TOpenDialog/TSaveDialog/TFontDialog/TColorDialog
};

struct TBoxAnswer {
    int Result = mrOk;               // button (mr... for MessageDlg, ID... for MessageBox); Ok/Cancel for dialogs
    std::string Text;                // the typed text, file or folder name
    std::vector<std::string> Files;  // several files for a multi-select open dialog
    static TBoxAnswer Button(int result) { return TBoxAnswer{result, {}, {}}; }
    static TBoxAnswer Input(std::string text) { return TBoxAnswer{mrOk, std::move(text), {}}; }
    static TBoxAnswer File(std::string name) { return TBoxAnswer{mrOk, std::move(name), {}}; }
    static TBoxAnswer Cancel() { return TBoxAnswer{mrCancel, {}, {}}; }
};
// For file/folder/input/font/colour dialogs, Result mrOk (or IDOK) means OK and
// anything else Cancel; a font or colour answer can set the dialog's fields
// through Dialog in a callback.

using TAnswerer = std::function<std::optional<TBoxAnswer>(const TBoxRequest&)>;
// Shows a box of any kind through the answerer (queue, callback, screen) and
// records it; Default is the headless answer. The dialogs of the layers above
// (the printer's) are asked through it.
TBoxAnswer AskBox(const TBoxRequest& request, const TBoxAnswer& Default);
void SetAnswerer(TAnswerer answerer);
void PushAnswer(int result);
void PushAnswer(TBoxAnswer answer);
void ClearAnswers();  // the queue and the callback
int PendingAnswers();

struct TBoxRecord {
    TBoxKind Kind;
    std::string Caption;
    std::string Text;
    int Result;          // the answer's button
    std::string Answer;  // the answer's text (input, file, folder)
    bool Unasked = false;  // not shown: a close or a signal stopped the run
};
// Once a close or a signal asked the runs to stop (AbortIsFinal), no box is
// shown: each takes its stopping answer (OK of a box that only tells, No,
// Cancel) and its caption and text go to the log: standard error, and Log
// when set (the main window's Log page).
void SetUnaskedBoxLog(std::function<void(const std::string& Line)> Log);
// A screen's answerer (a display backend): asked after the queue and the
// answerer callback, before the headless default. Empty: headless.
void SetScreenAnswerer(TAnswerer answerer);
// A screen's answerer for one kind of box, asked before the general one
// (the printing dialogs live apart from the other screen code).
void SetScreenAnswerer(TBoxKind kind, TAnswerer answerer);
const std::vector<TBoxRecord>& ShownBoxes();
void ClearShownBoxes();
// False stops the copies on standard error (they are on by default).
void SetBoxEcho(bool on);

// The system beep: an action that has nothing to do, or a No, says so. On a
// screen the display's bell; headless a BEL on standard error when that is a
// terminal. Counted for tests.
void MessageBeep();
int BeepCount();
// A screen's bell (a display backend); empty: headless.
void SetScreenBeep(std::function<void()> beep);

}  // namespace lw
