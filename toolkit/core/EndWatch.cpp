#include "toolkit/core/EndWatch.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "toolkit/core/Files.h"

namespace lw {

namespace {

sem_t gPosted;
std::atomic<bool> gStarted{false};
std::atomic<int> gCommits{0};     // results being put in place
std::atomic<bool> gEnding{false};  // the watch ends the program
thread_local int tCommitDepth = 0; // this thread's commits, the inner ones of a result of several files

void WriteEndMessage(const char* Text) {
    std::size_t n = 0;
    while (Text[n]) ++n;
    ssize_t w = ::write(2, Text, n);
    (void)w;
}

void EndWatch() {
    while (::sem_wait(&gPosted) != 0) {
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Commits that began go to their end; none begins after this.
    gEnding.store(true);
    while (gCommits.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RemoveOpenTemporaries();
    WriteEndMessage("Ledgerwick: the program did not end within 2 s of the signal; it ends now\n");
    ::_exit(1);
}

}  // namespace

void StartEndWatch() {
    if (gStarted.exchange(true)) return;
    ::sem_init(&gPosted, 0, 0);
    std::thread(EndWatch).detach();
}

void PostEndSignal() {
    if (gStarted.load()) ::sem_post(&gPosted);
}

tResultCommit::tResultCommit() {
    ++gCommits;
    if (tCommitDepth++ > 0 || !gEnding.load()) return;
    // The program ends now: this result is not put in place.
    --gCommits;
    for (;;) ::pause();
}

tResultCommit::~tResultCommit() {
    --tCommitDepth;
    --gCommits;
}

}  // namespace lw
