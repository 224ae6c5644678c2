#pragma once
// The printer: a document of pages drawn on raster canvases, and the print
// and printer-setup dialogs.
//
//   TPrinter& p = Printer();
//   p.Title = "ScatterPlot";
//   p.BeginDoc();
//   p.Canvas().TextOut(...);        // page 1, PageWidth() x PageHeight() pixels
//   p.NewPage();                    // page 2
//   ...
//   if (!p.EndDoc()) report(p.LastError());
//
// Where the pages go: on a display, to the printer chosen in the print
// dialog (the screen installs that output, toolkit/qt/QtPrint.h); headless,
// or when OutputFileName or the setting "OutputFile" of the settings key
// SOFTWARE\Ledgerwick\Printer names a file, into a PDF file, one page a
// page picture. Without either, a headless print goes into a new file
// "prints/<title>-<n>.pdf" of the configuration folder. Every PDF file is
// written through a temporary file and renamed into place when complete.
//
// Each page is handed to the output when the next begins or the document
// ends, so a long document never holds more than one page picture.

#include <functional>
#include <memory>
#include <string>

#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/Graphics.h"

namespace lw {

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter;

// Where the pages of a document go. Begin is called before the first page,
// Page once for every finished page, End after the last; a false answer
// stops the document with Error set.
class tPrintOutput {
public:
    virtual ~tPrintOutput() = default;
    virtual bool Begin(const TPrinter& Printer) = 0;
    virtual bool Page(const TBitmap& Picture) = 0;
    virtual bool End() = 0;
    // The document was abandoned: nothing of it is kept.
    virtual void Cancel() = 0;
    std::string Error;
    std::string Target;  // the file or printer the pages went to, for the log
    bool IntoFile = true;  // Target is a file (not a printer of the system)
};

class TPrinter {
public:
    TPrinter() = default;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    std::string Title;  // the document's name (and the default file's name)
    TPrinterOrientation Orientation = poPortrait;
    // The paper in portrait, in millimetres (A4 unless a dialog changed it).
    double PaperWidthMm = 210.0;
    double PaperHeightMm = 297.0;
    // Dots per inch of the page canvases.
    int Resolution = 150;
    int Copies = 1;
    // A PDF file to print into; empty: the setting, the screen's printer or
    // the default file, in that order.
    std::string OutputFileName;
    // The printer the screen's dialogs chose ("" none: its default).
    std::string PrinterName;

    // The page in pixels, in its orientation.
    int PageWidth() const;
    int PageHeight() const;
    int PixelsPerInchX() const { return Resolution; }
    int PixelsPerInchY() const { return Resolution; }
    // Millimetres to page pixels.
    int MmToPixels(double Mm) const;

    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    int PageNumber() const { return page_; }

    // Starts a document with a white first page. False (LastError set) when
    // its output cannot be opened; the document is then not printing.
    bool BeginDoc();
    // The current page's canvas (a page is there only while printing).
    TCanvas& Canvas();
    // Hands the finished page to the output and starts a white one.
    bool NewPage();
    // Hands the last page over and closes the document. False, with
    // LastError, when any step of the document failed: then nothing of it
    // is kept (no partial file).
    bool EndDoc();
    // Abandons the document.
    void Abort();

    const std::string& LastError() const { return error_; }
    // Where the last document went (a file name or a printer's name).
    const std::string& LastTarget() const { return target_; }
    // Whether the last document went into a file (LastTarget names it).
    bool LastIntoFile() const { return intoFile_; }
    int LastPageCount() const { return lastPages_; }

private:
    bool Fail(const std::string& Text);
    std::unique_ptr<tPrintOutput> output_;
    TBitmap page_picture_;
    bool printing_ = false;
    bool aborted_ = false;
    bool failed_ = false;
    int page_ = 0;
    int lastPages_ = 0;
    std::string error_;
    std::string target_;
    bool intoFile_ = false;
};

// The program's one printer.
TPrinter& Printer();

// The PDF file a document goes to when nothing else is chosen: the printer's
// OutputFileName, else the setting, else (FallBackToDefault) a new file
// "prints/<title>-<n>.pdf" of the configuration folder; "" when none.
std::string PrintFileName(const TPrinter& Printer, bool FallBackToDefault);

// A PDF output into File (through a temporary file, renamed when complete).
std::unique_ptr<tPrintOutput> MakePdfOutput(const std::string& File);

// The screen's printer: asked when a document begins that no file was named
// for; null answers fall back to the default PDF file.
using tScreenPrintOutput = std::function<std::unique_ptr<tPrintOutput>(const TPrinter&)>;
void SetScreenPrintOutput(tScreenPrintOutput Output);

// After a document was printed: when it went into a file, a message box
// titled Caption says Text followed by the file's name (a user who printed
// without choosing a printer learns where the pages are).
void TellPrintFile(const std::string& Text, const std::string& Caption);

// ---- Dialogs (answered by the answerer of toolkit/windows/Dialogs.h; the headless
// default is Cancel, as for the other dialogs). On a display they are the
// system's print and page set-up dialogs, which set the printer's fields.
class TPrintDialog : public TComponent {
public:
    explicit TPrintDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    int Copies = 1;
    int FromPage = 0, ToPage = 0;  // 0: all pages
    // True when confirmed: the printer's Copies is set from Copies.
    bool Execute();
};

class TPrinterSetupDialog : public TComponent {
public:
    explicit TPrinterSetupDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    bool Execute();
};

// How a window's picture is placed on the page (a form's print scaling):
// poNone at its pixel size, poProportional at the size it has on the screen
// (96 pixels an inch), poPrintToFit as large as the printable page allows,
// its proportions kept. Either way it starts at the printable page's top
// left corner (10 mm margins); one larger than the printable page is made
// as small as fits, its proportions kept, never cut at the page's edge.
enum TPrintScale { poNone, poProportional, poPrintToFit };

// Prints a picture on a page of its own as one document. False with the
// printer's LastError on failure.
bool PrintPicture(const TBitmap& Picture, const std::string& Title, TPrintScale Scale);

}  // namespace lw
