// The Rearrange columns engine: see Rearrange.h.
#include "table/Rearrange.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "table/FieldSplit.h"
#include "table/LinePipeline.h"
#include "table/LineReader.h"
#include "table/SourceGuard.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

std::vector<int> Rearrange_CompileColumns(const int* Assign, int Entries) {
    std::vector<int> columns;
    for (int i = 1; i <= Entries; ++i)
        if (Assign[i] > 0) columns.push_back(Assign[i]);
    return columns;
}

namespace {

// Rebuilds the lines of a chunk from Columns: a CR LF before every line (the
// file's first one is dropped when it is written). Count[0] is the number of
// lines, Count[1] the widest line's field count, Count[2] 1 when some line
// gave a field, Count[3] the lines with an unpaired quote.
void RebuildLines(std::string_view Text, const std::vector<int>& Columns, tLineChunkResult& R) {
    auto* fields = std::any_cast<std::vector<std::string_view>>(&R.Extra);  // views into the line
    if (fields == nullptr) fields = &R.Extra.emplace<std::vector<std::string_view>>();
    std::string& out = R.Text;
    int widest = 0;
    bool anyField = false;
    std::int64_t lines = 0, unpaired = 0;
    ForEachLineIn(Text, [&](std::string_view line) {
        SplitFieldViews(line, *fields);
        unpaired += HasUnpairedQuote(line) ? 1 : 0;
        widest = std::max(widest, isize(*fields));
        ++lines;
        out.append("\r\n");
        const std::size_t lineStart = out.size();
        for (int c : Columns)
            if (c <= isize(*fields)) out.append(at(*fields, c - 1)).append(1, '\t');
        if (out.size() > lineStart) {
            out.pop_back();
            anyField = anyField || out.size() > lineStart;
        }
    });
    R.Count[0] = lines;
    R.Count[1] = widest;
    R.Count[2] = anyField ? 1 : 0;
    R.Count[3] = unpaired;
}

}  // namespace

tStatus Rearrange_File(const std::string& Source, const std::string& Target, const std::vector<int>& Columns,
                       int& Lines, tEngineHost& Host, const tStreamWorkers& Workers,
                       const std::string& AbortQuestion) {
    const bool replace = Target == Source;
    if (replace && Columns.empty())
        return tStatus(tStatusCode::BadInput,
                       "Every output column is empty; \"" + Source + "\" is not replaced and stays as it was");
    const TSourceGuard guard(Source, &Host);
    if (const tStatus opened = TLineReader().Open(Source); !opened)
        return tStatus(tStatusCode::ReadError, "Cannot open file \"" + Source + "\": " + opened.Text);
    AtomicFileWriter writer;
    if (!writer.Open(Target))
        return tStatus(tStatusCode::WriteError, "Cannot create file \"" + Target + "\": " + writer.ErrorText());
    int widest = 0;
    bool anyField = false;
    std::int64_t unpaired = 0;
    bool first = true;
    bool stopped = false;
    bool writeFailed = false;
    TLinePipeline pipeline;
    pipeline.Workers = Workers.Workers;
    pipeline.ChunkBytes = Workers.ChunkBytes;
    const tStatus read = pipeline.Run(
        Source, nullptr,
        [&Columns](std::string_view text, std::int64_t, tLineChunkResult& r) { RebuildLines(text, Columns, r); },
        [&](tLineChunkResult& r) {
            // Every 100th line of the chunk: bar 1 and the line in the status.
            const int base = Lines;
            for (int at100 = (base / 100 + 1) * 100; at100 <= base + r.Count[0]; at100 += 100) {
                Host.SetProgress(1, at100 / 100);
                Host.SetStatusText("Processing line " + std::to_string(at100));
            }
            // The chunk's lines are the work done: a stop (after the abort
            // question, when the run asks it) leaves the chunk unwritten.
            const auto work = static_cast<std::uint64_t>(r.Count[0]);
            if (!Host.GoOn(AbortQuestion, work)) {
                stopped = true;
                return false;
            }
            Lines = base + static_cast<int>(r.Count[0]);
            widest = std::max(widest, static_cast<int>(r.Count[1]));
            anyField = anyField || r.Count[2] != 0;
            unpaired += r.Count[3];
            std::string_view out = r.Text;
            if (first) out.remove_prefix(std::min<std::size_t>(2, out.size()));
            first = false;
            if (!out.empty() && !writer.Write(out)) {
                writeFailed = true;
                return false;
            }
            return true;
        });
    if (stopped) {
        writer.Abandon();
        return tStatus(tStatusCode::Aborted);
    }
    if (writeFailed) {
        writer.Abandon();
        return tStatus(tStatusCode::WriteError, "Cannot write file \"" + Target + "\": " + writer.ErrorText());
    }
    if (!read) {
        writer.Abandon();
        return tStatus(tStatusCode::ReadError, "Cannot read file \"" + Source + "\": " + read.Text);
    }
    ReportUnpairedQuotes(Source, unpaired, Host);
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
    return guard.Commit(writer);
}

}  // namespace lw
