// The buffered plain, gzip and BGZF line reader: see BinTextFile.h.
//
// gzip mode inflates the file as a stream of gzip members (a concatenated
// file reads every member, as `gzip -dc` does). BGZF mode reads one block at
// a time: its header is checked and its size taken from the BC subfield of
// its extra field, the block is inflated as one gzip member (zlib checks its
// CRC and length) and must fill its declared size exactly. Empty blocks are
// read past; the data ends at the end of the file.
#include "table/BinTextFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

struct tBinFileInflater {
    z_stream S{};
    bool Ready = false;
    bool MemberEnded = false;  // gzip mode: the last inflate ended a member
    ~tBinFileInflater() {
        if (Ready) inflateEnd(&S);
    }
};

namespace {

static_assert(sizeof(off_t) == 8, "file offsets are 64 bits wide: files over 2 GiB are read");

constexpr int kBgzfMaxBlock = 65536;  // largest block, and largest data of a block

unsigned Le16(const unsigned char* p) { return p[0] | (unsigned(p[1]) << 8); }
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// The block size of a BGZF header in Data[0, Count): the value of its BC
// subfield + 1, or 0 when the bytes are no BGZF header. Needs the fixed
// header and the whole extra field.
int BgzfBlockSize(const unsigned char* Data, std::size_t Count) {
    if (Count < 12) return 0;
    if (Data[0] != 0x1F || Data[1] != 0x8B || Data[2] != 8 || (Data[3] & 4) == 0) return 0;
    const std::size_t xlen = Le16(Data + 10);
    if (Count < 12 + xlen) return 0;
    const unsigned char* x = Data + 12;
    std::size_t at = 0;
    while (at + 4 <= xlen) {
        const std::size_t slen = Le16(x + at + 2);
        if (at + 4 + slen > xlen) return 0;
        if (x[at] == 'B' && x[at + 1] == 'C' && slen == 2) return int(Le16(x + at + 4)) + 1;
        at += 4 + slen;
    }
    return 0;
}

// read() of up to Count bytes at the file's position, or at Offset when it
// is not negative; EINTR and short reads retried. -1 on error (errno).
long ReadFull(int Fd, unsigned char* To, std::size_t Count, std::int64_t Offset = -1) {
    std::size_t got = 0;
    while (got < Count) {
        const ssize_t n = Offset < 0 ? ::read(Fd, To + got, Count - got)
                                     : ::pread(Fd, To + got, Count - got, off_t(Offset + std::int64_t(got)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    return long(got);
}

void Fail(tBinayTextFile& F, const std::string& What) {
    if (F.Status) F.Status = tStatus(tStatusCode::ReadError, F.FileName + ": " + What);
    F.LastBlock = true;
}

std::string ZlibText(const z_stream& S, int Code) {
    std::string t = S.msg ? S.msg : zError(Code);
    return t + " (zlib " + std::to_string(Code) + ")";
}

// Plain mode: the next BufSize bytes of the file.
int RefillPlain(tBinayTextFile& F) {
    const long got = ReadFull(F.DataFile, F.Buffer.data(), ix(F.BufSize));
    if (got < 0) {
        Fail(F, std::string("read error: ") + std::strerror(errno));
        return 0;
    }
    F.BlockOffset += got;
    if (got < F.BufSize) F.LastBlock = true;
    return int(got);
}

// gzip mode: up to BufSize inflated bytes, across member boundaries.
int RefillGzip(tBinayTextFile& F) {
    z_stream& s = F.Z->S;
    s.next_out = F.Buffer.data();
    s.avail_out = unsigned(F.BufSize);
    bool& memberEnded = F.Z->MemberEnded;
    while (s.avail_out > 0) {
        if (s.avail_in == 0 && !F.InEof) {
            const long got = ReadFull(F.DataFile, F.InBuf.data(), F.InBuf.size());
            if (got < 0) {
                Fail(F, std::string("read error: ") + std::strerror(errno));
                break;
            }
            if (got == 0) F.InEof = true;
            s.next_in = F.InBuf.data();
            s.avail_in = unsigned(got);
        }
        if (memberEnded) {
            if (s.avail_in == 0) {  // the last member ended with the file
                F.LastBlock = true;
                break;
            }
            const int r = inflateReset(&s);  // another member follows
            if (r != Z_OK) {
                Fail(F, ZlibText(s, r));
                break;
            }
            memberEnded = false;
        }
        if (s.avail_in == 0 && F.InEof) {
            Fail(F, "unexpected end of the compressed data");
            break;
        }
        const int r = inflate(&s, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            memberEnded = true;
        } else if (r != Z_OK && !(r == Z_BUF_ERROR && s.avail_in == 0)) {
            Fail(F, ZlibText(s, r));
            break;
        }
    }
    if (memberEnded && s.avail_in == 0 && F.InEof) F.LastBlock = true;
    return F.BufSize - int(s.avail_out);
}

// BGZF mode: the data of the next block that holds any (empty blocks are
// passed over); 0 at the end of the file or at a failure.
int ReadBGZFBlock(tBinayTextFile& F) {
    while (true) {
        const long got = ReadFull(F.DataFile, F.InBuf.data(), kBgzfMaxBlock, F.BlockOffset);
        if (got < 0) {
            Fail(F, std::string("read error: ") + std::strerror(errno));
            return 0;
        }
        if (got == 0) {
            F.LastBlock = true;
            return 0;
        }
        const std::string where = " at offset " + std::to_string(F.BlockOffset);
        const int bsize = BgzfBlockSize(F.InBuf.data(), std::size_t(got));
        if (bsize == 0) {
            Fail(F, got < 18 ? "truncated block header" + where : "not a BGZF block header" + where);
            return 0;
        }
        const int xlen = int(Le16(F.InBuf.data() + 10));
        if (bsize < 12 + xlen + 8) {
            Fail(F, "block size too small" + where);
            return 0;
        }
        if (got < bsize) {
            Fail(F, "truncated block" + where);
            return 0;
        }
        z_stream& s = F.Z->S;
        int r = inflateReset(&s);
        if (r == Z_OK) {
            s.next_in = F.InBuf.data();
            s.avail_in = unsigned(bsize);
            s.next_out = F.Buffer.data();
            s.avail_out = unsigned(F.Buffer.size());
            r = inflate(&s, Z_FINISH);
        }
        if (r != Z_STREAM_END) {
            // Z_BUF_ERROR here: the block's data runs past its declared size.
            Fail(F, (r == Z_BUF_ERROR ? std::string("block data longer than its block size") : ZlibText(s, r)) + where);
            return 0;
        }
        if (s.avail_in != 0) {
            Fail(F, "block size larger than its data" + where);
            return 0;
        }
        // zlib has checked the trailer's CRC32 and ISIZE against the data.
        const std::uint32_t isize = Le32(F.InBuf.data() + bsize - 4);
        if (s.total_out != isize) {
            Fail(F, "block data size mismatch" + where);
            return 0;
        }
        F.BlockOffset += bsize;
        if (isize > 0) return int(isize);
    }
}

// Fills Buffer anew; false when no byte follows.
bool Refill(tBinayTextFile& F) {
    if (F.LastBlock || F.DataFile < 0) {
        F.LastBlock = true;
        return false;
    }
    int n = 0;
    switch (F.Mode) {
        case 0: n = RefillPlain(F); break;
        case 1: n = RefillGzip(F); break;
        default: n = ReadBGZFBlock(F); break;
    }
    F.BufCount = n;
    F.BufPos = 0;
    return n > 0;
}

}  // namespace

tBinayTextFile::tBinayTextFile() = default;

tBinayTextFile::~tBinayTextFile() { BinFile_Close(*this); }

tStatus BinFile_Open(tBinayTextFile& F, const std::string& FileName, int BufSize, int Mode) {
    BinFile_Close(F);
    F.FileName = FileName;
    F.Status = tStatus::Done();
    F.BufSize = std::max(BufSize, 1);
    F.BufPos = 0;
    F.BufCount = 0;
    F.LastBlock = false;
    F.AtEnd = false;
    F.InEof = false;
    F.BlockOffset = 0;
    F.Mode = Mode == 0 ? 0 : 1;
    F.DataFile = OpenRegularFile(FileName);
    if (F.DataFile < 0) {
        Fail(F, "cannot open: " + FileErrorText(errno));
        return F.Status;
    }
    if (F.Mode == 0) {
        F.Buffer.resize(ix(F.BufSize));
        return F.Status;
    }
    // gzip or BGZF: a BGZF file starts with a block header with a BC subfield.
    F.InBuf.resize(kBgzfMaxBlock);
    const long got = ReadFull(F.DataFile, F.InBuf.data(), F.InBuf.size(), 0);
    if (got > 0 && BgzfBlockSize(F.InBuf.data(), std::size_t(got)) > 0) {
        F.Mode = 2;
        F.Buffer.resize(kBgzfMaxBlock);
    } else {
        F.Buffer.resize(ix(F.BufSize));
    }
    F.Z = std::make_unique<tBinFileInflater>();
    const int r = inflateInit2(&F.Z->S, 31);
    if (r != Z_OK) {
        Fail(F, ZlibText(F.Z->S, r));
        return F.Status;
    }
    F.Z->Ready = true;
    return F.Status;
}

int BinFile_ReadChar(tBinayTextFile& F) {
    if (F.BufPos >= F.BufCount && !Refill(F)) {
        F.AtEnd = true;
        return -1;
    }
    return F.Buffer[ix(F.BufPos++)];
}

void BinFile_ReadLine(tBinayTextFile& F, int& Status, std::string& Line) {
    Status = 0;
    Line.clear();
    while (true) {
        if (F.BufPos >= F.BufCount && !Refill(F)) {
            F.AtEnd = true;
            Status = -1;
            return;
        }
        const unsigned char* from = F.Buffer.data() + F.BufPos;
        const unsigned char* end = F.Buffer.data() + F.BufCount;
        const auto* lf = static_cast<const unsigned char*>(std::memchr(from, '\n', std::size_t(end - from)));
        const unsigned char* stop = lf ? lf : end;
        // CR and NUL bytes are dropped wherever they stand.
        const unsigned char* p = from;
        while (p < stop) {
            const unsigned char* q = std::find_if(p, stop, [](unsigned char c) { return c == '\r' || c == 0; });
            Line.append(reinterpret_cast<const char*>(p), std::size_t(q - p));
            p = q < stop ? q + 1 : q;
        }
        F.BufPos = int(stop - F.Buffer.data());
        if (lf) {
            ++F.BufPos;
            return;
        }
    }
}

void BinFile_Close(tBinayTextFile& F) {
    if (F.DataFile >= 0) ::close(F.DataFile);
    F.DataFile = -1;
    F.Z.reset();
    std::vector<unsigned char>().swap(F.Buffer);
    std::vector<unsigned char>().swap(F.InBuf);
    F.BufPos = 0;
    F.BufCount = 0;
    F.LastBlock = true;
}

}  // namespace lw
