#include "services/fLogwin.h"

#include <cstdio>

namespace lw {

// Until the log window exists every line goes to standard error.
void Log_Line(const std::string& Line) {
    std::fwrite(Line.data(), 1, Line.size(), stderr);
    std::fputc('\n', stderr);
}

void Log_Clear() {}

}  // namespace lw
