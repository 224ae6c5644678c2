/*
 * Keeps an HTML report growing on disk while the program works. The write functions first pass
 * through Ready, which opens the document on demand, then hand finished markup to Append, which
 * adds it to Body and calls Save at once. The document lives in the record as Head, Body and Tail:
 * new text gathers in Body, and a successful Save moves it into Head, so Head plus Tail mirrors
 * the file. Docu_Open has to set these three strings before anything is appended. Failures end in
 * the log and at times a message box, not in a return value to the caller.
 */
#include "services/uDocu.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/fLogwin.h"
#include "toolkit/core/Strings.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/canvas/Graphics.h"
#include "toolkit/canvas/ImageFiles.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/LocalTime.h"

namespace lw {

tDocumentation Documentation;
std::string DocuIniFileName;

namespace {

const char* const FontNormal = "<p style=\"font-size:10pt\">";

// The clipboard's bitmap as PNG bytes; false when it holds none.
bool ClipboardBitmapPng(std::string& png) {
    png.clear();
    TBitmap picture;
    if (!Clipboard().GetBitmap(picture) || picture.Empty()) return false;
    if (const tStatus encoded = EncodePNG(picture, png); !encoded) {
        Log_Line("Documentation: the picture could not be encoded (" + encoded.Text + ")");
        return false;
    }
    return true;
}

std::string Base64(const std::string& data) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of three bytes gives four digits: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                           (static_cast<unsigned char>(data[i + 1]) << 8) | static_cast<unsigned char>(data[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    // One or two bytes are left over; missing bits count as zero and '=' fills the group. The
    // single byte 0x41 gives v = 0x410000, digits 16 and 16, so "QQ==".
    if (i < data.size()) {
        unsigned v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < data.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Position of the last "</body" (any case), or npos.
std::size_t FindBodyEnd(const std::string& html) {
    static const std::string tag = "</body";
    // Without this test the unsigned subtraction below would wrap around for short or empty text.
    if (html.size() < tag.size()) return std::string::npos;
    // Runs backwards so that the last tag wins; the decrement inside the condition lets index 0 be
    // tested and still ends the loop.
    for (std::size_t i = html.size() - tag.size() + 1; i-- > 0;) {
        bool match = true;
        for (std::size_t k = 0; k < tag.size() && match; ++k) match = LowerAscii(html[i + k]) == tag[k];
        if (match) return i;
    }
    return std::string::npos;
}

void Report(const std::string& text) {
    Log_Line(text);
    MessageBox(text, Application.Title, MB_OK | MB_ICONERROR);
}

// Puts what was written since the last save into the file. Normally only
// that text and the closing tags are written, at the place where the closing
// tags stood, so that a long report grows linearly (a picture is written
// once). The first save, a save after a failure, and a file that someone else
// changed meanwhile write the document whole and atomically instead. A failure
// is reported once per document (and logged every time) until a save works
// again; the text stays in memory, so the next save tries again with everything.
bool Save(tDocumentation& D) {
    std::string error;
    bool ok = false;
    if (D.OnDisk && !D.SaveFailed) {
        const int fd = ::open(D.DocumentName.c_str(), O_WRONLY | O_CLOEXEC);
        struct stat st {};
        // The size the file must have if it is as the last save left it. With a Head of 100 bytes
        // and a Tail of 16, that is 116.
        const auto end = static_cast<off_t>(D.Head.size() + D.Tail.size());
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size == end) {
            // The old closing tags are overwritten and written again behind the new text, so the
            // file never needs to be cut. A Body of 30 bytes writes 46 bytes at offset 100; the
            // file then has 146, which the next save expects as 130 + 16.
            const std::string text = D.Body + D.Tail;
            const ssize_t n = ::pwrite(fd, text.data(), text.size(), static_cast<off_t>(D.Head.size()));
            ok = n == static_cast<ssize_t>(text.size());
            // A short write sets no errno, so EIO stands in; the text must not stay empty, because
            // an empty error means below that nothing was written.
            if (!ok) error = std::strerror(n < 0 ? errno : EIO);
        }
        // Some write errors only show up on closing, so this counts as a failed save, but it does
        // not replace an earlier error.
        if (fd >= 0 && ::close(fd) != 0 && ok) {
            ok = false;
            error = std::strerror(errno);
        }
        if (!ok && error.empty()) D.OnDisk = false;  // changed by someone else: written whole below
    }
    // Reached with no error when the in-place way was not taken or found no file of the expected
    // size. After a failed in-place write this is skipped; SaveFailed then sends the next save
    // here.
    if (!ok && error.empty()) {
        AtomicFileWriter w;
        ok = w.Open(D.DocumentName) && w.Write(D.Head) && w.Write(D.Body) && w.Write(D.Tail) && w.Commit();
        if (!ok) error = w.ErrorText();
    }
    if (ok) {
        // Only a successful save moves Body into Head; otherwise Body keeps the text for the next
        // attempt.
        D.Head += D.Body;
        D.Body.clear();
        D.OnDisk = true;
        D.SaveFailed = false;
        return true;
    }
    const std::string text = "Documentation: could not write " + D.DocumentName + " (" + error + ")";
    if (D.SaveFailed)
        Log_Line(text);
    else
        Report(text);
    D.SaveFailed = true;
    return false;
}

// Opens the document on the first write; true when one is open.
bool Ready(tDocumentation& D) {
    if (D.Mode != DocuModeDocument) return false;
    if (D.DocumentName.empty()) Docu_Open(D, "");
    // Mode is tested again because Docu_Open turns it off on a cancelled dialog or an unusable
    // file. A failed first save still counts as open.
    return D.Mode == DocuModeDocument && !D.DocumentName.empty();
}

void Append(tDocumentation& D, const std::string& html) {
    D.Body += html;
    Save(D);
}

}  // namespace

std::string Docu_HtmlEscape(const std::string& Text) {
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '\r':
                // CR LF is one line break, so the LF is skipped: "a\r\nb" gives "a<br>b". A lone
                // CR or LF also gives one.
                if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
                out += "<br>";
                break;
            case '\n': out += "<br>"; break;
            default: out += c;
        }
    }
    return out;
}

void Docu_Init(tDocumentation& D) {
    D.Mode = DocuModeNotChosen;
    D.DocumentName.clear();
    D.Title = "Brindlecore Evaluation";
}

std::string Docu_AskFileName() {
    TOpenDialog dlg;
    dlg.Title = "Select a file for your HTML Documentation";
    dlg.FileName = "*.html";
    dlg.Filter = "HTML document (*.html)|*.html";
    dlg.FilterIndex = 1;
    dlg.DefaultExt = "html";
    return dlg.Execute() ? dlg.FileName : std::string();
}

void Docu_Open(tDocumentation& D, const std::string& FileName) {
    std::string name = FileName;
    if (name.empty()) {
        name = Docu_AskFileName();
        if (name.empty()) {
            D.Mode = DocuModeOff;
            return;
        }
        D.Mode = DocuModeDocument;
    }
    // Only a name chosen in the dialog switches the mode on; a caller passing a name must have set
    // DocuModeDocument beforehand, or nothing happens.
    if (D.Mode != DocuModeDocument) return;

    std::string existing;
    if (FileExists(name)) {
        if (!ReadFileBytes(name, existing)) {
            Report("Documentation: could not read " + name);
            D.Mode = DocuModeOff;
            return;
        }
    }
    std::size_t end = FindBodyEnd(existing);
    // A missing or empty file passes and is started as a new document.
    if (!existing.empty() && end == std::string::npos) {
        // Not a document of ours: never overwrite it.
        Report("Documentation: " + name + " is not an HTML document; documentation is off");
        D.Mode = DocuModeOff;
        return;
    }
    // Set only after all checks, since a name that is not empty marks the document as open.
    D.DocumentName = name;
    D.SaveFailed = false;
    // Forces the first save to write the whole document, for an existing file too.
    D.OnDisk = false;
    D.Body.clear();
    if (existing.empty()) {
        D.Head = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Docu_HtmlEscape(D.Title) +
                 "</title>\n</head>\n<body>\n";
        D.Tail = "</body>\n</html>\n";
    } else {
        // "<p>x</p></body></html>" is split at 8: Head gets "<p>x</p>", Tail the rest, so whatever
        // follows the tag is kept.
        D.Head = existing.substr(0, end);
        D.Tail = existing.substr(end);
    }
    D.Body += "<h1 style=\"font-size:14pt\">" + Docu_HtmlEscape(D.Title) + "</h1>\n";
    D.Body += std::string(FontNormal) + "from " + Docu_HtmlEscape(NowText()) + "</p>\n";
    D.Body += std::string(FontNormal) + "</p>\n";
    Save(D);
}

void Docu_WriteLine(tDocumentation& D, const std::string& Text) {
    if (!Ready(D)) return;
    Append(D, std::string(FontNormal) + Docu_HtmlEscape(Text) + "</p>\n");
}

void Docu_PasteClipboard(tDocumentation& D) {
    if (!Ready(D)) return;
    std::string png;
    // A picture that cannot be encoded is logged and the clipboard's text is written instead.
    if (ClipboardBitmapPng(png)) {
        Append(D, std::string(FontNormal) + "<img alt=\"picture\" src=\"data:image/png;base64," + Base64(png) +
                      "\"></p>\n");
    } else {
        Append(D, std::string(FontNormal) + Docu_HtmlEscape(Clipboard().AsText()) + "</p>\n");
    }
}

void Docu_PageBreak(tDocumentation& D) {
    if (!Ready(D)) return;
    Append(D, "<div style=\"page-break-after:always; break-after:page\"></div>\n");
}

}  // namespace lw
