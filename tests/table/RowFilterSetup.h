// A row filter set-up written as a list of filter lines, for the row filter's
// tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "table/RowFilter.h"
#include "table/SettingsFiles.h"

namespace lwtest {

// A filter line {column, code, Par1..Par6}.
struct LineSpec {
    int Column;
    int Code;
    std::vector<std::string> Pars;
};

inline lw::tFilter MakeSetup(const std::vector<LineSpec>& Specs) {
    lw::tFilter F;
    lw::FilterTable_Clear(F);
    F.FilterNumber = static_cast<int>(Specs.size());
    for (std::size_t i = 0; i < Specs.size(); ++i) {
        lw::tFilterLine& L = F.Line[i + 1];
        L.Int2 = Specs[i].Column;
        L.Int4 = Specs[i].Code;
        for (std::size_t k = 0; k < Specs[i].Pars.size(); ++k) L.ParN(static_cast<int>(k) + 1) = Specs[i].Pars[k];
    }
    return F;
}

}  // namespace lwtest
