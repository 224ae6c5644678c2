// The Column filter page, its engine and the filter runner: see ColFilterPage.h.
#include "app/ColFilterPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "services/TiffDec.h"

namespace lw {

// ================================================================ operators

const std::vector<std::string>& ColFilter_OperatorList() {
  static const std::vector<std::string> List = {
      "> Average + P1 x SDev",
      "< Average + P1 x SDev",
      "Rank, P1 top %",
      "Rank, P1 lowest %",
      "Rank, P1 top rows",
      "Rank, P1 lowest rows",
      "Rank, Percentile P1 -> P2",
      "Rank, Exclude percentile P1 -> P2",
  };
  return List;
}

int ColFilter_OperatorCode(std::string_view OperatorText) {
  const auto& List = ColFilter_OperatorList();
  for (std::size_t i = 0; i < List.size(); ++i) {
    if (OperatorText == List[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

// =================================================================== engine

namespace {

std::int64_t RoundCount(double V) {
  if (!(V > 0)) return 0;  // also NaN
  if (V > 9e18) return INT64_MAX;
  return static_cast<std::int64_t>(std::nearbyint(V));  // halves to the even number
}

}  // namespace

tColFilterResult ColFilter_Apply(const tFilter& Setup, TStringList& L1, int HeaderLines, bool Common,
                                 tmySingleArray& sData, std::vector<int>& Flags, const tColFilterHooks& Hooks) {
  tColFilterResult Res;
  const int Count = L1.Count();
  const int First = std::clamp(HeaderLines, 0, Count);
  Res.DataLines = Count - First;
  const int BarMax = Count / 10;
  if (Hooks.Progress) Hooks.Progress(0, BarMax);

  std::vector<char> Marked(static_cast<std::size_t>(Count), 0);
  std::vector<char> Hit(static_cast<std::size_t>(Count), 0);
  std::vector<std::string_view> Fields;
  std::vector<int> Order;  // L1 index of each value, in ascending value order

  const int N = std::clamp(Setup.FilterNumber, 0, tFilter::MaxLines);
  for (int li = 1; li <= N; ++li) {
    const tFilterLine& L = Setup.Line[static_cast<std::size_t>(li)];
    if (L.Int2 < 1) continue;
    const std::size_t Col = static_cast<std::size_t>(L.Int2);
    const double P1 = Filter_ParamValue(L.Par1);
    const double P2 = Filter_ParamValue(L.Par2);

    // The column's values. Cells that are no number (and lines too short to
    // have the column) take no part in the statistics and are never hit.
    sData.clear();
    int n = 0;
    for (int r = First; r < Count; ++r) {
      Filter_SplitFields(L1[r], Fields, Col);
      double V = 0;
      if (Fields.size() >= Col && Filter_TextToNumber(Fields[Col - 1], V)) {
        ++n;
        tmySingleEntry& E = sData[static_cast<std::size_t>(n)];
        E.Value = static_cast<float>(V);
        E.Line = static_cast<float>(r);
      }
      const int DataNo = r - First + 1;
      if (DataNo % 1000 == 0) {
        if (Hooks.Progress) Hooks.Progress(r / 10, BarMax);
        if (Hooks.ProcessMessages) Hooks.ProcessMessages();
      }
      if (Hooks.Lines) ++*Hooks.Lines;
    }

    std::fill(Hit.begin(), Hit.end(), 0);
    std::int64_t Hits = 0;
    auto HitLine = [&](int r) {
      if (!Hit[static_cast<std::size_t>(r)]) {
        Hit[static_cast<std::size_t>(r)] = 1;
        ++Hits;
      }
    };

    switch (L.Int1) {
      case 1:
      case 2: {
        const float Mean = SData_Mean(sData, n);
        const float SD = SData_SDev(sData, n, Mean);
        const float Threshold = static_cast<float>(P1) * SD + Mean;
        char Buf[64];
        std::snprintf(Buf, sizeof(Buf), "%10.2f", static_cast<double>(Threshold));
        if (Hooks.Log) Hooks.Log(std::string("Threshold=") + Buf);
        for (int k = 1; k <= n; ++k) {
          const tmySingleEntry E = sData[static_cast<std::size_t>(k)];
          const bool IsHit = L.Int1 == 1 ? E.Value >= Threshold : E.Value <= Threshold;
          if (IsHit) HitLine(static_cast<int>(E.Line));
        }
        break;
      }
      case 3: case 4: case 5: case 6: case 7: case 8: {
        // The values sorted ascending, their lines travelling with them. Up to
        // 2^24 lines the line numbers are exact in sData; beyond that a stable
        // sort of the line indices takes its place.
        Order.clear();
        if (Count <= (1 << 24)) {
          if (n > 1) SData_Sort(sData, 1, n, 1);
          for (int k = 1; k <= n; ++k) Order.push_back(static_cast<int>(sData[static_cast<std::size_t>(k)].Line));
        } else {
          std::vector<std::pair<float, int>> V;
          V.reserve(static_cast<std::size_t>(n));
          for (int k = 1; k <= n; ++k) {
            const tmySingleEntry E = sData[static_cast<std::size_t>(k)];
            V.emplace_back(E.Value, 0);
          }
          int k = 0;
          for (int r = First; r < Count && k < n; ++r) {
            Filter_SplitFields(L1[r], Fields, Col);
            double X = 0;
            if (Fields.size() >= Col && Filter_TextToNumber(Fields[Col - 1], X)) V[static_cast<std::size_t>(k++)].second = r;
          }
          std::stable_sort(V.begin(), V.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
          for (std::size_t j = 0; j < V.size(); ++j) {
            Order.push_back(V[j].second);
            sData[j + 1] = tmySingleEntry{V[j].first, static_cast<float>(V[j].second)};
          }
        }
        // Sorted positions 1..n; the rank operators hit these lines:
        //  3 "Rank, P1 top %": the h lines of the largest values, h = P1 % of n, rounded;
        //  4 "Rank, P1 lowest %": the h lines of the smallest values, h as for 3;
        //  5 "Rank, P1 top rows": the h largest, h = P1 rounded;
        //  6 "Rank, P1 lowest rows": the h smallest, h as for 5;
        //  7 "Rank, Percentile P1 -> P2": the positions above the P1 percentile up to the
        //    P2 percentile (lo = P1 % of n, hi = P2 % of n, rounded; positions lo+1..hi);
        //  8 "Rank, Exclude percentile P1 -> P2": every numeric line that 7 does not hit.
        // Percentiles are taken in 0..100 and in increasing order; ties stay in sort order.
        const std::int64_t Nn = n;
        std::int64_t From = 1, To = 0;  // positions hit (1-based, inclusive)
        bool Exclude = false;
        if (L.Int1 == 3 || L.Int1 == 4 || L.Int1 == 5 || L.Int1 == 6) {
          const double Want = (L.Int1 <= 4) ? P1 / 100.0 * static_cast<double>(Nn) : P1;
          const std::int64_t H = std::min(RoundCount(Want), Nn);
          if (L.Int1 == 3 || L.Int1 == 5) {
            From = Nn - H + 1;
            To = Nn;
          } else {
            From = 1;
            To = H;
          }
        } else {
          const double A = std::clamp(std::min(P1, P2), 0.0, 100.0);
          const double B = std::clamp(std::max(P1, P2), 0.0, 100.0);
          From = RoundCount(A / 100.0 * static_cast<double>(Nn)) + 1;
          To = RoundCount(B / 100.0 * static_cast<double>(Nn));
          Exclude = L.Int1 == 8;
        }
        for (std::int64_t p = 1; p <= Nn; ++p) {
          const bool In = p >= From && p <= To;
          if (In != Exclude) HitLine(Order[static_cast<std::size_t>(p - 1)]);
        }
        break;
      }
      default:
        break;  // an operator that is not known hits no line
    }
    Res.Hits += Hits;

    const bool Remove = L.Int3 == 1;
    for (int r = First; r < Count; ++r) {
      const bool IsHit = Hit[static_cast<std::size_t>(r)] != 0;
      if (IsHit == Remove) Marked[static_cast<std::size_t>(r)] = 1;
    }
  }

  std::int64_t MarkedCount = 0;
  for (int r = First; r < Count; ++r) MarkedCount += Marked[static_cast<std::size_t>(r)];
  Res.Kept = Res.DataLines - MarkedCount;

  if (Common) {
    if (Flags.size() < static_cast<std::size_t>(Count)) Flags.resize(static_cast<std::size_t>(Count), 0);
    for (int r = First; r < Count; ++r) {
      if (Marked[static_cast<std::size_t>(r)]) ++Flags[static_cast<std::size_t>(r)];
    }
  } else if (MarkedCount > 0) {
    std::vector<std::string>& Lines = L1.Lines();
    std::vector<std::string> Keep;
    Keep.reserve(static_cast<std::size_t>(Count - MarkedCount));
    for (int r = 0; r < Count; ++r) {
      if (!Marked[static_cast<std::size_t>(r)]) Keep.push_back(std::move(Lines[static_cast<std::size_t>(r)]));
    }
    L1.Clear();
    for (std::string& S : Keep) L1.Add(std::move(S));
  }
  if (Hooks.Log)
    Hooks.Log(std::to_string(Res.DataLines) + " lines analysed, " + std::to_string(Res.Hits) +
              " matching lines processed.");
  return Res;
}

std::string ColFilter_StatusText(std::int64_t Kept, std::int64_t Read) {
  const double Share = Read > 0 ? static_cast<double>(Kept) / static_cast<double>(Read) * 100.0 : 0.0;
  char Buf[32];
  std::snprintf(Buf, sizeof(Buf), "%5.1f", Share);
  return "Rowfilter: " + std::to_string(Kept) + " lines passed from " + std::to_string(Read) + " (" + Buf + "%)";
}

// =================================================================== runner

namespace {

void Say(const std::function<void(const std::string&)>& F, const std::string& Text) {
  if (F) F(Text);
}

void Bar(const std::function<void(int, int)>& F, int Position, int Max) {
  if (F) F(Position, Max);
}

void Pump(const tFilterHost& Host) {
  if (Host.ProcessMessages) Host.ProcessMessages();
}

tFilterRunResult Failed(tFilterHost& Host, const std::string& Text) {
  Say(Host.Fail, Text);
  Bar(Host.LineProgress, 0, -1);
  Bar(Host.FileProgress, 0, -1);
  return tFilterRunResult::Failed;
}

tFilterRunResult Aborted(tFilterHost& Host, const std::string& Where) {
  Say(Host.Log, "Filter run aborted by the user" + (Where.empty() ? std::string() : " at " + Where) +
                    "; the file was left without a result.");
  Say(Host.Status, "Filter run aborted.");
  Bar(Host.LineProgress, 0, -1);
  Bar(Host.FileProgress, 0, -1);
  return tFilterRunResult::Aborted;
}

}  // namespace

tFilterRunResult Filter_RunFiles(int Mode, bool Common, bool Replace, const tFilter& RowFilter,
                                 const tRowFilterChoice& Choice, tFilter& ColFilter, tFilterHost& Host) {
  if (Host.Files.empty()) return tFilterRunResult::NoFiles;
  if (Mode != 1 && Mode != 2) return tFilterRunResult::Done;
  // An Esc pressed before this run must not cut it short.
  AbortRequested = false;

  TStringList LocalTable;
  TStringList& Variable = Host.Variable ? *Host.Variable : LocalTable;
  tmySingleArray LocalData;
  tmySingleArray& sData = Host.sData ? *Host.sData : LocalData;
  std::vector<int> LocalFlags;
  std::vector<int>& Flags = Host.Flags ? *Host.Flags : LocalFlags;
  int LocalLines = 0;
  int& Lines = Host.Lines ? *Host.Lines : LocalLines;

  tRowFilterEngine Engine;
  if (Mode == 1) {
    Say(Host.Log, "Running Row filter");
    Say(Host.Log, "==================");
    Engine.Prepare(RowFilter, Choice.OrMode);
    const tFilterLine& L1 = RowFilter.Line[1];
    if (RowFilter.FilterNumber >= 1 && L1.Int3 == 2) {
      std::vector<std::string> Entries;
      std::string Error;
      if (!RowFilter_LoadTextList(L1.Par1, Entries, Error)) return Failed(Host, Error);
      Engine.SetTextList(Entries);
    }
  } else {
    const int N = std::clamp(ColFilter.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
      tFilterLine& L = ColFilter.Line[static_cast<std::size_t>(i)];
      L.Int1 = ColFilter_OperatorCode(L.Operator);
    }
    Say(Host.Log, "Running column filter");
    Say(Host.Log, "=====================");
  }

  const int FileCount = static_cast<int>(Host.Files.size());
  Bar(Host.LineProgress, 0, -1);
  Bar(Host.FileProgress, 0, FileCount);
  Lines = 0;
  // Match all: Flags[i] counts the files in which line i was present and not
  // selected.
  if (Common) std::fill(Flags.begin(), Flags.end(), 0);

  for (int fi = 0; fi < FileCount; ++fi) {
    const std::string& F = Host.Files[static_cast<std::size_t>(fi)];
    Bar(Host.FileProgress, fi + 1, FileCount);
    Pump(Host);
    if (AbortRequested) return Aborted(Host, F);

    if (Mode == 1 && !Common) {
      std::int64_t TotLines = 0;
      std::string Error;
      if (Engine.NeedsTotalLines() && !RowFilter_CountDataLines(F, Host.HeaderLines, TotLines, Error))
        return Failed(Host, Error);
      auto Checkpoint = [&](std::int64_t Counted, std::int64_t Written) {
        Say(Host.Status, std::to_string(Counted) + ", " + std::to_string(Written));
        Pump(Host);
        return !AbortRequested;
      };
      const tRowFilterFileResult R =
          RowFilter_StreamFile(Engine, F, F + "-rowfilter", Host.HeaderLines, Choice.Remove, TotLines, Checkpoint);
      if (R.Status == tRowFilterFileResult::Aborted) return Aborted(Host, F);
      if (R.Status != tRowFilterFileResult::Ok) return Failed(Host, R.ErrorText);
      Say(Host.Log, RowFilter_LogLine(F, R));
      continue;
    }

    if (!Variable.LoadFromFile(F)) return Failed(Host, "Cannot read " + F);

    if (Mode == 1) {
      const int Count = Variable.Count();
      const int BarMax = Count / 10;
      Bar(Host.LineProgress, 0, BarMax);
      const int First = std::clamp(Host.HeaderLines, 0, Count);
      std::vector<char> Selected;
      const std::int64_t Matching = RowFilter_EvaluateLines(
          Engine, Variable, Host.HeaderLines, Choice.Remove, Selected, [&](std::int64_t DataNo) {
            ++Lines;
            if (DataNo % 1000 == 0) {
              Bar(Host.LineProgress, static_cast<int>((DataNo + First) / 10), BarMax);
              Pump(Host);
            }
          });
      if (Flags.size() < static_cast<std::size_t>(Count)) Flags.resize(static_cast<std::size_t>(Count), 0);
      for (int r = First; r < Count; ++r) {
        if (!Selected[static_cast<std::size_t>(r)]) ++Flags[static_cast<std::size_t>(r)];
      }
      Say(Host.Log, std::to_string(Count - First) + " lines analysed, " + std::to_string(Matching) +
                        " matching lines processed.");
      continue;
    }

    // Mode 2.
    tColFilterHooks Hooks;
    Hooks.Log = Host.Log;
    Hooks.Progress = Host.LineProgress;
    Hooks.ProcessMessages = Host.ProcessMessages;
    Hooks.Lines = &Lines;
    const tColFilterResult R = ColFilter_Apply(ColFilter, Variable, Host.HeaderLines, Common, sData, Flags, Hooks);
    if (!Common) {
      const std::string Target = Replace ? F : F + "_colfilter";
      if (!Variable.SaveToFile(Target)) return Failed(Host, "Cannot write " + Target);
      Say(Host.Status, ColFilter_StatusText(R.Kept, R.DataLines));
    }
  }

  if (Common) {
    // A line stays when it was selected in at least "Match (%)" of the files
    // (0 counts as 100): 100 x (files - files that did not select it) >=
    // Match x files. With 100 % every file that has the line must select it.
    int Match = Mode == 1 ? RowFilter.Line[1].Int5 : ColFilter.Line[1].Int4;
    if (Match <= 0 || Match > 100) Match = 100;
    const char* Suffix = Mode == 1 ? "_rowfilter" : "_colfilter";
    for (int fi = 0; fi < FileCount; ++fi) {
      const std::string& F = Host.Files[static_cast<std::size_t>(fi)];
      Bar(Host.FileProgress, fi + 1, FileCount);
      Pump(Host);
      if (AbortRequested) return Aborted(Host, F);
      Say(Host.Log, "Filtering " + F);
      if (!Variable.LoadFromFile(F)) return Failed(Host, "Cannot read " + F);
      const int Count = Variable.Count();
      const int First = std::clamp(Host.HeaderLines, 0, Count);
      std::vector<std::string>& Src = Variable.Lines();
      TStringList Out;
      for (int r = 0; r < Count; ++r) {
        bool Keep = r < First;
        if (!Keep) {
          const std::int64_t Against =
              static_cast<std::size_t>(r) < Flags.size() ? Flags[static_cast<std::size_t>(r)] : 0;
          Keep = (static_cast<std::int64_t>(FileCount) - Against) * 100 >=
                 static_cast<std::int64_t>(Match) * FileCount;
        }
        if (Keep) Out.Add(std::move(Src[static_cast<std::size_t>(r)]));
      }
      Variable = std::move(Out);
      const std::string Target = Replace ? F : F + Suffix;
      if (!Variable.SaveToFile(Target)) return Failed(Host, "Cannot write " + Target);
    }
  }

  Bar(Host.LineProgress, 0, -1);
  Bar(Host.FileProgress, 0, -1);
  return tFilterRunResult::Done;
}

}  // namespace lw
