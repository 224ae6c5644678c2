// The chunked line pipeline: see LinePipeline.h.
#include "table/LinePipeline.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "toolkit/core/Files.h"

namespace lw {

namespace {

constexpr int kMaxWorkers = 8;
// Bytes asked of the file per read while the head's lines are walked.
constexpr std::size_t kHeadBlock = std::size_t{1} << 16;

// A growable byte buffer that is not cleared when it grows.
struct tBytes {
    std::unique_ptr<char[]> Data;
    std::size_t Capacity = 0, Size = 0;

    void Reserve(std::size_t Bytes) {
        if (Bytes <= Capacity) return;
        const std::size_t capacity = std::max(Bytes, 2 * Capacity);
        std::unique_ptr<char[]> bigger(new char[capacity]);
        if (Size > 0) std::memcpy(bigger.get(), Data.get(), Size);
        Data = std::move(bigger);
        Capacity = capacity;
    }
    std::string_view View() const { return {Data.get(), Size}; }
};

// The file read on the calling thread: bytes read and not yet handed on are
// kept in carry_ (an unfinished line, or what the head's reading left).
class tChunkReader {
public:
    explicit tChunkReader(std::size_t ChunkBytes) : chunkBytes_(std::max<std::size_t>(ChunkBytes, 1)) {}
    ~tChunkReader() {
        if (fd_ >= 0) ::close(fd_);
    }

    bool Open(const std::string& Path) {
        fd_ = OpenRegularFile(Path);
        if (fd_ < 0) Error = errno;
        return fd_ >= 0;
    }

    // Each line from the start to Head until it says false.
    void WalkHead(const TLinePipeline::tHead& Head) {
        std::size_t from = 0;
        bool more = true;
        while (more && Error == 0) {
            const char* base = carry_.Data.get();
            std::string_view line;
            if (const char* next = CutLine(base + from, base + carry_.Size, line)) {
                more = Head(line);
                from = static_cast<std::size_t>(next - base);
                continue;
            }
            if (atEnd_) {
                if (from < carry_.Size) Head(std::string_view(base + from, carry_.Size - from));
                from = carry_.Size;
                break;
            }
            ReadMore(carry_, kHeadBlock);
        }
        if (from > 0) {
            std::memmove(carry_.Data.get(), carry_.Data.get() + from, carry_.Size - from);
            carry_.Size -= from;
        }
    }

    // The next chunk of whole lines into Into; false when nothing is left
    // (or a read failed: Error).
    bool NextChunk(tBytes& Into) {
        Into.Size = 0;
        // What the head left may hold several chunks: whole lines within a
        // chunk's size are handed out from it first.
        if (carry_.Size - carryStart_ > chunkBytes_) {
            const char* base = carry_.Data.get() + carryStart_;
            if (const char* lf = static_cast<const char*>(memrchr(base, '\n', chunkBytes_))) {
                const std::size_t take = static_cast<std::size_t>(lf - base) + 1;
                Into.Reserve(take);
                std::memcpy(Into.Data.get(), base, take);
                Into.Size = take;
                carryStart_ += take;
                return true;
            }
        }
        if (carryStart_ > 0) {
            std::memmove(carry_.Data.get(), carry_.Data.get() + carryStart_, carry_.Size - carryStart_);
            carry_.Size -= carryStart_;
            carryStart_ = 0;
        }
        Into.Reserve(chunkBytes_ + carry_.Size + 1);
        if (carry_.Size > 0) std::memcpy(Into.Data.get(), carry_.Data.get(), carry_.Size);
        Into.Size = carry_.Size;
        carry_.Size = 0;
        while (!atEnd_ && Error == 0 && Into.Size < chunkBytes_) ReadMore(Into, chunkBytes_ - Into.Size);
        // Cut after the last line end within the chunk's size (what the head
        // left may be more); a line longer than the chunk makes it grow.
        while (Error == 0) {
            const char* base = Into.Data.get();
            const std::size_t limit = std::min(Into.Size, chunkBytes_);
            const char* lf = static_cast<const char*>(memrchr(base, '\n', limit));
            if (lf == nullptr && Into.Size > limit)
                lf = static_cast<const char*>(std::memchr(base + limit, '\n', Into.Size - limit));
            if (lf != nullptr) {
                const std::size_t keep = static_cast<std::size_t>(lf - base) + 1;
                carry_.Reserve(Into.Size - keep);
                if (Into.Size > keep) std::memcpy(carry_.Data.get(), base + keep, Into.Size - keep);
                carry_.Size = Into.Size - keep;
                Into.Size = keep;
                break;
            }
            if (atEnd_) break;  // the last line has no line end
            ReadMore(Into, chunkBytes_);
        }
        return Error == 0 && Into.Size > 0;
    }

    bool AtEnd() const { return atEnd_ && carry_.Size == carryStart_; }

    int Error = 0;

private:
    void ReadMore(tBytes& Into, std::size_t Want) {
        Into.Reserve(Into.Size + Want);
        ssize_t got;
        do got = ::read(fd_, Into.Data.get() + Into.Size, Want);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            Error = errno;
            return;
        }
        if (got == 0) atEnd_ = true;
        Into.Size += static_cast<std::size_t>(got);
    }

    std::size_t chunkBytes_;
    std::size_t carryStart_ = 0;  // carry_'s bytes before it are handed out
    int fd_ = -1;
    bool atEnd_ = false;
    tBytes carry_;
};

void Clear(tLineChunkResult& Out) {
    Out.Text.clear();
    std::fill(std::begin(Out.Count), std::end(Out.Count), 0);
    Out.Status = tStatus::Done();
}

void WorkGuarded(const TLinePipeline::tWork& Work, std::string_view Lines, std::int64_t Index, tLineChunkResult& Out) {
    Clear(Out);
    try {
        Work(Lines, Index, Out);
    } catch (const std::exception& e) {
        Out.Status = tStatus(tStatusCode::Failed, e.what());
    } catch (...) {
        Out.Status = tStatus(tStatusCode::Failed, "unknown failure");
    }
    if (Out.Status) return;
    Out.Text.clear();
}

struct tSlot {
    tBytes In;
    tLineChunkResult Out;
    std::int64_t Index = 0;
    bool Done = false;
};

// The worker threads and their hand-over: chunks queued by the calling
// thread, marked done by a worker under the same lock.
class tWorkerPool {
public:
    tWorkerPool(int Count, const TLinePipeline::tWork& Work) : work_(Work) {
        threads_.reserve(static_cast<std::size_t>(Count));
        for (int i = 0; i < Count; ++i) threads_.emplace_back([this] { Loop(); });
    }
    ~tWorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
            queue_.clear();
        }
        workCv_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void Queue(tSlot& Slot) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            Slot.Done = false;
            queue_.push_back(&Slot);
        }
        workCv_.notify_one();
    }

    void WaitDone(tSlot& Slot) {
        std::unique_lock<std::mutex> lock(mutex_);
        doneCv_.wait(lock, [&] { return Slot.Done; });
    }

private:
    void Loop() {
        while (true) {
            tSlot* slot = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                workCv_.wait(lock, [&] { return quit_ || !queue_.empty(); });
                if (quit_) return;
                slot = queue_.front();
                queue_.pop_front();
            }
            WorkGuarded(work_, slot->In.View(), slot->Index, slot->Out);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slot->Done = true;
            }
            doneCv_.notify_all();
        }
    }

    const TLinePipeline::tWork& work_;
    std::mutex mutex_;
    std::condition_variable workCv_, doneCv_;
    std::deque<tSlot*> queue_;
    bool quit_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

int TLinePipeline::AvailableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

tStatus TLinePipeline::Run(const std::string& Path, const tHead& Head, const tWork& Work, const tTake& Take) {
    tChunkReader reader(ChunkBytes);
    tStatus failure;
    auto readFailed = [&] { return tStatus(tStatusCode::ReadError, FileErrorText(reader.Error)); };
    auto readEnd = [&] { return reader.Error != 0 ? readFailed() : tStatus::Done(); };
    if (!reader.Open(Path)) return readFailed();
    if (Head) reader.WalkHead(Head);
    if (reader.Error != 0) return readFailed();

    // A result is taken; false (failure set) when it failed or Take stopped
    // the run.
    auto take = [&](tLineChunkResult& Out) {
        if (!Out.Status) {
            failure = Out.Status;
            return false;
        }
        if (!Take(Out)) {
            failure = tStatus(tStatusCode::Aborted);
            return false;
        }
        return true;
    };

    const int workers = std::clamp(Workers > 0 ? Workers : AvailableCpus(), 1, kMaxWorkers);
    std::vector<tSlot> slots(static_cast<std::size_t>(workers == 1 ? 1 : 2 * workers + 1));
    std::int64_t index = 0;
    // The first chunk alone: a file of one chunk needs no threads.
    if (!reader.NextChunk(slots[0].In)) return readEnd();
    if (workers == 1 || reader.AtEnd()) {
        tSlot& slot = slots[0];
        do {
            WorkGuarded(Work, slot.In.View(), index++, slot.Out);
            if (!take(slot.Out)) return failure;
        } while (reader.NextChunk(slot.In));
        return readEnd();
    }

    tWorkerPool pool(workers, Work);
    std::deque<tSlot*> inFlight;  // in file order
    std::vector<tSlot*> idle;
    for (std::size_t i = 1; i < slots.size(); ++i) idle.push_back(&slots[i]);
    slots[0].Index = index++;
    pool.Queue(slots[0]);
    inFlight.push_back(&slots[0]);
    bool more = true;
    while (true) {
        while (more && !idle.empty()) {
            tSlot* slot = idle.back();
            if (!reader.NextChunk(slot->In)) {
                more = false;
                break;
            }
            idle.pop_back();
            slot->Index = index++;
            pool.Queue(*slot);
            inFlight.push_back(slot);
        }
        if (inFlight.empty()) break;
        tSlot* next = inFlight.front();
        pool.WaitDone(*next);
        inFlight.pop_front();
        if (!take(next->Out)) return failure;
        idle.push_back(next);
    }
    return readEnd();
}

}  // namespace lw
