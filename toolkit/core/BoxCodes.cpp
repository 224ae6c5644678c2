/*
 * Works out from a message box's flags alone which button counts as pressed when nobody is asked.
 */
#include "toolkit/core/BoxCodes.h"

#include <cstddef>
#include <vector>

namespace lw {

int DefaultBoxAnswer(int flags) {
    // The flags' low four bits index the rows, so they keep the order of the MB_ values.
    static const std::vector<std::vector<int>> buttons = {
        {IDOK},        {IDOK, IDCANCEL},   {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
    std::size_t set = static_cast<std::size_t>(flags & 0xF);
    if (set >= buttons.size()) set = 0;
    // MB_YESNO with MB_DEFBUTTON2 is 0x104: set 4, def 1, hence IDNO.
    std::size_t def = static_cast<std::size_t>((flags >> 8) & 0xF);
    const auto& b = buttons[set];
    return b[def < b.size() ? def : 0];
}

int StopBoxAnswer(int flags) {
    switch (flags & 0xF) {
        case MB_OK: return IDOK;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        case MB_YESNO: return IDNO;
        // Sets above 5 also give IDCANCEL, where DefaultBoxAnswer gives IDOK.
        default: return IDCANCEL;
    }
}

}  // namespace lw
