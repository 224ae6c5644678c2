// The join of a walked file streamed from disk: see Merge.h.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "table/FieldSplit.h"
#include "table/LineReader.h"
#include "table/Merge.h"
#include "table/MergeJoin.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

using namespace mergejoin;

tMergeFileResult MergeFile_Streamed(const std::string& Source, const std::string& Target,
                                    const std::vector<std::string>& L1, TMergeKeyTable& Keys, int Link2, int Fields,
                                    const tMergeSettings& Settings, tEngineHost& Host) {
    tMergeFileResult result;
    auto failure = [&](tStatusCode code, std::string text) {
        result.Status = tStatus(code, std::move(text));
        return result;
    };
    auto readFailure = [&](int error) {
        return failure(tStatusCode::ReadError, "Cannot read file \"" + Source + "\": " + std::strerror(error));
    };
    // First pass: the width the table squares up to, and its line count.
    FileIdentity read;
    const bool known = GetFileIdentity(Source, read);
    TLineReader reader;
    if (!reader.Open(Source)) return readFailure(reader.Error);
    int width = 0, lines = 0;
    int narrowest = INT_MAX;  // fewest fields of a line without trailing TABs; 0 for one with
    std::string_view line;
    while (reader.Next(line)) {
        const int fields = SquareUpWidth(line);
        width = std::max(width, fields);
        narrowest = std::min(narrowest, line.empty() || line.back() == '\t' ? 0 : fields);
        ++lines;
    }
    // Every line already of the table's width: none needs to be looked at again.
    const bool allSquare = narrowest >= width && narrowest > 0;
    if (reader.Error != 0) return readFailure(reader.Error);
    Host.SetProgressMax(1, lines / 10);
    Host.SetProgress(1, 0);

    AtomicFileWriter writer;
    if (!writer.Open(Target))
        return failure(tStatusCode::WriteError, "Cannot create file \"" + Target + "\": " + writer.ErrorText());
    // The source is replaced only while it is still the file that was read.
    if (known && Target == Source) writer.ReplaceOnlyIf(read);
    if (!reader.Open(Source)) return readFailure(reader.Error);
    // Lines are joined from the read buffer; a line that must be squared up
    // is copied into its batch slot first.
    std::string squared[kJoinBatch];
    std::vector<std::string_view> batch;
    bool complete = false;
    TFileSink sink(writer);
    result.Matches = JoinLines(
        L1,
        [&](std::string_view* out, int max) {
            if (!reader.NextLines(batch, ix(max))) return 0;
            for (int b = 0; b < isize(batch); ++b) {
                std::string_view next = at(batch, b);
                // A line already of the table's width and without trailing
                // TABs stays as it is.
                if (!allSquare && (next.empty() || next.back() == '\t' || CountFields(next, '\t') < width)) {
                    squared[b].assign(next);
                    SquareUpLine(squared[b], width);
                    next = squared[b];
                }
                out[b] = next;
            }
            return isize(batch);
        },
        Keys, Link2, Fields, Settings, sink, complete, [&](int line) { return LineProgress(Host, line); });
    if (reader.Error != 0) return readFailure(reader.Error);
    FileIdentity after;
    if (known && Target != Source && (!GetFileIdentity(Source, after) || !(after == read)))
        return failure(tStatusCode::ReadError, "File \"" + Source + "\" changed while it was read; nothing written");
    if (!complete && Host.AbortRequested())
        return failure(tStatusCode::Aborted, "aborted at \"" + Source + "\"; nothing written for it");
    if (!complete || !writer.Commit())
        return failure(tStatusCode::WriteError, "Cannot write file \"" + Target + "\": " + writer.ErrorText());
    return result;
}

}  // namespace lw
