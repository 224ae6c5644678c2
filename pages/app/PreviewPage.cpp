#include "pages/app/PreviewPage.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "pages/app/Form1Shared.h"
#include "pages/app/PreviewGrid.h"
#include "table/FieldSplit.h"
#include "table/SourceGuard.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

namespace {

// The value of the leading digits of Text (after blanks and a sign); 0 when
// there are none. Negative counts are clamped to 0.
int LeadingCount(const std::string& Text) {
    std::size_t i = 0;
    while (i < Text.size() && Text[i] == ' ') ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
    long long v = 0;
    while (i < Text.size() && std::isdigit(static_cast<unsigned char>(Text[i]))) {
        v = v * 10 + (Text[i++] - '0');
        if (v > 1000000000) v = 1000000000;
    }
    return negative ? 0 : static_cast<int>(v);
}

}  // namespace

TPreviewPage::TPreviewPage(TForm1Shared& form)
    : Form(form), Preview_List1(&form), Preview_Edit_P1(&form), Preview_Label_P1(&form), SG19(&form) {
    Preview_Label_P1.Caption = "P1";
    SG19.SetColCount(100);
    SG19.SetRowCount(100);
    SG19.FixedCols = 1;
    SG19.FixedRows = 1;
    for (int r = 1; r <= 100; ++r) SG19.Cells(0, r) = std::to_string(r);
    form.TabSheet12.OnShow = [this](TObject* s) { TabSheet12Enter(s); };
    form.TabSheet12.OnEnter = [this](TObject* s) { TabSheet12Enter(s); };
    Preview_List1.OnDblClick = [this](TObject* s) { Preview_List1DblClick(s); };
    form.RegisterGrid(19, SG19);
}

void TPreviewPage::TabSheet12Enter(TObject* /*Sender*/) {
    Form.TheTabSheet = 12;
    Preview_List1.Clear();
    Preview_List1.Items.Add(PreviewFirstLinesEntry);
}

void TPreviewPage::Preview_List1DblClick(TObject* /*Sender*/) {
    int i = Preview_List1.ItemIndex;
    if (i < 0 || i >= Preview_List1.Items.Count()) return;
    if (Preview_List1.Items[i].find("First lines per selected file") != std::string::npos) Preview_Process(1);
}

void TPreviewPage::Preview_Process(int /*Mode*/) {
    int p1 = LeadingCount(Preview_Edit_P1.Text);
    const TStringList& files = Form.List_Files.Items;
    const int n = files.Count();

    // The grid holds at most PreviewMaxRows rows: the count per file is cut
    // before any file is read, so that neither the lines read nor the row
    // count (P1 x N + 1) can grow without bound.
    if (n > 0 && p1 > (PreviewMaxRows - 1) / n) {
        p1 = (PreviewMaxRows - 1) / n;
        Form.LogLine("Preview: " + std::to_string(p1) + " lines per file at most");
    }

    // Only the lines shown are read. A count beyond the length of every file
    // read is cut to the longest of them (none read: no line), so that the
    // grid holds no rows without a line.
    std::vector<std::vector<std::string>> heads;
    std::string failed;
    for (int i = 0; i < n && p1 > 0; ++i) {
        std::vector<std::string> lines;
        if (!ReadHeadLines(files[i], p1, lines)) {
            failed = files[i];
            break;
        }
        ReportUnpairedQuotes(files[i], CountUnpairedQuoteLines(lines), Form);
        heads.push_back(std::move(lines));
    }
    int longest = 0;
    for (auto& h : heads) longest = std::max(longest, static_cast<int>(h.size()));
    p1 = std::min(p1, longest);

    SG19.SetRowCount(p1 * n + 1);
    SG19.ClearCells();
    SG19.Cells(1, 0) = "File";
    for (int c = 1; c <= 100; ++c) SG19.Cells(c + 1, 0) = std::to_string(c);

    int row = 0;
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        for (int k = 1; k <= p1; ++k) {
            ++row;
            SG19.Cells(0, row).clear();
            SG19.Cells(1, row) = k == 1 ? std::to_string(i + 1) + ") " + files[static_cast<int>(i)] : std::string();
            fields.clear();
            if (k <= static_cast<int>(heads[i].size()))
                SplitLineAt(heads[i][static_cast<std::size_t>(k - 1)], fields, "\t");
            for (std::size_t f = 0; f < fields.size(); ++f) SG19.Cells(static_cast<int>(f) + 2, row) = fields[f];
            SG19.Cells(0, row) = std::to_string(row);
        }
    }
    if (!failed.empty()) {
        Form.LogLine("Preview: cannot read " + failed);
        MessageBox("Cannot read file " + failed, "Ledgerwick", MB_OK | MB_ICONERROR);
    }
}

}  // namespace lw
