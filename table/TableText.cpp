// Table text utilities: see TableText.h.
#include "table/TableText.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "numeric/PivotSort.h"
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
    // The last dot of the whole path may lie in a folder name. In "/a/b.c/d" the dot is at 4 and
    // ElementStart is 7, so the name "d" gets no extension.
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
    // An empty line takes Value alone, whatever N is, so no delimiter is put beside a field that
    // does not exist.
    if (Line.empty()) return Value;
    if (N == 0) return Value + Delim + Line;
    if (Delim.size() == 1 && N > 0) {
        const char D = Delim[0];
        bool Quoted = false;
        int Seen = 0;
        // UnpairedQuoteAt gives npos when the quotes pair up; no index equals that, so every quote
        // then toggles Quoted.
        const std::size_t Unpaired = UnpairedQuoteAt(Line);  // an ordinary character, as the splitters take it
        for (std::size_t I = 0; I < Line.size(); ++I) {
            const char C = Line[I];
            if (C == '"' && I != Unpaired) {
                Quoted = !Quoted;
            } else if (!Quoted && C == D) {
                // The Nth delimiter outside quotes ends field N. With TAB, N = 2 and Value "X",
                // "a\tb\tc" is cut before its second TAB and becomes "a\tb\tX\tc"; the delimiter
                // found stays, now after Value.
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
    // Reached with too few delimiters, a negative N or a Delim that is not one character. Missing
    // fields are not padded: "a\tb" with N = 5 becomes "a\tb\tX".
    return Line + Delim + Value;
}

std::string CutToken(std::string& Source, std::string_view Delim) {
    if (Source.empty()) return std::string();
    // std::string::find reports an empty Delim at 0. Cutting there would remove nothing, and the
    // loops of SplitTokens would never end.
    const std::size_t At = Delim.empty() ? std::string::npos : Source.find(Delim);
    if (At == std::string::npos) {
        std::string Token;
        Token.swap(Source);
        return Token;
    }
    std::string Token = Source.substr(0, At);
    // The delimiter goes with its token, so a text that ends in one leaves Source empty and stops
    // the callers' loops: "a,,b," gives "a", "" and "b".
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
        // Stepping onto the LF makes CR LF one line end; otherwise each pair would add an empty
        // line. "a\r\n\nb" gives "a", "" and "b".
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < Text.size()) List.emplace_back(Text.substr(start));
}

void SplitPastedRow(std::string_view Text, std::vector<std::string>& List) {
    std::vector<std::string> Lines;
    SplitTextLines(Text, Lines);
    // List is cleared only after Lines holds its own copy, so Text may view a string that List
    // owns.
    List.clear();
    // An empty line adds no piece: "a\tb\n\nc" gives "a", "b" and "c".
    for (std::string& Line : Lines)
        while (!Line.empty()) List.push_back(CutToken(Line, "\t"));
}

// ------------------------------------------------------- buffered byte reader

tBFile::~tBFile() {
    if (File >= 0) ::close(File);
}

tStatus BFile_Open(tBFile& BF, const std::string& FileName, int BufferSize) {
    // A reader opened again gives up its earlier file first, or that descriptor would be lost.
    if (BF.File >= 0) ::close(BF.File);
    BF.FileName = FileName;
    BF.BufferSize = BufferSize;
    // The block fills indexes 1 to BufferSize, so the buffer must be larger than BufferSize; a
    // negative size counts as 0.
    BF.Buffer.assign(static_cast<std::size_t>(std::max(BufferSize, 0)) + 10, 0);
    BF.Position = -1;
    // A Count of 0 makes the first BFile_ReadByte fetch a block.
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
    // read may deliver less than asked before the end of a file. Filling the block until read
    // returns 0 or fails is what lets BFile_ReadByte take a short block as the last one.
    while (Got < Want) {
        const ssize_t R = ::read(BF.File, BF.Buffer.data() + 1 + Got, Want - Got);
        if (R < 0) {
            if (errno == EINTR) continue;
            BF.Status =
                tStatus(tStatusCode::ReadError, "Cannot read file " + BF.FileName + ": " + std::strerror(errno));
            // Bytes read before the error are still counted and returned; the caller sees -1 after
            // them and finds the reason in Status.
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
    // A new block is fetched at the start and once a full block is used up. With BufferSize 4 and
    // a file of 6 bytes, Position 5 fetches a second block with Count 2 and AtEnd set; at Position
    // 3 the test above then returns -1 without another read.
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
    // With File at -1 the destructor does not close the descriptor a second time.
    BF.File = -1;
    // The swap releases the memory, which clear() would keep reserved.
    std::vector<std::uint8_t>().swap(BF.Buffer);
}

// ------------------------------------------------- value/line-number pairs

float SData_Mean(const tmySingleArray& Data, int N) {
    if (N < 1) return 0.0f;
    double Sum = 0.0;
    // Entry 0 takes no part. Entries beyond the array's size read as zeros and still count in N.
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
    // The divisor is N, not N - 1: the values 1, 2, 3 with Mean 2 give 2 / 3, and SData_SDev about
    // 0.816.
    return static_cast<float>(Sum / N);
}

float SData_SDev(const tmySingleArray& Data, int N, float Mean) {
    const float Msd = SData_MeanSquaredDeviation(Data, N, Mean);
    // The comparison is also false for NaN, so that gives 0 too.
    return Msd > 0.0f ? std::sqrt(Msd) : 0.0f;
}

void SData_Sort(tmySingleArray& Data, int Lo, int Hi, int Direction) {
    if (Lo < 0) Lo = 0;
    if (Lo >= Hi) return;
    std::vector<tmySingleEntry> Work;
    Work.reserve(static_cast<std::size_t>(Hi - Lo) + 1);
    // Data is not const here, so a Hi beyond its size grows it, and the new zero entries are
    // sorted with the rest. The copy is needed because PivotSort takes a pointer to contiguous
    // entries and a deque has none.
    for (int I = Lo; I <= Hi; ++I) Work.push_back(Data[static_cast<std::size_t>(I)]);
    PivotSort(Work.data(), 0, static_cast<int>(Work.size()) - 1, Direction == 1,
              [](const tmySingleEntry& E) { return E.Value; });
    for (int I = Lo; I <= Hi; ++I) Data[static_cast<std::size_t>(I)] = Work[static_cast<std::size_t>(I - Lo)];
}

tStatus ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines, tEngineHost& Host,
                      const std::string& AbortQuestion) {
    Lines.clear();
    const int fd = FileExists(FileName) ? OpenRegularFile(FileName) : -1;
    if (fd < 0) return tStatus(tStatusCode::ReadError, "Cannot open file " + FileName);
    // Read in pieces; the events go through after every full piece (a file
    // that fits in one is read without a poll).
    std::vector<char> buf(1 << 16);
    std::string rest;  // the unfinished line of the pieces read so far
    auto addLine = [&Lines](std::string_view Line) {
        // Only one CR is dropped, so a line ending in CR CR LF keeps the first.
        if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
        Lines.emplace_back(Line);
    };
    bool full = false;
    for (;;) {
        if (full && !Host.GoOn(AbortQuestion, buf.size())) {
            ::close(fd);
            // An aborted or failed read leaves no partial table that could pass for the whole one.
            Lines.clear();
            return tStatus(tStatusCode::Aborted, "Stopped while reading " + FileName);
        }
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            Lines.clear();
            return tStatus(tStatusCode::ReadError, "Cannot read file " + FileName);
        }
        if (n == 0) break;
        full = static_cast<std::size_t>(n) == buf.size();
        std::string_view piece(buf.data(), static_cast<std::size_t>(n));
        std::size_t pos = 0;
        for (std::size_t end; (end = piece.find('\n', pos)) != std::string_view::npos; pos = end + 1) {
            if (rest.empty()) {
                addLine(piece.substr(pos, end - pos));
            } else {
                // The line began in an earlier piece: "ab\ncd" followed by "ef\n" gives "ab" and
                // "cdef". Joining before addLine also drops a CR whose LF came in the next piece.
                rest.append(piece.substr(pos, end - pos));
                addLine(rest);
                rest.clear();
            }
        }
        rest.append(piece.substr(pos));
    }
    ::close(fd);
    // A last line without LF is still in rest; after a final LF rest is empty and nothing is
    // added.
    if (!rest.empty()) addLine(rest);
    return tStatus::Done();
}

}  // namespace lw
