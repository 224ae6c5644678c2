// Build Matrix without its page: one expression matrix from many tables of
// equal structure (simple ASCII or the Stanford Cluster layout), each table
// transposed, and one table minus another, cell by cell.
#pragma once

#include <string>
#include <vector>

#include "table/EngineHost.h"
#include "table/SettingsFiles.h"

namespace lw {

// The matrix layouts (the dictionary's FileFormat; the page's list position + 1).
constexpr int MatrixFormatAscii = 1;
constexpr int MatrixFormatStanford = 2;

struct tMatrixSetup {
    int Format = MatrixFormatAscii;  // 1 simple ASCII, 2 Stanford Cluster
    int KeyColumns = 1;              // K: dictionary entries 1..K are the key columns
    int HeaderLines = 1;             // header-line count of the Files page
    std::string TargetFile;          // empty: the first file's folder and name + "_ExpMat.txt"
};

struct tMatrixResult {
    std::string OutputFile;  // the file written (or that could not be written)
    int Lines = 0;           // data lines read over all files
    int Rows = 0;            // rows written
};

// The default output of a matrix built from FirstFile.
std::string Matrix_DefaultOutput(const std::string& FirstFile);

// Builds the matrix of Files with the columns of Dict and writes it. A file
// that cannot be read stops the build and nothing is written; the questions
// on differing line counts and keys decide whether reading goes on, and the
// matrix gathered so far is then written. Every file adds one cell per data
// entry to every row: a short file's missing rows get empty cells, so no later
// file's cells shift. Ok only when the matrix was written. Every poll asks
// the abort question on Esc: Yes gives Aborted with the matrix of the files
// read whole before written (none read whole: nothing written); a close or a
// signal gives Aborted with nothing written.
tStatus Matrix_Build(const std::vector<std::string>& Files, const tDict& Dict, const tMatrixSetup& Setup,
                     tEngineHost& Host, tMatrixResult* Result = nullptr);

// Writes every file transposed to its full name + "_tpm": one line per
// column (as many as the file's widest line has fields), each cell followed
// by a TAB.
tStatus Matrix_Transpose(const std::vector<std::string>& Files, tEngineHost& Host);

// Writes the first file minus the second to the first's full name + "_msub":
// the first HeaderLines lines are copied; in every further line the fields
// from FirstCol up to the shorter line's field count become the difference
// (single precision, three decimals); the first file's other fields stay.
// BadInput for fewer than two files or a FirstCol below 1.
tStatus Matrix_Subtract(const std::vector<std::string>& Files, int FirstCol, int HeaderLines, tEngineHost& Host);

}  // namespace lw
