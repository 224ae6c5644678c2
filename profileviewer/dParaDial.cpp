// The generic parameter dialog and the colour texts: see dParaDial.h.
#include "profileviewer/dParaDial.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "profileviewer/TabEdit.h"
#include "table/NumberRead.h"
#include "toolkit/core/Strings.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Shell.h"

namespace lw {

TfParameterDialog* fParameterDialog = nullptr;

// ---- tokens and colour texts ----

namespace {

// Takes the place of an escaped bar while a list is searched for its delimiter. Texts in the lists
// must not contain this pair themselves, because it is turned into a bar afterwards.
constexpr const char* kPlaceholder = "}{";

// The search resumes behind the inserted text, so a replacement that contains From is not replaced
// again. From must not be empty, as an empty text is found at every position and the loop would
// not end.
void ReplaceAll(std::string& S, const std::string& From, const std::string& To) {
    for (std::size_t at = 0; (at = S.find(From, at)) != std::string::npos; at += To.size())
        S.replace(at, From.size(), To);
}

// An integer as the lists write them: leading blanks, a sign, decimal digits
// or "$" and hexadecimal digits; the digits before a bad character count.
long long ReadInteger(const std::string& S) {
    // Text without digits gives 0. "  $1Fz" gives 31: the blanks are skipped, "$" selects
    // hexadecimal and the "z" ends the number.
    std::size_t i = 0;
    while (i < S.size() && S[i] == ' ') ++i;
    bool negative = false;
    if (i < S.size() && (S[i] == '-' || S[i] == '+')) negative = S[i++] == '-';
    long long v = 0;
    if (i < S.size() && S[i] == '$') {
        // The limit is tested before each digit is added, so v stays below 2^60 and cannot
        // overflow; further digits are ignored. The decimal branch keeps the same limit.
        for (++i; i < S.size() && std::isxdigit(static_cast<unsigned char>(S[i])) && v < (1ll << 56); ++i)
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(S[i])) ? S[i] - '0' : LowerAscii(S[i]) - 'a' + 10);
    } else {
        for (; i < S.size() && std::isdigit(static_cast<unsigned char>(S[i])) && v < (1ll << 56); ++i)
            v = v * 10 + (S[i] - '0');
    }
    return negative ? -v : v;
}

struct tNamedColour {
    const char* Name;
    TColor Colour;
};
// The low byte is red and the third byte blue, the reverse of the usual web notation: 0x0000FF is
// red. "none" lies outside the 24-bit colours, so no mixture of red, green and blue equals it.
constexpr tNamedColour kColours[] = {
    {"black", 0x000000},  {"maroon", 0x000080}, {"green", 0x008000}, {"olive", 0x008080},   {"navy", 0x800000},
    {"purple", 0x800080}, {"teal", 0x808000},   {"gray", 0x808080},  {"silver", 0xC0C0C0},  {"red", 0x0000FF},
    {"lime", 0x00FF00},   {"yellow", 0x00FFFF}, {"blue", 0xFF0000},  {"fuchsia", 0xFF00FF}, {"aqua", 0xFFFF00},
    {"white", 0xFFFFFF},  {"none", 0x1FFFFFFF},
};

// The tokens of a "|" list.
std::vector<std::string> Tokens(std::string List) {
    // The loop ends when the list is used up, so a final bar adds no empty token: "a||b|" gives
    // "a", "" and "b", and an empty list gives none.
    std::vector<std::string> t;
    while (!List.empty()) {
        std::string token;
        CutParamToken(List, "|", token);
        t.push_back(token);
    }
    return t;
}

// A list shorter than the number of rows leaves the remaining rows with empty texts.
std::string TokenAt(const std::vector<std::string>& T, int I) { return I < isize(T) ? T[ix(I)] : std::string(); }

}  // namespace

// Cuts the first token off Source. The token comes out with plain bars, while the remainder keeps
// its escapes for the next cut: "a\|b|c" gives the token "a|b" and leaves "c". Without a delimiter
// in Source, the whole text is the token and Source becomes empty, which is what ends the callers'
// loops.
void CutParamToken(std::string& Source, const std::string& Delimiter, std::string& Token) {
    ReplaceAll(Source, "\\|", kPlaceholder);
    const std::size_t at = Delimiter.empty() ? std::string::npos : Source.find(Delimiter);
    if (at == std::string::npos) {
        Token = Source;
        Source.clear();
    } else {
        Token = Source.substr(0, at);
        Source.erase(0, at + Delimiter.size());
    }
    // The remainder must be escaped again, or the next call would take a bar inside a text for a
    // delimiter.
    ReplaceAll(Source, kPlaceholder, "\\|");
    ReplaceAll(Token, kPlaceholder, "|");
}

// Accepts a name of the table, "rgb(r,g,b)" or "#rrggbb", in either letter case and with blanks
// around it. Colour is left untouched when the text is none of these.
bool TryColorFromText(const std::string& Text, TColor& Colour) {
    const std::string t = LowerCaseAscii(Trim(Text, kBlankAndControls));
    for (const tNamedColour& c : kColours)
        if (t == c.Name) {
            Colour = c.Colour;
            return true;
        }
    if (t.rfind("rgb(", 0) == 0) {
        // A missing closing bracket is tolerated, the text then being read to its end. Missing
        // components count as 0, and each keeps only its low eight bits, so 256 becomes 0.
        // "rgb(255,128,0)" gives 0x0080FF.
        const std::size_t close = t.find(')');
        std::string inner = t.substr(4, close == std::string::npos ? std::string::npos : close - 4);
        std::string r, g, b;
        CutParamToken(inner, ",", r);
        CutParamToken(inner, ",", g);
        CutParamToken(inner, ",", b);
        Colour = TColor(ReadInteger(r) & 255) | TColor(ReadInteger(g) & 255) << 8 | TColor(ReadInteger(b) & 255) << 16;
        return true;
    }
    if (t.size() == 7 && t[0] == '#' &&
        std::all_of(t.begin() + 1, t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        // The "$" prefix makes ReadInteger read hexadecimal. The first pair is red and goes to the
        // low byte, so "#ff8000" also gives 0x0080FF.
        auto pair = [&](int at) { return TColor(ReadInteger("$" + t.substr(ix(at), 2))); };
        Colour = pair(1) | pair(3) << 8 | pair(5) << 16;
        return true;
    }
    return false;
}

// Unreadable text gives 0, the same as black; a caller that must tell the two apart needs
// TryColorFromText.
TColor ColorFromText(const std::string& Text) {
    TColor c = 0;
    return TryColorFromText(Text, c) ? c : 0;
}

std::string ColorToRGBText(TColor Colour) {
    return "rgb(" + std::to_string(Colour & 255) + "," + std::to_string((Colour >> 8) & 255) + "," +
           std::to_string((Colour >> 16) & 255) + ")";
}

// Only an exact match gets a name. Both forms returned here can be read back by TryColorFromText.
std::string ColorToName(TColor Colour) {
    for (const tNamedColour& c : kColours)
        if (c.Colour == Colour) return c.Name;
    return ColorToRGBText(Colour);
}

// ---- the dialog ----

TfParameterDialog::TfParameterDialog(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Parameter Dialog";
    SetClientWidth(713);
    SetClientHeight(378);
    FormStyle = fsStayOnTop;
    Position = poOwnerFormCenter;
    Panel_Bottom.Height = 30;
    Panel_Rows.Width = 713;
    // The difference between client height and this panel's height is the 30 pixels of the bottom
    // panel; Init relies on it when it resizes the dialog.
    Panel_Rows.Height = 378 - 30;
    Button_Help.Caption = "Help";
    Button_Cancel.Caption = "Cancel";
    Button_Cancel.Cancel = true;
    Button_Cancel.ModalResult = mrCancel;
    Button_OK.Caption = "OK";
    Button_OK.Default = true;
    Button_OK.ModalResult = mrOk;
    Button_Apply.Caption = "Apply";
    Button_Apply.Visible = false;
    Button_ClearAll.Caption = "Clear all";
    Button_Help.OnClick = [this](TObject*) { HelpButtonClick(); };
    Button_OK.OnClick = [this](TObject*) { OKClick(); };
    Button_Apply.OnClick = [this](TObject*) { ApplyClick(); };
    Button_ClearAll.OnClick = [this](TObject*) { ClearAllClick(); };
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnClose = [this](TObject*, TCloseAction& Action) { FormClose(Action); };
    // Files dropped on a file row's box go to that row; dropped elsewhere on
    // the dialog, to its file row when it has exactly one.
    OnDropFiles = [this](TObject*, const std::vector<std::string>& Names) {
        int row = 0, files = 0;
        for (int i = 1; i <= ParamNum && i < isize(IsFile) && i < isize(Edits); ++i) {
            if (DropTarget &&
                (Edits[ix(i)].get() == DropTarget || (i < isize(Labels) && Labels[ix(i)].get() == DropTarget))) {
                // The row under the pointer is passed on whatever its kind; DropFiles itself
                // ignores rows that hold no file.
                DropFiles(Names, i);
                return;
            }
            if (IsFile[ix(i)]) {
                row = i;
                ++files;
            }
        }
        // Row 0 stands for no row and makes DropFiles return at once, so with several file rows a
        // drop beside them changes nothing.
        DropFiles(Names, files == 1 ? row : 0);
    };
}

void TfParameterDialog::FormCreate(TObject* /*Sender*/) {
    // Clears the texts that describe the rows, so they have to be set after the create event and
    // before the dialog is shown.
    IsHiddenText.clear();
    IsDisabledText.clear();
    IsFileText.clear();
    IsFolderTExt.clear();
    IsFontText.clear();
    IsColorText.clear();
    ButtonTexts.clear();
    ApplyMSG.Handle = 0;
    HelpButtonText = "Parameter dialog, version 2";
}

// Every showing rebuilds the rows from the texts, which discards what was typed or set in the
// boxes before and not stored in Defaults.
void TfParameterDialog::FormShow(TObject* /*Sender*/) { Init(); }

// Builds one row of controls for each parameter from the "|" lists: first the per-row arrays, then
// flags and texts, then the controls that depend on them. Rows are numbered from 1 in all arrays,
// while the tokens of the lists count from 0.
void TfParameterDialog::Init() {
    const int n = std::max(0, ParamNum);
    const std::size_t size = ix(n + 2);
    Arrangement.reset();  // the new rows are arranged when the dialog is next shown
    // Clearing first destroys the old controls. Resizing alone would keep them, and a row that was
    // a file row before could retain its preview button.
    Labels.clear();
    Edits.clear();
    Helps.clear();
    Mores.clear();
    Clears.clear();
    Views.clear();
    Labels.resize(size);
    Edits.resize(size);
    Helps.resize(size);
    Mores.resize(size);
    Clears.resize(size);
    Views.resize(size);
    IsHidden.assign(size, false);
    IsDisabled.assign(size, false);
    IsFile.assign(size, false);
    IsFolder.assign(size, false);
    IsFont.assign(size, false);
    IsColor.assign(size, false);
    ColorValues.assign(size, clWhite);
    HelpEntries.assign(size, std::string());
    values.assign(size, std::string());
    SingleValues.assign(size, 0);
    DoubleValues.assign(size, 0);
    IntValues.assign(size, 0);
    IndexValues.assign(size, 0);
    // No results stored yet for this showing; FormClose looks at this mark.
    Stored_ = false;

    // Two readings of a flag: the kinds of row need a token that is exactly "1", while disabled
    // and hidden accept any token with a "1" in it. Rows beyond the end of the list stay false.
    auto flags = [&](const std::string& list, std::vector<bool>& to, bool contains) {
        const auto t = Tokens(list);
        for (int i = 1; i <= n && i <= isize(t); ++i)
            to[ix(i)] = contains ? t[ix(i - 1)].find('1') != std::string::npos : t[ix(i - 1)] == "1";
    };
    flags(IsFileText, IsFile, false);
    flags(IsFolderTExt, IsFolder, false);
    flags(IsFontText, IsFont, false);
    flags(IsColorText, IsColor, false);
    const auto colours = Tokens(ColorValueText);
    for (int i = 1; i <= n && i <= isize(colours); ++i)
        ColorValues[ix(i)] = colours[ix(i - 1)].empty() ? clWhite : ColorFromText(colours[ix(i - 1)]);
    flags(IsDisabledText, IsDisabled, true);
    flags(IsHiddenText, IsHidden, true);

    const auto labels = Tokens(LabelsText);
    const auto defaults = Tokens(Defaults);
    const auto helps = Tokens(HelpTexts);
    Options_.assign(size, {});
    {
        // Rows are separated by "||" and the suggestions of a row by "|": "a|b||c" gives row 1 the
        // entries a and b, and row 2 the entry c. CutParamToken cannot separate the rows, since it
        // would unescape the bars in a part before Tokens splits it.
        std::string rest = OptionsText;
        // Each row's part keeps its escaped bars until it is cut into its
        // suggestions.
        for (int i = 1; i <= n; ++i) {
            ReplaceAll(rest, "\\|", kPlaceholder);
            const std::size_t at = rest.find("||");
            std::string part = rest.substr(0, at);
            rest = at == std::string::npos ? std::string() : rest.substr(at + 2);
            ReplaceAll(part, kPlaceholder, "\\|");
            ReplaceAll(rest, kPlaceholder, "\\|");
            Options_[ix(i)] = Tokens(part);
        }
    }
    // Label column: the widest label (7 pixels a character in the form's
    // font, headless) plus 30, at most 300.
    int labelWidth = 0;
    for (const std::string& l : labels) labelWidth = std::max(labelWidth, 7 * isize(l));
    labelWidth = std::min(labelWidth + 30, 300);
    // This must read the rows panel's old height before the next line replaces it. With three rows
    // on the first run the client height is 378 - 348 + 95 = 125 and the panel becomes 95, which
    // leaves 30 for the bottom panel again.
    SetClientHeight(ClientHeight() - Panel_Rows.Height + 25 * n + 20);
    Panel_Rows.Height = 25 * n + 20 - 30 + Panel_Bottom.Height;
    const int w = Panel_Rows.Width;
    for (int e = 1; e <= n; ++e) {
        const std::size_t r = ix(e);
        const int top = 10 + 25 * (e - 1);
        auto& label = Labels[r] = std::make_unique<TLabel>(this);
        label->SetBounds(10, top, labelWidth, 20);
        label->Caption = TokenAt(labels, e - 1);
        auto& edit = Edits[r] = std::make_unique<TComboBox>(this);
        // The box ends 110 pixels before the right edge. The four button places start 105, 79, 53
        // and 27 pixels from that edge, each 22 wide.
        edit->SetBounds(labelWidth + 15, top, w - (labelWidth + 15) - 110, 20);
        edit->DropDownCount = 10;
        for (const std::string& o : Options_[r]) edit->Items.Add(o);
        // The blank entry lets the user pick an empty text. It is not part of Options_, so it has
        // no index of its own in the results.
        edit->Items.Add("");
        edit->Text = TokenAt(defaults, e - 1);
        edit->Enabled = !IsDisabled[r];
        // The handlers capture the row number by value, as e changes with every turn of the loop.
        edit->OnDblClick = [this, e](TObject*) { EditDblClick(e); };
        edit->OnKeyDown = [this, e](TObject*, WORD& Key, TShiftState Shift) { EditKeyDown(e, Key, Shift); };
        auto button = [&](std::unique_ptr<TBitBtn>& b, int left, const char* caption, const char* hint) {
            b = std::make_unique<TBitBtn>(this);
            b->SetBounds(left, top, 22, 22);
            b->Caption = caption;
            b->Hint = hint;
            b->ShowHint = true;
            b->Enabled = !IsDisabled[r];
            b->Visible = !IsHidden[r];
        };
        // A row gets the controls of one kind only; when several flags are set, file comes before
        // folder, and folder before colour and font.
        if (IsFile[r]) {
            button(Views[r], w - 105, "", "Click to preview selected file");
            button(Mores[r], w - 53, "...", "Click to open file selection dialog");
            button(Clears[r], w - 79, "", "Click to clear file fields");
            edit->Hint = "Double click to open file system browser";
            Clears[r]->OnClick = [this, e](TObject*) { ClearClick(e); };
            Views[r]->OnClick = [this, e](TObject*) { ViewClick(e); };
        } else if (IsFolder[r]) {
            button(Mores[r], w - 53, "...", "Click to open folder selection dialog");
        } else if (IsColor[r] || IsFont[r]) {
            button(Mores[r], w - 53, "...",
                   IsFont[r] ? "Click to open font selection dialog" : "Click to open color selection dialog");
            Mores[r]->Visible = true;  // stays visible on a hidden row
            edit->Hint = IsColor[r] ? "Double click to open color selection dialog"
                                    : "Double click to open font selection dialog";
        }
        // Plain rows have no such button, so the pointer is still null there.
        if (Mores[r]) Mores[r]->OnClick = [this, e](TObject*) { MoreClick(e); };
        HelpEntries[r] = TokenAt(helps, e - 1);
        button(Helps[r], w - 27, "?", "");
        // Must follow the helper, which sets visibility by the hidden flag alone; a help button
        // without a text would open an empty box.
        Helps[r]->Visible = !HelpEntries[r].empty() && !IsHidden[r];
        Helps[r]->OnClick = [this, e](TObject*) { HelpClick(e); };
        // A hidden row keeps its space, because positions follow from the row number. Its text
        // also remains part of the results.
        label->Visible = edit->Visible = !IsHidden[r];
    }
    // Entries have the form "ok:Run|cancel:Close". The key ignores case and surrounding blanks,
    // the caption is taken as written, and an entry without a colon is skipped.
    for (const std::string& t : Tokens(ButtonTexts)) {
        const std::size_t colon = t.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = LowerCaseAscii(Trim(t.substr(0, colon), kBlankAndControls));
        if (key == "ok") Button_OK.Caption = t.substr(colon + 1);
        if (key == "cancel") Button_Cancel.Caption = t.substr(colon + 1);
    }
}

// Position of a text among the suggestions of row PID, counted from 1; 0 when it is missing or the
// row does not exist. The comparison is exact, and the first of equal entries wins.
int TfParameterDialog::IsIndex(const std::string& hs1, int PID) const {
    if (PID < 1 || PID > ParamNum || PID >= isize(Options_)) return 0;
    const auto& o = Options_[ix(PID)];
    const auto it = std::find(o.begin(), o.end(), hs1);
    return it == o.end() ? 0 : int(it - o.begin()) + 1;
}

// Row numbers outside the range are drawn to the first or last row instead of failing. Before Init
// has built the rows the answer is empty. ParamNum must not be raised after Init without building
// the rows again, as it serves as the upper limit here.
std::string TfParameterDialog::GetText(int ID) const {
    if (ParamNum < 1 || Edits.size() < 2) return {};
    const int id = std::clamp(ID, 1, ParamNum);
    return Edits[ix(id)] ? Edits[ix(id)]->Text : std::string();
}

float TfParameterDialog::GetNumber(int ID) const { return float(LeadingNumberDot(GetText(ID))); }

TColor TfParameterDialog::TextToColor(int ID) const { return ColorFromText(GetText(ID)); }

void TfParameterDialog::SetColor(int ID, TColor aCol) {
    if (ParamNum < 1 || Edits.size() < 2) return;
    const int id = std::clamp(ID, 1, ParamNum);
    if (Edits[ix(id)]) Edits[ix(id)]->Text = ColorToName(aCol);
}

// Counted from 0, with -1 for a text that is not among the suggestions.
int TfParameterDialog::ListPosition(int Row) const { return IsIndex(GetText(Row), Row) - 1; }

std::string TfParameterDialog::JoinedTexts() const {
    std::string s;
    // The bar after the last text matters: Tokens drops an empty end, so the rows "a" and "" have
    // to be written as "a||" to come back as two.
    for (int i = 1; i <= ParamNum && i < isize(Edits); ++i) s += (Edits[ix(i)] ? Edits[ix(i)]->Text : "") + "|";
    return s;
}

// Takes a snapshot of all boxes as text, numbers and suggestion index, so callers can read the
// results independently of later edits.
void TfParameterDialog::StoreResults() {
    for (int i = 1; i <= ParamNum && i < isize(Edits); ++i) {
        const std::string t = Edits[ix(i)]->Text;
        values[ix(i)] = t;
        DoubleValues[ix(i)] = LeadingNumberDot(t);
        SingleValues[ix(i)] = float(DoubleValues[ix(i)]);
        // Rounded to the nearest whole number, halves to even, within int.
        IntValues[ix(i)] = int(std::clamp(std::nearbyint(DoubleValues[ix(i)]), -2147483648.0, 2147483647.0));
        IndexValues[ix(i)] = IsIndex(t, i);
    }
    // The accepted texts become the new defaults, so the next showing starts from them.
    Defaults = ParameterString = JoinedTexts();
    Stored_ = true;
}

// The results and the caller's string are filled before the message goes out, since SendMessage
// returns only after the receiver has handled it and the receiver may read them.
void TfParameterDialog::OKClick() {
    StoreResults();
    if (TransferString) *TransferString = ParameterString;
    if (ApplyMSG.Handle != 0) {
        SendMessage(ApplyMSG.Handle, ApplyMSG.Msg, WPARAM(ApplyMSG.WParam), 0);
        if (ApplyMSG.LParam == 0 && ParamNum >= 2) ApplyMSG.LParam = ListPosition(1) + 10 * ListPosition(2);
    }
}

// Hands the present texts to the receiver without storing them: Defaults and the value arrays keep
// their last accepted state, so a later Cancel does not carry them over.
void TfParameterDialog::ApplyClick() {
    if (ApplyMSG.Handle == 0) return;
    int arg = ApplyMSG.LParam;
    // Without a fixed argument, the choices of the first two rows are packed into one number: the
    // third entry of row 1 and the second of row 2 give 2 + 10 * 1 = 12. This is unambiguous only
    // while row 1 has at most ten suggestions and both texts are listed.
    if (arg == 0 && ParamNum >= 2) arg = ListPosition(1) + 10 * ListPosition(2);
    std::string texts = JoinedTexts();
    // TransferString points to a local text just for the duration of the message. It has to be put
    // back before returning, or it would refer to a destroyed string.
    std::string* saved = std::exchange(TransferString, &texts);
    SendMessage(ApplyMSG.Handle, ApplyMSG.Msg, WPARAM(ApplyMSG.WParam), LPARAM(arg));
    TransferString = saved;
}

void TfParameterDialog::FormClose(TCloseAction& /*Action*/) {
    // A modal answer of OK without the button (a driver) stores the results too.
    if (ModalResult == mrOk && !Stored_) OKClick();
    // The argument -1 marks the closing of the dialog. It is sent after Cancel as well as after
    // OK, where it follows the message of OKClick.
    if (ApplyMSG.Handle != 0) SendMessage(ApplyMSG.Handle, ApplyMSG.Msg, WPARAM(ApplyMSG.WParam), -1);
}

// Opens the chooser that fits the row's kind; cancelling it leaves the text alone. The row's box
// is used without a check, so Init must have run.
void TfParameterDialog::MoreClick(int Row) {
    if (Row < 1 || Row > ParamNum) return;
    const std::size_t r = ix(Row);
    TComboBox& edit = *Edits[r];
    if (IsFile[r]) {
        TOpenDialog od;
        od.Filter = "Any file (*.*)|*.*";
        od.Options |= ofAllowMultiSelect;
        if (!od.Execute()) return;
        // One file is written as its bare path, several with a ";" after each. Either way the
        // former text is replaced.
        if (od.Files.Count() <= 1) {
            edit.Text = od.FileName;
        } else {
            edit.Text.clear();
            for (const std::string& f : od.Files) edit.Text += f + ";";
        }
    } else if (IsFont[r]) {
        TFontDialog fd;
        if (fd.Execute()) edit.Text = "New font";
    } else if (IsColor[r]) {
        TColorDialog cd;
        // The chooser starts from the row's present colour, or from black when the text cannot be
        // read.
        cd.Color = ColorFromText(edit.Text);
        if (cd.Execute()) edit.Text = ColorToRGBText(cd.Color);
    } else if (IsFolder[r]) {
        std::string dir;
        if (SelectDirectory("VEXO - Select Anaconda root folder", "", dir)) edit.Text = dir + "/";
    }
}

// Like the "..." button, but file and font rows open with their present text as the starting
// point. Plain and folder rows do nothing here.
void TfParameterDialog::EditDblClick(int Row) {
    if (Row < 1 || Row > ParamNum) return;
    const std::size_t r = ix(Row);
    TComboBox& edit = *Edits[r];
    if (IsFile[r]) {
        TOpenDialog od;
        od.Filter = "Any file (*.*)|*.*";
        od.Options |= ofAllowMultiSelect;
        od.FileName = edit.Text;
        if (!od.Execute()) return;
        if (od.Files.Count() <= 1) {
            edit.Text = od.FileName;
        } else {
            edit.Text.clear();
            for (const std::string& f : od.Files) edit.Text += f + ";";
        }
    } else if (IsFont[r]) {
        // name;size;colour;styles (B, I, U, S)
        std::string rest = edit.Text, name, size, colour, styles;
        // Missing parts come out empty. An empty name or size keeps the dialog's own setting,
        // while an empty colour reads as 0. "Name;10;255;BI" asks for size 10, red, bold and
        // italic.
        CutParamToken(rest, ";", name);
        CutParamToken(rest, ";", size);
        CutParamToken(rest, ";", colour);
        CutParamToken(rest, ";", styles);
        TFontDialog fd;
        if (!name.empty()) fd.FontName = name;
        if (!size.empty()) fd.FontSize = int(ReadInteger(size));
        fd.FontColor = std::uint32_t(ReadInteger(colour));
        const std::string up = styles;
        fd.Bold = up.find_first_of("Bb") != std::string::npos;
        fd.Italic = up.find_first_of("Ii") != std::string::npos;
        fd.Underline = up.find_first_of("Uu") != std::string::npos;
        fd.StrikeOut = up.find_first_of("Ss") != std::string::npos;
        if (!fd.Execute()) return;
        // Written in the order and form in which it is read above, with the colour as a decimal
        // number, so that the next double click restores the same choice.
        edit.Text = fd.FontName + ";" + std::to_string(fd.FontSize) + ";" + std::to_string(fd.FontColor) + ";" +
                    (fd.Bold ? "B" : "") + (fd.Italic ? "I" : "") + (fd.Underline ? "U" : "") +
                    (fd.StrikeOut ? "S" : "");
    } else if (IsColor[r]) {
        TColorDialog cd;
        cd.Color = ColorFromText(edit.Text);
        if (cd.Execute()) edit.Text = ColorToRGBText(cd.Color);
    }
}

void TfParameterDialog::ClearClick(int Row) {
    if (Row >= 1 && Row <= ParamNum && Edits[ix(Row)]) Edits[ix(Row)]->Text.clear();
}

// Previews up to 1000 lines of the first file in the row, split at tabs. The window is opened even
// after a read error and then shows what could be loaded; null is returned only when the row is
// not valid or has no box.
TfTableEditor* TfParameterDialog::ViewClick(int Row) {
    if (Row < 1 || Row > ParamNum || !Edits[ix(Row)]) return nullptr;
    std::string rest = Edits[ix(Row)]->Text, name;
    CutParamToken(rest, ";", name);
    name = std::string(Trim(name, kBlankAndControls));
    auto* editor = CreateForm<TfTableEditor>(this);
    if (const tStatus st = TableEditor_LoadPreview(name, '\t', 1000, editor->SG); !st)
        MessageBox("Cannot read " + name + (st.Text.empty() ? std::string() : ": " + st.Text), "VEXO",
                   MB_OK | MB_ICONERROR);
    editor->Caption = "TableEditor - " + name + " (partial)";
    editor->Show();
    return editor;
}

// Empties hidden and disabled rows too. Results already stored stay until they are stored again.
void TfParameterDialog::ClearAllClick() {
    for (int i = 1; i <= ParamNum && i < isize(Edits); ++i)
        if (Edits[ix(i)]) Edits[ix(i)]->Text.clear();
}

void TfParameterDialog::HelpClick(int Row) {
    if (Row >= 1 && Row < isize(HelpEntries)) MessageBox(HelpEntries[ix(Row)], "VEXO", MB_OK);
}

void TfParameterDialog::HelpButtonClick() {
    // A text that begins with "http" is opened as a page; any other is shown as a message.
    if (HelpButtonText.rfind("http", 0) == 0)
        ShellOpen(HelpButtonText);
    else
        MessageBox(HelpButtonText, "VEXO", MB_OK);
}

void TfParameterDialog::EditKeyDown(int Row, WORD& Key, TShiftState Shift) {
    const bool paste = ((Shift & ssCtrl) && (Key == 'V' || Key == 'v')) || ((Shift & ssShift) && Key == VK_INSERT);
    if (!paste || Row < 1 || Row > ParamNum || !Edits[ix(Row)]) return;
    // Marks the key as handled, so that the box does not paste the unchanged text a second time.
    Key = 0;
    std::string text = Clipboard().AsText();
    // The pairs go first; replacing the single line feeds before them would leave the carriage
    // returns in the text.
    ReplaceAll(text, "\r\n", " ");
    ReplaceAll(text, "\n", " ");
    // One pass over the pairs of blanks, as written.
    std::string cleaned;
    // Each pair of blanks becomes one, without looking at the result again: two blanks give one,
    // but three or four give two.
    for (std::size_t i = 0; i < text.size(); ++i) {
        cleaned += text[i];
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    // The pasted text replaces the whole content of the box, whatever is selected in it.
    Edits[ix(Row)]->Text = cleaned;
}

// Adds to the row's files, where the choosers replace them: dropping b and c on "a" gives "a;b;c".
// Row 0, rows that are not file rows and an empty drop are ignored.
void TfParameterDialog::DropFiles(const std::vector<std::string>& Names, int Row) {
    if (Row < 1 || Row > ParamNum || !IsFile[ix(Row)] || Names.empty()) return;
    std::string joined;
    for (std::size_t i = 0; i < Names.size(); ++i) joined += (i ? ";" : "") + Names[i];
    std::string& t = Edits[ix(Row)]->Text;
    // A list written by the choosers may already end in ";", and a second one would create an
    // empty name.
    if (!t.empty() && t.back() != ';') t += ";";
    t += joined;
}

}  // namespace lw
