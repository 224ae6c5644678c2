// Downloads over HTTP and HTTPS with libcurl. Only a complete answer with
// status 200 counts; every download has a size limit.
#pragma once

#include <cstdint>
#include <string>

namespace lw {

class TStringList;

struct tDownloadLimits {
    std::int64_t MaxFileBytes = 256ll * 1024 * 1024;  // a download into a file larger than this fails
    long ConnectTimeoutSeconds = 30;
    long StallSeconds = 60;  // fails when less than 1 byte/s arrives for this long
};

// Downloads URL. With a FileName the body is written to it through the atomic
// writer (the file is replaced only by a complete download). With a List the
// body is also collected as text while it stays within MaxBytes bytes
// (reading stops there; MaxBytes must then be positive) and added to List as
// one item. True when the request succeeded with status 200, the body was
// read whole (within the limits) and the file, if any, was written; else false
// with ErrorText saying why (no file is then created or changed).
bool Internet_GetFile(const std::string& URL, const std::string& FileName, TStringList* List, int MaxBytes,
                      std::string* ErrorText = nullptr, const tDownloadLimits& Limits = {});

// The body of URL as text (status 200, at most MaxBytes bytes, else false).
bool Internet_GetText(const std::string& URL, int MaxBytes, std::string& Text, std::string* ErrorText = nullptr,
                      const tDownloadLimits& Limits = {});

}  // namespace lw
