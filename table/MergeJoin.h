// The join loop of the Merge tables engine and the places its joined lines
// go, shared by the joins of line lists and of streamed files. Internal to
// the engine (table/Merge*.cpp).
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "table/EngineHost.h"
#include "table/FieldSplit.h"
#include "table/Merge.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw::mergejoin {

// Field Column (1-based) of a split line; empty where the line has none.
inline std::string_view FieldAt(const std::vector<std::string_view>& Fields, int Column) {
    if (Column < 1 || Column > isize(Fields)) return {};
    return at(Fields, Column - 1);
}

// A joined line built in a string and handed to the caller's writer.
class TStringSink {
public:
    explicit TStringSink(const tMergeLineWriter& Write) : write_(Write) {}
    void Append(std::string_view Piece) { out_.append(Piece); }
    void Tabs(int Count) {
        if (Count > 0) out_.append(ix(Count), '\t');
    }
    bool EndLine() {
        const bool ok = write_(out_);
        out_.clear();
        return ok;
    }

private:
    const tMergeLineWriter& write_;
    std::string out_;
};

// A joined line written piece by piece into the output file's buffer.
class TFileSink {
public:
    explicit TFileSink(AtomicFileWriter& Writer) : writer_(Writer) {}
    void Append(std::string_view Piece) { writer_.Write(Piece); }
    void Tabs(int Count) {
        static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        constexpr int kRun = static_cast<int>(sizeof kTabs) - 1;
        for (; Count > 0; Count -= kRun) writer_.Write(std::string_view(kTabs, ix(std::min(Count, kRun))));
    }
    // False once a write has failed.
    bool EndLine() { return writer_.Write("\r\n"); }

private:
    AtomicFileWriter& writer_;
};

// Joined lines collected in a buffer, each ended by CR LF (a chunk of a
// streamed file joined on a worker thread). The buffer keeps its size from
// chunk to chunk, so that it is cleared only when it grows; Used() bytes of
// it are the text.
class TBufferSink {
public:
    explicit TBufferSink(std::vector<char>& Buffer) : buffer_(Buffer) {}
    void Append(std::string_view Piece) {
        if (Piece.empty()) return;  // an empty piece may have no data pointer at all
        Room(Piece.size());
        std::memcpy(buffer_.data() + used_, Piece.data(), Piece.size());
        used_ += Piece.size();
    }
    void Tabs(int Count) {
        if (Count <= 0) return;
        Room(ix(Count));
        std::memset(buffer_.data() + used_, '\t', ix(Count));
        used_ += ix(Count);
    }
    bool EndLine() {
        Append("\r\n");
        return true;
    }
    std::size_t Used() const { return used_; }

private:
    void Room(std::size_t Bytes) {
        if (buffer_.size() - used_ < Bytes) buffer_.resize(std::max(2 * buffer_.size(), used_ + Bytes));
    }
    std::vector<char>& buffer_;
    std::size_t used_ = 0;
};

constexpr int kJoinBatch = 32;

// The fields of a walked line up to the one after the link column (Fields),
// and its key: the link field trimmed and lower-cased A to Z, added to Keys.
inline void CutKey(std::string_view Line, int Link2, std::vector<std::string_view>& Fields, std::string& Keys) {
    SplitFieldViews(Line, Fields, Link2 >= 1 ? ix(Link2) + 1 : SIZE_MAX);
    for (char c : Trim(FieldAt(Fields, Link2), kBlankAndControls)) Keys.push_back(LowerAscii(c));
}

// The whole table's answers of Lines' keys as Peek gives them, looked up a
// batch at a time (the joins of lines whose answers were found before).
inline void PeekKeys(const std::vector<std::string_view>& Lines, const TMergeKeyTable& Keys, int Link2, bool Partial,
                     std::vector<TMergeKeyTable::tPeek>& Peeks) {
    Peeks.resize(Lines.size());
    std::vector<std::string_view> fields;
    std::string keys;
    std::size_t keyEnd[kJoinBatch + 1] = {};
    for (std::size_t from = 0; from < Lines.size(); from += kJoinBatch) {
        const std::size_t n = std::min<std::size_t>(kJoinBatch, Lines.size() - from);
        keys.clear();
        for (std::size_t b = 0; b < n; ++b) {
            CutKey(Lines[from + b], Link2, fields, keys);
            keyEnd[b + 1] = keys.size();
            Keys.Prefetch(std::string_view(keys).substr(keyEnd[b]), Partial);
        }
        for (std::size_t b = 0; b < n; ++b)
            Peeks[from + b] = Keys.Peek(std::string_view(keys).substr(keyEnd[b], keyEnd[b + 1] - keyEnd[b]), Partial);
    }
}

// The join loop. Fill(Lines, Max, Peeks) gives up to Max walked lines, valid
// until its next call, and 0 at the end; it may point Peeks at the lines'
// answers as Peek gives them, found before. The lines go in batches: the
// keys of a batch are looked up together, so that their loads from memory
// (answer slot, lookup line) overlap instead of coming one after the other.
// FirstLine is the number of walked lines before the first one Fill gives
// (the lines numbered up to Settings.HeaderLines pair with header lines).
// Before each line is joined the host's GoOn says whether to go on (a stop
// ends the join with Complete false); every tenth line moves bar 1. A join
// on a worker thread has no host (nullptr): the calling thread asks GoOn as
// it takes the chunk.
template <typename FillFn, typename Sink>
int JoinLines(const std::vector<std::string>& L1, FillFn&& Fill, TMergeKeyTable& Keys, int Link2, int Fields,
              const tMergeSettings& Settings, Sink& Out, bool& Complete, tEngineHost* Host, int FirstLine = 0) {
    Complete = true;
    int matches = 0;
    // Width of the lookup table's lines (it is squared up); a table of one line
    // has only its first line to go by.
    const int W = L1.size() >= 2 ? CountFields(L1[1], '\t') : (L1.empty() ? 0 : CountFields(L1[0], '\t'));
    const int lookupLines = isize(L1);
    std::string_view lines[kJoinBatch];
    std::vector<std::string_view> fieldsOf[kJoinBatch];
    std::string batchKeys;  // the batch's lower-cased keys, back to back
    std::size_t keyEnd[kJoinBatch + 1] = {};
    TMergeKeyTable::tPeek peeked[kJoinBatch];
    auto keyAt = [&](int b) { return std::string_view(batchKeys).substr(keyEnd[b], keyEnd[b + 1] - keyEnd[b]); };
    int i = FirstLine;
    while (Complete) {
        const TMergeKeyTable::tPeek* known = nullptr;
        const int n = Fill(lines, kJoinBatch, known);
        if (n <= 0) break;
        batchKeys.clear();
        for (int b = 0; b < n; ++b) {
            CutKey(lines[b], Link2, fieldsOf[b], batchKeys);
            keyEnd[b + 1] = batchKeys.size();
            if (known == nullptr) Keys.Prefetch(keyAt(b), Settings.Partial);
        }
        for (int b = 0; b < n; ++b) {
            peeked[b] = known != nullptr ? known[b] : Keys.Peek(keyAt(b), Settings.Partial);
            if (peeked[b].ID >= 0 && peeked[b].ID < lookupLines) __builtin_prefetch(&at(L1, peeked[b].ID));
        }
        for (int b = 0; b < n; ++b)
            if (peeked[b].ID >= 0 && peeked[b].ID < lookupLines) __builtin_prefetch(at(L1, peeked[b].ID).data());
        for (int b = 0; b < n; ++b) {
            const std::string_view line = lines[b];
            const std::vector<std::string_view>& fields = fieldsOf[b];
            ++i;
            if (Host != nullptr) {
                if (i % 10 == 0) Host->SetProgress(1, i / 10);
                if (!Host->GoOn()) {
                    Complete = false;
                    break;
                }
            }
            const int split = isize(fields);
            const std::string_view keyText = FieldAt(fields, Link2);

            int position = -1, entry = -1;
            const int found = Keys.FindPeeked(keyAt(b), Settings.Partial, peeked[b], position, entry);
            int j = found;
            if (i <= Settings.HeaderLines) j = i - 1;  // header lines pair with header lines

            // Layout "Replace Link": the fields before the link column, and
            // those after it, are slices of the line itself when the line
            // reaches the link column.
            const bool sliced = Link2 >= 1 && Link2 <= split;
            const bool fieldsAfter = sliced && Link2 < split;
            std::string_view before, after;
            if (sliced) {
                const std::string_view link = at(fields, Link2 - 1);
                before = line.substr(0, static_cast<std::size_t>(link.data() - line.data()));
                const std::size_t linkEnd = static_cast<std::size_t>(link.data() + link.size() - line.data());
                if (fieldsAfter) after = line.substr(linkEnd + 1);
            }
            // Unless sliced, the line has fewer fields than the split stops at.
            const int count = sliced && fieldsAfter ? -1 : split;
            // The fields before the link column, each followed by a TAB.
            auto appendBefore = [&] {
                if (sliced) {
                    Out.Append(before);
                    return;
                }
                for (int k = 1; k < Link2; ++k) {
                    Out.Append(FieldAt(fields, k));
                    Out.Tabs(1);
                }
            };
            // Whether any field follows the link column.
            const bool anyAfter = sliced ? fieldsAfter : Link2 + 1 <= count;
            // The fields after the link column, TAB-separated, without a TAB
            // before the first or after the last.
            auto appendAfter = [&] {
                if (sliced) {
                    if (fieldsAfter) Out.Append(after);
                    return;
                }
                for (int k = Link2 + 1; k <= count; ++k) {
                    if (k > Link2 + 1) Out.Tabs(1);
                    Out.Append(FieldAt(fields, k));
                }
            };

            const bool joined = j >= 0 && j < lookupLines;
            if (joined) {
                if (Settings.EmptyLines && found >= 0) Keys.TakeOut(position, entry);
                ++matches;
                const std::string& lookup = at(L1, j);
                switch (Settings.Mode) {
                    case MergeAddInFront:
                        Out.Append(lookup);
                        Out.Tabs(1);
                        Out.Append(line);
                        break;
                    case MergeAppendAtEnd:
                        Out.Append(line);
                        Out.Tabs(1);
                        Out.Append(lookup);
                        break;
                    default:
                        appendBefore();
                        Out.Append(lookup);
                        if (anyAfter) {
                            Out.Tabs(1);
                            appendAfter();
                        }
                        break;
                }
            } else {
                // The lookup part of a line that joins nothing: the key and
                // empty fields.
                const int all = count >= 0 ? count : CountFields(line, '\t');
                const int padding = all < Fields ? Fields - all : 0;
                const int fillerTabs = std::max(W - 1, 1);
                switch (Settings.Mode) {
                    case MergeAddInFront:
                        Out.Append(keyText);
                        Out.Tabs(fillerTabs + 1);
                        Out.Append(line);
                        Out.Tabs(padding);
                        break;
                    case MergeAppendAtEnd:
                        Out.Append(line);
                        Out.Tabs(1);
                        Out.Append(keyText);
                        Out.Tabs(fillerTabs);
                        break;
                    default:
                        appendBefore();
                        Out.Append(keyText);
                        if (anyAfter) {
                            Out.Tabs(fillerTabs + 1 + padding);
                            appendAfter();
                        } else {
                            Out.Tabs(fillerTabs + padding);
                        }
                        break;
                }
            }
            if (!Out.EndLine()) {
                Complete = false;
                break;
            }
        }
    }
    return matches;
}

}  // namespace lw::mergejoin
