// The profile viewer's macro language: one command per line, a group and
// its operation words joined by dots, "=" and the arguments, as in
//   edit.transform.log2=all
//   edit.marker=vdiv=x1=10;y1=1000;y2=3000;pencolor=red
//   file.save.bed=/data/out
// Commands are matched without regard to case; the arguments keep theirs
// (file names). TProfileViewer::Macro_Step carries out one line and
// TProfileViewer::Macro_Run a macro file whose first line holds
// "VEXO_ProfileViewer_Macro_V1.00".
//
// Operations that other units of the viewer provide are reached by name
// through TProfileViewer::Entries (see the names below); a command whose
// entry is missing writes "<name>: not available" to the Info page.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "profileviewer/ProfSegment.h"

namespace lw {

// An operation of the viewer by name: Mode (code or tag), selection text,
// parameter list.
using tViewerEntry = std::function<void(int Mode, const std::string& Selection, const std::string& Params)>;
using tViewerEntries = std::map<std::string, tViewerEntry>;

// The entry names the macro language calls.
constexpr const char* EntryTransform = "Arithmetic_TransformData";    // all codes, delete included
constexpr const char* EntryProcess = "Process";                       // windowed filters and binning
constexpr const char* EntryProfileOperations = "Profile_Operations";  // Selection is the query, Mode the tag
constexpr const char* EntrySegmentation = "DoSegmentation";           // reads MacroSegmentationParams()

// The segmentation settings the macro sets (Method 1 Sen & Srivastava, 2
// two-class t-test, 3 maximum likelihood, 4 circular binary segmentation):
// the viewer's own SegmentationParams, which its dialog sets too.
using tMacroSegmentation = tSegmentationParams;
tMacroSegmentation& MacroSegmentationParams();

// "edit.transform.segmentation=" items ("method=olshen;filterwidth=20;...")
// applied to S; SampleMode stays.
void ApplySegmentationItems(const std::string& Arguments, tMacroSegmentation& S);

// The answer to "Resume script ?" after a "pause" command: true continues
// the macro. Asks with a Yes/No box; without a screen the box's default
// (Yes) continues.
bool MacroResumeAnswer();

// The help text, block by block.
const std::vector<std::vector<std::string>>& MacroHelpBlocks();

// Points selected by a text over Count points: "all" (or empty) every
// point, else items "p" and "a..b" separated by ","; Flags[k] for point k
// (1-based), Count + 1 entries.
std::vector<bool> PointSelection(const std::string& Text, int Count);

}  // namespace lw
