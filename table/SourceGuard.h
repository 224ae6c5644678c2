// The check every engine that reads a source and writes a result goes
// through: a source that changes while it is read gives no result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/EngineHost.h"
#include "toolkit/core/Files.h"

namespace lw {

// Each source is noted before it is read. Commit puts the result in place
// only while every noted source is still the file that was read: a source
// that grew, was cut, rewritten or replaced meanwhile (a file still being
// copied, an instrument still writing) fails the result with "changed while
// it was read; nothing written", the temporary file removed, nothing under
// the result's name and the source as the other writer left it.
//
// A result that replaces one of its sources is checked by the writer itself
// at the rename (AtomicFileWriter::ReplaceOnlyIf): a source changed up to that
// moment stays, and the new result is kept under the name the failure gives.
//
//   TSourceGuard guard(Source, &Host);
//   ... read Source, write the result to w (opened on Target) ...
//   const tStatus s = guard.Commit(w);
class TSourceGuard {
public:
    TSourceGuard() = default;
    explicit TSourceGuard(const std::string& Source, tEngineHost* Host = nullptr) { Note(Source, Host); }

    // Notes Source as it is now; call it before Source is read. A file whose
    // lines end in CR alone (which the line rules would read as one line)
    // fails Check and Commit with CROnlyText: no one-line result is written.
    void Note(const std::string& Source, tEngineHost* Host = nullptr);
    // Forgets every source noted.
    void Clear() { sources_.clear(); }
    // Takes on the sources Other noted, as Other noted them (a table read
    // once and used for every result, such as a merge's reference table).
    void Add(const TSourceGuard& Other) {
        sources_.insert(sources_.end(), Other.sources_.begin(), Other.sources_.end());
    }

    // Done while every noted source is the file it was when noted; else
    // ReadError naming the first that changed.
    tStatus Check() const;
    // Writer's result put in place after the check (Writer abandoned when it
    // fails). Done; ReadError for a changed source; WriteError naming the
    // target when the writer failed (WriteFailure, when given, in place of
    // "Cannot write file "<target>"", before ": " and the writer's error), and
    // the name the result is kept under when the writer's target was a source
    // that changed at the last moment.
    tStatus Commit(AtomicFileWriter& Writer, const std::string& WriteFailure = {}) const;

    // The identity noted for Path, or nullptr when Path was not noted or could
    // not be examined.
    const FileIdentity* IdentityOf(const std::string& Path) const;

    // The text of a source that changed while it was read.
    static std::string ChangedText(const std::string& Source);
    // The text of a source whose lines end in CR alone.
    static std::string CROnlyText(const std::string& Source);

private:
    struct tNoted {
        std::string Path;
        FileIdentity Id;
        bool Known = false;
        bool CROnly = false;
    };
    std::vector<tNoted> sources_;
};

// True when the file's first block has CR bytes and no LF: lines ended by CR
// alone, which the line rules (LF or CR LF) read as one line.
bool HasCROnlyLineEnds(const std::string& Path);

// The lines whose double quotes do not pair up: the splitters take the last
// quote of each as an ordinary character. A page says how many it met once
// per file (ReportUnpairedQuotes), so that such a file is recognised.
std::int64_t CountUnpairedQuoteLines(const std::vector<std::string>& Lines);
bool HasUnpairedQuote(std::string_view Line);
void ReportUnpairedQuotes(const std::string& Source, std::int64_t Count, tEngineHost& Host);

}  // namespace lw
