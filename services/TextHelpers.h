// Small shared routines: window placement texts ("x,y"), path splitting,
// character clean-up, a number-like test and opening web help in a browser.
#pragma once

#include "toolkit/core/Strings.h"

#include <string>

namespace lw {

// The command that starts the web browser (empty: the desktop's default
// opener, xdg-open) and the address that web-help page names are appended to.
extern std::string BrowserPath;
extern std::string WebHelpBase;

// Default web help folder, used when WebHelpBase is empty.
extern const char* const DefaultWebHelpBase;

// The desktop's size in pixels (1920 x 1080 without a screen, else the
// screen's usable area; toolkit/windows/Forms.h).
struct TDesktopSize {
    int Width;
    int Height;
};
TDesktopSize DesktopSize();

// S := "A,B" in decimal, no blanks.
void FormatPair(int A, int B, std::string& S);

// X, Y from "x,y": 1,1 without a comma; a part that is not an integer counts
// as the leading digits it holds (0 when none). A coordinate below 1, or one
// that would put the window's corner within 100 pixels of the desktop's right
// or bottom edge (or beyond), becomes 1.
void ParseWindowPos(const std::string& S, int& X, int& Y);

// W, H from "w,h": 600 by 80 without a comma; W below 100, or wider than the
// desktop, becomes 600; H below 50 becomes 50 and H taller than the desktop
// becomes the desktop height.
void ParseWindowSize(const std::string& S, int& W, int& H);

// Splits Path into its folder (with the trailing "/"), the name and the
// extension (with its dot). The extension is what follows the last "." of
// the last path element; a dot as the path's first character does not count.
void SplitFileNameA(const std::string& Path, std::string& Dir, std::string& Name, std::string& Ext);

// R := S with every "," replaced by ".".
void CommaToDot(const std::string& S, std::string& R);
std::string CommaToDot(const std::string& S);

// R := S with every occurrence of C removed.
void RemoveChar(const std::string& S, char C, std::string& R);
std::string RemoveChar(const std::string& S, char C);

// LowerCaseAscii (the letters A..Z lower-cased) lives in toolkit/core/Strings.h.

// True when S holds any character other than blank, "." and "0".."9".
bool HasNonNumericChar(const std::string& S);

// Reads a number typed into a dialog: the whole text (blanks around it
// allowed) must be a decimal number, with "." or "," as the decimal point.
// False, with Value 0, for anything else (empty text included).
bool TextToNumber(const std::string& Text, double& Value);
// Value rounded to the nearest integer, halves to the even neighbour, kept
// within the 32-bit range (0 for a value that is not a number).
int RoundToInt(double Value);

// Opens Url in the browser: BrowserPath when set (run with Url as its one
// argument), else the desktop's opener. When that fails the user is asked for
// the browser's path until it works or they cancel. An empty Url does nothing.
void OpenInBrowser(const std::string& Url);

// OpenInBrowser(WebHelpBase + Page), setting WebHelpBase to its default first
// when it is empty.
void ShowWebHelp(const std::string& Page);

}  // namespace lw
