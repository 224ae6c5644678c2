/*
 * Runs print jobs: the program draws on a page-sized bitmap, and finished pages go to an output,
 * either one supplied for the screen or a PDF file. BeginDoc picks the output and makes a white
 * page, NewPage hands the page over and starts the next, and EndDoc sends the last page and
 * completes the output; Abort drops the job. The first failure is remembered until the next
 * BeginDoc, later pages are then not sent, and EndDoc cancels the output. PrintPicture and the
 * print dialogs work on the one shared Printer().
 */
#include "toolkit/canvas/Printers.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Registry.h"

namespace lw {

namespace {

constexpr const char* kPrinterKey = "SOFTWARE\\Ledgerwick\\Printer";
constexpr double kMarginMm = 10.0;

// Created on first use and not deleted, so it remains usable while other static objects are being
// destroyed.
tScreenPrintOutput& ScreenOutput() {
    static auto* f = new tScreenPrintOutput;
    return *f;
}

// A PDF file of page pictures: every page one RGB image, deflated, drawn over
// the whole page. Objects are written as they come; the page tree, the
// catalogue and the cross-reference table at the end.
class tPdfOutput final : public tPrintOutput {
public:
    explicit tPdfOutput(std::string file) : file_(std::move(file)) { Target = file_; }

    bool Begin(const TPrinter& printer) override {
        // Millimetres to points of 1/72 inch: 210 mm becomes 595.276. Landscape swaps the two
        // sides, as PageWidth and PageHeight do.
        widthPt_ = (printer.Orientation == poLandscape ? printer.PaperHeightMm : printer.PaperWidthMm) * 72.0 / 25.4;
        heightPt_ = (printer.Orientation == poLandscape ? printer.PaperWidthMm : printer.PaperHeightMm) * 72.0 / 25.4;
        // Copied now because the title is not written until End.
        title_ = printer.Title;
        if (!ForceDirectories(ExtractFileDir(file_)) || !out_.Open(file_)) {
            Error = "Cannot write the print file " + file_ + ": " + out_.ErrorText();
            return false;
        }
        // Objects 1 (catalogue) and 2 (page tree) are written last.
        offsets_.assign(3, 0);
        // Written through Put so that the header counts towards the offsets of the objects after
        // it.
        return Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }

    // Writes three objects per page, the image, the drawing commands and the page that refers to
    // both. The page's number is kept for the page tree.
    bool Page(const TBitmap& picture) override {
        const int w = picture.Width(), h = picture.Height();
        std::string rgb;
        rgb.resize(std::size_t(w) * std::size_t(h) * 3);
        std::size_t k = 0;
        for (int y = 0; y < h; ++y) {
            const TColor* row = picture.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = row[x];
                rgb[k++] = char(c & 0xFF);
                rgb[k++] = char((c >> 8) & 0xFF);
                rgb[k++] = char((c >> 16) & 0xFF);
            }
        }
        // The worst-case size, so compression cannot run out of room. compress2 replaces it with
        // the real size, which the stream's Length must match.
        uLongf size = compressBound(uLong(rgb.size()));
        std::string packed(size, '\0');
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rgb.data()),
                      uLong(rgb.size()), 6) != Z_OK) {
            Error = "Cannot compress a page of the print";
            return false;
        }
        packed.resize(size);

        // Records the current offset, so it must directly precede the writing of that object.
        const int image = NewObject();
        bool ok = Put(std::to_string(image) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) +
                      " /Height " + std::to_string(h) +
                      " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
                      std::to_string(packed.size()) + " >>\nstream\n") &&
                  Put(packed) && Put("\nendstream\nendobj\n");
        char draw[160];
        // An image fills a unit square in PDF; the matrix stretches it over the whole page,
        // whatever its pixel size.
        std::snprintf(draw, sizeof draw, "q %.3f 0 0 %.3f 0 0 cm /Im1 Do Q\n", widthPt_, heightPt_);
        const std::string content(draw);
        const int contents = NewObject();
        // After a failed write the rest is skipped, and the error is set once at the end.
        ok = ok && Put(std::to_string(contents) + " 0 obj\n<< /Length " + std::to_string(content.size()) +
                       " >>\nstream\n" + content + "endstream\nendobj\n");
        const int page = NewObject();
        char box[96];
        std::snprintf(box, sizeof box, "[0 0 %.3f %.3f]", widthPt_, heightPt_);
        ok = ok && Put(std::to_string(page) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox " + box +
                       " /Resources << /XObject << /Im1 " + std::to_string(image) + " 0 R >> >> /Contents " +
                       std::to_string(contents) + " 0 R >>\nendobj\n");
        pages_.push_back(page);
        if (!ok) Error = "Cannot write the print file " + file_ + ": " + out_.ErrorText();
        return ok;
    }

    // Writes the page tree, now that the page numbers are known, then the catalogue, the info
    // object and the cross-reference table, and commits the file.
    bool End() override {
        std::string kids;
        for (int p : pages_) kids += std::to_string(p) + " 0 R ";
        // Only the number is wanted here; the offset recorded with it is replaced below, just
        // before the object is written.
        const int info = NewObject();
        offsets_[2] = offset_;
        bool ok = Put("2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) +
                      " >>\nendobj\n");
        offsets_[1] = offset_;
        ok = ok && Put("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
        offsets_[std::size_t(info)] = offset_;
        ok = ok && Put(std::to_string(info) + " 0 obj\n<< /Title " + PdfText(title_) +
                       " /Producer (Ledgerwick) >>\nendobj\n");
        // Taken before the table is written, because startxref must point at its first byte.
        const std::size_t xref = offset_;
        std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
        char entry[32];
        for (std::size_t i = 1; i < offsets_.size(); ++i) {
            // Entries must be exactly 20 bytes, so the space before the line end belongs to the
            // format.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets_[i]);
            table += entry;
        }
        ok = ok && Put(table) &&
             Put("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root 1 0 R /Info " + std::to_string(info) +
                 " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        // The file takes its place at Commit; until then a failure can still discard it.
        if (!ok || !out_.Commit()) {
            Error = "Cannot write the print file " + file_ + ": " + out_.ErrorText();
            out_.Abandon();
            return false;
        }
        return true;
    }

    void Cancel() override { out_.Abandon(); }

private:
    // Begin reserves numbers 0 to 2, so the first page gets objects 3, 4 and 5.
    int NewObject() {
        offsets_.push_back(offset_);
        return int(offsets_.size() - 1);
    }
    // Everything in the file must pass through here, or the offsets in the cross-reference table
    // would be off.
    bool Put(const std::string& text) {
        offset_ += text.size();
        return out_.Write(text);
    }
    // A PDF text string: printable ASCII as it is, the rest in octal.
    static std::string PdfText(const std::string& s) {
        // Brackets and backslashes get a backslash, since they would otherwise end the string or
        // start an escape. A line feed, byte 10, becomes \012.
        std::string t = "(";
        char oct[8];
        for (unsigned char c : s) {
            if (c == '(' || c == ')' || c == '\\') {
                t += '\\';
                t += char(c);
            } else if (c >= 32 && c < 127) {
                t += char(c);
            } else {
                std::snprintf(oct, sizeof oct, "\\%03o", c);
                t += oct;
            }
        }
        return t + ")";
    }

    std::string file_;
    std::string title_;
    AtomicFileWriter out_;
    std::vector<std::size_t> offsets_;  // by object number; [0] unused
    // Object numbers of the pages in print order, which becomes the order of Kids.
    std::vector<int> pages_;
    std::size_t offset_ = 0;
    double widthPt_ = 0, heightPt_ = 0;
};

// A name that is safe as a file name: letters, digits, "-" and "_" kept,
// everything else "_".
std::string FileNamePart(const std::string& title) {
    std::string s;
    // The unsigned char matters: isalnum is undefined for negative values. "Q1/Q2 sum" becomes
    // Q1_Q2_sum.
    for (unsigned char c : title) s += (std::isalnum(c) || c == '-' || c == '_') ? char(c) : '_';
    return s.empty() ? std::string("print") : s;
}

}  // namespace

int TPrinter::PageWidth() const { return MmToPixels(Orientation == poLandscape ? PaperHeightMm : PaperWidthMm); }
int TPrinter::PageHeight() const { return MmToPixels(Orientation == poLandscape ? PaperWidthMm : PaperHeightMm); }
// Rounds to the nearest pixel: 210 mm at 150 dots per inch is 1240.16, so 1240.
int TPrinter::MmToPixels(double Mm) const { return int(std::lround(Mm * Resolution / 25.4)); }

// Keeps the first error text, as later ones tend to be its consequences; returns false so that
// callers can pass it on.
bool TPrinter::Fail(const std::string& text) {
    if (error_.empty()) error_ = text;
    failed_ = true;
    return false;
}

// A job still open is aborted first, which also leaves output_ empty for the choice below.
bool TPrinter::BeginDoc() {
    if (printing_) Abort();
    error_.clear();
    target_.clear();
    intoFile_ = false;
    failed_ = aborted_ = false;
    page_ = 0;
    if (Resolution < 30 || Resolution > 1200) Resolution = 150;
    // Written as a negated range so that NaN fails too. One bad side resets both to A4.
    if (!(PaperWidthMm >= 10 && PaperWidthMm <= 2000) || !(PaperHeightMm >= 10 && PaperHeightMm <= 2000)) {
        PaperWidthMm = 210.0;
        PaperHeightMm = 297.0;
    }
    // A file named by the printer or the registry wins, then the screen output, then a PDF under a
    // default name.
    const std::string file = PrintFileName(*this, false);
    if (file.empty() && ScreenOutput()) output_ = ScreenOutput()(*this);
    // Also reached when the screen output returned nothing.
    if (!output_) output_ = MakePdfOutput(file.empty() ? PrintFileName(*this, true) : file);
    if (!output_->Begin(*this)) {
        Fail(output_->Error);
        output_.reset();
        return false;
    }
    // Copied because output_ is destroyed when the job ends, while the target can still be asked
    // for afterwards.
    target_ = output_->Target;
    intoFile_ = output_->IntoFile;
    printing_ = true;
    page_ = 1;
    // SetSize keeps the overlapping picture, so going through zero is what makes the page white
    // again.
    page_picture_.SetSize(0, 0);
    page_picture_.SetSize(PageWidth(), PageHeight());
    return true;
}

TCanvas& TPrinter::Canvas() { return page_picture_.Canvas(); }

// After a failure the page is still counted and cleared, so the drawing code can carry on to
// EndDoc; the result reports the failure.
bool TPrinter::NewPage() {
    if (!printing_) return false;
    if (!failed_ && !output_->Page(page_picture_)) Fail(output_->Error);
    ++page_;
    page_picture_.SetSize(0, 0);
    page_picture_.SetSize(PageWidth(), PageHeight());
    return !failed_;
}

bool TPrinter::EndDoc() {
    if (!printing_) return false;
    // Sends the page being drawn, so a job without NewPage still prints one page.
    if (!failed_ && !output_->Page(page_picture_)) Fail(output_->Error);
    if (!failed_ && !output_->End()) Fail(output_->Error);
    if (failed_) output_->Cancel();
    lastPages_ = failed_ ? 0 : page_;
    output_.reset();
    printing_ = false;
    page_picture_.SetSize(0, 0);
    return !failed_;
}

// Discards the current page as well. Without an open job it still sets aborted_.
void TPrinter::Abort() {
    if (printing_ && output_) output_->Cancel();
    output_.reset();
    printing_ = false;
    aborted_ = true;
    page_picture_.SetSize(0, 0);
}

TPrinter& Printer() {
    static auto* p = new TPrinter;
    return *p;
}

std::string PrintFileName(const TPrinter& printer, bool fallBackToDefault) {
    if (!printer.OutputFileName.empty()) return printer.OutputFileName;
    TRegistry reg;
    std::string setting;
    if (reg.OpenKeyReadOnly(kPrinterKey) && reg.TryReadString("OutputFile", setting) && !setting.empty())
        return setting;
    if (!fallBackToDefault) return {};
    const std::string folder = ConfigFolder(true) + "/prints";
    const std::string base = folder + "/" + FileNamePart(printer.Title) + "-";
    // Takes the first free number: with Report-1.pdf and Report-2.pdf present the result ends in
    // Report-3.pdf.
    for (int n = 1;; ++n) {
        std::string name = base + std::to_string(n) + ".pdf";
        if (!FileExists(name)) return name;
    }
}

std::unique_ptr<tPrintOutput> MakePdfOutput(const std::string& file) { return std::make_unique<tPdfOutput>(file); }

void SetScreenPrintOutput(tScreenPrintOutput output) { ScreenOutput() = std::move(output); }

void TellPrintFile(const std::string& text, const std::string& caption) {
    const TPrinter& p = Printer();
    // Says nothing when the last job did not go into a file, such as one shown on screen.
    if (p.LastIntoFile() && !p.LastTarget().empty()) MessageBox(text + p.LastTarget(), caption, MB_OK | MB_ICONINFORMATION);
}

bool TPrintDialog::Execute() {
    TBoxRequest r{TBoxKind::PrintDialog, "Print", Printer().Title, -1, mbOKCancel, mrCancel, {}, this};
    TBoxAnswer a = AskBox(r, TBoxAnswer::Cancel());
    // Accepts either form of OK as the answer. A cancel leaves the printer's settings untouched.
    if (a.Result != mrOk && a.Result != IDOK) return false;
    // Read after the answer, since the request carries this dialog and Copies may have been
    // changed through it.
    if (Copies < 1) Copies = 1;
    Printer().Copies = Copies;
    return true;
}

bool TPrinterSetupDialog::Execute() {
    TBoxRequest r{
        TBoxKind::PrinterSetupDialog, "Printer setup", Printer().PrinterName, -1, mbOKCancel, mrCancel, {}, this};
    TBoxAnswer a = AskBox(r, TBoxAnswer::Cancel());
    return a.Result == mrOk || a.Result == IDOK;
}

bool PrintPicture(const TBitmap& picture, const std::string& title, TPrintScale scale) {
    TPrinter& p = Printer();
    p.Title = title;
    if (!p.BeginDoc()) return false;
    const int margin = p.MmToPixels(kMarginMm);
    // Paper may be as small as 10 mm, less than the two margins together; the area is then held at
    // one pixel.
    const int areaW = std::max(1, p.PageWidth() - 2 * margin);
    const int areaH = std::max(1, p.PageHeight() - 2 * margin);
    double f = 1.0;
    if (scale == poProportional) {
        // Treats the picture as 96 pixels per inch: at 150 dots per inch f is 1.5625, so 800
        // pixels would need 1250.
        f = p.Resolution / 96.0;
    }
    // To fit (and never larger than the printable page, where the size it
    // asked for would cut it at the page's edge), its proportions kept.
    if (!picture.Empty()) {
        // On A4 at 150 dots per inch the area is 1122 pixels wide, so a picture 800 wide and 600
        // high fits at 1122 / 800 = 1.4025, which replaces 1.5625.
        const double fit = std::min(double(areaW) / picture.Width(), double(areaH) / picture.Height());
        if (scale == poPrintToFit || fit < f) f = fit;
    }
    if (!picture.Empty()) {
        // A very thin picture could round to zero, so at least one pixel is kept.
        const int w = std::max(1, int(std::lround(picture.Width() * f)));
        const int h = std::max(1, int(std::lround(picture.Height() * f)));
        TCanvas& c = p.Canvas();
        // Keeps the margins free even where rounding or the one-pixel minimum reaches past the
        // area.
        c.SetClipRect(TRect{margin, margin, margin + areaW, margin + areaH});
        c.StretchDraw(TRect{margin, margin, margin + w, margin + h}, picture);
        c.ResetClipRect();
    }
    // Reached for an empty picture too, which prints a blank page.
    return p.EndDoc();
}

}  // namespace lw
