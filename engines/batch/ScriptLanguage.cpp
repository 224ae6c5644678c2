#include "engines/batch/ScriptLanguage.h"

#include <algorithm>
#include <charconv>

#include "table/SettingsFiles.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// A line as a value of the script file: values are trimmed and lose one pair
// of surrounding double quotes when read, so a line that would change on the
// way back is written inside a pair of quotes.
std::string IniValue(const std::string& Line) {
    bool blankEdge =
        !Line.empty() && (Line.front() == ' ' || Line.front() == '\t' || Line.back() == ' ' || Line.back() == '\t');
    bool quoted = Line.size() >= 2 && Line.front() == '"' && Line.back() == '"';
    return blankEdge || quoted ? "\"" + Line + "\"" : Line;
}

// The line count of a script file: the number of lines to take and, when the
// "Lines" value is unusable, what is wrong with it.
int LineCount(const std::string& Text, const std::string& FileName, tStatus& Status) {
    int n = 0;
    if (!Text.empty() && !Script_ReadInt(Text, n)) {
        Status = {tStatusCode::BadInput,
                  "Script file " + FileName + ": the line count \"" + Text + "\" is not a number"};
        return 0;
    }
    if (n < 0) {
        Status = {tStatusCode::BadInput, "Script file " + FileName + ": the line count " + Text + " is negative"};
        return 0;
    }
    if (n > ScriptMaxLines) {
        Status = {tStatusCode::BadInput, "Script file " + FileName + " holds " + std::to_string(n) +
                                             " lines; only the first " + std::to_string(ScriptMaxLines) + " are taken"};
        return ScriptMaxLines;
    }
    return n;
}

}  // namespace

// ---------------------------------------------------------------- script files

tStatus Script_LoadFromFile(tSCript& S, const std::string& FileName) {
    if (FileName.empty()) return {tStatusCode::BadInput, "No target file specified"};
    tStatus status;
    std::string bytes;
    if (const int err = RegularFileError(FileName); err == ENOENT)
        status = {tStatusCode::ReadError, "Script file not found: " + FileName};
    else if (err != 0)
        status = {tStatusCode::ReadError, "Cannot read the script file " + FileName + ": " + FileErrorText(err)};
    else if (!ReadFileBytes(FileName, bytes))
        status = {tStatusCode::ReadError, "Cannot read the script file " + FileName};
    TIniFile ini(FileName);
    // A file without the script section or its line count (an empty file, a
    // table, another settings file) is not a script: nothing of it is run.
    if (status && !ini.SectionExists(ScriptFileSection))
        status = {tStatusCode::BadInput,
                  "File " + FileName + " is not a script (no section [" + std::string(ScriptFileSection) + "])"};
    else if (status && !ini.ValueExists(ScriptFileSection, "Lines"))
        status = {tStatusCode::BadInput, "File " + FileName + " is not a script (no \"Lines=\" value)"};
    // A file whose last line has no line end ("Lines=", "4=file.ad") was cut
    // short while it was written: nothing of it is run.
    if (status)
        if (tStatus whole = SetupFile_CheckWhole(bytes, "Script file " + FileName); !whole)
            status = {whole.Code, whole.Text + "; nothing of it is run"};
    if (!status) {
        S.Count = 0;
        return status;
    }
    const int n = LineCount(ini.ReadString(ScriptFileSection, "Lines", ""), FileName, status);
    S.Count = n;
    for (int i = 1; i <= n; ++i) at(S.Line, i) = ini.ReadString(ScriptFileSection, std::to_string(i), "");
    // Numbered lines beyond the count are not run; the caller says how many.
    int ignored = 0;
    for (const std::string& key : ini.ReadSection(ScriptFileSection)) {
        int k = 0;
        if (Script_ReadInt(key, k) && k > n) ++ignored;
    }
    if (status && ignored > 0)
        status.Text = "Script file " + FileName + ": " + std::to_string(ignored) + " numbered line" +
                      (ignored == 1 ? "" : "s") + " beyond Lines=" + std::to_string(n) + " ignored";
    // Lines the count names that the file does not hold run as empty lines;
    // which they are is said, as runs of numbers ("3, 5-7").
    std::string missing;
    int missingCount = 0;
    for (int i = 1; i <= n; ++i) {
        if (ini.ValueExists(ScriptFileSection, std::to_string(i))) continue;
        int last = i;
        while (last < n && !ini.ValueExists(ScriptFileSection, std::to_string(last + 1))) ++last;
        missing += (missing.empty() ? "" : ", ") + std::to_string(i) + (last > i ? "-" + std::to_string(last) : "");
        missingCount += last - i + 1;
        i = last;
    }
    // A count beyond the lines the file holds: a file cut short, or a count
    // written by hand. Which lines are missing is said, and nothing is run.
    if (status && missingCount > 0) {
        status = {tStatusCode::BadInput, "Script file " + FileName + ": Lines=" + std::to_string(n) + ", but line" +
                                             (missingCount == 1 ? " " : "s ") + missing +
                                             (missingCount == 1 ? " is" : " are") + " missing; nothing of it is run"};
        S.Count = 0;
    }
    return status;
}

tStatus Script_SaveToFile(const tSCript& S, const std::string& FileName) {
    if (FileName.empty()) return {tStatusCode::BadInput, "No target file specified"};
    TIniFile ini(FileName);
    const int n = std::clamp(S.Count, 0, ScriptMaxLines);
    ini.WriteInteger(ScriptFileSection, "Lines", n);
    for (int i = 1; i <= n; ++i) ini.WriteString(ScriptFileSection, std::to_string(i), IniValue(at(S.Line, i)));
    if (!ini.UpdateFile()) return {tStatusCode::WriteError, "Cannot write the script file " + FileName};
    return tStatus::Done();
}

// ---------------------------------------------------------------- one line

bool Script_IsComment(std::string_view SC) { return SC.empty() || SC[0] == '#' || SC[0] == ';'; }

tScriptLine Script_SplitLine(std::string_view SC) {
    tScriptLine L;
    L.Raw.assign(SC);
    const std::string lc = LowerCaseAscii(SC);
    const std::size_t dot = lc.find('.');
    if (dot == std::string::npos) {
        L.Group = lc;
        return L;
    }
    L.Group = lc.substr(0, dot);
    L.RawRest = L.Raw.substr(dot + 1);
    const std::size_t eq = L.RawRest.find('=');
    L.Key = lc.substr(dot + 1, eq);
    if (eq != std::string::npos) L.Value = L.RawRest.substr(eq + 1);
    return L;
}

bool Script_Matches(tScriptMatch Match, std::string_view Text, std::string_view Word) {
    switch (Match) {
        case tScriptMatch::Is: return Text == Word;
        case tScriptMatch::BeginsWith: return StartsWith(Text, Word);
        case tScriptMatch::Contains: return Text.find(Word) != std::string_view::npos;
    }
    return false;
}

std::string Script_MessageText(std::string_view SC) {
    const std::size_t eq = SC.find('=');
    const std::string_view text = eq == std::string_view::npos ? std::string_view() : SC.substr(eq + 1);
    std::string shown;
    for (std::size_t from = 0;;) {
        const std::size_t nl = text.find("\\n", from);
        shown += text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        shown += '\n';
        if (nl == std::string_view::npos) break;
        from = nl + 2;
    }
    return shown;
}

bool Script_ReadInt(std::string_view Text, int& Value) {
    while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
    while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
    if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
    if (Text.empty()) return false;
    auto [p, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return ec == std::errc() && p == Text.data() + Text.size();
}

}  // namespace lw
