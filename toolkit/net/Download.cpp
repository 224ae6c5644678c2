/*
 * Fetches one HTTP or HTTPS body with libcurl into a file, a list item or both. Internet_GetFile
 * opens the file and points a tSink at its own locals; Fetch sets up the handle, Perform runs it,
 * and libcurl hands each block to OnData, which fills the sink and notes why it stopped. Fetch
 * turns those notes, the curl code and the HTTP status into one tStatus, and only after success is
 * the file committed and the text added to the list.
 */
#include "toolkit/net/Download.h"

#include <curl/curl.h>

#include <functional>
#include <mutex>

#include "toolkit/core/Files.h"
#include "toolkit/core/StringList.h"

namespace lw {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The sink owns neither target: File and Text are borrowed and must live until the transfer ends.
// Null means that target is not wanted, and FileLimit counts only when File is set.
struct tSink {
    AtomicFileWriter* File = nullptr;
    std::string* Text = nullptr;
    std::int64_t TextLimit = 0;  // 0: no text wanted
    std::int64_t FileLimit = 0;
    std::int64_t Received = 0;
    bool TextFull = false;
    bool TooLarge = false;
    bool WriteFailed = false;
};

// libcurl's write callback. Returning 0 for a block that has bytes ends the transfer with
// CURLE_WRITE_ERROR, so a flag is set before each such return to tell Fetch the real cause.
size_t OnData(char* Data, size_t Size, size_t Count, void* User) {
    auto& s = *static_cast<tSink*>(User);
    const size_t n = Size * Count;
    s.Received += static_cast<std::int64_t>(n);
    if (s.File) {
        if (s.Received > s.FileLimit) {
            s.TooLarge = true;
            return 0;  // ends the transfer with an error
        }
        if (!s.File->Write(std::string_view(Data, n))) {
            s.WriteFailed = true;
            return 0;
        }
    }
    if (s.Text && !s.TextFull) {
        // With TextLimit 10 and 8 bytes held, room is 2: a block of 5 adds 2 bytes and sets
        // TextFull, while a block of 2 fits and leaves it unset. When a file is also written, the
        // transfer goes on without collecting more text.
        const std::int64_t room = s.TextLimit - static_cast<std::int64_t>(s.Text->size());
        if (static_cast<std::int64_t>(n) > room) {
            s.Text->append(Data, static_cast<size_t>(room > 0 ? room : 0));
            s.TextFull = true;
            if (!s.File) return 0;  // the list has what it takes: stop reading
        } else {
            s.Text->append(Data, n);
        }
    }
    return n;
}

// Runs the transfer of Curl to its end, asking GoOn (when set) between its
// steps and at least every 20 ms while nothing arrives; Stopped tells that
// GoOn ended it.
CURLcode Perform(CURL* Curl, const std::function<bool()>& GoOn, bool& Stopped) {
    if (!GoOn) return curl_easy_perform(Curl);
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    CURLcode rc = CURLE_OK;
    if (curl_multi_add_handle(multi, Curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_OUT_OF_MEMORY;
    }
    for (int running = 1; running > 0;) {
        if (!GoOn()) {
            Stopped = true;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            rc = CURLE_RECV_ERROR;
            break;
        }
        // Once nothing runs there is nothing to wait for, so a finished transfer is not held up by
        // the poll.
        if (running > 0 && curl_multi_poll(multi, nullptr, 0, 20, nullptr) != CURLM_OK) {
            rc = CURLE_RECV_ERROR;
            break;
        }
    }
    // The transfer's own result comes as a message, which must be read before the handle is
    // removed. A stopped transfer leaves no such message, so rc stays CURLE_OK and only Stopped
    // tells.
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE && m->easy_handle == Curl) rc = m->data.result;
    curl_multi_remove_handle(multi, Curl);
    curl_multi_cleanup(multi);
    return rc;
}

// The transfer itself; Sink says where the body goes.
tStatus Fetch(const std::string& URL, tSink& Sink, const tDownloadLimits& Limits) {
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) return tStatus(tStatusCode::Failed, "Cannot start a download.");
    // Zeroed so that an empty buffer can be told from a message; without one, the general text for
    // the curl code is used.
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, URL.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "ledgerwick");
    // Only HTTP and HTTPS, also after a redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, Limits.ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, Limits.StallSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &Sink);
    bool stopped = false;
    const CURLcode rc = Perform(curl, Limits.GoOn, stopped);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // The order matters: a stopped transfer has rc CURLE_OK, and the sink's flags name causes that
    // rc would show only as a write error.
    if (stopped) return tStatus(tStatusCode::Aborted, URL + ": the download was stopped.");
    if (Sink.TooLarge)
        return tStatus(tStatusCode::Failed, URL + ": larger than " + std::to_string(Sink.FileLimit) + " bytes.");
    if (Sink.WriteFailed)
        return tStatus(tStatusCode::WriteError, "Cannot write the download: " + Sink.File->ErrorText());
    // Without a file, a full text ends the transfer by a deliberate write error, which counts as
    // success here; the status must still be 200.
    const bool stoppedForList = rc == CURLE_WRITE_ERROR && Sink.TextFull && !Sink.File;
    if (rc != CURLE_OK && !stoppedForList)
        return tStatus(tStatusCode::Failed, URL + ": " + (error[0] ? std::string(error) : curl_easy_strerror(rc)));
    if (status != 200)
        return tStatus(tStatusCode::Failed, URL + ": the server answered " + std::to_string(status) + ".");
    return tStatus::Done();
}

}  // namespace

tStatus Internet_GetFile(const std::string& URL, const std::string& FileName, TStringList* List, int MaxBytes,
                         const tDownloadLimits& Limits) {
    if (URL.empty()) return tStatus(tStatusCode::BadInput, "No address given.");
    if (List && MaxBytes <= 0) return tStatus(tStatusCode::BadInput, "No size given for the downloaded text.");
    AtomicFileWriter file;
    std::string text;
    tSink sink;
    sink.FileLimit = Limits.MaxFileBytes;
    if (!FileName.empty()) {
        if (!file.Open(FileName))
            return tStatus(tStatusCode::WriteError, "Cannot create " + FileName + ": " + file.ErrorText());
        sink.File = &file;
    }
    if (List) {
        sink.Text = &text;
        sink.TextLimit = MaxBytes;
    }
    if (tStatus fetched = Fetch(URL, sink, Limits); !fetched) return fetched;  // the writer abandons its temporary file
    // The body of an error answer also goes to the temporary file, so Commit must wait until Fetch
    // has seen status 200.
    if (sink.File && !file.Commit())
        return tStatus(tStatusCode::WriteError, "Cannot write " + FileName + ": " + file.ErrorText());
    if (List) List->Add(text);
    return tStatus::Done();
}

tStatus Internet_GetText(const std::string& URL, int MaxBytes, std::string& Text, const tDownloadLimits& Limits) {
    TStringList list;
    if (tStatus got = Internet_GetFile(URL, "", &list, MaxBytes, Limits); !got) return got;
    Text = list.Count() > 0 ? list[0] : std::string();
    return tStatus::Done();
}

}  // namespace lw
