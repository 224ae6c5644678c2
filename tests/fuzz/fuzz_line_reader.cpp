// The line reader, the line pipeline and the plain/gzip/BGZF reader over one
// file: plain as it came, compressed whole (gzip) or in blocks (BGZF), or the
// bytes themselves read as compressed data. Every reader must give the lines
// the line reader gives; the streamed merge of the file gives the same bytes
// joined in chunks on two workers as joined line by line.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "table/BinTextFile.h"
#include "table/EngineHost.h"
#include "table/LinePipeline.h"
#include "table/LineReader.h"
#include "table/Merge.h"

namespace {

std::string Deflated(std::string_view in, int windowBits) {
    z_stream s{};
    if (deflateInit2(&s, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    std::string out(deflateBound(&s, in.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    if (deflate(&s, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8 & 0xff);
}
void Put32(std::string& s, unsigned long v) {
    Put16(s, static_cast<unsigned>(v & 0xffff));
    Put16(s, static_cast<unsigned>(v >> 16 & 0xffff));
}

// One BGZF block of data (at most 64 KiB less a little).
std::string BgzfBlock(std::string_view data) {
    const std::string raw = Deflated(data, -15);
    std::string b = std::string("\x1f\x8b\x08\x04\0\0\0\0\0\xff", 10);
    Put16(b, 6);
    b += "BC";
    Put16(b, 2);
    Put16(b, static_cast<unsigned>(18 + raw.size() + 8 - 1));
    b += raw;
    Put32(b, crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    Put32(b, static_cast<unsigned long>(data.size()));
    return b;
}

std::string Bgzf(std::string_view data, std::size_t block) {
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += block) out += BgzfBlock(data.substr(at, block));
    return out + BgzfBlock({});  // the end-of-file block
}

std::vector<std::string> ReaderLines(const std::string& path) {
    std::vector<std::string> out;
    lw::TLineReader r;
    if (!r.Open(path)) return out;
    std::string_view line;
    while (r.Next(line)) out.emplace_back(line);
    LWFUZZ_CHECK(r.Status().Ok());
    return out;
}

// Two workers on one input in eight: the chunk walk and the order of the
// results are the same on the calling thread, and a thread's start costs more
// than the rest of a run.
std::vector<std::string> PipelineLines(const std::string& path, int head, std::size_t chunk, int workers) {
    std::vector<std::string> out;
    lw::TLinePipeline p;
    p.Workers = workers;
    p.ChunkBytes = chunk;
    std::vector<std::string> headLines;
    lw::TLinePipeline::tHead headFn;
    if (head > 0)
        headFn = [&](std::string_view line) {
            headLines.emplace_back(line);
            return static_cast<int>(headLines.size()) < head;
        };
    const lw::tStatus ok = p.Run(
        path, headFn,
        [](std::string_view lines, std::int64_t, lw::tLineChunkResult& r) {
            lw::ForEachLineIn(lines, [&](std::string_view line) {
                r.Text.append(line);
                r.Text += '\n';  // no line holds one
                ++r.Count[0];
            });
        },
        [&](lw::tLineChunkResult& r) {
            std::size_t a = 0;
            for (std::int64_t i = 0; i < r.Count[0]; ++i) {
                const std::size_t b = r.Text.find('\n', a);
                out.push_back(r.Text.substr(a, b - a));
                a = b + 1;
            }
            return true;
        });
    LWFUZZ_CHECK(ok.Ok());
    headLines.insert(headLines.end(), out.begin(), out.end());
    return headLines;
}

// The lines BinFile_ReadLine gives: without CR and NUL; the empty text after
// a last line end is no line.
std::vector<std::string> BinLines(const std::string& path, int mode, int bufSize, bool& failed) {
    std::vector<std::string> out;
    lw::tBinayTextFile f;
    failed = !lw::BinFile_Open(f, path, bufSize, mode).Ok();
    int status = 0;
    std::string line;
    for (int guard = 0; status == 0 && guard < 1000000; ++guard) {
        lw::BinFile_ReadLine(f, status, line);
        if (status == 0 || !line.empty()) out.push_back(line);
    }
    failed = failed || !f.Status.Ok();
    lw::BinFile_Close(f);
    return out;
}

// The line reader's lines as BinFile_ReadLine gives them: without CR and
// NUL; a last line without a line end that is empty then is no line.
std::vector<std::string> Cleaned(std::vector<std::string> lines, std::string_view text) {
    for (std::string& l : lines)
        l.erase(std::remove_if(l.begin(), l.end(), [](char c) { return c == '\r' || c == '\0'; }), l.end());
    if (!lines.empty() && lines.back().empty() && !text.empty() && text.back() != '\n') lines.pop_back();
    return lines;
}

void Merge(const std::string& path, const std::vector<std::string>& lines, std::uint8_t how) {
    if (lines.size() < 2) return;
    std::vector<std::string> lookup(lines.begin(), lines.begin() + std::min<std::size_t>(lines.size() / 2, 20));
    const int link2 = 1 + how % 5;
    lw::tMergeSettings s;
    s.Mode = how / 5 % 3;
    s.EmptyLines = how & 0x10;
    s.Partial = how & 0x20;
    s.HeaderLines = how >> 6;
    std::string results[2];
    for (int run = 0; run < 2; ++run) {
        lw::tMergeLT keys;
        const int fields = lw::MergeKeys_Build(lookup, 1, keys);
        int counter = 0;
        lw::tEngineHost host;
        lw::MergeKeys_Sort(keys, 0, static_cast<int>(keys.size()) - 1, counter, host);
        lw::TMergeKeyTable table(std::move(keys));
        lw::tMergeStreamOptions o;
        o.Serial = run == 0;
        o.Workers = how % 8 == 5 ? 2 : 1;
        o.ChunkBytes = 64;
        const std::string target = lwfuzz::Path("merged.txt");
        const lw::tMergeFileResult r = lw::MergeFile_Streamed(path, target, std::make_shared<const std::vector<std::string>>(lookup), table, link2, fields, s, host, o);
        LWFUZZ_CHECK(r.Status.Ok());
        results[run] = lwfuzz::ReadBytes(target);
    }
    LWFUZZ_CHECK(results[0] == results[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t how = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string plain = lwfuzz::Path("plain.txt");
    lwfuzz::WriteBytes(plain, text);
    const std::vector<std::string> lines = ReaderLines(plain);
    LWFUZZ_CHECK(PipelineLines(plain, how % 4, 16 + how % 64, how % 8 == 7 ? 2 : 1) == lines);

    bool failed = false;
    const int bufSize = 1 + how % 97;
    LWFUZZ_CHECK(BinLines(plain, 0, bufSize, failed) == Cleaned(lines, text));
    LWFUZZ_CHECK(!failed);
    const std::string packed = lwfuzz::Path("packed.gz");
    switch (how >> 6) {
        case 0: lwfuzz::WriteBytes(packed, Deflated(text, 31)); break;
        case 1: lwfuzz::WriteBytes(packed, Bgzf(text, 1 + how % 50 * 200)); break;
        default: lwfuzz::WriteBytes(packed, text); break;  // damaged or foreign data
    }
    const std::vector<std::string> unpacked = BinLines(packed, 1, bufSize, failed);
    if (how >> 6 < 2) {
        LWFUZZ_CHECK(!failed);
        LWFUZZ_CHECK(unpacked == Cleaned(lines, text));
    }
    if (how % 4 == 1) Merge(plain, lines, how);  // one input in four: two joins cost more than the rest
    return 0;
}
