/*
 * Turns a font description and a string into glyph bitmaps, pen positions and metrics through
 * FreeType. One shared FontManager holds the library handle, eight font variants with their sizes,
 * and a glyph cache; the public functions that use it lock its Mutex for the whole operation.
 * Measuring or walking a text decodes it, trims the cache, calls Prepare to find the file, load
 * the face and activate the pixel size, and then calls Glyph for each character. Prepare must come
 * first, because Glyph renders at whatever size is active on the face. Without a usable font,
 * measurements are estimated and no glyphs are visited.
 */
#include "toolkit/canvas/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "toolkit/core/Strings.h"

// POSIX leaves this declaration to the program; the fc-match child gets its environment through
// it.
extern char** environ;

namespace lw {

namespace {

// Checked only between text operations, so a single long text can take the cache past this number.
constexpr std::size_t kMaxCachedGlyphs = 50000;

// The order matters: FindFile takes the first directory that has the file.
const std::vector<std::string>& DefaultDirectories() {
    static const std::vector<std::string> dirs = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                                                  "/usr/share/fonts/dejavu", "/usr/share/fonts/truetype",
                                                  "/usr/local/share/fonts"};
    return dirs;
}

// Variant index: family * 4 + bold * 2 + italic; family 0 is Sans, 1 Mono.
constexpr std::array<const char*, 8> kFiles = {
    "DejaVuSans.ttf",     "DejaVuSans-Oblique.ttf",     "DejaVuSans-Bold.ttf",     "DejaVuSans-BoldOblique.ttf",
    "DejaVuSansMono.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-BoldOblique.ttf"};
// Must stay in the same order as kFiles, because FindFile uses one index for both.
constexpr std::array<const char*, 8> kFcPatterns = {
    "DejaVu Sans:style=Book",         "DejaVu Sans:style=Oblique",          "DejaVu Sans:style=Bold",
    "DejaVu Sans:style=Bold Oblique", "DejaVu Sans Mono:style=Book",        "DejaVu Sans Mono:style=Oblique",
    "DejaVu Sans Mono:style=Bold",    "DejaVu Sans Mono:style=Bold Oblique"};

const char* const kMissingFonts =
    "the DejaVu fonts were not found (install the Debian package fonts-dejavu-core); text is not drawn";

// Characters 0x80..0x9F of Windows-1252; 0 where the code page has none.
constexpr std::array<char32_t, 32> kCp1252 = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// 0x80 gives 0x20AC, while 0x81, which the table leaves at 0, stands for itself. From 0xA0 up the
// code page agrees with Unicode, so no table is needed.
char32_t SingleByte(unsigned char b) {
    if (b >= 0x80 && b < 0xA0) {
        char32_t c = kCp1252[b - 0x80];
        return c ? c : char32_t(b);
    }
    return char32_t(b);
}

// Decodes UTF-8; a byte that does not start a valid sequence stands for itself in Windows-1252.
std::vector<char32_t> DecodeText(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        // The smallest code point that needs this many bytes; anything below it is an overlong
        // form and is refused.
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, min = 0x10000;
        }
        // A stray continuation byte leaves len at 0, and a sequence cut off by the end of the text
        // fails the length test; both take the single-byte path.
        bool ok = len > 0 && i + std::size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9 and pass. Surrogates and values above the
        // Unicode range do not.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(cp);
            i += std::size_t(len);
        } else {
            out.push_back(SingleByte(b));
            // Only one byte is used up, so the bytes after it get their own chance to start a
            // sequence: E9 74 at the end of a text gives 0xE9 and then 't'.
            ++i;
        }
    }
    return out;
}

// Runs fc-match with a fixed pattern (no shell) and returns the file it names.
std::string FcMatchFile(const char* pattern) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end; after that it needs neither of the
    // original descriptors.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char arg0[] = "fc-match";
    char arg1[] = "-f";
    char arg2[] = "%{file}";
    std::string pat = pattern;
    char* argv[] = {arg0, arg1, arg2, pat.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "fc-match", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to be closed before reading, or read would never see
    // the end of the output.
    close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buf[512];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0 && out.size() < 4096) out.append(buf, std::size_t(n));
        // Waiting also reaps the child, which would otherwise stay behind as a zombie. Output from
        // a failed run is thrown away.
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
    }
    close(fds[0]);
    return std::string(Trim(out, kCSpace));
}

// Size belongs to the face it was made for and is freed with it, so an entry must not outlive its
// Variant's Face.
struct SizeEntry {
    FT_Size Size = nullptr;
    TFontMetrics Metrics;
};

// Resolved means the search has been done, even if File stayed empty. LoadFailed stops a file that
// cannot be opened from being tried on every call; both are reset by DropFaces.
struct Variant {
    bool Resolved = false;
    std::string File;  // empty: no font for this variant
    bool SynthBold = false;
    bool SynthOblique = false;
    FT_Face Face = nullptr;
    bool LoadFailed = false;
    std::unordered_map<int, SizeEntry> Sizes;
};

// The methods take no lock themselves. Callers hold Mutex until they are done with the results,
// because Prepare and Glyph hand out pointers and references into the tables here.
class FontManager {
public:
    FontManager() : Dirs_(DefaultDirectories()) {}
    ~FontManager() {
        // Faces go before the library: FT_Done_FreeType destroys any that remain, and releasing
        // them afterwards would touch freed memory.
        DropFaces();
        if (Lib_) FT_Done_FreeType(Lib_);
    }

    std::mutex Mutex;

    // Everything found under the old directories is dropped, and the missing-font message may
    // appear once more.
    void SetDirectories(std::vector<std::string> dirs, bool useFc) {
        DropFaces();
        Dirs_ = std::move(dirs);
        UseFc_ = useFc;
        Reported_ = false;
    }

    // The face and size for the font, or nullptr when no font is installed.
    SizeEntry* Prepare(const TFont& font, Variant** variantOut, int* indexOut) {
        // A bold italic fixed-pitch font gives 4 + 2 + 1 = 7, the last entry of kFiles.
        int idx = (IsFixedPitchFace(font.Name) ? 4 : 0) + (font.Bold() ? 2 : 0) + (font.Italic() ? 1 : 0);
        Variant& v = Resolve(idx);
        if (v.File.empty() || !LoadFace(v)) {
            Report();
            return nullptr;
        }
        int ppem = FontPixelSize(font);
        auto it = v.Sizes.find(ppem);
        if (it == v.Sizes.end()) {
            SizeEntry e;
            if (FT_New_Size(v.Face, &e.Size) != 0) return nullptr;
            // FT_Set_Pixel_Sizes changes the face's active size, so the new one must be activated
            // first or an already cached size would be altered.
            FT_Activate_Size(e.Size);
            if (FT_Set_Pixel_Sizes(v.Face, 0, FT_UInt(ppem)) != 0) {
                FT_Done_Size(e.Size);
                return nullptr;
            }
            const FT_Size_Metrics& m = v.Face->size->metrics;
            // FreeType gives these in 1/64 pixel; adding 63 before the shift rounds up, so 705
            // (about 11.02 pixels) becomes 12. The descender is negative below the baseline, hence
            // the sign change for Descent.
            e.Metrics.Ascent = int((m.ascender + 63) >> 6);
            e.Metrics.Descent = int((-m.descender + 63) >> 6);
            e.Metrics.Height = e.Metrics.Ascent + e.Metrics.Descent;
            const FT_Fixed ys = m.y_scale;
            // Font units times y_scale give 1/64 pixels, and the division turns them into pixels.
            auto px = [ys](FT_Long units) { return double(FT_MulFix(units, ys)) / 64.0; };
            const double ulThick = std::max(1.0, std::round(px(v.Face->underline_thickness)));
            e.Metrics.UnderlineThickness = int(ulThick);
            // FreeType gives the centre of the underline, negative below the baseline. The result
            // counts downwards to its top edge: a position of -3 pixels with thickness 2 gives 3 -
            // 1 = 2.
            e.Metrics.UnderlineTop = int(std::lround(-px(v.Face->underline_position) - ulThick / 2));
            if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(v.Face, FT_SFNT_OS2))) {
                const double soThick = std::max(1.0, std::round(px(os2->yStrikeoutSize)));
                e.Metrics.StrikeOutThickness = int(soThick);
                // Counts upwards from the baseline, the opposite direction to UnderlineTop.
                e.Metrics.StrikeOutTop = int(std::lround(px(os2->yStrikeoutPosition) + soThick / 2));
            } else {
                // Without an OS/2 table the height is taken from the ascent: 20 gives 7.
                e.Metrics.StrikeOutTop = int(std::lround(e.Metrics.Ascent * 0.35));
            }
            it = v.Sizes.emplace(ppem, e).first;
        }
        // Fonts that share a face also share its one active size, so an earlier call may have left
        // another one selected.
        if (v.Face->size != it->second.Size) FT_Activate_Size(it->second.Size);
        *variantOut = &v;
        *indexOut = idx;
        // Elements of an unordered_map keep their address when it grows, so this pointer holds
        // until DropFaces.
        return &it->second;
    }

    const TGlyph& Glyph(Variant& v, int idx, int ppem, char32_t cp) {
        // Control characters, tabs and line breaks included, are drawn as spaces.
        if (cp < 0x20 || cp == 0x7F) cp = ' ';
        // The code point fits in the low 24 bits, ppem takes the next 16 and the variant index
        // sits above. Variant 1 at 16 pixels with 0x41 gives 0x10010000041. A ppem of 65536 or
        // more would run into the index.
        std::uint64_t key = (std::uint64_t(idx) << 40) | (std::uint64_t(ppem) << 24) | std::uint64_t(cp);
        auto it = Glyphs_.find(key);
        if (it != Glyphs_.end()) return it->second;
        TGlyph g;
        // A character the font lacks gives index 0, the font's own missing-glyph shape.
        FT_UInt gi = FT_Get_Char_Index(v.Face, FT_ULong(cp));
        if (FT_Load_Glyph(v.Face, gi, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
            FT_GlyphSlot slot = v.Face->glyph;
            // Both effects alter the outline, so they must come before rendering; emboldening can
            // also change the advance read below.
            if (v.SynthBold) FT_GlyphSlot_Embolden(slot);
            if (v.SynthOblique) FT_GlyphSlot_Oblique(slot);
            // Rounds 1/64 pixels to the nearest whole pixel: 600 gives 632 >> 6 = 9.
            g.Advance = int((slot->advance.x + 32) >> 6);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                const FT_Bitmap& b = slot->bitmap;
                g.Width = int(b.width);
                g.Height = int(b.rows);
                g.Left = slot->bitmap_left;
                g.Top = slot->bitmap_top;
                g.Alpha.resize(std::size_t(g.Width) * std::size_t(g.Height));
                for (int y = 0; y < g.Height; ++y) {
                    // Rows are copied one by one because pitch, the distance between rows in the
                    // buffer, can exceed the width, while Alpha is packed without padding.
                    const unsigned char* row = b.buffer + std::ptrdiff_t(y) * b.pitch;
                    std::copy(row, row + g.Width, g.Alpha.begin() + std::ptrdiff_t(y) * g.Width);
                }
            }
        }
        // A glyph that failed to load or render is cached too, so it is not tried again for each
        // use. The reference survives later insertions, but not a clearing of the cache.
        return Glyphs_.emplace(key, std::move(g)).first->second;
    }

    // Called at the start of each text operation, when no glyph reference is held.
    void TrimCache() {
        if (Glyphs_.size() > kMaxCachedGlyphs) Glyphs_.clear();
    }

    // One variant that loads is enough. The search may start fc-match for variants not yet
    // resolved.
    tStatus Available() {
        for (int i = 0; i < 8; ++i) {
            Variant& v = Resolve(i);
            if (!v.File.empty() && LoadFace(v)) return tStatus::Done();
        }
        return tStatus(tStatusCode::ReadError, kMissingFonts);
    }

    // For a variant made from another face, this is the file of that other face.
    std::string FileFor(const TFont& font) {
        int idx = (IsFixedPitchFace(font.Name) ? 4 : 0) + (font.Bold() ? 2 : 0) + (font.Italic() ? 1 : 0);
        return Resolve(idx).File;
    }

private:
    std::string FindFile(int idx) {
        for (const std::string& d : Dirs_) {
            std::filesystem::path p = std::filesystem::path(d) / kFiles[std::size_t(idx)];
            // The error_code overload reports an unreadable path as no match instead of throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return p.string();
        }
        if (UseFc_) {
            std::string f = FcMatchFile(kFcPatterns[std::size_t(idx)]);
            // fc-match always names some font; only the file asked for will do.
            if (!f.empty() && std::filesystem::path(f).filename() == kFiles[std::size_t(idx)]) {
                std::error_code ec;
                if (std::filesystem::is_regular_file(f, ec)) return f;
            }
        }
        return {};
    }

    Variant& Resolve(int idx) {
        Variant& v = Variants_[std::size_t(idx)];
        if (v.Resolved) return v;
        // Set before the search below, which calls Resolve again. If both regular faces are
        // missing, each asks for the other, and this flag ends the recursion.
        v.Resolved = true;
        v.File = FindFile(idx);
        if (!v.File.empty()) return v;
        // Make a missing variant from the family's regular face, then from the other family's.
        int family = idx / 4;
        bool bold = (idx & 2) != 0, italic = (idx & 1) != 0;
        for (int f : {family, 1 - family}) {
            // Sans bold italic (3) tries 2, 0, 6 and 4: its own bold, its regular, then the same
            // pair in Mono.
            for (int base : {f * 4 + (bold ? 2 : 0), f * 4}) {
                if (base == idx) continue;
                Variant& b = Resolve(base);
                if (b.File.empty()) continue;
                v.File = b.File;
                // The base may itself be a substitute, so its effects carry over, and bold is
                // added only if the base index lacks it. If 3 is built from a real 2, it is only
                // slanted.
                v.SynthBold = b.SynthBold || (bold && (base & 2) == 0);
                v.SynthOblique = b.SynthOblique || italic;
                return v;
            }
        }
        return v;
    }

    bool LoadFace(Variant& v) {
        if (v.Face) return true;
        if (v.LoadFailed) return false;
        if (!Lib_ && FT_Init_FreeType(&Lib_) != 0) {
            Lib_ = nullptr;
            v.LoadFailed = true;
            return false;
        }
        if (FT_New_Face(Lib_, v.File.c_str(), 0, &v.Face) != 0) {
            v.Face = nullptr;
            v.LoadFailed = true;
            return false;
        }
        // Glyph looks characters up by Unicode code point, so the face needs its Unicode map
        // selected.
        FT_Select_Charmap(v.Face, FT_ENCODING_UNICODE);
        return true;
    }

    void DropFaces() {
        // Glyph keys hold the variant index and not the file, so old entries would be served for a
        // new font.
        Glyphs_.clear();
        for (Variant& v : Variants_) {
            if (v.Face) FT_Done_Face(v.Face);  // also frees its sizes
            v = Variant{};
        }
    }

    void Report() {
        if (Reported_) return;
        Reported_ = true;
        std::fprintf(stderr, "Ledgerwick: %s\n", kMissingFonts);
    }

    FT_Library Lib_ = nullptr;
    std::vector<std::string> Dirs_;
    bool UseFc_ = true;
    bool Reported_ = false;
    std::array<Variant, 8> Variants_;
    std::unordered_map<std::uint64_t, TGlyph> Glyphs_;
};

// Built on first use; C++ makes that initialisation safe when several threads arrive together.
FontManager& Manager() {
    static FontManager m;
    return m;
}

// Metrics used when no font is installed, so that layouts still work.
TFontMetrics EstimatedMetrics(int ppem) {
    // Fixed shares of the pixel size: 16 gives ascent 15, descent 4, height 19, underline 2 and
    // strikeout 5.
    TFontMetrics m;
    m.Ascent = int(std::lround(ppem * 0.93));
    m.Descent = int(std::lround(ppem * 0.24));
    m.Height = m.Ascent + m.Descent;
    m.UnderlineTop = std::max(1, m.Descent / 2);
    m.StrikeOutTop = std::max(1, m.Ascent / 3);
    return m;
}

}  // namespace

// Decides between the Mono and Sans families. Apart from the listed names, any name containing
// "mono" or "courier" counts, in either case of letter.
bool IsFixedPitchFace(std::string_view name) {
    std::string n = LowerCaseAscii(Trim(name, kCSpace));
    static const char* const fixed[] = {"courier",  "courier new", "lucida console", "consolas",
                                        "fixedsys", "terminal",    "monospace",      "fixed"};
    for (const char* f : fixed)
        if (n == f) return true;
    return n.find("mono") != std::string::npos || n.find("courier") != std::string::npos;
}

int FontPixelSize(const TFont& font) { return font.Height(); }

tStatus FontsAvailable() {
    FontManager& m = Manager();
    std::lock_guard lock(m.Mutex);
    return m.Available();
}

std::string FontFileFor(const TFont& font) {
    FontManager& m = Manager();
    std::lock_guard lock(m.Mutex);
    return m.FileFor(font);
}

TFontMetrics FontMetrics(const TFont& font) {
    FontManager& m = Manager();
    std::lock_guard lock(m.Mutex);
    Variant* v = nullptr;
    int idx = 0;
    SizeEntry* e = m.Prepare(font, &v, &idx);
    return e ? e->Metrics : EstimatedMetrics(FontPixelSize(font));
}

int FontTextWidth(const TFont& font, std::string_view text) {
    // Decoding uses no shared state, so it can run before the lock is taken.
    std::vector<char32_t> cps = DecodeText(text);
    FontManager& m = Manager();
    std::lock_guard lock(m.Mutex);
    m.TrimCache();
    Variant* v = nullptr;
    int idx = 0;
    int ppem = FontPixelSize(font);
    // Without a font each character counts as 0.6 of the pixel size: five characters at 10 pixels
    // give 30.
    if (!m.Prepare(font, &v, &idx)) return int(std::lround(ppem * 0.6 * double(cps.size())));
    int w = 0;
    for (char32_t c : cps) w += m.Glyph(*v, idx, ppem, c).Advance;
    return w;
}

// The callback runs with the mutex held, and std::mutex is not recursive, so fn must not call the
// measuring functions here. It should copy whatever it needs from the glyph, since a later text
// operation may clear the cache. The pen adds up the same advances as FontTextWidth, so drawn and
// measured widths agree.
void FontForEachGlyph(const TFont& font, std::string_view text,
                      const std::function<void(const TGlyph& glyph, int penX)>& fn) {
    std::vector<char32_t> cps = DecodeText(text);
    FontManager& m = Manager();
    std::lock_guard lock(m.Mutex);
    m.TrimCache();
    Variant* v = nullptr;
    int idx = 0;
    int ppem = FontPixelSize(font);
    if (!m.Prepare(font, &v, &idx)) return;
    int pen = 0;
    for (char32_t c : cps) {
        const TGlyph& g = m.Glyph(*v, idx, ppem, c);
        fn(g, pen);
        pen += g.Advance;
    }
}

// Takes effect for the next text operation, which searches and loads again from nothing.
void SetFontDirectories(std::vector<std::string> directories, bool useFontconfig) {
    FontManager& m = Manager();
    std::lock_guard lock(m.Mutex);
    m.SetDirectories(std::move(directories), useFontconfig);
}

void ResetFontDirectories() { SetFontDirectories(DefaultDirectories(), true); }

}  // namespace lw
