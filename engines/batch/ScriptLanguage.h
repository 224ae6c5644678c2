// The script language without its page: the script record, script files
// (".lw_bat"), and how one script line falls apart into group, sub-command
// and value. The interpreter that carries the commands out is the Script
// page's (pages/batch/ScriptPage.h); the watch-folder runner reads its jobs here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "table/EngineHost.h"

namespace lw {

// A script: line slots 1 to 1,000 and the line count.
constexpr int ScriptMaxLines = 1000;
struct tSCript {
    std::vector<std::string> Line = std::vector<std::string>(ScriptMaxLines + 1);
    int Count = 0;
};

// The section of a script file.
inline constexpr const char* ScriptFileSection = "Ledgerwick_Script_V1.00";

// Reads a script file into S: "Lines" (0 when missing) and keys "1" to "Lines"
// (a missing key gives an empty line). An empty FileName gives BadInput "No
// target file specified" and leaves S alone. Otherwise S holds what the file
// gave, and a fault is in the status: a file that does not exist or cannot be
// read (ReadError) reads as 0 lines; a "Lines" value that is not a count from
// 0 to 1,000 (BadInput) gives no lines, or above 1,000 the first 1,000. A file
// without the section or without "Lines" is not a script (BadInput, no lines).
// An Ok status may carry a text to log: how many numbered lines beyond the
// count were ignored.
tStatus Script_LoadFromFile(tSCript& S, const std::string& FileName);

// Writes S as a script file: "Lines" and keys "1" to the count, other keys and
// sections of an existing file kept; the file is replaced atomically. An empty
// FileName gives BadInput "No target file specified" (nothing written), a file
// that cannot be written WriteError.
tStatus Script_SaveToFile(const tSCript& S, const std::string& FileName);

// ---------------------------------------------------------------- one line

// A line that does nothing: empty, or a comment beginning with "#" or ";" (a
// line that begins with a blank is no comment).
bool Script_IsComment(std::string_view SC);

// A script line in its parts. Commands match whatever their case, values keep
// theirs: the group and the key are lower-cased (A to Z only, so byte
// positions stay those of the raw line), the rest and the value are raw.
struct tScriptLine {
    std::string Raw;      // the line as written (the log echo, the message text)
    std::string Group;    // the text before the first "."; a line without one is all group
    std::string RawRest;  // the text after that ".", raw
    // The rest before its first "=": what the sub-command tests read, so that
    // a value (a path above all) never selects a command.
    std::string Key;
    std::string Value;  // the text after the rest's first "=", nothing trimmed
};
tScriptLine Script_SplitLine(std::string_view SC);

// How a group or a sub-command word is compared with the line's group or key.
enum class tScriptMatch {
    Is,          // the whole text equals the word
    BeginsWith,  // the text starts with the word
    Contains,    // the word stands anywhere in the text
};
bool Script_Matches(tScriptMatch Match, std::string_view Text, std::string_view Word);

// The text a message command shows: the raw text after the line's first "=",
// cut at every backslash-n, each piece (the last one too) followed by a line
// break.
std::string Script_MessageText(std::string_view SC);

// A number in a value: an integer, blanks around it and a "+" allowed; false
// for anything else (an empty text, a fraction, a number out of range).
bool Script_ReadInt(std::string_view Text, int& Value);

}  // namespace lw
