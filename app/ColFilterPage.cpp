// The Column filter page, its engine and the filter runner: see ColFilterPage.h.
#include "app/ColFilterPage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/Form1Shared.h"
#include "app/OperationGrid.h"
#include "app/PreviewGrid.h"
#include "app/SetupDialogs.h"
#include "services/TiffDec.h"
#include "toolkit/Dialogs.h"

namespace lw {

// ================================================================ operators

const std::vector<std::string>& ColFilter_OperatorList() {
  // The position in this list fixes an operator's code, and the switch in ColFilter_Apply relies
  // on that order, so a new entry belongs at the end. Set-ups carry the text itself, so rewording
  // an entry makes a set-up with the old wording resolve to code 0.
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

// Compares whole texts, so case and spacing count. "Rank, P1 top rows" sits at index 4 and gives
// 5. The 0 for an unknown text lands in the default branch of ColFilter_Apply, which hits no line.
int ColFilter_OperatorCode(std::string_view OperatorText) {
  const auto& List = ColFilter_OperatorList();
  for (std::size_t i = 0; i < List.size(); ++i) {
    if (OperatorText == List[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

// =================================================================== engine

namespace {

// Turns a computed share or a typed parameter into a row count. Zero, negative and NaN input give
// 0, and the cap comes before the cast because converting a double outside the int64 range is
// undefined. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
std::int64_t RoundCount(double V) {
  if (!(V > 0)) return 0;  // also NaN
  if (V > 9e18) return INT64_MAX;
  return static_cast<std::int64_t>(std::nearbyint(V));  // halves to the even number
}

}  // namespace

// Works in two layers: each filter line first collects its hits, then turns them into marks
// according to pass or remove. Marks add up over the filter lines, so a data line survives only if
// no filter line marks it. The statistics of a later filter line still cover the data lines that
// earlier ones marked, because nothing is removed until the end.
tColFilterResult ColFilter_Apply(const tFilter& Setup, TStringList& L1, int HeaderLines, bool Common,
                                 tmySingleArray& sData, std::vector<int>& Flags, const tColFilterHooks& Hooks) {
  tColFilterResult Res;
  const int Count = L1.Count();
  // A header count larger than the table is cut to Count, which leaves zero data lines and makes
  // the loops starting at First do nothing.
  const int First = std::clamp(HeaderLines, 0, Count);
  Res.DataLines = Count - First;
  const int BarMax = Count / 10;
  if (Hooks.Progress) Hooks.Progress(0, BarMax);

  // Marked lasts for the whole call, while Hit is reset for each filter line. Both are indexed by
  // the line's position in L1, header lines included.
  std::vector<char> Marked(static_cast<std::size_t>(Count), 0);
  std::vector<char> Hit(static_cast<std::size_t>(Count), 0);
  std::vector<std::string_view> Fields;
  std::vector<int> Order;  // L1 index of each value, in ascending value order

  const int N = std::clamp(Setup.FilterNumber, 0, tFilter::MaxLines);
  for (int li = 1; li <= N; ++li) {
    const tFilterLine& L = Setup.Line[static_cast<std::size_t>(li)];
    // A filter line without a usable column is skipped before it can mark anything. Otherwise, in
    // pass mode, it would hit nothing and so drop the whole table.
    if (L.Int2 < 1) continue;
    const std::size_t Col = static_cast<std::size_t>(L.Int2);
    const double P1 = Filter_ParamValue(L.Par1);
    const double P2 = Filter_ParamValue(L.Par2);

    // The column's values. Cells that are no number (and lines too short to
    // have the column) take no part in the statistics and are never hit.
    sData.clear();
    // Values are stored from index 1, so entries 1..n are the valid ones and n is the number of
    // numeric cells, not of data lines.
    int n = 0;
    for (int r = First; r < Count; ++r) {
      Filter_SplitFields(L1[r], Fields, Col);
      double V = 0;
      if (Fields.size() >= Col && Filter_TextToNumber(Fields[Col - 1], V)) {
        ++n;
        tmySingleEntry& E = sData[static_cast<std::size_t>(n)];
        // Values are narrowed to float, so thresholds and ranks work at float precision. 16777216
        // and 16777217, for example, become the same value and count as a tie.
        E.Value = static_cast<float>(V);
        E.Line = static_cast<float>(r);
      }
      const int DataNo = r - First + 1;
      // The bar runs in units of ten lines, matching BarMax = Count / 10. Messages are handled
      // once per 1000 data lines to keep the window responsive without slowing the loop much.
      if (DataNo % 1000 == 0) {
        if (Hooks.Progress) Hooks.Progress(r / 10, BarMax);
        if (Hooks.ProcessMessages) Hooks.ProcessMessages();
      }
      if (Hooks.Lines) ++*Hooks.Lines;
    }

    std::fill(Hit.begin(), Hit.end(), 0);
    std::int64_t Hits = 0;
    // Counts a line once per filter line even if it is passed in again, so Hits equals the number
    // of set entries in Hit.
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
        // With a mean of 10, a deviation of 1.5 and P1 = 2 the threshold is 13. A negative P1 puts
        // it below the mean. A value equal to the threshold is a hit for both operators.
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
          // The values are copied in file order with the line index still open. The second pass
          // over the table applies the same numeric test in the same order, so the k-th cell that
          // passes belongs to the k-th value. Both tests must stay identical, or values would be
          // paired with the wrong lines.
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
          // Only the value is compared, and the stable sort leaves equal values in file order.
          std::stable_sort(V.begin(), V.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
          for (std::size_t j = 0; j < V.size(); ++j) {
            Order.push_back(V[j].second);
            // Writes the sorted pairs back from index 1, so sData ends up in ascending order as it
            // does after SData_Sort.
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
        // The starting range 1..0 is empty. Any From greater than To means that no position is in
        // the range.
        std::int64_t From = 1, To = 0;  // positions hit (1-based, inclusive)
        bool Exclude = false;
        if (L.Int1 == 3 || L.Int1 == 4 || L.Int1 == 5 || L.Int1 == 6) {
          // For the percent operators P1 is a share of the numeric cells, not of all data lines.
          // With n = 10, P1 = 25 gives 2.5, which rounds to 2, and P1 = 75 gives 7.5, which rounds
          // to 8.
          const double Want = (L.Int1 <= 4) ? P1 / 100.0 * static_cast<double>(Nn) : P1;
          // Limiting H to Nn keeps From at 1 or above, so a P1 beyond the number of values simply
          // hits all of them.
          const std::int64_t H = std::min(RoundCount(Want), Nn);
          if (L.Int1 == 3 || L.Int1 == 5) {
            // The largest values are at the end of the ascending order. With n = 10 and H = 3 the
            // positions are 8..10; H = 0 gives 11..10, which is empty.
            From = Nn - H + 1;
            To = Nn;
          } else {
            From = 1;
            To = H;
          }
        } else {
          const double A = std::clamp(std::min(P1, P2), 0.0, 100.0);
          const double B = std::clamp(std::max(P1, P2), 0.0, 100.0);
          // With P1 = 90, P2 = 25 and n = 10 the limits are swapped to 25 and 90, so From = 2 + 1
          // = 3 and To = 9. Operator 7 hits positions 3..9 and operator 8 hits 1, 2 and 10. Equal
          // limits give an empty range, so 7 hits nothing and 8 hits every numeric line.
          From = RoundCount(A / 100.0 * static_cast<double>(Nn)) + 1;
          To = RoundCount(B / 100.0 * static_cast<double>(Nn));
          Exclude = L.Int1 == 8;
        }
        for (std::int64_t p = 1; p <= Nn; ++p) {
          const bool In = p >= From && p <= To;
          // The comparison inverts the range when Exclude is set. Order is indexed from 0 while
          // positions start at 1.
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
      // In remove mode the hit lines are marked; in pass mode the lines that were not hit are
      // marked. A line without a number in the column is therefore dropped by pass but kept by
      // remove.
      if (IsHit == Remove) Marked[static_cast<std::size_t>(r)] = 1;
    }
  }

  std::int64_t MarkedCount = 0;
  for (int r = First; r < Count; ++r) MarkedCount += Marked[static_cast<std::size_t>(r)];
  Res.Kept = Res.DataLines - MarkedCount;

  if (Common) {
    // Flags is enlarged but not shrunk, because an earlier, longer file may already have counts at
    // higher indices. A line adds 1 per table however many filter lines marked it.
    if (Flags.size() < static_cast<std::size_t>(Count)) Flags.resize(static_cast<std::size_t>(Count), 0);
    for (int r = First; r < Count; ++r) {
      if (Marked[static_cast<std::size_t>(r)]) ++Flags[static_cast<std::size_t>(r)];
    }
  } else if (MarkedCount > 0) {
    std::vector<std::string>& Lines = L1.Lines();
    std::vector<std::string> Keep;
    Keep.reserve(static_cast<std::size_t>(Count - MarkedCount));
    // Starts at 0 rather than First so that the header lines, which are never marked, are carried
    // over. The strings are moved out first and L1 is refilled afterwards, which keeps their
    // order.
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

// The share is computed only when lines were read, so an empty table shows 0.0 instead of dividing
// by zero. 25 kept of 200 gives 12.5.
std::string ColFilter_StatusText(std::int64_t Kept, std::int64_t Read) {
  const double Share = Read > 0 ? static_cast<double>(Kept) / static_cast<double>(Read) * 100.0 : 0.0;
  char Buf[32];
  std::snprintf(Buf, sizeof(Buf), "%5.1f", Share);
  return "Rowfilter: " + std::to_string(Kept) + " lines passed from " + std::to_string(Read) + " (" + Buf + "%)";
}

// =================================================================== runner

namespace {

// The callbacks of the host may be left empty; this helper and the two below test for that, so the
// runner can call them without a check.
void Say(const std::function<void(const std::string&)>& F, const std::string& Text) {
  if (F) F(Text);
}

void Bar(const std::function<void(int, int)>& F, int Position, int Max) {
  if (F) F(Position, Max);
}

void Pump(const tFilterHost& Host) {
  if (Host.ProcessMessages) Host.ProcessMessages();
}

// Reports the failure and resets both bars to 0 while keeping their maximum. It returns the result
// code so that a caller can report and leave in one statement.
tFilterRunResult Failed(tFilterHost& Host, const std::string& Text) {
  Say(Host.Fail, Text);
  Bar(Host.LineProgress, 0, -1);
  Bar(Host.FileProgress, 0, -1);
  return tFilterRunResult::Failed;
}

// Unlike Failed, this does not call Host.Fail, so a user's abort goes to the log and status
// without being reported as an error.
tFilterRunResult Aborted(tFilterHost& Host, const std::string& Where) {
  Say(Host.Log, "Filter run aborted by the user" + (Where.empty() ? std::string() : " at " + Where) +
                    "; the file was left without a result.");
  Say(Host.Status, "Filter run aborted.");
  Bar(Host.LineProgress, 0, -1);
  Bar(Host.FileProgress, 0, -1);
  return tFilterRunResult::Aborted;
}

}  // namespace

// Without match-all, each file is filtered and written in turn. With match-all there are two
// passes: the first reads the files and only counts votes in Flags, the second reloads each file
// and writes the lines with enough votes. Results written before a failure or abort stay on disk.
tFilterRunResult Filter_RunFiles(int Mode, bool Common, bool Replace, const tFilter& RowFilter,
                                 const tRowFilterChoice& Choice, tFilter& ColFilter, tFilterHost& Host) {
  if (Host.Files.empty()) return tFilterRunResult::NoFiles;
  if (Mode != 1 && Mode != 2) return tFilterRunResult::Done;
  // An Esc pressed before this run must not cut it short.
  AbortRequested = false;

  TStringList LocalTable;
  // Buffers missing from the host are replaced by local ones that vanish with the call. Buffers
  // that the host supplies keep their contents after the run.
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
      // The text list is loaded once, before the first file is touched, so an unreadable list
      // stops the run with no output written.
      if (!RowFilter_LoadTextList(L1.Par1, Entries, Error)) return Failed(Host, Error);
      Engine.SetTextList(Entries);
    }
  } else {
    const int N = std::clamp(ColFilter.FilterNumber, 0, tFilter::MaxLines);
    for (int i = 1; i <= N; ++i) {
      tFilterLine& L = ColFilter.Line[static_cast<std::size_t>(i)];
      // The codes are derived from the operator texts at each run and written into the caller's
      // set-up, which is why ColFilter is not const. An unknown text gets 0 and hits nothing, so
      // with a valid column pass mode drops the data lines and remove mode keeps them.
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
    // Column filtering and the match-all row filter do not test the abort flag inside a table, so
    // an Esc pressed there is acted on at a check between files. The streaming row filter also
    // tests it in its checkpoint.
    if (AbortRequested) return Aborted(Host, F);

    // The plain row filter goes straight from source to output file and does not load the table
    // into Variable. The line total is counted beforehand only when the engine asks for it, as
    // that costs an extra read of the file.
    if (Mode == 1 && !Common) {
      std::int64_t TotLines = 0;
      std::string Error;
      if (Engine.NeedsTotalLines() && !RowFilter_CountDataLines(F, Host.HeaderLines, TotLines, Error))
        return Failed(Host, Error);
      // Shows the progress and handles pending messages, which is when an Esc can arrive.
      // Returning false tells the streaming function to stop.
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
      // Counts the lines not selected, the same meaning that ColFilter_Apply gives to Flags, so
      // one second pass serves both filters.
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
    // In match-all mode nothing can be written yet, because the votes are complete only after the
    // last file has been read.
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
      // The file is read again because Variable holds one table at a time. Lines are matched
      // between files by their position, not by their content.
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
          // With 4 files and Match = 60 the right side is 240. One vote against gives 300 and the
          // line stays; two give 200 and it goes. Multiplying instead of dividing avoids rounding,
          // and 64-bit values avoid overflow. A file too short to have the line does not vote
          // against it.
          Keep = (static_cast<std::int64_t>(FileCount) - Against) * 100 >=
                 static_cast<std::int64_t>(Match) * FileCount;
        }
        if (Keep) Out.Add(std::move(Src[static_cast<std::size_t>(r)]));
      }
      // Src refers to the strings inside Variable and has been partly moved from, so it must not
      // be used after this assignment.
      Variable = std::move(Out);
      const std::string Target = Replace ? F : F + Suffix;
      if (!Variable.SaveToFile(Target)) return Failed(Host, "Cannot write " + Target);
    }
  }

  Bar(Host.LineProgress, 0, -1);
  Bar(Host.FileProgress, 0, -1);
  return tFilterRunResult::Done;
}

// ========================================================== the main window

void Filter_Run(TForm1Shared& Form, int Mode, bool Common, bool Replace) {
  tFilterHost Host;
  // The names are copied, so a change to the list while messages are being handled does not affect
  // the running loop.
  for (const std::string& F : Form.List_Files.Items) Host.Files.push_back(F);
  Form.HeaderLines = Form.SE_HeaderLines.Value;
  Host.HeaderLines = Form.HeaderLines;
  Host.Log = [&Form](const std::string& S) { Form.LogLine(S); };
  Host.Status = [&Form](const std::string& S) { Form.SetStatusText(S); };
  Host.Fail = [&Form](const std::string& S) {
    MessageBox(S, "Ledgerwick", MB_OK | MB_ICONERROR);
    Form.ReportFailure(S);
  };
  Host.ProcessMessages = [] { ProcessMessages(); };
  auto SetBar = [](TProgressBar& B, int Position, int Max) {
    if (Max >= 0) B.Max = Max;
    B.Position = Position;
  };
  Host.FileProgress = [&Form, SetBar](int P, int M) { SetBar(Form.ProgressBar3, P, M); };
  Host.LineProgress = [&Form, SetBar](int P, int M) { SetBar(Form.ProgressBar1, P, M); };
  Host.Lines = &Form.Lines;
  Host.Variable = &Form.Variable;
  Host.sData = &Form.sData;
  Host.Flags = &Form.Flags;

  // These take the place of a page that does not exist, so the runner still gets valid references.
  // When the column page exists, its own set-up is passed and receives the operator codes.
  tFilter NoRowFilter, NoColFilter;
  tRowFilterChoice Choice;
  const tFilter* Row = &NoRowFilter;
  tFilter* Col = &NoColFilter;
  if (Form.RowFilterPage) {
    Row = &Form.RowFilterPage->RowFilter;
    Choice.Remove = Form.RowFilterPage->RG_RowFilter_PassRemove.ItemIndex == 1;
    Choice.OrMode = Form.RowFilterPage->RG_RowFilter_AndOr.ItemIndex == 1;
  }
  if (Form.ColFilterPage) Col = &Form.ColFilterPage->ColFilter;

  switch (Filter_RunFiles(Mode, Common, Replace, *Row, Choice, *Col, Host)) {
    case tFilterRunResult::NoFiles:
      MessageBox("No files selected", "Fenn Marker", MB_OK | MB_ICONWARNING);
      Form.ShowPage(Form.TabSheet1);
      break;
    case tFilterRunResult::Done:
      Form.ProgressBar2.Position = 0;
      if (Form.Interactive) MessageBox("Done.", "Fenn marker", MB_OK);
      break;
    case tFilterRunResult::Aborted:
      // The user's abort: logged and shown in the status; the run did not finish.
      Form.ProgressBar2.Position = 0;
      Form.CommandFailed = true;
      break;
    // CommandFailed is not set here, unlike for an abort, because Host.Fail has already called
    // ReportFailure.
    case tFilterRunResult::Failed:
      Form.ProgressBar2.Position = 0;
      break;
  }
}

// ===================================================================== page

namespace {

// Reads a whole cell as an integer: " +12 " gives 12, while "12a", an empty cell or a number too
// large for int gives 0. As a column number, 0 makes ColFilter_Apply skip the filter line.
int CellNumber(const std::string& Text) {
  std::size_t B = 0, E = Text.size();
  while (B < E && Text[B] == ' ') ++B;
  while (E > B && Text[E - 1] == ' ') --E;
  int V = 0;
  const char* First = Text.data() + B;
  const char* Last = Text.data() + E;
  // std::from_chars accepts neither a leading plus sign nor leading spaces, so both are stepped
  // over first.
  if (First < Last && *First == '+') ++First;
  const auto R = std::from_chars(First, Last, V);
  return (R.ec == std::errc() && R.ptr == Last && First < Last) ? V : 0;
}

}  // namespace

TColFilterPage::TColFilterPage(TForm1Shared& form)
    : Form(form),
      SG7(&form),
      Edit_ColFilter_Column(&form),
      List_ColFilter_Operator(&form),
      Edit_ColFilter_Param1(&form),
      Edit_ColFilter_Param2(&form),
      Edit_ColFilter_Param3(&form),
      Edit_ColFilter_Param4(&form),
      Edit_ColFilter_Param5(&form),
      Edit_ColFilter_Param6(&form),
      SG8(&form),
      RG_ColFilter_PassRemove(&form),
      CB_ColFilter_Common(&form),
      CB_ColFilter_Replace(&form),
      SE_ColFilter_Match(&form),
      Button_ColFilter_Add(&form),
      Button_ColFilter_Update(&form),
      Button_ColFilter_Delete(&form),
      Button_ColFilter_Clear(&form),
      Button_ColFilter_Go(&form),
      BBtn_ColFilter_Save(&form),
      BBtn_ColFilter_Load(&form),
      OpenDialog(&form),
      SaveDialog(&form) {
  FilterTable_Clear(ColFilter);
  SG7.SetColCount(1000);
  SG7.SetRowCount(100);
  for (int c = 1; c <= 1000; ++c) SG7.Cells(c, 0) = std::to_string(c);
  for (int r = 1; r <= 100; ++r) SG7.Cells(0, r) = std::to_string(r);
  SG8.SetColCount(100);
  SG8.SetRowCount(100);
  const char* Heads[] = {"Column", "Operator", "P1", "P2", "P3", "P4", "P5", "P6"};
  for (int c = 1; c <= 8; ++c) SG8.Cells(c, 0) = Heads[c - 1];
  for (int r = 1; r <= 100; ++r) SG8.Cells(0, r) = std::to_string(r);
  SG8.ColWidths(1) = 60;
  SG8.ColWidths(2) = 300;
  for (int c = 3; c <= 8; ++c) SG8.ColWidths(c) = 60;

  for (const std::string& E : ColFilter_OperatorList()) List_ColFilter_Operator.Items.Add(E);
  RG_ColFilter_PassRemove.Items.Add("pass");
  RG_ColFilter_PassRemove.Items.Add("remove");
  RG_ColFilter_PassRemove.ItemIndex = 0;
  CB_ColFilter_Common.Caption = "Match all files";
  CB_ColFilter_Replace.Caption = "Replace files";
  SE_ColFilter_Match.MinValue = 1;
  SE_ColFilter_Match.MaxValue = 100;
  SE_ColFilter_Match.Value = 100;
  Button_ColFilter_Add.Caption = "Add";
  Button_ColFilter_Update.Caption = "Update";  // has no action
  Button_ColFilter_Delete.Caption = "Delete";
  Button_ColFilter_Clear.Caption = "Clear filter";
  Button_ColFilter_Go.Caption = "Go !";
  BBtn_ColFilter_Save.Caption = "Save filter";
  BBtn_ColFilter_Load.Caption = "Load filter";

  // The handlers capture this, and this one is stored in the form, so the page must stay at its
  // address for as long as the form can raise the event.
  Form.TabSheet6.OnShow = [this](TObject* S) { TabSheet6Show(S); };
  SG7.OnClick = [this](TObject* S) { SG7Click(S); };
  Edit_ColFilter_Column.OnEnter = [this](TObject* S) { Edit_ColFilter_ColumnEnter(S); };
  Button_ColFilter_Add.OnClick = [this](TObject* S) { Button_ColFilter_AddClick(S); };
  Button_ColFilter_Delete.OnClick = [this](TObject* S) { Button_ColFilter_DeleteClick(S); };
  Button_ColFilter_Clear.OnClick = [this](TObject* S) { Button_ColFilter_ClearClick(S); };
  Button_ColFilter_Go.OnClick = [this](TObject* S) { Button_ColFilter_GoClick(S); };
  BBtn_ColFilter_Save.OnClick = [this](TObject* S) { BBtn_ColFilter_SaveClick(S); };
  BBtn_ColFilter_Load.OnClick = [this](TObject* S) { BBtn_ColFilter_LoadClick(S); };
  Form.RegisterGrid(7, SG7);
  Form.RegisterGrid(8, SG8);
}

// Maps 1..6 to the parameter boxes and gives nullptr otherwise. ColFilter_UpDate uses the result
// without a test, so its loop must stay within 1..6.
TEdit* TColFilterPage::ParamEdit(int k) {
  switch (k) {
    case 1: return &Edit_ColFilter_Param1;
    case 2: return &Edit_ColFilter_Param2;
    case 3: return &Edit_ColFilter_Param3;
    case 4: return &Edit_ColFilter_Param4;
    case 5: return &Edit_ColFilter_Param5;
    case 6: return &Edit_ColFilter_Param6;
  }
  return nullptr;
}

void TColFilterPage::TabSheet6Show(TObject* /*Sender*/) {
  Form.TheTabSheet = 6;
  if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG7);
}

void TColFilterPage::SG7Click(TObject* /*Sender*/) {
  ColFilter_Column = SG7.Col;
  // Rewrites the whole heading row to remove the arrow of the previous click before the new one is
  // set.
  for (int c = 1; c <= 1000; ++c) SG7.Cells(c, 0) = std::to_string(c);
  SG7.Cells(ColFilter_Column, 0) = "->";
}

void TColFilterPage::Edit_ColFilter_ColumnEnter(TObject* /*Sender*/) {
  // Entering the box replaces its text with the column last clicked in the preview; 0 means that
  // none has been clicked yet.
  if (ColFilter_Column != 0) Edit_ColFilter_Column.Text = std::to_string(ColFilter_Column);
}

// Checks the operator before writing, so a refused entry leaves the row untouched. The column text
// is copied as typed and is converted only in ColFilter_BuildFilter. The row is remembered as the
// one that Delete acts on.
void TColFilterPage::ColFilter_UpDate(int li1) {
  const int Entry = List_ColFilter_Operator.ItemIndex;
  if (Entry < 0 || Entry >= List_ColFilter_Operator.Items.Count()) {
    MessageBox("No operator selected", "Brindlecore - Fennmarker", MB_OK | MB_ICONERROR);
    return;
  }
  SG8.Cells(1, li1) = Edit_ColFilter_Column.Text;
  SG8.Cells(2, li1) = List_ColFilter_Operator.Items[Entry];
  for (int k = 1; k <= 6; ++k) SG8.Cells(2 + k, li1) = ParamEdit(k)->Text;
  Form.ColFilter_FilterLine = li1;
}

void TColFilterPage::Button_ColFilter_AddClick(TObject* /*Sender*/) {
  // A result of 0 means that no row is free. The limit of 99 matches the last row that
  // ColFilter_BuildFilter reads.
  if (const int r = OperationGrid_FreeRow(SG8, 99)) {
    ColFilter_UpDate(r);
    return;
  }
  MessageBox("Can not add additional row filter", "Brindlecore - Tablefilter", MB_OK | MB_ICONERROR);
}

void TColFilterPage::Button_ColFilter_DeleteClick(TObject* /*Sender*/) {
  const int From = Form.ColFilter_FilterLine;
  // 0 means that no row has been chosen. The remembered number is not changed here, so a second
  // click acts on the same row number again.
  if (From == 0) return;
  OperationGrid_DeleteRow(SG8, From, SG8.RowCount() - 1, SG8.ColCount() - 1);
}

void TColFilterPage::Button_ColFilter_ClearClick(TObject* /*Sender*/) {
  OperationGrid_Clear(SG8, SG8.RowCount() - 1, SG8.ColCount() - 1);
}

// The grid is the source of the set-up, which is rebuilt from scratch. Reading stops at the first
// row with an empty column cell, so rows below a gap are ignored. Int1 is not filled here;
// Filter_RunFiles derives it from the operator text.
void TColFilterPage::ColFilter_BuildFilter() {
  FilterTable_Clear(ColFilter);
  int N = 0;
  for (int r = 1; r <= 99 && !SG8.Cell(1, r).empty(); ++r) {
    tFilterLine& L = ColFilter.Line[static_cast<std::size_t>(++N)];
    L.Int2 = CellNumber(SG8.Cell(1, r));
    L.Operator = SG8.Cell(2, r);
    for (int k = 1; k <= 6; ++k) L.ParN(k) = SG8.Cell(2 + k, r);
    // Pass or remove and the match percentage are single settings of the page, copied into each
    // filter line because the engine and the runner read them there.
    L.Int3 = RG_ColFilter_PassRemove.ItemIndex == 1 ? 1 : 0;
    L.Int4 = SE_ColFilter_Match.Value;
  }
  ColFilter.FilterNumber = N;
  ColFilter.MatchAll = CB_ColFilter_Common.Checked;
  ColFilter.Replace = CB_ColFilter_Replace.Checked;
}

void TColFilterPage::ColFilter_SetFilter() {
  const int N = std::clamp(ColFilter.FilterNumber, 0, tFilter::MaxLines);
  for (int i = 1; i <= N; ++i) {
    const tFilterLine& L = ColFilter.Line[static_cast<std::size_t>(i)];
    SG8.Cells(1, i) = std::to_string(L.Int2);
    SG8.Cells(2, i) = L.Operator;
    for (int k = 1; k <= 6; ++k) SG8.Cells(2 + k, i) = L.ParN(k);
    // The page has one control for this setting, so the last filter line decides what is shown,
    // and an empty set-up leaves the control as it was.
    RG_ColFilter_PassRemove.ItemIndex = L.Int3 == 1 ? 1 : 0;
    // A stored 0 (no percentage) is shown as 100, which the match-all mode reads alike.
    SE_ColFilter_Match.Value = (L.Int4 >= 1 && L.Int4 <= 100) ? L.Int4 : 100;
  }
  CB_ColFilter_Common.Checked = ColFilter.MatchAll;
  CB_ColFilter_Replace.Checked = ColFilter.Replace;
}

void TColFilterPage::BBtn_ColFilter_SaveClick(TObject* /*Sender*/) {
  ColFilter_BuildFilter();
  tPageSetups Setups;
  Setups.ColFilter = &ColFilter;
  SaveLoadFilter(4, "", Setups, OpenDialog, SaveDialog);
}

void TColFilterPage::BBtn_ColFilter_LoadClick(TObject* /*Sender*/) {
  ColFilter_BuildFilter();
  tPageSetups Setups;
  Setups.ColFilter = &ColFilter;
  // Clearing the name first lets the code below tell a cancelled dialog, where it is still empty,
  // from a file that could not be read.
  OpenDialog.FileName.clear();
  if (!SaveLoadFilter(104, "", Setups, OpenDialog, SaveDialog)) {
    if (OpenDialog.FileName.empty()) return;  // Cancel
    const std::string Text = "Cannot read the filter file " + OpenDialog.FileName;
    MessageBox(Text, "Ledgerwick", MB_OK | MB_ICONERROR);
    Form.ReportFailure(Text);
    ColFilter_BuildFilter();  // the set-up stays what the grid shows
    return;
  }
  ColFilter_SetFilter();
}

void TColFilterPage::Button_ColFilter_GoClick(TObject* /*Sender*/) {
  // The set-up must be rebuilt before the run, since Filter_Run reads ColFilter and not the grid.
  ColFilter_BuildFilter();
  Filter_Run(Form, 2, CB_ColFilter_Common.Checked, CB_ColFilter_Replace.Checked);
}

}  // namespace lw
