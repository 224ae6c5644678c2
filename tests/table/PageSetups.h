// The set-up records of every page, owned together, for the tests of saving
// and loading them.
#pragma once

#include "table/SettingsFiles.h"

namespace lwtest {

struct Setups {
    lw::tDict Dictionary, Matrix_Dictionary;
    lw::tFilter RowFilter, ColFilter, Compute, ColCPU;
    lw::tPageSetups Pointers() {
        return lw::tPageSetups{&Dictionary, &RowFilter, &ColFilter, &Compute, &Matrix_Dictionary, &ColCPU};
    }
};

}  // namespace lwtest
