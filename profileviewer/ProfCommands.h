// The profile viewer's transform, filter and histogram commands with their
// questions: the series question and the input dialogs (both through the
// generic parameter dialog), deleting series, the "Transform data" menu,
// Util_Process, the histogram command and the view toggles. Each acts on the
// series the viewer shows and writes its log lines to the viewer's log.
//
//   TransformData(viewer, 10100, "query", "query");   // asks, then deletes
//   Util_Process(viewer, 40);                          // asks size and sigma
#pragma once

#include <string>
#include <vector>

namespace lw {

class TProfileViewer;

// An input dialog of the given prompts (one row each) with their defaults;
// false when cancelled, else Values holds the entries.
bool QueryFields(const std::string& Caption, const std::vector<std::string>& Prompts,
                 const std::vector<std::string>& Defaults, std::vector<std::string>& Values);
// The series question of a transform of code Mode ("selected" is proposed
// for delete, hide and show, "all" for the others); false when cancelled.
bool QuerySeries(int Mode, std::string& Selection);

// The transform of code Mode: "query" as SeriesList asks for the series;
// codes 20 and 21 with "query" as ParameterList ask for the constant; code
// 10100 removes the selected series from their charts. A cancelled question
// changes nothing and writes no log line.
void TransformData(TProfileViewer& V, int Mode, const std::string& SeriesList, const std::string& ParameterList);
// The "Transform data" menu item with tag Code (the codes of the menu).
void TransformMenuClick(TProfileViewer& V, int Code);
void Transform_TruncateClick(TProfileViewer& V);
void Transform_BinarizeClick(TProfileViewer& V);
void Transform_DensityClick(TProfileViewer& V);

// Process on the viewer's series; a refusal is logged and shown in a box
// with Caption. False when refused.
bool ProcessSeries(TProfileViewer& V, int Mode, const std::string& SeriesList, const std::string& ParameterList,
                   const std::string& Caption = "VEXO - ProfileViewer");
// The menu of the filters: tags 1 (mirror x), 2 (bin), 3, 4 (smooth), 40
// (Gaussian).
void Util_Process(TProfileViewer& V, int Tag);
// "Build histogram": asks series, bounds and channel number.
void Edit_Transform_HistogramClick(TProfileViewer& V);
// "Transparency (Area charts)": every series gets the percent asked for.
void ransparencyAreacharts1Click(TProfileViewer& V);
// "Open diagram": shows or hides the chart's walls (of every stacked chart
// while two or more are stacked).
void View_OpenDiagramClick(TProfileViewer& V);
// "HIde chart": toggles Checked; the chart is hidden while it is set.
void View_HIdeChartClick(TProfileViewer& V, bool& Checked);

}  // namespace lw
