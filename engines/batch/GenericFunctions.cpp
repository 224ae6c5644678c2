/*
 * Rewrites TAB-separated files, either spreading a multi-part cell over several lines or replacing
 * a column with one from a reference file. Parameters are checked before any file is touched. The
 * files are then handled one after another, each read whole, changed in memory and written under a
 * new name, so a stop or an error ends the run but leaves the outputs of earlier files in place.
 * An Aborted status from reading or writing is replaced by the operation's own stop message.
 */
#include "engines/batch/GenericFunctions.h"

#include "engines/batch/BatchFiles.h"
#include "table/FieldSplit.h"
#include "toolkit/core/Index.h"

namespace lw {

tStatus GenFun_ExpandMultiArgumentCells(const std::vector<std::string>& Files, int Column, const std::string& Divider,
                                        tEngineHost& Host) {
    if (Divider.empty()) return tStatus(tStatusCode::BadInput, "Bad parameter: Par2 (the divider) is empty");
    if (Column < 1) return tStatus(tStatusCode::BadInput, "Bad parameter: Par1 (the column) must be 1 or more");
    // One character only: of a divider "; " just the semicolon counts.
    const std::string_view divider(Divider.data(), 1);
    const tStatus stopped(tStatusCode::Aborted, "Expand multi argument cells stopped; the result under way was not written.");
    std::vector<std::string> lines, fields, parts;
    for (const std::string& file : Files) {
        if (!Host.GoOn()) return stopped;
        const TSourceGuard read(file, &Host);
        if (tStatus s = ReadTextLines(file, lines, Host); !s) return s == tStatusCode::Aborted ? stopped : s;
        std::vector<std::string> out;
        // The fields other than field Column, in their order, joined by TAB.
        auto restOf = [&fields, Column] {
            // Reads whatever the latest SplitLine left in fields, so it must be called after the
            // split of the line concerned. The flag is needed because with Column 1 the first
            // field kept is field 2, which must not get a leading TAB.
            std::string rest;
            bool firstField = true;
            for (int f = 1; f <= isize(fields); ++f) {
                if (f == Column) continue;
                if (!firstField) rest += '\t';
                rest += fields[ix(f - 1)];
                firstField = false;
            }
            return rest;
        };
        // The heading moves with its columns: the expanded column's name first.
        if (!lines.empty()) {
            SplitLine(lines[0], "\t", fields);
            // With Column 3 the heading A, B, C becomes C, A, B, matching the data lines below. A
            // heading without field Column is written unchanged.
            out.push_back(Column == 1 || isize(fields) < Column ? lines[0] : fields[ix(Column - 1)] + "\t" + restOf());
        }
        for (int l = 1; l < isize(lines); ++l) {
            if (!Host.GoOn()) return stopped;
            const std::string& line = lines[ix(l)];
            if (line.empty()) continue;
            SplitLine(line, "\t", fields);
            if (isize(fields) < Column) continue;
            const std::string rest = restOf();
            const std::string& cell = fields[ix(Column - 1)];
            if (cell.empty()) continue;
            // The parts go into a vector of their own because cell refers into fields. With Column
            // 2 and divider ";", the fields g1, "a;b", x give the two lines a, g1, x and b, g1, x.
            SplitLine(cell, divider, parts);
            for (const std::string& part : parts) out.push_back(part + "\t" + rest);
        }
        if (tStatus s = WriteTextLines(file + "_gf", out, Host, read); !s) return s == tStatusCode::Aborted ? stopped : s;
    }
    return tStatus::Done();
}

tStatus GenFun_ExchangeColumn(const std::string& Reference, int RefColumn, const std::vector<std::string>& Files,
                              int Column, tEngineHost& Host) {
    if (Reference.empty()) return tStatus(tStatusCode::BadInput, "Bad parameter: File1 (the reference file) is empty");
    if (RefColumn < 1)
        return tStatus(tStatusCode::BadInput, "Bad parameter: Par1 (the reference column) must be 1 or more");
    if (Column < 1)
        return tStatus(tStatusCode::BadInput, "Bad parameter: Par2 (the column replaced) must be 1 or more");
    const tStatus stopped(tStatusCode::Aborted, "Exchange column stopped; the result under way was not written.");
    std::vector<std::string> lines, fields;
    if (tStatus s = ReadTextLines(Reference, lines, Host); !s) return s == tStatusCode::Aborted ? stopped : s;
    std::vector<std::string> column;
    column.reserve(lines.size());
    for (const std::string& line : lines) {
        if (!Host.GoOn()) return stopped;
        SplitLine(line, "\t", fields);
        // An empty entry is stored for a short line too, so that an index in column remains the
        // line index of the reference.
        column.push_back(isize(fields) >= RefColumn ? fields[ix(RefColumn - 1)] : std::string());
    }
    for (const std::string& file : Files) {
        if (!Host.GoOn()) return stopped;
        if (tStatus s = ReadTextLines(file, lines, Host); !s) return s == tStatusCode::Aborted ? stopped : s;
        if (lines.size() != column.size()) Host.LogLine("Differing row number in file " + file);
        for (int l = 0; l < isize(lines) && l < isize(column); ++l) {
            if (!Host.GoOn()) return stopped;
            std::string& line = lines[ix(l)];
            SplitLine(line, "\t", fields);
            if (isize(fields) < Column) continue;
            fields[ix(Column - 1)] = column[ix(l)];
            line.clear();
            for (int f = 0; f < isize(fields); ++f) {
                if (f > 0) line += '\t';
                line += fields[ix(f)];
            }
        }
        if (tStatus s = WriteTextLines(file + "_GFUN", lines, &Host); !s) return s == tStatusCode::Aborted ? stopped : s;
    }
    return tStatus::Done();
}

tStatus GenFun_NotAvailable(const std::string& Item) {
    return tStatus(tStatusCode::NotAvailable, "\"" + Item + "\" is not available in this program");
}

}  // namespace lw
