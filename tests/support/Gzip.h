// Text compressed as gzip members one after the other (one member: a plain
// gzip file; several: as blocked gzip files are made).
#pragma once

#include <zlib.h>

#include <string>
#include <vector>

namespace lwtest {

inline std::string GzipMembers(const std::vector<std::string>& Members) {
    std::string out;
    for (const std::string& text : Members) {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
        std::string buf(text.size() + 1024, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = reinterpret_cast<Bytef*>(buf.data());
        z.avail_out = static_cast<uInt>(buf.size());
        deflate(&z, Z_FINISH);
        buf.resize(z.total_out);
        deflateEnd(&z);
        out += buf;
    }
    return out;
}

}  // namespace lwtest
