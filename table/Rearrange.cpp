// The Rearrange columns engine: see Rearrange.h.
#include "table/Rearrange.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "table/FieldSplit.h"
#include "table/LineReader.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

std::vector<int> Rearrange_CompileColumns(const int* Assign, int Entries) {
    std::vector<int> columns;
    for (int i = 1; i <= Entries; ++i)
        if (Assign[i] > 0) columns.push_back(Assign[i]);
    return columns;
}

tStatus Rearrange_File(const std::string& Source, const std::string& Target, const std::vector<int>& Columns,
                       int& Lines, tEngineHost& Host) {
    const bool replace = Target == Source;
    if (replace && Columns.empty())
        return tStatus(tStatusCode::BadInput,
                       "Every output column is empty; \"" + Source + "\" is not replaced and stays as it was");
    FileIdentity before;
    const bool known = GetFileIdentity(Source, before);
    TLineReader reader;
    if (!reader.Open(Source))
        return tStatus(tStatusCode::ReadError, "Cannot open file \"" + Source + "\": " + std::strerror(reader.Error));
    AtomicFileWriter writer;
    if (!writer.Open(Target))
        return tStatus(tStatusCode::WriteError, "Cannot create file \"" + Target + "\": " + writer.ErrorText());
    // The source is replaced only while it is still the file that was read.
    if (replace && known) writer.ReplaceOnlyIf(before);
    int widest = 0;
    bool anyField = false;
    std::vector<std::string_view> fields;  // views into the line
    std::string out;
    std::string_view line;
    bool first = true;
    while (reader.Next(line)) {
        SplitFieldViews(line, fields);
        widest = std::max(widest, isize(fields));
        ++Lines;
        if (Lines % 100 == 0) {
            if (Host.AbortRequested()) {
                writer.Abandon();
                return tStatus(tStatusCode::Aborted);
            }
            Host.SetProgress(1, Lines / 100);
            Host.SetStatusText("Processing line " + std::to_string(Lines));
            Host.ProcessMessages();
        }
        if (!first) out.append("\r\n");
        first = false;
        const std::size_t lineStart = out.size();
        for (int c : Columns)
            if (c <= isize(fields)) out.append(at(fields, c - 1)).append(1, '\t');
        if (out.size() > lineStart) {
            out.pop_back();
            anyField = anyField || out.size() > lineStart;
        }
        if (out.size() > 100000) {
            writer.Write(out);
            out.clear();
        }
    }
    if (reader.Error != 0) {
        writer.Abandon();
        return tStatus(tStatusCode::ReadError, "Cannot read file \"" + Source + "\": " + std::strerror(reader.Error));
    }
    FileIdentity after;
    // (A source replaced while it is rewritten is caught by the writer, which
    // then keeps the result under its temporary name.)
    if (!replace && known && (!GetFileIdentity(Source, after) || !(after == before))) {
        writer.Abandon();
        return tStatus(tStatusCode::ReadError, "File \"" + Source + "\" changed while it was read; nothing written");
    }
    // Columns the table does not have: said once for the file.
    std::string beyond;
    for (int c : Columns)
        if (c > widest) beyond += (beyond.empty() ? "" : ", ") + std::to_string(c);
    if (!beyond.empty())
        Host.LogLine("Rearrange columns: column " + beyond + " beyond the widest line (" + std::to_string(widest) +
                     " columns) of \"" + Source + "\"");
    if (replace && !anyField && widest > 0) {
        writer.Abandon();
        return tStatus(tStatusCode::BadInput,
                       "Every output column is empty; \"" + Source + "\" is not replaced and stays as it was");
    }
    writer.Write(out);
    if (!writer.Commit())
        return tStatus(tStatusCode::WriteError, "Cannot write file \"" + Target + "\": " + writer.ErrorText());
    return tStatus::Done();
}

}  // namespace lw
