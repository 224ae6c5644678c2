// Field splitting and squaring up: see FieldSplit.h.
#include "table/FieldSplit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

bool HasQuote(std::string_view Line) { return std::memchr(Line.data(), '"', Line.size()) != nullptr; }

// The one field scanner: calls Add(field) for every field of Line, at most
// MaxFields of them. Without a double quote in the line the fields are the
// pieces between delimiters (table fields are short: a plain byte loop beats
// a library search per field).
template <class AddFn>
void ScanFields(std::string_view Line, char Delim, std::size_t MaxFields, AddFn&& Add) {
    if (Line.empty() || MaxFields == 0) return;
    const char* data = Line.data();
    const std::size_t n = Line.size();
    std::size_t start = 0, count = 0;
    // A split that stops early need not look for a double quote beyond its
    // last field: the quote-aware loop below cuts the same fields as the
    // plain one until it meets a quote.
    if (MaxFields == SIZE_MAX && !HasQuote(Line)) {
        for (std::size_t i = 0; i < n; ++i) {
            if (data[i] != Delim) continue;
            Add(std::string_view(data + start, i - start));
            if (++count >= MaxFields) return;
            start = i + 1;
        }
        Add(std::string_view(data + start, n - start));
        return;
    }
    bool quoted = false;
    std::size_t opened = 0;  // the quote that opened the current quoted stretch
    for (std::size_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '"') {
            quoted = !quoted;
            opened = i;
        } else if (!quoted && c == Delim) {
            Add(std::string_view(data + start, i - start));
            if (++count >= MaxFields) return;
            start = i + 1;
        }
    }
    // A line that ends quoted: its last quote pairs with none and is an
    // ordinary character. No field was cut after it and no quote follows it,
    // so the rest of the line splits plainly from there.
    if (quoted) {
        for (std::size_t i = opened + 1; i < n; ++i) {
            if (data[i] != Delim) continue;
            Add(std::string_view(data + start, i - start));
            if (++count >= MaxFields) return;
            start = i + 1;
        }
    }
    Add(std::string_view(data + start, n - start));
}

// Copies the fields into List, reusing the strings it holds. Without a
// delimiter the whole (non-empty) line is the one field.
void CopyFields(std::string_view Line, bool HasDelim, char Delim, std::vector<std::string>& List) {
    std::size_t used = 0;
    auto add = [&](std::string_view field) {
        if (used < List.size()) {
            List[used].assign(field);
        } else {
            List.emplace_back(field);
        }
        ++used;
    };
    if (HasDelim) {
        ScanFields(Line, Delim, SIZE_MAX, add);
    } else if (!Line.empty()) {
        add(Line);
    }
    List.resize(used);
}

void PadLine(std::string& Line, int Width) {
    const int fields = CountFields(Line, '\t');
    if (fields < Width) Line.append(ix(Width - fields), '\t');
}

}  // namespace

void SplitFieldViews(std::string_view Line, std::vector<std::string_view>& Fields, std::size_t MaxFields, char Delim) {
    Fields.clear();
    ScanFields(Line, Delim, MaxFields, [&](std::string_view field) { Fields.push_back(field); });
}

void SplitLine(std::string_view Line, std::string_view Delim, std::vector<std::string>& List) {
    CopyFields(Line, Delim.size() == 1, Delim.empty() ? '\0' : Delim[0], List);
}

void SplitLineAt(std::string_view Line, std::vector<std::string>& List, std::string_view Delim) {
    CopyFields(Line, !Delim.empty(), Delim.empty() ? '\0' : Delim[0], List);
}

void SplitLine(std::string_view Line, std::string_view Delim, TStringList& List) {
    List.Clear();
    SplitLine(Line, Delim, List.Lines());
}

void SplitLineAt(std::string_view Line, TStringList& List, std::string_view Delim) {
    List.Clear();
    SplitLineAt(Line, List.Lines(), Delim);
}

namespace {

// The number of bytes of Word equal to the byte repeated in Pattern.
int BytesEqual(std::uint64_t Word, std::uint64_t Pattern) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = Word ^ Pattern;  // zero bytes where equal
    const std::uint64_t t = ((x & kLow7) + kLow7) | x;
    // One bit per equal byte, at the byte's bottom; the multiplication adds
    // the bytes up into the top one.
    const std::uint64_t ones = (~(t | kLow7)) >> 7;
    return static_cast<int>((ones * 0x0101010101010101ULL) >> 56);
}

}  // namespace

int CountFields(std::string_view Line, char Delim) {
    if (Line.empty()) return 0;
    // Delimiters counted eight bytes at a time while no double quote occurs.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t delims = kOnes * static_cast<unsigned char>(Delim);
    const std::uint64_t quotes = kOnes * static_cast<unsigned char>('"');
    const char* data = Line.data();
    const std::size_t n = Line.size();
    std::size_t i = 0;
    int found = 0;
    bool quote = false;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the delimiters counted in byte lanes (emptied
    // into the count before a lane can overflow), the quotes only noted.
    const __m128i delims16 = _mm_set1_epi8(Delim), quotes16 = _mm_set1_epi8('"');
    __m128i anyQuote = _mm_setzero_si128();
    while (i + 16 <= n) {
        __m128i lanes = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            anyQuote = _mm_or_si128(anyQuote, _mm_cmpeq_epi8(bytes, quotes16));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, delims16));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        found += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
    quote = _mm_movemask_epi8(anyQuote) != 0;
#endif
    for (; !quote && i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        if (BytesEqual(word, quotes) != 0) {
            quote = true;
            break;
        }
        found += BytesEqual(word, delims);
    }
    if (!quote) {
        for (; i < n; ++i) {
            if (data[i] == '"') {
                quote = true;
                break;
            }
            found += data[i] == Delim;
        }
        if (!quote) return 1 + found;
    }
    int fields = 1, afterOpen = 0;  // afterOpen: delimiters since the last opening quote
    bool quoted = false;
    for (char c : Line) {
        if (c == '"') {
            quoted = !quoted;
            afterOpen = 0;
        } else if (c == Delim) {
            if (quoted) {
                ++afterOpen;
            } else {
                ++fields;
            }
        }
    }
    // A line that ends quoted: its unpaired last quote is an ordinary
    // character, so the delimiters after it split.
    return quoted ? fields + afterOpen : fields;
}

std::size_t UnpairedQuoteAt(std::string_view Line) {
    const void* first = std::memchr(Line.data(), '"', Line.size());
    if (first == nullptr) return std::string_view::npos;
    std::size_t count = 0, last = 0;
    for (std::size_t i = static_cast<std::size_t>(static_cast<const char*>(first) - Line.data()); i < Line.size();
         ++i) {
        if (Line[i] == '"') {
            ++count;
            last = i;
        }
    }
    return count % 2 == 1 ? last : std::string_view::npos;
}

// ------------------------------------------------------------- squaring up

void SquareUpTable(std::vector<std::string>& Lines, int Width) {
    if (Width == 0) {
        for (std::string& line : Lines) {
            line.resize(TrimRight(line, "\t").size());
            Width = std::max(Width, CountFields(line, '\t'));
        }
    }
    for (std::string& line : Lines) PadLine(line, Width);
}

void SquareUpTable(TStringList& Lines, int Width) { SquareUpTable(Lines.Lines(), Width); }

int SquareUpWidth(std::string_view Line) { return CountFields(TrimRight(Line, "\t"), '\t'); }

void SquareUpLine(std::string& Line, int Width) {
    Line.resize(TrimRight(Line, "\t").size());
    PadLine(Line, Width);
}

}  // namespace lw
