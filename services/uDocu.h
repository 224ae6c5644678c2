// Documentation output: a running record of an analysis (title, lines of text,
// pictures from the clipboard, page breaks) written as one self-contained HTML
// document that browsers and word processors open.
//
// The document is opened on the first write and written whole then; every
// later write appends its text before the closing tags, so the file on disk
// always holds everything written so far and a long report grows linearly.
// Choosing an existing document (one with a closing body tag) appends after
// its last content.
#pragma once

#include <string>

namespace lw {

// Mode values.
constexpr int DocuModeNotChosen = -1;
constexpr int DocuModeOff = -10;     // the user cancelled the choice of file
constexpr int DocuModeDocument = 1;  // write into the HTML document
constexpr int DocuModePdf = 2;       // reserved; nothing selects it, nothing is written

struct tDocumentation {
    // The target: -1 not chosen yet, -10 off, 1 document; 0 (a record never
    // initialised) and every other value write nothing.
    int Mode = 0;
    // The document's file name; not empty = a document is open.
    std::string DocumentName;
    // The heading written when a document is opened.
    std::string Title;

    // The open document, in place of the word processor: what the file holds
    // before its closing tags (the existing file up to its closing body tag,
    // or our own head, and everything saved since), what was written since
    // the last save, and the closing tags.
    std::string Head;
    std::string Body;
    std::string Tail;
    // The file holds Head and Tail, as the last save wrote them.
    bool OnDisk = false;
    // A failed save was reported; further failures of the same document are
    // only logged until a save succeeds.
    bool SaveFailed = false;
};

// The program's documentation record (zero-initialised: Mode 0).
extern tDocumentation Documentation;

// The documentation INI name: empty, written by no code.
extern std::string DocuIniFileName;

// Mode := -1, DocumentName empty, Title := "Brindlecore Evaluation".
void Docu_Init(tDocumentation& D);
// With an empty FileName, asks for the document with an open dialog (cancel:
// Mode := -10); then, for Mode 1, opens it and writes the title and the
// "from <date and time>" line.
// The documentation's file asked of the user ("" when the dialog was
// cancelled).
std::string Docu_AskFileName();
void Docu_Open(tDocumentation& D, const std::string& FileName);
// One paragraph of text (HTML-escaped).
void Docu_WriteLine(tDocumentation& D, const std::string& Text);
// The clipboard as one paragraph: its bitmap as an embedded PNG image, else
// its text.
void Docu_PasteClipboard(tDocumentation& D);
// A page break.
void Docu_PageBreak(tDocumentation& D);

// Text with &, <, >, " and ' escaped for HTML.
std::string Docu_HtmlEscape(const std::string& Text);

}  // namespace lw
