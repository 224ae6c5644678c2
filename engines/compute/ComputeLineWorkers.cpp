#include "engines/compute/ComputeLineWorkers.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>

#include "table/LinePipeline.h"

namespace lw {

namespace {

// The interpreter of one chunk slot of the pipeline. A slot's chunks are
// worked one after the other, so its interpreter is used by one thread at a
// time; it reports to a host of its own that the operators of an independent
// table never call.
struct tSlotInterpreter {
    tSlotInterpreter(const tFilter& Compute, int HeaderLines, const std::string& FN) : I(Compute, State, Host) {
        State.HeaderLines = HeaderLines;
        I.BeginWorkerStream(FN);
    }
    tComputeRunState State;
    tEngineHost Host;
    TComputeInterpreter I;
};

}  // namespace

tStatus Compute_StreamOnWorkers(const tFilter& Compute, tComputeRunState& State, tEngineHost& Host,
                                const std::string& Source, int Count, const tComputeLineWork& Work,
                                const std::function<bool(std::string_view Bytes, int Lines)>& Write) {
    TComputeInterpreter Main(Compute, State, Host);
    if (tStatus Bad = Main.BeginStream(Source, Count); !Bad) return Bad;
    const int HeaderLines = State.HeaderLines;
    // The first line carries the names and lines 2 to H are header lines:
    // they go through the calling thread's interpreter. On the workers every
    // line is a data line, and an independent table's operators compare a
    // line's number only with 1 and H, so each gets the number after them.
    const int HeadLines = std::max(HeaderLines, 1);
    const int DataLine = HeadLines + 1;
    const int OpsPerLine = Main.OpsPerLine();
    const bool Skip = Work.SkipEmptyLines;

    int Number = 0;  // lines taken so far
    bool Aborted = false, WriteFailed = false;

    std::string Line, Bytes;
    auto Head = [&](std::string_view View) {
        const int K = Number + 1;
        if (K % 1000 == 0) Host.SetProgress(1, K / 10);
        if (!Host.GoOn()) {
            Aborted = true;
            return false;
        }
        Number = K;
        Line.assign(View);
        Main.StreamLine(Line, K);
        Bytes.clear();
        if (!(Skip && Line.empty())) {
            Bytes += Line;
            Bytes += "\r\n";
        }
        if (!Write(Bytes, Bytes.empty() ? 0 : 1)) {
            WriteFailed = true;
            return false;
        }
        return K < HeadLines;
    };

    auto WorkChunk = [&](std::string_view Lines, std::int64_t, tLineChunkResult& Out) {
        auto* Slot = std::any_cast<std::shared_ptr<tSlotInterpreter>>(&Out.Extra);
        if (!Slot) {
            Out.Extra = std::make_shared<tSlotInterpreter>(Compute, HeaderLines, Source);
            Slot = std::any_cast<std::shared_ptr<tSlotInterpreter>>(&Out.Extra);
        }
        tSlotInterpreter& S = **Slot;
        std::int64_t Taken = 0, Written = 0;
        ForEachLineIn(Lines, [&](std::string_view View) {
            ++Taken;
            const std::size_t Before = Out.Text.size();
            S.I.StreamLineInto(View, DataLine, Out.Text);
            if (Skip && Out.Text.size() == Before) return;
            Out.Text += "\r\n";
            ++Written;
        });
        Out.Count[0] = Taken;
        Out.Count[1] = Written;
    };

    auto Take = [&](tLineChunkResult& Out) {
        if (Aborted || WriteFailed) return false;
        const int Taken = static_cast<int>(Out.Count[0]);
        // The chunk's lines are the work done; a stop leaves it unwritten.
        if (!Host.GoOn(static_cast<std::uint64_t>(Taken))) {
            Aborted = true;
            return false;
        }
        // The line bar at every thousandth line, as the line by line route moves it.
        for (int K = (Number / 1000 + 1) * 1000; K <= Number + Taken; K += 1000) Host.SetProgress(1, K / 10);
        Number += Taken;
        State.Lines += Taken * OpsPerLine;
        if (!Write(Out.Text, static_cast<int>(Out.Count[1]))) {
            WriteFailed = true;
            return false;
        }
        return true;
    };

    TLinePipeline Pipeline;
    Pipeline.Workers = Work.Workers;
    Pipeline.ChunkBytes = Work.ChunkBytes;
    const tStatus Ran = Pipeline.Run(Source, Head, WorkChunk, Take);
    if (Aborted) return tStatusCode::Aborted;
    if (WriteFailed) return tStatusCode::WriteError;
    const bool ReadFailed = Ran == tStatusCode::ReadError;
    if (!Ran && !ReadFailed) {
        const tStatus Failed(tStatusCode::Failed,
                             "Cannot compute " + Source + ": " + Ran.Text + "; nothing was written for it.");
        Host.Fail(Failed);
        return Failed;
    }
    Main.EndStream();
    return ReadFailed ? tStatusCode::ReadError : tStatusCode::Ok;
}

}  // namespace lw
