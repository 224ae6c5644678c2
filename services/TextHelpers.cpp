/*
 * Turns short texts into checked values and opens help pages in a browser. The window parsers put
 * their defaults in first, let SplitPair overwrite them only when there is a comma, then hold the
 * numbers against the desktop's size. ShowWebHelp builds an address and hands it to OpenInBrowser,
 * which reads and may change the shared BrowserPath.
 */
#include "services/TextHelpers.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "numeric/CellValue.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Shell.h"

namespace lw {

std::string BrowserPath;
std::string WebHelpBase;
const char* const DefaultWebHelpBase = "https://help.ledgerwick.example/brindlecore/help/";

namespace {

// The integer at the front of T (after blanks): an optional sign and the digits
// that follow; 0 when there are none. Values beyond the 32-bit range are clamped.
int LeadingInt(std::string_view T) {
    std::size_t i = 0;
    while (i < T.size() && (T[i] == ' ' || T[i] == '\t')) ++i;
    bool neg = false;
    if (i < T.size() && (T[i] == '-' || T[i] == '+')) {
        neg = T[i] == '-';
        ++i;
    }
    std::int64_t v = 0;
    for (; i < T.size() && T[i] >= '0' && T[i] <= '9'; ++i) {
        v = v * 10 + (T[i] - '0');
        // Stops at 2147483648, one above INT_MAX, so that "-2147483648" still comes out as INT_MIN
        // while long digit strings cannot overflow the 64-bit sum.
        if (v > static_cast<std::int64_t>(INT_MAX) + 1) v = static_cast<std::int64_t>(INT_MAX) + 1;
    }
    if (neg) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
}

bool SplitPair(const std::string& S, int& A, int& B) {
    const auto comma = S.find(',');
    // Leaves A and B untouched, so the caller's defaults stand.
    if (comma == std::string::npos) return false;
    A = LeadingInt(std::string_view(S).substr(0, comma));
    B = LeadingInt(std::string_view(S).substr(comma + 1));
    return true;
}

}  // namespace

TDesktopSize DesktopSize() { return {DesktopWidth(), DesktopHeight()}; }

void FormatPair(int A, int B, std::string& S) { S = std::to_string(A) + "," + std::to_string(B); }

void ParseWindowPos(const std::string& S, int& X, int& Y) {
    X = 1;
    Y = 1;
    if (!SplitPair(S, X, Y)) return;
    const TDesktopSize desk = DesktopSize();
    // On a 1920 by 1080 desktop X may go up to 1820 and Y up to 980, so "1900,50" becomes 1,50.
    if (X < 1 || X > desk.Width - 100) X = 1;
    if (Y < 1 || Y > desk.Height - 100) Y = 1;
}

void ParseWindowSize(const std::string& S, int& W, int& H) {
    W = 600;
    H = 80;
    if (!SplitPair(S, W, H)) return;
    const TDesktopSize desk = DesktopSize();
    // The desktop limit applies only from 640 pixels up, where the fallback of 600 is sure to fit.
    // With 1920 by 1080, "50,2000" gives 600 by 1080.
    if (W < 100 || (desk.Width >= 640 && W > desk.Width)) W = 600;
    if (H < 50) H = 50;
    if (desk.Height >= 480 && H > desk.Height) H = desk.Height;
}

// Path must not be the same string as an output, since those are emptied first. "/a/b.tar.gz"
// gives "/a/", "b.tar" and ".gz".
void SplitFileNameA(const std::string& Path, std::string& Dir, std::string& Name, std::string& Ext) {
    Dir.clear();
    Name.clear();
    Ext.clear();
    if (Path.empty()) return;
    const auto slash = Path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string rest = Path;
    const auto dot = Path.rfind('.');
    // A dot before nameStart belongs to a folder: "/a.b/file" has no extension. In
    // "/home/.profile" the dot does count, which leaves Name empty.
    if (dot != std::string::npos && dot >= nameStart && dot >= 1) {
        Ext = Path.substr(dot);
        rest = Path.substr(0, dot);
    }
    Dir = rest.substr(0, nameStart);
    Name = rest.substr(nameStart);
}

void CommaToDot(const std::string& S, std::string& R) {
    R = S;
    for (char& c : R)
        if (c == ',') c = '.';
}

std::string CommaToDot(const std::string& S) {
    std::string R;
    CommaToDot(S, R);
    return R;
}

void RemoveChar(const std::string& S, char C, std::string& R) {
    // Built in a string of its own, so R may be the same string as S.
    std::string out;
    out.reserve(S.size());
    for (char c : S)
        if (c != C) out.push_back(c);
    R = std::move(out);
}

std::string RemoveChar(const std::string& S, char C) {
    std::string R;
    RemoveChar(S, C, R);
    return R;
}

// Looks at single characters only: an empty text and "1.2.3" give false, while a minus sign or a
// comma gives true.
bool HasNonNumericChar(const std::string& S) {
    for (char c : S)
        if (c != ' ' && c != '.' && !(c >= '0' && c <= '9')) return true;
    return false;
}

bool TextToNumber(const std::string& Text, double& Value) {
    Value = 0;
    // "," is the decimal point of a text without ".".
    return ReadCellValue(Text, Value, Text.find('.') == std::string::npos);
}

int RoundToInt(double Value) {
    if (std::isnan(Value)) return 0;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are tested before the
    // cast, because converting a double outside int's range is undefined; infinities end at the
    // limits too.
    const double r = std::nearbyint(Value);
    if (r >= 2147483647.0) return INT_MAX;
    if (r <= -2147483648.0) return INT_MIN;
    return static_cast<int>(r);
}

void OpenInBrowser(const std::string& Url) {
    if (Url.empty()) return;
    auto start = [&]() {
        if (BrowserPath.empty()) return ShellOpen(Url);
        return RunProgram(BrowserPath, {Url});
    };
    if (start()) return;
    // The configured program (or the desktop's opener) failed: ask for a browser
    // until one starts or the user cancels.
    for (;;) {
        std::string answer = BrowserPath;
        if (InputQuery("Brindlecore - WebHelp", "Enter full path to your preferred Web browser (e.g. /usr/bin/firefox)",
                       answer)) {
            // Kept even when the program does not start, so the next question offers it for
            // correction. Cancelling the question leads to the message box as well, and only an
            // answer other than OK there ends the loop.
            BrowserPath = answer;
            if (!BrowserPath.empty() && RunProgram(BrowserPath, {Url})) return;
        }
        if (MessageBox("Invalid file path for web browser !\ntry again or Cancel", "Brindlecore -Web help",
                       MB_OKCANCEL) != IDOK)
            return;
    }
}

void ShowWebHelp(const std::string& Page) {
    if (WebHelpBase.empty()) WebHelpBase = DefaultWebHelpBase;
    // The two parts are joined without a separator, so WebHelpBase has to end in "/" for a plain
    // page name.
    OpenInBrowser(WebHelpBase + Page);
}

}  // namespace lw
