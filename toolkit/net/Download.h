// Downloads over HTTP and HTTPS with libcurl. Only a complete answer with
// status 200 counts; every download has a size limit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/core/Status.h"

namespace lw {

class TStringList;

struct tDownloadLimits {
    std::int64_t MaxFileBytes = 256ll * 1024 * 1024;  // a download into a file larger than this fails
    long ConnectTimeoutSeconds = 30;
    long StallSeconds = 60;  // fails when less than 1 byte/s arrives for this long
    // The run's stop check (a host's GoOn): asked as the transfer goes on and
    // at least every 20 ms while it waits for the server; false stops the
    // download (Aborted: nothing written). Empty: it runs to its end.
    std::function<bool()> GoOn;
};

// Downloads URL. With a FileName the body is written to it through the atomic
// writer (the file is replaced only by a complete download). With a List the
// body is also collected as text while it stays within MaxBytes bytes
// (reading stops there; MaxBytes must then be positive) and added to List as
// one item. Ok when the request succeeded with status 200, the body was
// read whole (within the limits) and the file, if any, was written; else
// BadInput (no address, no size), WriteError (the file), Aborted (GoOn said
// stop) or Failed (the transfer), its text saying why (no file is then
// created or changed).
tStatus Internet_GetFile(const std::string& URL, const std::string& FileName, TStringList* List, int MaxBytes,
                         const tDownloadLimits& Limits = {});

// The body of URL as text (status 200, at most MaxBytes bytes; else the
// failure of Internet_GetFile).
tStatus Internet_GetText(const std::string& URL, int MaxBytes, std::string& Text, const tDownloadLimits& Limits = {});

}  // namespace lw
