/*
 * Rebuilds a text file line by line from a list of source columns. A block reader hands out each
 * line as a view into its buffer, the line is split at TABs, and the chosen fields are collected
 * in an output buffer that goes to the atomic writer in portions. The target is committed only
 * after the reader has ended without an error; an abort or a read error abandons the result.
 */
#include "app/RearrangePage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

#include "app/TableText.h"
#include "toolkit/Files.h"

namespace lw {

// Assign is read from index 1, so it needs Entries + 1 elements. Gaps close up: assignments 3, 0,
// 1 give the list 3, 1.
std::vector<int> Rearrange_CompileColumns(const int* Assign, int Entries) {
  std::vector<int> columns;
  for (int i = 1; i <= Entries; ++i)
    if (Assign[i] > 0) columns.push_back(Assign[i]);
  return columns;
}

namespace {

// Reads a file line by line in large blocks; LF or CR LF end a line, and a
// final line end gives no extra empty line.
class TLineReader {
 public:
  ~TLineReader() {
    if (Fd >= 0) ::close(Fd);
  }
  bool Open(const std::string& Path) {
    Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) Error = errno;
    return Fd >= 0;
  }
  // The next line without its line end; false at the end or on a read error.
  bool Next(std::string_view& Line) {
    while (true) {
      const std::size_t lf = Buffer.find('\n', Start);
      if (lf != std::string::npos) {
        std::size_t end = lf;
        if (end > Start && Buffer[end - 1] == '\r') --end;
        Line = std::string_view(Buffer).substr(Start, end - Start);
        Start = lf + 1;
        return true;
      }
      if (AtEnd) {
        if (Start >= Buffer.size()) return false;
        Line = std::string_view(Buffer).substr(Start);  // last line without a line end
        Start = Buffer.size();
        return true;
      }
      Fill();
    }
  }
  int Error = 0;

 private:
  void Fill() {
    // Drops the lines already handed out and moves the unfinished one to the front, so the buffer
    // grows only for a line longer than a block.
    Buffer.erase(0, Start);
    Start = 0;
    const std::size_t have = Buffer.size();
    Buffer.resize(have + BlockSize);
    ssize_t got;
    do got = ::read(Fd, Buffer.data() + have, BlockSize);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
      Error = errno;
      // A failed read ends the input like a normal end, so the caller must look at Error once Next
      // returns false.
      got = 0;
    }
    Buffer.resize(have + static_cast<std::size_t>(got));
    if (got == 0) AtEnd = true;
  }
  static constexpr std::size_t BlockSize = 1 << 20;
  int Fd = -1;
  std::string Buffer;
  std::size_t Start = 0;
  bool AtEnd = false;
};

}  // namespace

tRearrangeResult Rearrange_File(const std::string& Source, const std::string& Target, const std::vector<int>& Columns,
                                int& Lines, const tRearrangeCheck& Check, std::string& ErrorText) {
  TLineReader reader;
  if (!reader.Open(Source)) {
    ErrorText = "Cannot open file \"" + Source + "\": " + std::strerror(reader.Error);
    return tRearrangeResult::CannotRead;
  }
  AtomicFileWriter writer;
  if (!writer.Open(Target)) {
    ErrorText = "Cannot create file \"" + Target + "\": " + writer.ErrorText();
    return tRearrangeResult::CannotCreate;
  }
  std::vector<std::string> fields;
  std::string out;
  std::string_view line;
  bool first = true;
  while (reader.Next(line)) {
    SplitLine(line, "\t", fields);
    ++Lines;
    // Lines runs on from the caller's value: starting at 950, the first check comes after 50
    // lines.
    if (Lines % 100 == 0 && Check && Check(Lines)) {
      writer.Abandon();
      return tRearrangeResult::Aborted;
    }
    if (!first) out.append("\r\n");
    first = false;
    // Taken after the separator, so a line that yields no field does not lose its line feed to
    // pop_back.
    const std::size_t lineStart = out.size();
    for (int c : Columns)
      if (c <= static_cast<int>(fields.size())) out.append(fields[static_cast<std::size_t>(c - 1)]).append(1, '\t');
    if (out.size() > lineStart) out.pop_back();
    if (out.size() > 100000) {
      writer.Write(out);
      out.clear();
    }
  }
  if (reader.Error != 0) {
    writer.Abandon();
    ErrorText = "Cannot read file \"" + Source + "\": " + std::strerror(reader.Error);
    return tRearrangeResult::CannotRead;
  }
  writer.Write(out);
  if (!writer.Commit()) {
    ErrorText = "Cannot write file \"" + Target + "\": " + writer.ErrorText();
    return tRearrangeResult::CannotWrite;
  }
  return tRearrangeResult::Done;
}

}  // namespace lw
