// Small byte-string helpers shared by every layer. Text is bytes: only the
// ASCII letters A..Z change case; other bytes pass unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lw {

inline bool StartsWith(std::string_view S, std::string_view Prefix) {
    return S.size() >= Prefix.size() && S.compare(0, Prefix.size(), Prefix) == 0;
}
inline bool EndsWith(std::string_view S, std::string_view Suffix) {
    return S.size() >= Suffix.size() && S.compare(S.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

inline char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

// R := S with the letters A..Z lower-cased (R's storage is reused).
inline void LowerCaseAscii(std::string_view S, std::string& R) {
    R.assign(S.data(), S.size());
    for (char& c : R) c = LowerAscii(c);
}
inline std::string LowerCaseAscii(std::string_view S) {
    std::string R;
    LowerCaseAscii(S, R);
    return R;
}

// The character sets Trim strips. Blank, tab, CR and LF: the white space
// around a line's text (the default).
inline constexpr std::string_view kWhiteSpace = " \t\r\n";
// What isspace takes in the C and UTF-8 locales: blank, tab, LF, VT, FF, CR.
inline constexpr std::string_view kCSpace = " \t\n\v\f\r";
// Every byte up to the blank (0..32): the blank and the control characters.
inline constexpr std::string_view kBlankAndControls{
    "\0\1\2\3\4\5\6\7\10\11\12\13\14\15\16\17\20\21\22\23\24\25\26\27\30\31\32\33\34\35\36\37 ", 33};

// S without the characters of Chars at its start, at its end, or at both.
// The result is a view into S: S must outlive it.
inline std::string_view TrimLeft(std::string_view S, std::string_view Chars = kWhiteSpace) {
    const std::size_t B = S.find_first_not_of(Chars);
    return S.substr(B == std::string_view::npos ? S.size() : B);
}
inline std::string_view TrimRight(std::string_view S, std::string_view Chars = kWhiteSpace) {
    const std::size_t E = S.find_last_not_of(Chars);
    return S.substr(0, E == std::string_view::npos ? 0 : E + 1);
}
inline std::string_view Trim(std::string_view S, std::string_view Chars = kWhiteSpace) {
    return TrimRight(TrimLeft(S, Chars), Chars);
}

// The pieces of S between its Sep characters, empty ones included (one empty
// piece for an empty S).
inline std::vector<std::string> SplitAt(std::string_view S, char Sep) {
    std::vector<std::string> Out;
    std::size_t B = 0;
    while (true) {
        const std::size_t E = S.find(Sep, B);
        Out.emplace_back(S.substr(B, E == std::string_view::npos ? std::string_view::npos : E - B));
        if (E == std::string_view::npos) break;
        B = E + 1;
    }
    return Out;
}

}  // namespace lw
