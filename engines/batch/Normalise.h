// The two-channel normalisation of a table: the first-channel and
// second-channel intensity columns go to the sliding-window normalisation,
// spots whose flag is not "pass" and spots whose description holds a feature
// key are left out of the factors, and up to four result columns are
// appended to every line (normalised first channel, second channel, ratio,
// log2 ratio). Tables printed by several pins are normalised block by block.
#pragma once

#include <string>
#include <vector>

#include "numeric/SpotNorm.h"
#include "table/EngineHost.h"
#include "toolkit/core/StringList.h"

namespace lw {

// Feature keys: at most 10,000 keys of at most 50 characters; the first
// empty key ends them.
struct tFeatureKeys {
    static constexpr int MaxKeys = 10000;
    static constexpr int MaxKeyLength = 50;
    std::vector<std::string> Keys;
};

// Splits Spec at blanks (quoted blanks do not split) into the keys; an empty
// Spec, or one giving no item, leaves the table as it was.
void FeatureKeys_Parse(const std::string& Spec, tFeatureKeys& Keys);
// Reads the keys from the file named by Spec from its 6th character on
// ("file=" and a path), one a line. ReadError naming the file when it cannot
// be read; an empty file leaves the table as it was.
tStatus FeatureKeys_LoadFile(const std::string& Spec, tFeatureKeys& Keys);
// True when one of the keys (up to the first empty one) occurs in Text;
// keys and text compare without regard to case.
bool FeatureKeys_Contain(const tFeatureKeys& Keys, const std::string& Text);

// The method code of a method text ("LL-M" 103, "LL-D" 105, "LL-U" 108,
// "LL-L" 104, compared exactly); 0 for any other text.
int Normalise_MethodCode(const std::string& Method);

struct tNormaliseCall {
    int FirstColumn = -1;                 // pl1: first-channel column (0-based; negative: none)
    int SecondColumn = -1;                // pl2
    int FlagColumn = -1;                  // pl3
    int FeatureColumn = -1;               // pl4: feature description column
    int Window = 0;                       // pl5: spots per window (0: 200); the value used is written back
    float Pins = 1;                       // pf1: number of spotting pins
    std::string FileName;                 // FN: shown in the status bar
    std::string ResultColumns;            // Ps3: "cr,cg,cd,cl" codes (empty or "0": all four)
    std::string Method;                   // Ps4
    std::string FeatureFilter;            // Ps5: blank-separated keys or "file=" and a key file
    int HeaderLines = 1;                  // the header-line count (line 1 holds the titles)
    int Lines = 0;                        // out: spots of the last block
    const tNormReport* Report = nullptr;  // the progress window of the sliding window (may be null)
};

// Normalises the table SL in place. An empty table stays as it is. A key
// file that cannot be read gives ReadError and leaves SL unchanged.
tStatus Normalise(TStringList& SL, tNormaliseCall& Call, tEngineHost& Host);

}  // namespace lw
