// Page settings files: see SettingsFiles.h.
#include "table/SettingsFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "table/NumberRead.h"
#include "table/TableText.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/StringList.h"
#include "toolkit/core/Strings.h"

namespace lw {

// ------------------------------------------------------------ line fields

int& tFilterLine::IntN(int K) {
    switch (K) {
        case 1: return Int1;
        case 2: return Int2;
        case 3: return Int3;
        case 4: return Int4;
        case 5: return Int5;
        case 6: return Int6;
    }
    throw std::out_of_range("tFilterLine::IntN");
}

float& tFilterLine::FloatN(int K) {
    switch (K) {
        case 1: return Float1;
        case 2: return Float2;
        case 3: return Float3;
        case 4: return Float4;
        case 5: return Float5;
        case 6: return Float6;
    }
    throw std::out_of_range("tFilterLine::FloatN");
}

bool& tFilterLine::BoolN(int K) {
    switch (K) {
        case 1: return Bool1;
        case 2: return Bool2;
        case 3: return Bool3;
        case 4: return Bool4;
        case 5: return Bool5;
        case 6: return Bool6;
    }
    throw std::out_of_range("tFilterLine::BoolN");
}

std::string& tFilterLine::ColN(int K) {
    std::string* const Cols[] = {&Col1, &Col2, &Col3, &Col4, &Col5, &Col6, &Col7, &Col8, &Col9, &Col10, &Col11, &Col12};
    if (K < 1 || K > 12) throw std::out_of_range("tFilterLine::ColN");
    return *Cols[K - 1];
}

std::string& tFilterLine::ParN(int K) {
    std::string* const Pars[] = {&Par1, &Par2, &Par3, &Par4, &Par5, &Par6, &Par7, &Par8, &Par9, &Par10, &Par11, &Par12};
    if (K < 1 || K > 12) throw std::out_of_range("tFilterLine::ParN");
    return *Pars[K - 1];
}

// ------------------------------------------------------------ clearing

void FilterTable_ClearLine(tFilter& Table, int LineNumber) {
    if (LineNumber >= 0 && LineNumber <= tFilter::MaxLines)
        Table.Line[static_cast<std::size_t>(LineNumber)] = tFilterLine{};
    Table.Replace = false;
    Table.MatchAll = false;
}

void FilterTable_Clear(tFilter& Table) {
    for (int N = 0; N <= tFilter::MaxLines; ++N) FilterTable_ClearLine(Table, N);
    Table.FilterNumber = 0;
    Table.Replace = false;
    Table.MatchAll = false;
}

void Dict_Clear(tDict& Map) { Map.Assign.fill(0); }

std::string StripQuotes(const std::string& Text) {
    std::string_view T = Text;
    if (!T.empty() && T.front() == '"') T.remove_prefix(1);
    if (!T.empty() && T.back() == '"') T.remove_suffix(1);
    return std::string(T);
}

namespace {

const char* const NoFileText = "No file specified";
const char* const DictSection = "Fennmarker dictionary V1.00";

// ------------------------------------------------------------ writing

// A settings file under construction: "[section]" and "key=value" lines with
// CR LF. A value cannot open lines of its own: line breaks become blanks.
class tIniText {
public:
    void Section(std::string_view Name) {
        Text += '[';
        Text += Name;
        Text += "]\r\n";
    }
    void Key(std::string_view Name, std::string_view Value) {
        Text += Name;
        Text += '=';
        for (char C : Value) Text += (C == '\r' || C == '\n') ? ' ' : C;
        Text += "\r\n";
    }
    std::string Text;
};

// Writes Text over FileName through a temporary file; WriteError naming the
// file when that fails.
tStatus WriteSettingsFile(const std::string& FileName, const std::string& Text) {
    AtomicFileWriter Writer;
    if (Writer.Open(FileName) && Writer.Write(Text) && Writer.Commit()) return tStatus::Done();
    tStatus Failure(tStatusCode::WriteError, "Cannot write the settings file " + FileName + ": " + Writer.ErrorText());
    Writer.Abandon();
    return Failure;
}

tStatus NoFileName() { return tStatus(tStatusCode::BadInput, NoFileText); }
tStatus CannotRead(const std::string& FileName) {
    return tStatus(tStatusCode::ReadError, "Cannot read the settings file " + FileName);
}

// A parameter text as stored: in double quotes, so that blanks around it
// survive the reader's trimming. The reader removes one pair of quotes and
// then StripQuotes one leading and one trailing quote; a text that itself
// begins or ends with a quote therefore gets a second pair, so that it too
// comes back unchanged.
std::string QuoteParameter(const std::string& Par) {
    const bool Quoted = !Par.empty() && (Par.front() == '"' || Par.back() == '"');
    return Quoted ? "\"\"" + Par + "\"\"" : "\"" + Par + "\"";
}

std::string FormatFloat(float Value) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%18.6f", static_cast<double>(Value));
    return Buffer;
}

// ------------------------------------------------------------ reading

// A decimal integer with an optional sign (the reader has trimmed blanks);
// anything else, or a value beyond 32 bits, gives 0.
int ParseInt(std::string_view Text) {
    int Value = 0;
    return ReadWholeNumber(Text, Value) ? Value : 0;
}

// A number with "." as the decimal point, an exponent allowed, NaN and
// infinity as written; anything else gives 0.
float ParseFloat(std::string_view Text) {
    if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
    double Value = 0.0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Text.empty() || End != Text.data() + Text.size()) return 0.0f;
    if (Error == std::errc::result_out_of_range) {
        // Too large in magnitude for a double: keep the sign, as an infinity.
        return Text.front() == '-' ? -INFINITY : INFINITY;
    }
    if (Error != std::errc()) return 0.0f;
    return static_cast<float>(Value);
}

// The keys and values of the first section named Section, read in one pass
// by the rules of the INI reader (names without regard to ASCII case and
// trimmed, values trimmed and one pair of surrounding quotes removed, the
// first of equal keys wins, lines starting with ";" or "#" are comments).
// Keys are lower-cased. Used for the dictionary, whose up to 10,000 keys
// would take quadratic time when looked up one by one.
std::unordered_map<std::string, std::string> ReadSectionMap(const std::string& Data, std::string_view Section) {
    std::unordered_map<std::string, std::string> Values;
    const std::string Wanted = LowerCaseAscii(Trim(Section));
    bool Inside = false, Done = false;
    std::size_t Start = 0;
    while (Start <= Data.size() && !Done) {
        std::size_t End = Data.find('\n', Start);
        if (End == std::string::npos) End = Data.size();
        const std::string_view Line = Trim(std::string_view(Data).substr(Start, End - Start));
        Start = End + 1;
        if (!Line.empty() && Line.front() == '[') {
            const std::size_t Close = Line.find(']');
            const std::string_view Name = Close == std::string_view::npos ? Line.substr(1) : Line.substr(1, Close - 1);
            if (Inside) Done = true;
            Inside = LowerCaseAscii(Trim(Name)) == Wanted;
            continue;
        }
        if (!Inside || Line.empty() || Line.front() == ';' || Line.front() == '#') continue;
        const std::size_t Eq = Line.find('=');
        if (Eq == std::string_view::npos) continue;
        std::string_view Value = Trim(Line.substr(Eq + 1));
        if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"') Value = Value.substr(1, Value.size() - 2);
        Values.emplace(LowerCaseAscii(Trim(Line.substr(0, Eq))), std::string(Value));
    }
    return Values;
}

// Whether Data has a section named Section (as the INI reader compares names).
bool SectionFound(const std::string& Data, std::string_view Section) {
    const std::string Wanted = LowerCaseAscii(Trim(Section));
    std::size_t Start = 0;
    while (Start < Data.size()) {
        std::size_t End = Data.find('\n', Start);
        if (End == std::string::npos) End = Data.size();
        const std::string_view Line = Trim(std::string_view(Data).substr(Start, End - Start));
        Start = End + 1;
        if (Line.empty() || Line.front() != '[') continue;
        const std::size_t Close = Line.find(']');
        const std::string_view Name = Close == std::string_view::npos ? Line.substr(1) : Line.substr(1, Close - 1);
        if (LowerCaseAscii(Trim(Name)) == Wanted) return true;
    }
    return false;
}

}  // namespace

// ------------------------------------------------------------ filter files

tStatus FilterTable_SaveToFile(const tFilter& Table, const std::string& FileName) {
    if (FileName.empty()) return NoFileName();
    const int Count = std::clamp(Table.FilterNumber, 0, tFilter::MaxLines);
    tIniText Ini;
    Ini.Section("General");
    Ini.Key("Replace", Table.Replace ? "yes" : "no");
    Ini.Key("MatchAll", Table.MatchAll ? "yes" : "no");
    Ini.Key("FilterNumber", std::to_string(Count));
    for (int N = 1; N <= Count; ++N) {
        const tFilterLine& L = Table.Line[static_cast<std::size_t>(N)];
        Ini.Section("Filter " + std::to_string(N));
        if (!L.Operator.empty()) Ini.Key("Operator", L.Operator);
        for (int K = 1; K <= 12; ++K) {
            if (!L.ColN(K).empty()) Ini.Key("Col" + std::to_string(K), L.ColN(K));
        }
        for (int K = 1; K <= 12; ++K) {
            if (!L.ParN(K).empty()) Ini.Key("Par" + std::to_string(K), QuoteParameter(L.ParN(K)));
        }
        for (int K = 1; K <= 6; ++K) {
            if (L.BoolN(K)) Ini.Key("Bool" + std::to_string(K), "true");
        }
        for (int K = 1; K <= 6; ++K) {
            if (L.IntN(K) != 0) Ini.Key("Int" + std::to_string(K), std::to_string(L.IntN(K)));
        }
        for (int K = 1; K <= 6; ++K) {
            if (L.FloatN(K) != 0.0f) Ini.Key("Float" + std::to_string(K), FormatFloat(L.FloatN(K)));
        }
    }
    return WriteSettingsFile(FileName, Ini.Text);
}

tStatus SetupFile_CheckWhole(std::string_view Bytes, const std::string& Where) {
    std::string Last, Section;
    if (!IniCutShort(Bytes, Last, Section)) return tStatus::Done();
    std::string Line;
    if (LowerCaseAscii(Section).rfind("filter ", 0) == 0) Line = ", line " + std::string(Trim(Section.substr(7)));
    const bool AfterKey = !Last.empty() && Last.back() == '=' && Last.find('=') == Last.size() - 1;
    return tStatus(tStatusCode::BadInput, Where + Line + ": it ends in \"" + Last + "\" without a " +
                                              (AfterKey ? "value" : "line end") + " (the file is cut short)");
}

namespace {

// The first of the sections [Filter 1] .. [Filter N] that a file whose
// FilterNumber is N lacks: the file was cut short after it. BadInput naming
// the file and the line.
tStatus FilterSectionsWhole(const TIniFile& Ini, const std::string& FileName, const std::string& Count, int N) {
    for (int L = 1; L <= N; ++L)
        if (!Ini.SectionExists("Filter " + std::to_string(L)))
            return tStatus(tStatusCode::BadInput, "Settings file " + FileName + ", line " + std::to_string(L) +
                                                      ": FilterNumber=" + Count + ", but the section [Filter " +
                                                      std::to_string(L) + "] is missing (the file is cut short)");
    return tStatus::Done();
}

}  // namespace

tStatus FilterTable_LoadFromFile(tFilter& Table, const std::string& FileName) {
    if (FileName.empty()) return NoFileName();
    // A file that is missing or unreadable reads as empty: every key its default.
    std::string Bytes;
    if (!ReadFileBytes(FileName, Bytes)) Bytes.clear();
    const TIniFile Ini(FileName);
    Table.Replace = Ini.ReadString("General", "Replace", "no") == "yes";
    Table.MatchAll = Ini.ReadString("General", "MatchAll", "no") == "yes";
    Table.FilterNumber = std::clamp(Ini.ReadInteger("General", "FilterNumber", 0), 0, tFilter::MaxLines);
    for (int N = 1; N <= Table.FilterNumber; ++N) {
        tFilterLine& L = Table.Line[static_cast<std::size_t>(N)];
        const std::string Section = "Filter " + std::to_string(N);
        L.Operator = Ini.ReadString(Section, "Operator", "");
        for (int K = 1; K <= 12; ++K) L.ColN(K) = Ini.ReadString(Section, "Col" + std::to_string(K), "");
        for (int K = 1; K <= 12; ++K) L.ParN(K) = StripQuotes(Ini.ReadString(Section, "Par" + std::to_string(K), ""));
        for (int K = 1; K <= 6; ++K) L.BoolN(K) = Ini.ReadString(Section, "Bool" + std::to_string(K), "") == "true";
        for (int K = 1; K <= 6; ++K) L.IntN(K) = ParseInt(Ini.ReadString(Section, "Int" + std::to_string(K), ""));
        for (int K = 1; K <= 6; ++K) L.FloatN(K) = ParseFloat(Ini.ReadString(Section, "Float" + std::to_string(K), ""));
    }
    if (!Ini.Loaded()) return CannotRead(FileName);
    if (!Ini.SectionExists("General"))
        return tStatus(tStatusCode::BadInput, "File " + FileName + " is not a settings file (no section [General])");
    if (tStatus Whole = SetupFile_CheckWhole(Bytes, "Settings file " + FileName); !Whole) return Whole;
    // FilterNumber counts the sections that follow: a file that holds fewer
    // was cut short at a line end. (A value that is no count of 0 to 100 is
    // kept within that range, as before.)
    const std::string Count(Trim(Ini.ReadString("General", "FilterNumber", "0")));
    const bool IsCount = !Count.empty() && Count.size() <= 3 &&
                         std::all_of(Count.begin(), Count.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                         std::stoi(Count) <= tFilter::MaxLines;
    return IsCount ? FilterSectionsWhole(Ini, FileName, Count, Table.FilterNumber) : tStatus::Done();
}

tStatus FilterTable_Check(const tFilter& Table, const std::string& FileName,
                          const std::function<bool(const tFilterLine&)>& Yields, int tFilterLine::*Column) {
    bool Any = false;
    const int Count = std::clamp(Table.FilterNumber, 0, tFilter::MaxLines);
    for (int N = 1; N <= Count; ++N) {
        const tFilterLine& L = Table.Line[static_cast<std::size_t>(N)];
        if (!Yields(L)) continue;
        Any = true;
        if (Column && (L.*Column < 1 || L.*Column > tDict::MaxColumns))
            return tStatus(tStatusCode::BadInput, "Settings file " + FileName + ", line " + std::to_string(N) +
                                                      ": the column " + std::to_string(L.*Column) +
                                                      " is outside 1 to 10000");
    }
    if (!Any) return tStatus(tStatusCode::BadInput, "Settings file " + FileName + " holds no valid operation");
    return tStatus::Done();
}

tStatus FilterTable_CheckFile(const std::string& FileName) {
    const TIniFile Ini(FileName);
    const std::string Count(Trim(Ini.ReadString("General", "FilterNumber", "0")));
    int N = 0;
    const bool Whole = !Count.empty() && Count.size() <= 4 &&
                       std::all_of(Count.begin(), Count.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (Whole) N = std::stoi(Count);
    if (!Whole || N > tFilter::MaxLines)
        return tStatus(tStatusCode::BadInput, "Settings file " + FileName + ": FilterNumber=" + Count +
                                                  " is no line count of 0 to " + std::to_string(tFilter::MaxLines));
    return FilterSectionsWhole(Ini, FileName, Count, N);
}

// ------------------------------------------------------------ dictionary files

tStatus Dict_SaveToFile(const tDict& Map, const std::string& FileName) {
    if (FileName.empty()) return NoFileName();
    tIniText Ini;
    Ini.Section(DictSection);
    Ini.Key("Replace", Map.Replace ? "yes" : "no");
    if (Map.FileFormat == 1) Ini.Key("FileFormat", "ASCII");
    if (Map.FileFormat == 2) Ini.Key("FileFormat", "Stanford");
    // The count of the entries that follow, before them: a file cut at a
    // line end inside them holds fewer, and its load refuses it.
    int Count = 0;
    for (int I = 1; I <= tDict::MaxColumns; ++I) Count += Map.Assign[static_cast<std::size_t>(I)] > 0 ? 1 : 0;
    Ini.Key("Columns", std::to_string(Count));
    int K = 0;
    for (int I = 1; I <= tDict::MaxColumns; ++I) {
        const int Source = Map.Assign[static_cast<std::size_t>(I)];
        if (Source > 0) Ini.Key("Assign " + std::to_string(++K), std::to_string(Source));
    }
    return WriteSettingsFile(FileName, Ini.Text);
}

tStatus Dict_LoadFromFile(tDict& Map, const std::string& FileName) {
    if (FileName.empty()) return NoFileName();
    // A file that is missing or unreadable reads as empty: every key its default.
    std::string Data;
    const bool Read = ReadFileBytes(FileName, Data);
    if (!Read) Data.clear();
    const auto Values = ReadSectionMap(Data, DictSection);
    auto Value = [&](const std::string& Key) -> const std::string* {
        const auto It = Values.find(LowerCaseAscii(Key));
        return It == Values.end() ? nullptr : &It->second;
    };
    const std::string* Format = Value("FileFormat");
    Map.FileFormat = !Format ? 0 : *Format == "ASCII" ? 1 : *Format == "Stanford" ? 2 : 0;
    const std::string* Replace = Value("Replace");
    Map.Replace = Replace && *Replace == "yes";
    bool Any = false;
    int Entries = 0;
    for (int I = 1; I <= tDict::MaxColumns; ++I) {
        const std::string* Text = Value("Assign " + std::to_string(I));
        const int Source = Text ? ParseInt(*Text) : 0;
        if (Source < 0 || Source > tDict::MaxColumns) {
            Dict_Clear(Map);
            return tStatus(tStatusCode::BadInput, "Dictionary " + FileName + ": \"Assign " + std::to_string(I) + "=" +
                                                      *Text + "\" names no column from 1 to 10000");
        }
        Map.Assign[static_cast<std::size_t>(I)] = Source;
        Any = Any || Source > 0;
        Entries += Source > 0 ? 1 : 0;
    }
    if (!Read) return CannotRead(FileName);
    // A file that would give only empty columns is refused rather than run.
    if (!SectionFound(Data, DictSection))
        return tStatus(tStatusCode::BadInput,
                       "File " + FileName + " is not a dictionary (no section [" + std::string(DictSection) + "])");
    if (!Any) return tStatus(tStatusCode::BadInput, "Dictionary " + FileName + ": no entry names a column");
    if (tStatus Whole = SetupFile_CheckWhole(Data, "Dictionary " + FileName); !Whole) {
        Dict_Clear(Map);
        return Whole;
    }
    // A file the program saved counts its entries ("Columns"); files without
    // the count (written before it, or by hand) are read as they are.
    if (const std::string* Columns = Value("Columns")) {
        const std::string C(Trim(*Columns));
        const bool Number = !C.empty() && C.size() <= 5 &&
                            std::all_of(C.begin(), C.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!Number || std::stoi(C) != Entries) {
            Dict_Clear(Map);
            return tStatus(tStatusCode::BadInput,
                           "Dictionary " + FileName + ": Columns=" + C + ", but " + std::to_string(Entries) +
                               (Entries == 1 ? " entry names" : " entries name") + " a column (the file is cut short)");
        }
    }
    return tStatus::Done();
}

// ------------------------------------------------------------ the page buttons

namespace {

const tSetupKind SetupKinds[] = {
    {"Sort columns", "Sort column (*.LW_SCF)|*.LW_SCF", ".LW_SCF"},
    {"Row filter", "Row filter (*.LW_RWF)|*.LW_RWF", ".LW_RWF"},
    {"Column filter", "Column filter (*.LW_CLF)|*.LW_CLF", ".LW_CLF"},
    {"Compute filter", "Compute filter (*.LW_CPF)|*.LW_CPF", ".LW_CPF"},
    {"Expression matrix filter", "Expression matrix (*.LW_EMF)|*.LW_EMF", ".LW_EMF"},
    {"Column-CPU filter", "Column_CPU (*.LW_CCF)|*.LW_CCF", ".LW_CCF"},
    {"Splice filter", "Splice filter (*.LW_SPF)|*.LW_SPF", ".LW_SPF"},
};

// The kind slot of a mode (0 to 6), -1 for a mode that is neither a save nor a load.
int SetupSlot(int Mode) {
    if (Mode >= 2 && Mode <= 8) return Mode - 2;
    if (Mode >= 102 && Mode <= 108) return Mode - 102;
    return -1;
}

tDict* DictOfSlot(int Slot, const tPageSetups& Setups) {
    return Slot == 0 ? Setups.Dictionary : Slot == 4 ? Setups.Matrix_Dictionary : nullptr;
}

tFilter* FilterOfSlot(int Slot, const tPageSetups& Setups) {
    tFilter* const Filters[] = {nullptr,        Setups.RowFilter, Setups.ColFilter, Setups.Compute,
                                nullptr,        Setups.ColCPU,    Setups.SliceFile};
    return Filters[Slot];
}

}  // namespace

const tSetupKind* SetupKindOfMode(int Mode, const tPageSetups& Setups) {
    const int Slot = SetupSlot(Mode);
    if (Slot < 0 || (!DictOfSlot(Slot, Setups) && !FilterOfSlot(Slot, Setups))) return nullptr;
    return &SetupKinds[Slot];
}

tStatus SaveLoadSetup(int Mode, const std::string& FileName, const tPageSetups& Setups) {
    const tSetupKind* Kind = SetupKindOfMode(Mode, Setups);
    if (!Kind) return tStatus(tStatusCode::BadInput, "No set-up for mode " + std::to_string(Mode));
    const int Slot = SetupSlot(Mode);
    tDict* const Dict = DictOfSlot(Slot, Setups);
    tFilter* const Filter = FilterOfSlot(Slot, Setups);
    if (Mode < 100) {
        std::string Dir, Name, Ext;
        SplitFileName(FileName, Dir, Name, Ext);
        const std::string Saved = Dir + Name + Kind->Ext;
        return Dict ? Dict_SaveToFile(*Dict, Saved) : FilterTable_SaveToFile(*Filter, Saved);
    }
    return Dict ? Dict_LoadFromFile(*Dict, FileName) : FilterTable_LoadFromFile(*Filter, FileName);
}

}  // namespace lw
