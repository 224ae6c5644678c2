// Table text utilities: see TableText.h.
#include "table/TableText.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "toolkit/core/Files.h"

namespace lw {

// ---------------------------------------------------------------- file names

void SplitFileName(const std::string& Path, std::string& Dir, std::string& Name, std::string& Ext) {
    Dir.clear();
    Name.clear();
    Ext.clear();
    if (Path.empty()) return;

    std::string Rest = Path;
    // The extension: from the last "." of the last path element, unless that
    // dot opens the element (a hidden file such as ".profile").
    const std::size_t Slash = Rest.rfind('/');
    const std::size_t ElementStart = Slash == std::string::npos ? 0 : Slash + 1;
    const std::size_t Dot = Rest.rfind('.');
    if (Dot != std::string::npos && Dot > ElementStart) {
        Ext = Rest.substr(Dot);
        Rest.erase(Dot);
    }
    // The folder: up to and including the last "/".
    if (Slash == std::string::npos) {
        Name = Rest;
    } else {
        Dir = Rest.substr(0, Slash + 1);
        Name = Rest.substr(Slash + 1);
    }
    if (Dir.empty() && Name.empty() && Ext.empty()) Name = Path;
}

std::string RemoveTrailingChar(const std::string& Text, char Ch) {
    std::size_t End = Text.size();
    while (End > 0 && Text[End - 1] == Ch) --End;
    return Text.substr(0, End);
}

// ------------------------------------------------------------ fields of a line

std::string InsertField(const std::string& Line, const std::string& Delim, const std::string& Value, int N) {
    if (Line.empty()) return Value;
    if (N == 0) return Value + Delim + Line;
    if (Delim.size() == 1 && N > 0) {
        const char D = Delim[0];
        bool Quoted = false;
        int Seen = 0;
        const std::size_t Unpaired = UnpairedQuoteAt(Line);  // an ordinary character, as the splitters take it
        for (std::size_t I = 0; I < Line.size(); ++I) {
            const char C = Line[I];
            if (C == '"' && I != Unpaired) {
                Quoted = !Quoted;
            } else if (!Quoted && C == D) {
                if (++Seen == N) {
                    std::string Result;
                    Result.reserve(Line.size() + Delim.size() + Value.size());
                    Result.append(Line, 0, I);
                    Result += Delim;
                    Result += Value;
                    Result.append(Line, I, std::string::npos);
                    return Result;
                }
            }
        }
    }
    return Line + Delim + Value;
}

std::string CutToken(std::string& Source, std::string_view Delim) {
    if (Source.empty()) return std::string();
    const std::size_t At = Delim.empty() ? std::string::npos : Source.find(Delim);
    if (At == std::string::npos) {
        std::string Token;
        Token.swap(Source);
        return Token;
    }
    std::string Token = Source.substr(0, At);
    Source.erase(0, At + Delim.size());
    return Token;
}

void SplitTokens(std::string Text, std::vector<std::string>& List, std::string_view Delim) {
    List.clear();
    while (!Text.empty()) List.push_back(CutToken(Text, Delim));
}

void SplitTokens(std::string Text, TStringList& List, std::string_view Delim) {
    List.Clear();
    while (!Text.empty()) List.Add(CutToken(Text, Delim));
}

void SplitTextLines(std::string_view Text, std::vector<std::string>& List) {
    List.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '\n' && Text[i] != '\r') continue;
        List.emplace_back(Text.substr(start, i - start));
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < Text.size()) List.emplace_back(Text.substr(start));
}

void SplitPastedRow(std::string_view Text, std::vector<std::string>& List) {
    std::vector<std::string> Lines;
    SplitTextLines(Text, Lines);
    List.clear();
    for (std::string& Line : Lines)
        while (!Line.empty()) List.push_back(CutToken(Line, "\t"));
}

// ------------------------------------------------------- buffered byte reader

tBFile::~tBFile() {
    if (File >= 0) ::close(File);
}

tStatus BFile_Open(tBFile& BF, const std::string& FileName, int BufferSize) {
    if (BF.File >= 0) ::close(BF.File);
    BF.FileName = FileName;
    BF.BufferSize = BufferSize;
    BF.Buffer.assign(static_cast<std::size_t>(std::max(BufferSize, 0)) + 10, 0);
    BF.Position = -1;
    BF.Count = 0;
    BF.AtEnd = false;
    BF.Status = tStatus::Done();
    BF.File = FileName.empty() ? -1 : OpenRegularFile(FileName);
    if (BF.File < 0)
        BF.Status = tStatus(tStatusCode::ReadError,
                            "Cannot open file " + FileName + ": " + FileErrorText(FileName.empty() ? ENOENT : errno));
    return BF.Status;
}

namespace {

// Reads up to BufferSize bytes into the buffer from index 1; returns the
// number delivered (0 at the end, after an error or without a file).
int ReadBlock(tBFile& BF) {
    if (BF.File < 0 || BF.BufferSize <= 0) return 0;
    std::size_t Got = 0;
    const std::size_t Want = static_cast<std::size_t>(BF.BufferSize);
    while (Got < Want) {
        const ssize_t R = ::read(BF.File, BF.Buffer.data() + 1 + Got, Want - Got);
        if (R < 0) {
            if (errno == EINTR) continue;
            BF.Status =
                tStatus(tStatusCode::ReadError, "Cannot read file " + BF.FileName + ": " + std::strerror(errno));
            break;
        }
        if (R == 0) break;
        Got += static_cast<std::size_t>(R);
    }
    return static_cast<int>(Got);
}

}  // namespace

int BFile_ReadByte(tBFile& BF) {
    if (BF.Position > BF.Count && BF.AtEnd) return -1;
    if (BF.Count == 0 || BF.Position > BF.BufferSize) {
        BF.Count = ReadBlock(BF);
        BF.AtEnd = BF.Count < BF.BufferSize;
        BF.Position = 1;
        if (BF.Count == 0) return -1;
    }
    if (BF.Position < 1 || BF.Position > BF.Count) return -1;
    return BF.Buffer[static_cast<std::size_t>(BF.Position++)];
}

void BFile_Close(tBFile& BF) {
    if (BF.File >= 0) ::close(BF.File);
    BF.File = -1;
    std::vector<std::uint8_t>().swap(BF.Buffer);
}

// ------------------------------------------------- value/line-number pairs

float SData_Mean(const tmySingleArray& Data, int N) {
    if (N < 1) return 0.0f;
    double Sum = 0.0;
    for (int I = 1; I <= N; ++I) Sum += Data[static_cast<std::size_t>(I)].Value;
    return static_cast<float>(Sum / N);
}

float SData_MeanSquaredDeviation(const tmySingleArray& Data, int N, float Mean) {
    if (N < 1) return 0.0f;
    double Sum = 0.0;
    for (int I = 1; I <= N; ++I) {
        const double D = static_cast<double>(Data[static_cast<std::size_t>(I)].Value) - Mean;
        Sum += D * D;
    }
    return static_cast<float>(Sum / N);
}

float SData_SDev(const tmySingleArray& Data, int N, float Mean) {
    const float Msd = SData_MeanSquaredDeviation(Data, N, Mean);
    return Msd > 0.0f ? std::sqrt(Msd) : 0.0f;
}

namespace {

// The first-element-pivot sort with hole filling, giving exactly the order of
//   while Lo < Hi: pivot := A[Lo]; i := Lo; j := Hi;
//     while i < j: while i < j and after(A[j]): j--;  A[i] := A[j];
//                  while i < j and not after(A[i]): i++;  A[j] := A[i];
//     A[i] := pivot; sort(Lo, i - 1); Lo := i + 1
// where after(v) is v > pivot ascending and v < pivot descending.
//
// Done literally this recurses once per element and takes quadratic time on
// runs of equal keys and on sorted or reversed ranges. Here the subranges go on
// an explicit stack, and the two inner scans, after a few plain steps, jump
// straight to the element that stops them, found in a min/max segment tree
// over the keys. During a partition only the two ends i and j are written, so
// the tree stays valid for everything between them; the written positions are
// brought up to date afterwards. A partition thus costs O(log n) per element it
// moves, and the moves of the whole sort sum to O(n log n) (each partition
// moves at most about twice its smaller side).
class tPivotSorter {
public:
    tPivotSorter(std::vector<tmySingleEntry>& A, bool Ascending) : A(A), Ascending(Ascending) {}

    void Run() {
        const int N = static_cast<int>(A.size());
        if (N < 2) return;
        if (N <= SmallRange) {
            SortSmall(0, N - 1);
            return;
        }
        BuildTree();
        std::vector<std::pair<int, int>> Stack;
        Stack.emplace_back(0, N - 1);
        while (!Stack.empty()) {
            auto [Lo, Hi] = Stack.back();
            Stack.pop_back();
            while (Lo < Hi) {
                if (Hi - Lo < SmallRange) {
                    // Nothing searches this range again, so the tree may go stale here.
                    SortSmall(Lo, Hi);
                    break;
                }
                const int P = Partition(Lo, Hi);
                // Both parts are sorted independently; keep the larger on the stack
                // so that it never holds more than log2(n) ranges.
                if (P - Lo < Hi - P) {
                    if (P + 1 < Hi) Stack.emplace_back(P + 1, Hi);
                    Hi = P - 1;
                } else {
                    if (Lo < P - 1) Stack.emplace_back(Lo, P - 1);
                    Lo = P + 1;
                }
            }
        }
    }

private:
    static constexpr int SmallRange = 16;
    static constexpr int PlainSteps = 8;
    static constexpr float Inf = std::numeric_limits<float>::infinity();

    std::vector<tmySingleEntry>& A;
    const bool Ascending;
    std::size_t Leaves = 1;
    int Depth = 0;
    std::vector<float> Min, Max;
    std::vector<int> Written;

    tmySingleEntry& At(int I) { return A[static_cast<std::size_t>(I)]; }
    bool After(float V, float Pivot) const { return Ascending ? V > Pivot : V < Pivot; }

    // A NaN never sorts after a pivot; in the tree it becomes the infinity that
    // never sorts after one either. A NaN pivot lets nothing sort after it.
    float TreeKey(float V) const { return std::isnan(V) ? (Ascending ? -Inf : Inf) : V; }
    float PivotKey(float V) const { return std::isnan(V) ? (Ascending ? Inf : -Inf) : V; }

    void SortSmall(int Lo, int Hi) {
        while (Lo < Hi) {
            const tmySingleEntry Pivot = At(Lo);
            int I = Lo, J = Hi;
            while (I < J) {
                while (I < J && After(At(J).Value, Pivot.Value)) --J;
                At(I) = At(J);
                while (I < J && !After(At(I).Value, Pivot.Value)) ++I;
                At(J) = At(I);
            }
            At(I) = Pivot;
            SortSmall(Lo, I - 1);  // at most SmallRange levels deep
            Lo = I + 1;
        }
    }

    void Recompute(std::size_t Node) {
        Min[Node] = std::min(Min[2 * Node], Min[2 * Node + 1]);
        Max[Node] = std::max(Max[2 * Node], Max[2 * Node + 1]);
    }

    void SetLeaf(int Pos) {
        const float K = TreeKey(At(Pos).Value);
        Min[Leaves + static_cast<std::size_t>(Pos)] = K;
        Max[Leaves + static_cast<std::size_t>(Pos)] = K;
    }

    void BuildTree() {
        while (Leaves < A.size()) {
            Leaves *= 2;
            ++Depth;
        }
        Min.assign(2 * Leaves, Inf);
        Max.assign(2 * Leaves, -Inf);
        for (std::size_t I = 0; I < A.size(); ++I) SetLeaf(static_cast<int>(I));
        for (std::size_t Node = Leaves - 1; Node >= 1; --Node) Recompute(Node);
    }

    // Brings the tree up to date after a partition of Lo..Hi wrote the
    // positions in Written: one path per position, or the whole range when
    // that is cheaper.
    void Refresh(int Lo, int Hi) {
        if (static_cast<long>(Written.size()) * Depth <= Hi - Lo + 1) {
            for (int Pos : Written) {
                SetLeaf(Pos);
                for (std::size_t Node = (Leaves + static_cast<std::size_t>(Pos)) / 2; Node >= 1; Node /= 2)
                    Recompute(Node);
            }
        } else {
            for (int Pos = Lo; Pos <= Hi; ++Pos) SetLeaf(Pos);
            std::size_t L = Leaves + static_cast<std::size_t>(Lo), R = Leaves + static_cast<std::size_t>(Hi);
            while (L > 1) {
                L /= 2;
                R /= 2;
                for (std::size_t Node = L; Node <= R; ++Node) Recompute(Node);
            }
        }
        Written.clear();
    }

    // Does the node hold an element that does not sort after the pivot key Pk?
    bool HasStay(std::size_t Node, float Pk) const { return Ascending ? Min[Node] <= Pk : Max[Node] >= Pk; }
    // Does the node hold an element that sorts after Pk?
    bool HasAfter(std::size_t Node, float Pk) const { return Ascending ? Max[Node] > Pk : Min[Node] < Pk; }

    // Rightmost index in [From, To] whose element does not sort after Pk, or -1.
    int RightmostStay(std::size_t Node, int NodeLo, int NodeHi, int From, int To, float Pk) const {
        if (NodeHi < From || NodeLo > To || !HasStay(Node, Pk)) return -1;
        if (NodeLo == NodeHi) return NodeLo;
        const int Mid = NodeLo + (NodeHi - NodeLo) / 2;
        const int R = RightmostStay(2 * Node + 1, Mid + 1, NodeHi, From, To, Pk);
        return R >= 0 ? R : RightmostStay(2 * Node, NodeLo, Mid, From, To, Pk);
    }

    // Leftmost index in [From, To] whose element sorts after Pk, or -1.
    int LeftmostAfter(std::size_t Node, int NodeLo, int NodeHi, int From, int To, float Pk) const {
        if (NodeHi < From || NodeLo > To || !HasAfter(Node, Pk)) return -1;
        if (NodeLo == NodeHi) return NodeLo;
        const int Mid = NodeLo + (NodeHi - NodeLo) / 2;
        const int L = LeftmostAfter(2 * Node, NodeLo, Mid, From, To, Pk);
        return L >= 0 ? L : LeftmostAfter(2 * Node + 1, Mid + 1, NodeHi, From, To, Pk);
    }

    // The highest K in [From, To] with an element that does not sort after the
    // pivot, or -1; the tree is valid for [From, To].
    int ScanDown(int From, int To, const tmySingleEntry& Pivot, float Pk) {
        const int Stop = std::max(From, To - PlainSteps + 1);
        for (int K = To; K >= Stop; --K) {
            if (!After(At(K).Value, Pivot.Value)) return K;
        }
        if (Stop <= From) return -1;
        return RightmostStay(1, 0, static_cast<int>(Leaves) - 1, From, Stop - 1, Pk);
    }

    // The lowest K in [From, To] with an element that sorts after the pivot,
    // or -1; the tree is valid for [From, To].
    int ScanUp(int From, int To, const tmySingleEntry& Pivot, float Pk) {
        const int Stop = std::min(To, From + PlainSteps - 1);
        for (int K = From; K <= Stop; ++K) {
            if (After(At(K).Value, Pivot.Value)) return K;
        }
        if (Stop >= To) return -1;
        return LeftmostAfter(1, 0, static_cast<int>(Leaves) - 1, Stop + 1, To, Pk);
    }

    // One partition of Lo..Hi exactly as the scheme does it; returns where the
    // pivot ends. Only the positions i and j are written, always outside the
    // open interval between them, so the tree is valid inside it.
    int Partition(int Lo, int Hi) {
        const tmySingleEntry Pivot = At(Lo);
        const float Pk = PivotKey(Pivot.Value);
        int I = Lo, J = Hi;
        bool JSortsAfter = false;  // At(J) was just filled with an element that sorts after the pivot
        while (I < J) {
            // j moves down past the elements that sort after the pivot.
            const int Top = JSortsAfter ? J - 1 : J;
            const int K = I + 1 <= Top ? ScanDown(I + 1, Top, Pivot, Pk) : -1;
            J = K < 0 ? I : K;
            if (I != J) {
                At(I) = At(J);
                Written.push_back(I);
                // i moves up past the elements that do not sort after it; the one
                // just moved to i is such an element.
                const int L = I + 1 <= J - 1 ? ScanUp(I + 1, J - 1, Pivot, Pk) : -1;
                I = L < 0 ? J : L;
            }
            if (I != J) {
                At(J) = At(I);
                Written.push_back(J);
                JSortsAfter = true;
            }
        }
        At(I) = Pivot;
        Written.push_back(I);
        Refresh(Lo, Hi);
        return I;
    }
};

}  // namespace

void SData_Sort(tmySingleArray& Data, int Lo, int Hi, int Direction) {
    if (Lo < 0) Lo = 0;
    if (Lo >= Hi) return;
    std::vector<tmySingleEntry> Work;
    Work.reserve(static_cast<std::size_t>(Hi - Lo) + 1);
    for (int I = Lo; I <= Hi; ++I) Work.push_back(Data[static_cast<std::size_t>(I)]);
    tPivotSorter(Work, Direction == 1).Run();
    for (int I = Lo; I <= Hi; ++I) Data[static_cast<std::size_t>(I)] = Work[static_cast<std::size_t>(I - Lo)];
}

}  // namespace lw
