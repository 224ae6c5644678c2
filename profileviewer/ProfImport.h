// Import of profiles from tab-delimited tables (plain, gzip or BGZF, also the
// INFO column of VCF files): one series per chosen column or row, or a
// histogram of each chosen column. Plain code over files; the viewer shows
// the settings dialog and hands the series to its chart.
//
//   tImportSetup s;
//   s.Y = ParseYColumns("3..5,8");
//   tImportResult r;
//   tStatus st = ImportTableFile("cov.txt.gz", s, host, r);
#pragma once

#include <array>
#include <string>
#include <vector>

#include "table/EngineHost.h"

namespace lw {

// The twelve texts of the import settings, in the dialog's order:
// files, orientation, x, y, label, header lines, clear chart, script, auto
// settings, histogram minimum, maximum and channel number.
using tImportTexts = std::array<std::string, 12>;

// The presets of the dialog.
tImportTexts DefaultImportTexts();
// The stored "FileImport" value split at "|" (presets where it is missing).
tImportTexts ReadImportTexts(const std::string& RegKey);
// The value "FileImport": the first nine texts, in histogram mode all
// twelve, each followed by "|".
std::string ImportTextsValue(const tImportTexts& T, bool Histogram);
bool WriteImportTexts(const std::string& RegKey, const tImportTexts& T, bool Histogram);

// The flagged y columns (rows), numbered 1 to 10,000, and the VCF INFO key
// (lower case; empty for plain numbers).
struct tYColumns {
    std::vector<int> Columns;  // increasing
    std::string VcfKey;
};
tYColumns ParseYColumns(const std::string& Spec);

struct tImportSetup {
    bool Rows = false;    // data in rows
    int XColumn = 0;      // 1-based; 0: none
    int LabelColumn = 0;  // 1-based; 0: none
    int HeaderLines = 1;
    tYColumns Y;
    bool Histogram = false;
    double HistMin = 0, HistMax = 0;
    int HistChannels = 100;  // 10 to 10,000
};
// The setup the settings texts give (parameters 2 to 6 and 10 to 12).
tImportSetup ImportSetupFromTexts(const tImportTexts& T, bool Histogram);

struct tImportedSeries {
    std::string Name;         // from the header, or "S-" and its number
    std::vector<float> X, Y;  // 0-based, same length
};

struct tImportResult {
    std::vector<tImportedSeries> Series;
    std::vector<std::string> Labels;  // point labels, one per data line
    int Lines = 0;                    // data lines read
    bool Aborted = false;             // the abort flag stopped the reading
};

// Reads one file. Compressed data is recognised by its gzip header (plain or
// BGZF), whatever the name. The host gets the status texts, the log line
// "Data file=..." and the message processing every 10,000 lines; its abort
// flag stops the reading (Aborted set; the lines read so far still count).
// ReadError when the file cannot be opened or its data is damaged.
tStatus ImportTableFile(const std::string& FN, const tImportSetup& S, tEngineHost& Host, tImportResult& R);
// Whether the file's bytes are no text (gzip data is text once unpacked).
bool ImportReadNoText(const std::string& FN);

}  // namespace lw
