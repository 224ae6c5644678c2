#pragma once
// Fonts for the canvas: the DejaVu faces drawn with FreeType, with faces,
// sizes and rendered glyphs cached.
//
// "Courier" and the other fixed-pitch faces map to DejaVu Sans Mono, every
// other face to DejaVu Sans, each with its bold, oblique and bold oblique
// file (made from the regular one when a variant is not installed). The
// files are looked up in /usr/share/fonts/truetype/dejavu and a few other
// font folders, then through fc-match. When none is found the canvas draws no
// text, measures text by an estimate, and writes one error naming the
// package fonts-dejavu-core to standard error.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/canvas/Graphics.h"

namespace lw {

struct TFontMetrics {
    int Ascent = 0;   // pixels above the baseline
    int Descent = 0;  // pixels below it
    int Height = 0;   // Ascent + Descent: the height of a text cell
    // The underline and strike-out strokes: first row below (Underline) or
    // above (StrikeOut) the baseline, and thickness, in pixels.
    int UnderlineTop = 1;
    int UnderlineThickness = 1;
    int StrikeOutTop = 3;
    int StrikeOutThickness = 1;
};

// One rendered glyph: an 8-bit coverage bitmap placed Left pixels right of
// the pen position and Top pixels above the baseline.
struct TGlyph {
    int Width = 0;
    int Height = 0;
    int Left = 0;
    int Top = 0;
    int Advance = 0;
    std::vector<std::uint8_t> Alpha;  // Width x Height, row by row
};

// Whether a face name stands for a fixed-pitch face (drawn with DejaVu Sans Mono).
bool IsFixedPitchFace(std::string_view name);
// The em height in pixels a font is drawn at (at least 1).
int FontPixelSize(const TFont& font);
// Ok when the fonts are installed; otherwise ReadError saying what is missing.
tStatus FontsAvailable();
// The font file the font is drawn with ("" when none is installed).
std::string FontFileFor(const TFont& font);

TFontMetrics FontMetrics(const TFont& font);
// The advance width of the text: the sum of its glyphs' advances.
int FontTextWidth(const TFont& font, std::string_view text);
// Calls fn for each glyph of the text with the glyph and its pen position
// (pixels from the start of the text), in order. The text is UTF-8; bytes
// that are not valid UTF-8 are read as Windows-1252 characters.
void FontForEachGlyph(const TFont& font, std::string_view text,
                      const std::function<void(const TGlyph& glyph, int penX)>& fn);

// The folders searched for the font files, and whether fc-match is asked
// when they do not hold them. Setting them drops every cached face; tests use
// this to see how the canvas behaves without fonts.
void SetFontDirectories(std::vector<std::string> directories, bool useFontconfig);
void ResetFontDirectories();

}  // namespace lw
