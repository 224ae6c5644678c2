// Buffered line reader for plain, gzip and blocked gzip (BGZF) text files:
// one caller opens, reads lines until the end status, and closes. Only the
// current buffers are held in memory, whatever the size of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/Status.h"

namespace lw {

struct tBinFileInflater;  // the zlib stream of the gzip and BGZF modes

// The reader's record, owned by its caller. The routines below are its only
// users; the destructor closes what BinFile_Close did not.
struct tBinayTextFile {
    tBinayTextFile();
    ~tBinayTextFile();
    tBinayTextFile(const tBinayTextFile&) = delete;
    tBinayTextFile& operator=(const tBinayTextFile&) = delete;

    std::int64_t BlockOffset = 0;  // plain: bytes read so far; BGZF: file offset of the next block
    std::string FileName;
    std::vector<unsigned char> Buffer;  // the data handed out (decompressed in gzip and BGZF mode)
    std::vector<unsigned char> InBuf;   // compressed input (gzip and BGZF mode), apart from Buffer
    int Mode = 0;                       // 0 plain, 1 gzip, 2 BGZF
    int BufPos = 0;                     // index of the next byte of Buffer to hand out
    int BufCount = 0;                   // data bytes in Buffer
    int BufSize = 0;                    // bytes asked for per refill (plain and gzip)
    bool LastBlock = false;             // no refill follows
    bool AtEnd = false;                 // the end of the data has been reported
    // Why reading stopped early: ReadError when the file could not be opened
    // or read, or its compressed data is damaged (Ok when the data ended
    // normally).
    tStatus Status;

    int DataFile = -1;  // the open file
    std::unique_ptr<tBinFileInflater> Z;
    bool InEof = false;  // no more compressed input in the file
};

// Prepares F for reading FileName. Mode 0 reads a plain file; 1 or 2 a
// compressed one, gzip or BGZF as the file's header says. Not Ok (as F.Status)
// when the file cannot be opened; F then reads as empty.
tStatus BinFile_Open(tBinayTextFile& F, const std::string& FileName, int BufSize, int Mode);

// The next byte (0 to 255), or -1 at the end of the data or at a failure
// (F.Status set).
int BinFile_ReadChar(tBinayTextFile& F);

// The next line, without CR, NUL and the ending LF. Status is 0, or -1 once
// the end of the data (or a failure, F.Status set) was met while reading this
// line; the line returned with -1 is still data (the text after the last LF).
void BinFile_ReadLine(tBinayTextFile& F, int& Status, std::string& Line);

// Frees both buffers and the zlib stream and closes the file.
void BinFile_Close(tBinayTextFile& F);

}  // namespace lw
