// The join of a walked file streamed from disk: see Merge.h.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "table/FieldSplit.h"
#include "table/LinePipeline.h"
#include "table/LineReader.h"
#include "table/Merge.h"
#include "table/MergeJoin.h"
#include "table/SourceGuard.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

using namespace mergejoin;

namespace {

// The first pass's figures of a run of lines: the width the table squares up
// to, the fewest fields of a line without trailing TABs (0 for one with) and
// the line count.
struct tWidthCount {
    int Width = 0;
    int Narrowest = INT_MAX;
    int Lines = 0;

    void Add(std::string_view Line) {
        const int fields = SquareUpWidth(Line);
        Width = std::max(Width, fields);
        Narrowest = std::min(Narrowest, Line.empty() || Line.back() == '\t' ? 0 : fields);
        ++Lines;
    }
    void Add(const tWidthCount& Part) {
        Width = std::max(Width, Part.Width);
        Narrowest = std::min(Narrowest, Part.Narrowest);
        Lines += Part.Lines;
    }
    // Every line already of the table's width: none needs to be looked at again.
    bool AllSquare() const { return Narrowest >= Width && Narrowest > 0; }
};

// A walked line as the table squared up to Width holds it: the line itself
// when it is already of that width without trailing TABs, else its squared
// copy in Copy.
std::string_view Squared(std::string_view Line, int Width, bool AllSquare, std::string& Copy) {
    if (AllSquare || !(Line.empty() || Line.back() == '\t' || CountFields(Line, '\t') < Width)) return Line;
    Copy.assign(Line);
    SquareUpLine(Copy, Width);
    return Copy;
}

// Chunks of the pipeline hand back: Count[0] the chunk's first-pass width,
// [1] its narrowest line, [2] its lines; in the join [0] the matches, [1]
// the lines joined.
void CountChunk(std::string_view Lines, tLineChunkResult& Out) {
    tWidthCount part;
    ForEachLineIn(Lines, [&](std::string_view line) { part.Add(line); });
    Out.Count[0] = part.Width;
    Out.Count[1] = part.Narrowest;
    Out.Count[2] = part.Lines;
}

tWidthCount ChunkCount(const tLineChunkResult& Out) {
    tWidthCount part;
    part.Width = static_cast<int>(Out.Count[0]);
    part.Narrowest = static_cast<int>(Out.Count[1]);
    part.Lines = static_cast<int>(Out.Count[2]);
    return part;
}

// The join of a file in chunks on the worker threads of a pipeline, the
// chunks' joined lines written in file order on the calling thread, where the
// header lines are joined too and the bar and the stop request are served.
// With a known width (Width >= 0, from a first pass) every line is squared
// to it. Without (Width < 0) the file is joined in one pass on the guess that
// every line has the first line's field count and no trailing TAB, so that
// no line needs squaring; the run stops (Irregular) at the first chunk that
// shows otherwise, and the caller joins the file again after a first pass.
// "Empty matching lines" and partial matching change the key table as the
// lines go: then the workers only look the chunks' keys up in the whole
// table (which reads it only) and the lines are joined here, in order.
class TChunkedJoin {
public:
    TChunkedJoin(tSharedLines L1, TMergeKeyTable& Keys, int Link2, int Fields, const tMergeSettings& Settings,
                 tEngineHost& Host, AtomicFileWriter& Writer)
        : owner_(std::move(L1)),
          l1_(*owner_),
          keys_(Keys),
          link2_(Link2),
          fields_(Fields),
          settings_(Settings),
          host_(Host),
          writer_(Writer),
          sink_(Writer) {
        // The most a walked line can gain: the longest lookup line, or the
        // TABs that stand for one where there is no match.
        for (const std::string& line : l1_) gain_ = std::max(gain_, line.size());
        gain_ += l1_.empty() ? 0 : static_cast<std::size_t>(CountFields(l1_[0], '\t')) + 2;
    }

    std::int64_t Unpaired = 0;  // lines with an unpaired quote
    bool Irregular = false;     // the guess failed: nothing useful was written
    bool Stopped = false;       // the stop request or a write failure ended the run
    tStatus Read;               // how the pipeline's run ended
    int Matches = 0;
    int Lines = 0;                        // walked lines joined and written
    int Width() const { return width_; }  // the width the lines were squared to

    // False when the run did not end with every line written; Read then
    // tells of a read failure.
    bool Run(TLinePipeline& Pipeline, const std::string& Source, int Width, bool AllSquare, long long FileBytes) {
        inOrder_ = settings_.EmptyLines || settings_.Partial;
        guess_ = Width < 0;
        width_ = Width;
        allSquare_ = AllSquare;
        fileBytes_ = FileBytes;
        keys_.PrepareSharedLookups();
        const bool head = guess_ || settings_.HeaderLines > 0;
        Read = Pipeline.Run(
            Source, head ? TLinePipeline::tHead([this](std::string_view line) { return Head(line); }) : nullptr,
            [this](std::string_view lines, std::int64_t, tLineChunkResult& out) { Work(lines, out); },
            [this](tLineChunkResult& out) { return Take(out); });
        return Read.Ok() && !Stopped && !Irregular;
    }

private:
    // The lookup lines the workers read, owned with the caller for as long as
    // the join lives (its pipeline's workers have ended by then).
    const tSharedLines owner_;
    const std::vector<std::string>& l1_;
    TMergeKeyTable& keys_;
    const int link2_, fields_;
    const tMergeSettings& settings_;
    tEngineHost& host_;
    AtomicFileWriter& writer_;
    TFileSink sink_;
    bool guess_ = false, allSquare_ = false, inOrder_ = false;
    int width_ = 0;
    long long fileBytes_ = 0;
    bool first_ = true;
    std::string squared_;
    std::size_t gain_ = 0;
    // A chunk whose joined text could pass this is joined on this thread
    // straight into the result, so that memory stays bounded by the lookup
    // table and a chunk, whatever the lookup lines add to every line.
    static constexpr std::size_t kChunkTextLimit = std::size_t{64} << 20;

    // A line that keeps the guess: the first line's field count, no trailing TAB.
    bool KeepsGuess(std::string_view Line) const {
        return !Line.empty() && Line.back() != '\t' && CountFields(Line, '\t') == width_;
    }

    // The first lines, one by one: the header lines, and without a width the
    // first line, whose field count is the guess.
    bool Head(std::string_view Line) {
        if (guess_ && Lines == 0) {
            width_ = SquareUpWidth(Line);
            allSquare_ = true;
        }
        if (guess_ && !KeepsGuess(Line)) {
            Irregular = true;
            return false;
        }
        Unpaired += HasUnpairedQuote(Line) ? 1 : 0;
        bool given = false, joined = true;
        Matches += JoinLines(
            l1_,
            [&](std::string_view* out, int, const TMergeKeyTable::tPeek*&) {
                if (given) return 0;
                given = true;
                out[0] = Squared(Line, width_, allSquare_, squared_);
                return 1;
            },
            keys_, link2_, fields_, settings_, sink_, joined, &host_, Lines);
        ++Lines;
        if (!joined) Stopped = true;
        return !Stopped && Lines < std::max(settings_.HeaderLines, 1);
    }

    // What a worker keeps from chunk to chunk (in the chunk's Extra): the
    // joined text and the chunk's lines.
    struct tScratch {
        std::vector<char> Text;
        std::size_t Used = 0;
        std::vector<std::string_view> Walked;
        std::string Copies[kJoinBatch];
        // Joined in order: the lines' answers, and the squared copies of
        // the lines that needed squaring (in Walked by then).
        std::vector<TMergeKeyTable::tPeek> Peeks;
        std::vector<std::string> Squared;
        std::int64_t Unpaired = 0;  // the chunk's lines with an unpaired quote
        bool InOrder = false;       // Peeks and Squared are this chunk's: join it on this thread
    };

    // On a worker thread, for a join in order: the chunk's lines squared up
    // and their keys' answers in the whole table.
    void PeekChunk(tScratch& Scratch) {
        Scratch.Squared.clear();
        Scratch.Squared.reserve(Scratch.Walked.size());  // no move: the views stay valid
        std::string copy;
        for (std::string_view& line : Scratch.Walked) {
            const std::string_view squared = Squared(line, width_, allSquare_, copy);
            if (squared.data() != line.data()) line = Scratch.Squared.emplace_back(squared);
        }
        PeekKeys(Scratch.Walked, keys_, link2_, settings_.Partial, Scratch.Peeks);
    }

    // On this thread, for a join in order: the chunk's lines joined and
    // written; false when the stop request or a failed write ended it.
    bool JoinInOrder(const tScratch& Scratch, int& Joined) {
        std::size_t next = 0;
        bool whole = true;
        Matches += JoinLines(
            l1_,
            [&](std::string_view* batch, int max, const TMergeKeyTable::tPeek*& peeks) {
                peeks = Scratch.Peeks.data() + next;
                int n = 0;
                for (; n < max && next < Scratch.Walked.size(); ++n, ++next) batch[n] = Scratch.Walked[next];
                return n;
            },
            keys_, link2_, fields_, settings_, sink_, whole, &host_, Lines);
        Joined = static_cast<int>(Scratch.Walked.size());
        return whole;
    }

    // On a worker thread: Count[0] the matches, [1] the lines, [2] 1 when a
    // line breaks the guess (then nothing is joined), [3] the chunk's bytes.
    void Work(std::string_view Chunk, tLineChunkResult& Out) {
        if (!Out.Extra.has_value()) Out.Extra = std::make_shared<tScratch>();
        tScratch& scratch = *std::any_cast<std::shared_ptr<tScratch>&>(Out.Extra);
        std::vector<std::string_view>& walked = scratch.Walked;
        walked.clear();
        scratch.Used = 0;
        scratch.Unpaired = 0;
        ForEachLineIn(Chunk, [&](std::string_view line) {
            walked.push_back(line);
            scratch.Unpaired += HasUnpairedQuote(line) ? 1 : 0;
        });
        Out.Count[1] = isize(walked);
        if (guess_ && !std::all_of(walked.begin(), walked.end(), [&](std::string_view l) { return KeepsGuess(l); })) {
            Out.Count[2] = 1;
            return;
        }
        Out.Count[3] = static_cast<std::int64_t>(Chunk.size());
        scratch.InOrder = inOrder_ || Chunk.size() + walked.size() * gain_ > kChunkTextLimit;
        if (scratch.InOrder) {
            PeekChunk(scratch);
            return;
        }
        std::size_t next = 0;
        // Room for the usual joined text; a chunk that needs more grows it.
        if (scratch.Text.size() < Chunk.size() + Chunk.size() / 2) scratch.Text.resize(Chunk.size() + Chunk.size() / 2);
        TBufferSink text(scratch.Text);
        bool whole = true;
        Out.Count[0] = JoinLines(
            l1_,
            [&](std::string_view* batch, int max, const TMergeKeyTable::tPeek*&) {
                int n = 0;
                for (; n < max && next < walked.size(); ++n, ++next)
                    batch[n] = Squared(walked[next], width_, allSquare_, scratch.Copies[n]);
                return n;
            },
            keys_, link2_, fields_, settings_, text, whole, nullptr, settings_.HeaderLines);
        scratch.Used = text.Used();
    }

    bool Take(tLineChunkResult& Out) {
        if (Stopped || Irregular) return false;
        if (Out.Count[2] != 0) {
            Irregular = true;
            return false;
        }
        if (guess_ && first_ && Out.Count[3] > 0) {
            // Without a first pass the bar's end is the line count the first
            // chunk's mean line length gives; it is set exactly at the end.
            const long long estimate = Lines + Out.Count[1] * std::max(0LL, fileBytes_) / Out.Count[3];
            host_.SetProgressMax(1, static_cast<int>(std::min<long long>(estimate, INT_MAX) / 10));
        }
        first_ = false;
        const tScratch& chunk = *std::any_cast<std::shared_ptr<tScratch>&>(Out.Extra);
        Unpaired += chunk.Unpaired;
        if (chunk.InOrder) {
            int joined = 0;
            const bool whole = JoinInOrder(chunk, joined);
            Lines += joined;
            if (!whole) Stopped = true;
            return whole;
        }
        const int before = Lines;
        Lines += static_cast<int>(Out.Count[1]);
        Matches += static_cast<int>(Out.Count[0]);
        // The chunk's lines are the work done; a stop leaves it unwritten.
        if (!host_.GoOn(static_cast<std::uint64_t>(Out.Count[1]))) {
            Stopped = true;
            return false;
        }
        if (Lines / 10 != before / 10) host_.SetProgress(1, Lines / 10);
        const tScratch& scratch = *std::any_cast<std::shared_ptr<tScratch>&>(Out.Extra);
        if (!writer_.Write(std::string_view(scratch.Text.data(), scratch.Used))) {
            Stopped = true;
            return false;
        }
        return true;
    }
};

}  // namespace

tMergeFileResult MergeFile_Streamed(const std::string& Source, const std::string& Target, tSharedLines L1,
                                    TMergeKeyTable& Keys, int Link2, int Fields, const tMergeSettings& Settings,
                                    tEngineHost& Host) {
    return MergeFile_Streamed(Source, Target, std::move(L1), Keys, Link2, Fields, Settings, Host,
                              tMergeStreamOptions{});
}

tMergeFileResult MergeFile_Streamed(const std::string& Source, const std::string& Target, tSharedLines L1,
                                    TMergeKeyTable& Keys, int Link2, int Fields, const tMergeSettings& Settings,
                                    tEngineHost& Host, const tMergeStreamOptions& Options) {
    if (!L1) L1 = std::make_shared<const std::vector<std::string>>();
    tMergeFileResult result;
    auto failure = [&](tStatusCode code, std::string text) {
        result.Status = tStatus(code, std::move(text));
        return result;
    };
    auto readFailure = [&](const tStatus& read) {
        return failure(tStatusCode::ReadError, "Cannot read file \"" + Source + "\": " + read.Text);
    };
    auto pipelineFailure = [&](const tStatus& read) {
        // The join, not the read, ran out of memory: the lookup table's lines
        // are what the joined lines grow by.
        if (read != tStatusCode::ReadError && read.Text == std::bad_alloc().what())
            return failure(tStatusCode::Failed, "Not enough memory to join file \"" + Source +
                                                    "\" with the reference table; nothing written for it");
        return readFailure(read);
    };
    // The read or a chunk's work failed (not the join's own stop).
    auto readFailed = [](const tStatus& read) { return !read && read != tStatusCode::Aborted; };
    TLinePipeline pipeline;
    pipeline.Workers = Options.Workers;
    pipeline.ChunkBytes = Options.ChunkBytes;
    FileIdentity read;
    const bool known = GetFileIdentity(Source, read);
    TSourceGuard guard;
    if (Options.Reference) guard.Add(*Options.Reference);
    guard.Note(Source, &Host);
    AtomicFileWriter writer;
    auto openWriter = [&] { return writer.Open(Target); };
    auto createFailure = [&] {
        return failure(tStatusCode::WriteError, "Cannot create file \"" + Target + "\": " + writer.ErrorText());
    };
    // The end of a join: the stop request, then the result put in place while
    // the source is still the file that was read.
    auto finish = [&](bool complete) {
        if (!complete) {
            writer.Abandon();
            if (tStatus s = guard.Check(); !s && Target != Source) return failure(s.Code, std::move(s.Text));
            if (Host.Stopped())
                return failure(tStatusCode::Aborted, "aborted at \"" + Source + "\"; nothing written for it");
            return failure(tStatusCode::WriteError, "Cannot write file \"" + Target + "\": " + writer.ErrorText());
        }
        if (tStatus s = guard.Commit(writer); !s) return failure(s.Code, std::move(s.Text));
        return result;
    };
    const bool chunked = !Options.Serial;

    // One pass while every line has the first line's width. Entries taken
    // out on the way are put back if the file must be joined again, so the
    // pass needs every entry in the table at its start.
    if (chunked && Keys.Count() == isize(Keys.Entries())) {
        // A result that cannot be created is reported after the first pass, as there.
        Host.SetProgress(1, 0);
        if (openWriter()) {
            TChunkedJoin join(L1, Keys, Link2, Fields, Settings, Host, writer);
            const bool complete = join.Run(pipeline, Source, -1, true, known ? read.Size : 0);
            if (!join.Irregular) {
                if (!complete && readFailed(join.Read)) return pipelineFailure(join.Read);
                if (complete) {
                    // The bar's end, now that the line count is known.
                    Host.SetProgressMax(1, join.Lines / 10);
                    Host.SetProgress(1, join.Lines / 10);
                }
                result.Matches = join.Matches;
                result.Width = join.Width();
                result.UnpairedQuotes = join.Unpaired;
                return finish(complete);
            }
            writer.Abandon();
            Keys.Restore();
        }
    }

    // First pass: the width the table squares up to, and its line count,
    // counted in chunks on the worker threads.
    tWidthCount count;
    if (const tStatus counted = pipeline.Run(
            Source, nullptr,
            [](std::string_view lines, std::int64_t, tLineChunkResult& out) { CountChunk(lines, out); },
            [&](tLineChunkResult& out) {
                count.Add(ChunkCount(out));
                return Host.GoOn(static_cast<std::uint64_t>(out.Count[2]));
            });
        !counted) {
        if (Host.Stopped()) return failure(tStatusCode::Aborted, "aborted at \"" + Source + "\"; nothing written for it");
        return pipelineFailure(counted);
    }
    const int width = count.Width;
    result.Width = width;
    const bool allSquare = count.AllSquare();
    Host.SetProgressMax(1, count.Lines / 10);
    Host.SetProgress(1, 0);
    if (!openWriter()) return createFailure();

    bool complete = false;
    if (!chunked) {
        TLineReader reader;
        if (const tStatus opened = reader.Open(Source); !opened) return readFailure(opened);
        // Lines are joined from the read buffer; a line that must be squared
        // up is copied into its batch slot first.
        std::string squared[kJoinBatch];
        std::vector<std::string_view> batch;
        TFileSink sink(writer);
        result.Matches = JoinLines(
            *L1,
            [&](std::string_view* out, int max, const TMergeKeyTable::tPeek*&) {
                if (!reader.NextLines(batch, ix(max))) return 0;
                for (int b = 0; b < isize(batch); ++b) {
                    result.UnpairedQuotes += HasUnpairedQuote(at(batch, b)) ? 1 : 0;
                    out[b] = Squared(at(batch, b), width, allSquare, squared[b]);
                }
                return isize(batch);
            },
            Keys, Link2, Fields, Settings, sink, complete, &Host);
        if (const tStatus read = reader.Status(); !read) return readFailure(read);
    } else {
        TChunkedJoin join(L1, Keys, Link2, Fields, Settings, Host, writer);
        complete = join.Run(pipeline, Source, width, allSquare, 0);
        if (!complete && readFailed(join.Read)) return pipelineFailure(join.Read);
        result.Matches = join.Matches;
        result.UnpairedQuotes = join.Unpaired;
    }
    return finish(complete);
}

}  // namespace lw
