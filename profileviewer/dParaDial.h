// The generic parameter dialog, built at run time from "|"-separated lists
// that the caller fills before showing it: one row per parameter with a
// label, an editable drop-down list of suggestions and optional file,
// folder, colour, font and help buttons. Also the colour texts (names,
// "rgb(r,g,b)", "#RRGGBB") and the token cutter of the lists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/windows/GraphicsTypes.h"

namespace lw {

class TfTableEditor;

// Cuts the text before the first Delimiter off Source into Token (all of
// Source when there is none). Backslash-bar inside Source stands for a
// literal "|": Token gets a plain "|", the rest of Source keeps "\|".
void CutParamToken(std::string& Source, const std::string& Delimiter, std::string& Token);

// A colour from its name (the 16 standard names and "none"), "rgb(r,g,b)" or
// "#RRGGBB" (exactly six hexadecimal digits); false for any other text.
bool TryColorFromText(const std::string& Text, TColor& Colour);
// As TryColorFromText; 0 (black) for a text it does not take.
TColor ColorFromText(const std::string& Text);
// The colour's name when it has one, else its rgb text.
std::string ColorToName(TColor Colour);
// "rgb(" r "," g "," b ")" of the three low bytes, red first.
std::string ColorToRGBText(TColor Colour);

// Where the dialog's notifications go (window message to Handle; nothing
// while Handle is 0).
struct tApplyMSG {
    HWND Handle = 0;
    unsigned Msg = LW_COMMAND_MESSAGE;
    int WParam = 0;
    int LParam = 0;  // preset second parameter of Apply
};

class TfParameterDialog : public TForm {
public:
    // Made through CreateForm, which runs FormCreate.
    explicit TfParameterDialog(TComponent* AOwner);

    // Configuration, set by the caller before showing the dialog.
    int ParamNum = 0;
    std::string LabelsText, OptionsText, Defaults, HelpTexts;
    std::string IsHiddenText, IsDisabledText, IsFileText, IsFolderTExt, IsFontText, IsColorText;
    std::string ColorValueText, ButtonTexts, HelpButtonText;
    std::string* TransferString = nullptr;
    tApplyMSG ApplyMSG;

    // Rows, used from index 1 (sized ParamNum + 2 by Init).
    std::vector<std::unique_ptr<TLabel>> Labels;
    std::vector<std::unique_ptr<TComboBox>> Edits;
    std::vector<std::unique_ptr<TBitBtn>> Helps, Mores, Clears, Views;
    std::vector<bool> IsHidden, IsDisabled, IsFile, IsFolder, IsFont, IsColor;
    std::vector<TColor> ColorValues;
    std::vector<std::string> HelpEntries;
    // Results of OK, from index 1.
    std::vector<std::string> values;
    std::vector<float> SingleValues;
    std::vector<double> DoubleValues;
    std::vector<int> IntValues, IndexValues;
    std::string ParameterString;

    TPanel Panel_Bottom{this}, Panel_Rows{this};
    TBitBtn Button_Help{this}, Button_Cancel{this}, Button_OK{this}, Button_Apply{this}, Button_ClearAll{this};

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TCloseAction& Action);
    // Builds the rows from the configuration. The configuration stays, so
    // the dialog shows the same rows every time it is shown.
    void Init();

    int IsIndex(const std::string& hs1, int PID) const;
    std::string GetText(int ID) const;
    float GetNumber(int ID) const;
    TColor TextToColor(int ID) const;
    void SetColor(int ID, TColor aCol);

    // Row events.
    void MoreClick(int Row);
    void EditDblClick(int Row);
    void ClearClick(int Row);
    // The file row's preview: a table editor 50 pixels right of and below the
    // dialog with the first 1000 lines of the row's (first) file.
    TfTableEditor* ViewClick(int Row);
    void ClearAllClick();
    void HelpClick(int Row);
    void HelpButtonClick();
    void ApplyClick();
    void OKClick();
    // Ctrl+V or Shift+Insert in row Row's box: the clipboard's text with its
    // line ends turned into blanks becomes the row's text; the clipboard and
    // every other row stay as they are.
    void EditKeyDown(int Row, WORD& Key, TShiftState Shift);
    // Files dropped on row Row (0: not on a file row's box).
    void DropFiles(const std::vector<std::string>& Names, int Row);

private:
    void StoreResults();
    std::string JoinedTexts() const;
    int ListPosition(int Row) const;  // 0-based position of the row text in its list, -1 if absent
    std::vector<std::vector<std::string>> Options_;
    bool Stored_ = false;
};

// The instance created hidden at program start (nothing else uses it).
extern TfParameterDialog* fParameterDialog;

}  // namespace lw
