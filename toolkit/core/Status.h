// How an operation ended: the one result type of the engines, the line and
// file readers, the file writers and the viewers' file functions.
#pragma once

#include <string>
#include <utility>

namespace lw {

// How an engine run, a file reader or writer, or a line reader ended.
enum class tStatusCode {
    Ok,            // completed
    Aborted,       // stopped on the user's request (Esc, Ctrl+C); nothing written
    Cancelled,     // the user cancelled a question or dialog
    NotAvailable,  // the operation is not available in this program yet
    ReadError,     // a file could not be opened or read
    WriteError,    // a file could not be created or written
    BadInput,      // a set-up, a value or a file's content is unusable
    Failed,        // any other failure (already reported in Text)
};

struct tStatus {
    tStatusCode Code = tStatusCode::Ok;
    std::string Text;  // what went wrong, for the user; when Ok, empty or a note to show (a report)

    tStatus() = default;
    tStatus(tStatusCode C, std::string T = {}) : Code(C), Text(std::move(T)) {}
    static tStatus Done() { return {}; }
    bool Ok() const { return Code == tStatusCode::Ok; }
    explicit operator bool() const { return Ok(); }
    bool operator==(tStatusCode C) const { return Code == C; }
};

// The name of a status code ("Ok", "ReadError", ...), for logs and tests.
const char* StatusCodeName(tStatusCode Code);

}  // namespace lw
