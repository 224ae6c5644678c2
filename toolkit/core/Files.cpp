#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/EndWatch.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/TempFileNames.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace lw {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferLimit = 1 << 16;

// Mode for a new file: what the target has now, else 0666 less the umask.
mode_t TargetMode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The process id in a temporary name's ".tmp-<pid>-XXXXXX" tail, or 0.
long TemporaryWriter(std::string_view name) {
    const std::size_t at = name.rfind(".tmp-");
    if (at == std::string_view::npos) return 0;
    std::string_view rest = name.substr(at + 5);
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || rest.size() - dash - 1 != 6) return 0;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Removes the temporaries in dir that writers no longer alive left behind
// (a killed run), whatever their target. Those of live writers, of this
// process and of earlier writers (no process in the name) stay.
void RemoveDeadTemporaries(const std::string& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? std::string(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!IsTemporaryFileName(entry)) continue;
        const long pid = TemporaryWriter(entry);
        if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
        ::unlink((dir + entry).c_str());
    }
}

// The temporaries of this process's open writers, for an end that runs no
// destructor. Never destroyed: an end may come during the static destructors.
std::mutex& OpenTemporariesLock() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<std::string>& OpenTemporaries() {
    static auto* v = new std::vector<std::string>;
    return *v;
}
void NoteTemporary(const std::string& path) {
    std::lock_guard<std::mutex> lock(OpenTemporariesLock());
    OpenTemporaries().push_back(path);
}
void ForgetTemporary(const std::string& path) {
    std::lock_guard<std::mutex> lock(OpenTemporariesLock());
    auto& v = OpenTemporaries();
    if (auto it = std::find(v.begin(), v.end(), path); it != v.end()) v.erase(it);
}

}  // namespace

void RemoveOpenTemporaries() {
    // Called from the end watch's thread too, while the main thread may be
    // anywhere: a lock held longer than a moment (a stuck thread) leaves the
    // temporaries rather than ending never.
    std::unique_lock<std::mutex> lock(OpenTemporariesLock(), std::defer_lock);
    for (int i = 0; i < 1000 && !lock.try_lock(); ++i) ::usleep(1000);
    if (!lock.owns_lock()) return;
    for (const std::string& path : OpenTemporaries()) ::unlink(path.c_str());
    OpenTemporaries().clear();
}

bool IsTemporaryFileName(std::string_view name) {
    // ".<name>.tmp-XXXXXX" (earlier writers) or ".<name>.tmp-<pid>-XXXXXX".
    if (name.size() < 13 || name[0] != '.') return false;
    const std::size_t at = name.rfind(".tmp-");
    if (at == std::string_view::npos || at < 2) return false;
    const std::string_view rest = name.substr(at + 5);
    return rest.size() == 6 || TemporaryWriter(name) > 0;
}

bool GetFileIdentity(const std::string& path, FileIdentity& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Size = st.st_size;
    id.ModifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Open(const std::string& path) {
    Abandon();
    errno_ = 0;
    kept_.clear();
    checkTarget_ = false;
    target_ = path;
    if (path.empty() || path.back() == '/' || DirectoryExists(path)) {
        errno_ = EISDIR;
        return false;
    }
    // Only a regular file is replaced (a symlink itself, not what it names):
    // a rename onto a device, a named pipe or a socket would put a plain
    // file in its place.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno_ = S_ISDIR(st.st_mode) ? EISDIR : ENOTREGULAR;
        return false;
    }
    std::string dir = ExtractFilePath(path);
    std::string name = ExtractFileName(path);
    // The writer's process id in the name tells a later run whether the
    // writer is still alive; masks never select these names.
    RemoveDeadTemporaries(dir);
    std::string tmpl = dir + "." + name + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        errno_ = errno;
        return false;
    }
    temp_.assign(buf.data());
    fd_ = fd;
    NoteTemporary(temp_);
    NoteResultBegun();
    if (::fchmod(fd_, TargetMode(path)) != 0) {
        // Not fatal: the file keeps the private mode mkstemp gave it.
    }
    return true;
}

bool AtomicFileWriter::WriteOut(std::string_view data) {
    // In pieces, with the events let through between them: the disk may
    // take its time over a large chunk. A stop is the caller's to see.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    tAbortPoll poll;
    std::size_t done = 0;
    while (done < data.size()) {
        if (done > 0) (void)poll(kPiece);
        ssize_t n = ::write(fd_, data.data() + done, std::min(kPiece, data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            errno_ = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Flush() {
    const bool ok = WriteOut(buffer_);
    buffer_.clear();
    return ok;
}

bool AtomicFileWriter::Write(std::string_view data) {
    if (fd_ < 0) {
        if (errno_ == 0) errno_ = EBADF;
        return false;
    }
    if (errno_ != 0) return false;
    // A piece as large as the buffer goes to the file without a copy.
    if (data.size() >= kBufferLimit) return Flush() && WriteOut(data);
    buffer_.append(data);
    if (buffer_.size() >= kBufferLimit) return Flush();
    return true;
}

bool AtomicFileWriter::WriteLine(std::string_view line) {
    bool ok = Write(line);
    return Write("\r\n") && ok;
}

bool AtomicFileWriter::Commit() {
    const tResultCommit putInPlace;
    if (fd_ < 0) {
        if (errno_ == 0) errno_ = EBADF;
        return false;
    }
    bool ok = errno_ == 0 && Flush();
    if (::close(fd_) != 0 && ok) {
        errno_ = errno;
        ok = false;
    }
    fd_ = -1;
    if (ok && checkTarget_) {
        // Another writer replaced or changed the source meanwhile: both stay.
        FileIdentity now;
        if (!GetFileIdentity(target_, now) || !(now == expected_)) {
            errno_ = ESTALE;
            // Kept under a name that is no temporary, so that no later run
            // takes it for a dead writer's leftover.
            kept_ = temp_;
            const std::size_t at = kept_.rfind(".tmp-");
            std::string keptName = kept_.substr(0, at) + ".kept-" + kept_.substr(at + 5);
            if (RenameFile(kept_, keptName)) kept_ = keptName;
            ForgetTemporary(temp_);
            temp_.clear();
            return false;
        }
    }
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        errno_ = errno;
        ok = false;
    }
    if (!ok) ::unlink(temp_.c_str());
    ForgetTemporary(temp_);
    temp_.clear();
    return ok;
}

void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        ForgetTemporary(temp_);
        temp_.clear();
    }
    buffer_.clear();
}

std::string AtomicFileWriter::ErrorText() const {
    if (errno_ == 0) return std::string();
    if (!kept_.empty()) return "the file changed since it was read; the new result is kept as " + kept_;
    if (errno_ == ENOTREGULAR) return "it exists and is " + FileErrorText(errno_);
    return std::string(std::strerror(errno_)) + " (" + std::to_string(errno_) + ")";
}

bool WriteFileAtomic(const std::string& path, std::string_view data) {
    AtomicFileWriter w;
    if (!w.Open(path)) return false;
    w.Write(data);
    return w.Commit();
}

int OpenRegularFile(const std::string& path) {
    // O_NONBLOCK: opening a pipe with no writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENOTREGULAR;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // A file that says it is regular but cannot be read from its start (a
    // process's memory under /proc) is no table either.
    char first = 0;
    ssize_t got = 0;
    do {
        got = ::pread(fd, &first, 1, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

int RegularFileError(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

std::string FileErrorText(int Err) {
    switch (Err) {
        case ENOTREGULAR: return "not a regular file (a named pipe, a device, a socket or a folder)";
        case ELOOP: return "a symlink loop (too many levels of symbolic links)";
        case ENAMETOOLONG: return "the name is too long";
        case EIO: return "not readable as a table (input/output error)";
        default: return std::strerror(Err);
    }
}

TRegularFileStream::TRegularFileStream(const std::string& Path) : std::istream(nullptr) {
    rdbuf(&buffer_);
    buffer_.Fd = OpenRegularFile(Path);
    if (buffer_.Fd < 0) {
        error_ = errno;
        setstate(std::ios_base::failbit);
    }
}

TRegularFileStream::~TRegularFileStream() = default;

TRegularFileStream::TBuffer::~TBuffer() {
    if (Fd >= 0) ::close(Fd);
}

TRegularFileStream::TBuffer::int_type TRegularFileStream::TBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (Fd < 0) return traits_type::eof();
    ssize_t n;
    do n = ::read(Fd, data_, sizeof data_);
    while (n < 0 && errno == EINTR);
    // The stream takes an exception of its buffer for badbit.
    if (n < 0) throw std::ios_base::failure(std::strerror(errno));
    if (n == 0) return traits_type::eof();
    setg(data_, data_, data_ + n);
    return traits_type::to_int_type(*gptr());
}

TRegularFileStream::TBuffer::pos_type TRegularFileStream::TBuffer::seekoff(off_type Off, std::ios_base::seekdir Dir,
                                                                           std::ios_base::openmode Which) {
    if (Fd < 0 || !(Which & std::ios_base::in)) return pos_type(off_type(-1));
    off_t at = -1;
    if (Dir == std::ios_base::cur) {
        // The stream stands before the bytes read ahead into the buffer.
        const off_t read = ::lseek(Fd, 0, SEEK_CUR);
        if (read >= 0) at = ::lseek(Fd, read - (egptr() - gptr()) + Off, SEEK_SET);
    } else {
        at = ::lseek(Fd, Off, Dir == std::ios_base::beg ? SEEK_SET : SEEK_END);
    }
    if (at < 0) return pos_type(off_type(-1));
    setg(data_, data_, data_);
    return pos_type(at);
}

TRegularFileStream::TBuffer::pos_type TRegularFileStream::TBuffer::seekpos(pos_type Pos,
                                                                           std::ios_base::openmode Which) {
    return seekoff(off_type(Pos), std::ios_base::beg, Which);
}

bool ReadFileBytes(const std::string& path, std::string& out) {
    out.clear();
    int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& path) {
    if (!FileExists(path)) return false;
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& oldPath, const std::string& newPath) {
    struct stat st {};
    if (::lstat(oldPath.c_str(), &st) != 0) return false;
    if (::lstat(newPath.c_str(), &st) == 0) {  // never replace silently
        errno = EEXIST;
        return false;
    }
    // link + unlink refuses an existing target even if one appears meanwhile.
    if (::link(oldPath.c_str(), newPath.c_str()) == 0) {
        ::unlink(oldPath.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    return ::rename(oldPath.c_str(), newPath.c_str()) == 0;
}

bool ForceDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return DirectoryExists(path);
}

std::string GetCurrentDir() {
    std::error_code ec;
    auto p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

std::string ExpandFileName(const std::string& path) {
    std::string full = (!path.empty() && path[0] == '/') ? path : IncludeTrailingPathDelimiter(GetCurrentDir()) + path;
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= full.size()) {
        std::size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        std::string part = full.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (auto& p : parts) out += "/" + p;
    if (out.empty()) out = "/";
    if (full.size() > 1 && full.back() == '/' && out != "/") out += "/";
    return out;
}

std::string ExtractFilePath(const std::string& path) {
    auto pos = path.rfind('/');
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string ExtractFileDir(const std::string& path) {
    auto pos = path.rfind('/');
    if (pos == std::string::npos) return std::string();
    if (pos == 0) return "/";
    return path.substr(0, pos);
}

std::string ExtractFileName(const std::string& path) {
    auto pos = path.rfind('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ExtractFileExt(const std::string& path) {
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    std::string old = ExtractFileExt(path);
    return path.substr(0, path.size() - old.size()) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    // Iterative glob with back-tracking on the last "*".
    std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

std::vector<std::string> FindFiles(const std::string& folder, const std::string& mask) {
    std::vector<std::string> out;
    std::error_code ec;
    std::string base = IncludeTrailingPathDelimiter(folder.empty() ? std::string(".") : folder);
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code ec2;
        if (!it->is_regular_file(ec2) || IsTemporaryFileName(name)) continue;
        if (MatchesMask(name, mask)) out.push_back(base + name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace lw
