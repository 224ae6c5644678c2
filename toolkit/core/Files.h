// Files: the atomic writer every output goes through, and path helpers for "/" paths.
#pragma once

#include <cerrno>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

// Writes a file through a temporary file in the target folder; the target is
// replaced by a rename only when Commit succeeds. Until then the target is untouched.
//
//   AtomicFileWriter w;
//   if (!w.Open(path)) { report(w.ErrorText()); return; }
//   w.Write(line); w.Write("\r\n");
//   if (!w.Commit()) report(w.ErrorText());
//
// A writer that is destroyed without Commit abandons its temporary file.

// What tells a file apart from a later one of the same name: device, inode,
// size and modification time.
struct FileIdentity {
    unsigned long long Device = 0, Inode = 0;
    long long Size = -1, ModifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
// False when path cannot be examined.
bool GetFileIdentity(const std::string& path, FileIdentity& id);

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file next to path. False when the folder does not
    // exist or cannot be written, or path names a folder (EISDIR) or another
    // file that is not a regular one (a device, a named pipe, a socket:
    // ENOTREGULAR); a symlink is replaced itself, never followed. It removes
    // the folder's temporaries that writers no longer alive left behind.
    bool Open(const std::string& path);
    // Appends bytes. False once any write has failed (the error is kept for Commit).
    bool Write(std::string_view data);
    // Writes a line followed by CR LF.
    bool WriteLine(std::string_view line);
    // Flushes, closes and renames the temporary file onto the target.
    // False (and nothing replaced, temporary removed) when any step failed.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Abandon();
    // Commit replaces the target only while it is still the file Id names (the
    // source that was read): otherwise Commit fails (ESTALE), the target stays
    // and the result is kept under KeptPath().
    void ReplaceOnlyIf(const FileIdentity& Id) {
        expected_ = Id;
        checkTarget_ = true;
    }
    const std::string& KeptPath() const { return kept_; }

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return target_; }
    const std::string& TempPath() const { return temp_; }
    // errno of the first failure (0 if none) and a readable text for reports.
    int Error() const { return errno_; }
    std::string ErrorText() const;

private:
    bool Flush();
    bool WriteOut(std::string_view data);
    int fd_ = -1;
    int errno_ = 0;
    std::string target_;
    std::string temp_;
    std::string buffer_;
    std::string kept_;
    FileIdentity expected_;
    bool checkTarget_ = false;
};

// Removes the temporaries of this process's writers still open: for an end
// that runs no destructor (_exit), which would leave them behind.
void RemoveOpenTemporaries();

// Writes data to path atomically. False on any failure (the old file is kept).
bool WriteFileAtomic(const std::string& path, std::string_view data);
// Reads a whole file as bytes. False when it does not exist or cannot be read.
bool ReadFileBytes(const std::string& path, std::string& out);
// Opens path for reading when it is a regular file (or a link to one), never
// waiting: a named pipe, a device, a socket or a folder gives -1 with errno
// ENOTREGULAR, a regular file whose first byte cannot be read (a process's
// memory under /proc) -1 with the read's errno, other failures -1 with
// open's errno. Every table source and preview is opened through it.
inline constexpr int ENOTREGULAR = EINVAL;
int OpenRegularFile(const std::string& path);
// 0 when path opens through OpenRegularFile, else the errno it gave: the
// check of a name a script or the command line gives before it is taken.
int RegularFileError(const std::string& path);
// The reason for a failed open or read (errno Err) for a message.
std::string FileErrorText(int Err);

// An input stream on a file opened through OpenRegularFile, for readers that
// go through a file with getline, read and seekg as on an ifstream. A named
// pipe, a device or a folder is never waited on: the stream then fails at
// once and Error() says why. A read error sets badbit.
//
//   TRegularFileStream in(Path);
//   if (!in) report("Cannot open " + Path + ": " + FileErrorText(in.Error()));
class TRegularFileStream : public std::istream {
public:
    explicit TRegularFileStream(const std::string& Path);
    ~TRegularFileStream() override;
    TRegularFileStream(const TRegularFileStream&) = delete;
    TRegularFileStream& operator=(const TRegularFileStream&) = delete;
    // errno of the failed open, 0 when the file is open.
    int Error() const { return error_; }

private:
    class TBuffer : public std::streambuf {
    public:
        int Fd = -1;
        ~TBuffer() override;

    protected:
        int_type underflow() override;
        pos_type seekoff(off_type Off, std::ios_base::seekdir Dir, std::ios_base::openmode Which) override;
        pos_type seekpos(pos_type Pos, std::ios_base::openmode Which) override;

    private:
        char data_[1 << 16];
    };
    TBuffer buffer_;
    int error_ = 0;
};

bool FileExists(const std::string& path);       // a regular file (or a link to one)
bool DirectoryExists(const std::string& path);  // a folder (or a link to one)
bool DeleteFile(const std::string& path);       // removes a file; false if it failed
// Renames a file; refuses (false, errno EEXIST) when newPath exists: a file is
// never silently replaced. errno says why it failed.
bool RenameFile(const std::string& oldPath, const std::string& newPath);
bool ForceDirectories(const std::string& path);  // creates the folder and its parents
std::string GetCurrentDir();
// Absolute form of path (relative to the current folder), "." and ".." resolved
// textually; links are not followed.
std::string ExpandFileName(const std::string& path);

// Path helpers, "/" is the only separator.
// ExtractFilePath("/a/b.txt") == "/a/" (with the delimiter), "" when there is no folder.
std::string ExtractFilePath(const std::string& path);
// ExtractFileDir("/a/b.txt") == "/a" (no trailing delimiter, except for the root "/").
std::string ExtractFileDir(const std::string& path);
// ExtractFileName("/a/b.txt") == "b.txt".
std::string ExtractFileName(const std::string& path);
// ExtractFileExt("/a.d/b.tar.gz") == ".gz"; "" when the last element has no ".".
std::string ExtractFileExt(const std::string& path);
// ChangeFileExt("/a/b.txt", ".ini") == "/a/b.ini"; appends when there is no extension.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string IncludeTrailingPathDelimiter(const std::string& path);
std::string ExcludeTrailingPathDelimiter(const std::string& path);

// Matches a file name against a mask with "*" and "?" (case-sensitive, as file names are).
bool MatchesMask(std::string_view name, std::string_view mask);
// The regular files of folder whose names match mask, sorted by name, as full paths.
std::vector<std::string> FindFiles(const std::string& folder, const std::string& mask = "*");

}  // namespace lw
