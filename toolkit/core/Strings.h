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
