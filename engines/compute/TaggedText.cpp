/*
 * Turns one column of key/value cells into one column per key, in place and in two passes over the
 * table. The first pass gathers the distinct keys, which fixes the number and order of the new
 * columns; only then can the header and the rows be rebuilt to one layout. Both passes cut cells
 * with the same helper, so each key met while rebuilding already has its column.
 */
#include "engines/compute/TaggedText.h"

#include <algorithm>
#include <map>
#include <vector>

#include "table/FieldSplit.h"
#include "table/TableText.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/StringList.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// The pairs of one cell, in order.
void ReadPairs(std::string Cell, bool TwoDividers, const std::string& KeyDivider, const std::string& PairDivider,
               std::vector<std::pair<std::string, std::string>>& Pairs) {
    Pairs.clear();
    // Each quote is tested on its own, so a quote at just one end is removed too.
    if (!Cell.empty() && Cell.front() == '"') Cell.erase(0, 1);
    if (!Cell.empty() && Cell.back() == '"') Cell.pop_back();
    if (Cell.size() < 2) return;
    // A single leftover character ends the loop unread, so it never becomes a key.
    while (Cell.size() > 1) {
        std::string Key, Value;
        if (TwoDividers) {
            std::string Pair = CutToken(Cell, PairDivider);
            Key = CutToken(Pair, KeyDivider);
            Value = CutToken(Pair, KeyDivider);
        } else {
            Key = CutToken(Cell, KeyDivider);
            Value = CutToken(Cell, KeyDivider);
        }
        // A pair with an empty key is dropped together with its value.
        if (!Key.empty()) Pairs.emplace_back(std::move(Key), std::move(Value));
    }
}

// Puts Middle in place of the 1-based Column: with Column 2, fields A, B, C and Middle x, y give
// A, x, y, C. To bounds only the part before Column.
std::string Joined(const std::vector<std::string>& Fields, int From, int To, const std::vector<std::string>& Middle,
                   int Column) {
    std::string L;
    bool First = true;
    auto Add = [&](const std::string& F) {
        if (!First) L += '\t';
        L += F;
        First = false;
    };
    for (int k = From; k < std::min(To, Column - 1); ++k) Add(at(Fields, k));
    for (const std::string& M : Middle) Add(M);
    for (int k = Column; k < isize(Fields); ++k) Add(at(Fields, k));
    return L;
}

}  // namespace

tStatus Compute_TaggedTextToColumns(TStringList& Table, int Form, int HeaderLines, int Column,
                                    const std::string& KeyDivider, const std::string& PairDivider, tEngineHost& Host) {
    const int Count = Table.Count();
    if (Count <= HeaderLines) return tStatus::Done();
    if (Column < 1) {
        const tStatus S(tStatusCode::BadInput, "Tagged text to columns: Col1 must name the tagged column.");
        Host.Fail(S);
        return S;
    }
    const bool Two = !PairDivider.empty() || Form == 1;
    // A stop leaves the table half rebuilt: the run writes nothing for it.
    const tStatus Stopped(tStatusCode::Aborted, "Tagged text to columns aborted.");
    Host.SetProgress(1, 0);
    Host.SetProgressMax(1, Count / 100);

    // First pass: the keys, folded for matching, with the first spelling met.
    std::map<std::string, std::string> Keys;
    std::vector<std::string> Fields;
    std::vector<std::pair<std::string, std::string>> Pairs;
    const int First = std::max(HeaderLines, 1);
    for (int i = First; i < Count; ++i) {
        if (i % 100 == 0) Host.SetProgress(1, i / 100);
        if (!Host.GoOn()) return Stopped;
        const std::string& L = Table[i];
        if (L.empty()) continue;
        SplitLineAt(L, Fields, "\t");
        if (isize(Fields) < Column) continue;
        ReadPairs(at(Fields, Column - 1), Two, KeyDivider, PairDivider, Pairs);
        // emplace keeps an existing entry, so the first spelling stays.
        for (auto& [K, V] : Pairs) Keys.emplace(LowerCaseAscii(K), K);
    }
    std::vector<std::string> Names;
    std::map<std::string, int> Slot;
    // The map runs in order of the folded keys, so the new columns are sorted by key, not by first
    // appearance.
    for (auto& [F, K] : Keys) {
        Slot[F] = isize(Names);
        Names.push_back(K);
        Host.LogLine(K);
    }

    SplitLineAt(Table[0], Fields, "\t");
    Table.Lines()[0] = Joined(Fields, 0, isize(Fields), Names, Column);

    std::vector<std::string> Values(Names.size());
    for (int i = First; i < Count; ++i) {
        if (i % 100 == 0) Host.SetProgress(1, i / 100);
        if (!Host.GoOn()) return Stopped;
        std::string& L = Table.Lines()[ix(i)];
        if (L.empty()) continue;
        SplitLineAt(L, Fields, "\t");
        if (isize(Fields) < Column) continue;
        // The buffer serves all rows; without clearing, a key absent here would show an earlier
        // row's value.
        for (std::string& V : Values) V.clear();
        ReadPairs(at(Fields, Column - 1), Two, KeyDivider, PairDivider, Pairs);
        for (auto& [K, V] : Pairs) {
            std::string& T = at(Values, Slot[LowerCaseAscii(K)]);
            // Values "a" and "b" of one key give "a;b"; an empty value ahead of "b" leaves just
            // "b".
            if (!T.empty()) T += ';';
            T += V;
        }
        L = Joined(Fields, 0, isize(Fields), Values, Column);
    }
    Host.SetProgress(1, 0);
    return tStatus::Done();
}

}  // namespace lw
