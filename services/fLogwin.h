// The log: Log_Line and Log_Clear for every window of the program.
#pragma once

#include <string>

namespace lw {

// Logs one line.
void Log_Line(const std::string& Line);
// Clears the log.
void Log_Clear();

}  // namespace lw
