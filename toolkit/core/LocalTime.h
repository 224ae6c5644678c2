// The local time as the program's logs, reports and documentation files write it.
#pragma once

#include <ctime>
#include <string>

namespace lw {

// Now, in local time, as "YYYY-MM-DD hh:mm:ss".
inline std::string NowText() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace lw
