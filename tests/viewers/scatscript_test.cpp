// The scatter plot's script commands and the runner that sends them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "services/fLogwin.h"
#include "toolkit/windows/Forms.h"
#include "viewers/ScatScript.h"

namespace lw {
namespace {

// Checks how a script line becomes a message. ScatterScriptCommand turns one line and the script's
// parameters into a step that says whether the line matched, which code and argument to send, and
// whether the host or the plot receives it. ScatterScript_Run does this for a whole set and sends
// the steps to two window handles. The last test puts recording forms behind those handles to see
// what arrives and in which order.
TEST(ScatScript, EveryCommandAndItsMessage) {
    struct Case {
        std::string line;
        int code, arg;
    };
    // For view.spots a control group is sent as 100 plus its number and a quality as 200 plus its
    // number: group5 gives 105 and quality5 gives 205. A further word, as in "close now", does not
    // prevent a match.
    const Case cases[] = {
        {"close", 199, 0},
        {"close now", 199, 0},
        {"edit.copy.lnratio", 203, 0},
        {"edit.copy.view", 202, 0},
        {"edit.paste.data.x", 210, 0},
        {"edit.paste.data.y", 211, 0},
        {"normalize.normalize", 100, 100},
        {"refresh", 0, 0},
        {"view.spots=clear", 1100, 0},
        {"view.spots=normal", 1100, 1},
        {"view.spots=all", 1100, 99},
        {"view.spots=group1", 1100, 101},
        {"view.spots=group5", 1100, 105},
        {"view.spots=group15", 1100, 115},
        {"view.spots=quality1", 1100, 201},
        {"view.spots=quality5", 1100, 205},
        {"view.lines.regression=none", 1110, 0},
        {"view.lines.regression=fold-ratio", 1110, 1},
        {"view.lines.regression=s-dev", 1110, 2},
        {"view.lines.regulation=none", 1110, 10},
        {"view.lines.regulation=fold-ratio", 1110, 11},
        {"edit.savejpeg=/tmp/a.jpg", 201, 0},
    };
    // The file name keeps the case it was written in.
    EXPECT_EQ(ScatterScriptCommand("Edit.SaveJPEG=/Data/Plot A.jpg", {}).JpegName, "/Data/Plot A.jpg");
    const std::array<std::string, ScriptParameterSlots> par{};
    for (const Case& c : cases) {
        // Commands match in any case.
        std::string upper = c.line;
        // The cast is needed because toupper is undefined for a negative char. The whole line is
        // raised, a file name included, so the loop does not compare JpegName.
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        // The "scatterplot." prefix is optional, and both forms must give the same step.
        for (const std::string& line : {c.line, "scatterplot." + c.line, "ScatterPlot." + upper}) {
            const tScatterScriptStep s = ScatterScriptCommand(line, par);
            const std::string& prefix = line;
            EXPECT_TRUE(s.Matched) << prefix + c.line;
            EXPECT_EQ(s.Code, c.code) << prefix + c.line;
            EXPECT_EQ(s.Arg, c.arg) << prefix + c.line;
            EXPECT_FALSE(s.ToHost);
        }
    }
    const tScatterScriptStep d = ScatterScriptCommand("documentation.paste", par);
    EXPECT_TRUE(d.Matched && d.ToHost);
    EXPECT_EQ(d.Code, 8000);
    EXPECT_EQ(d.Arg, 5);
}

// Near misses: numbers one past the last group and quality, a word broken by a blank, a regression
// value used for regulation, a missing file name, and commands for other windows.
TEST(ScatScript, LinesThatDoNothing) {
    const std::array<std::string, ScriptParameterSlots> par{};
    for (const char* l : {"re fresh", "edit.copy.other", "view.spots=group16", "view.spots=quality6",
                          "view.lines.regulation=s-dev", "edit.savejpeg", "edit.savejpeg=", "normalize.other",
                          "documentation.copy", "grid.load", ""})
        EXPECT_FALSE(ScatterScriptCommand(l, par).Matched) << l;
}

TEST(ScatScript, JpegNameFromAVariableAndBeyondTheParameters) {
    std::array<std::string, ScriptParameterSlots> par{};
    par[2] = "/data/out.jpg";
    // $2 is replaced by parameter slot 2 before the name is used.
    tScatterScriptStep s = ScatterScriptCommand("edit.savejpeg=$2", par);
    EXPECT_TRUE(s.Matched);
    EXPECT_EQ(s.JpegName, "/data/out.jpg");
    // In turn: a number beyond the parameters, no number, nothing after the sign, and a slot that
    // is empty.
    for (const char* l : {"edit.savejpeg=$11", "edit.savejpeg=$x", "edit.savejpeg=$", "edit.savejpeg=$3"}) {
        s = ScatterScriptCommand(l, par);
        EXPECT_FALSE(s.Matched) << l;
        EXPECT_FALSE(s.Error.empty()) << l;  // reported, not silently dropped
    }
}

class Target : public TForm {
public:
    using TForm::TForm;
    // Pairs of code and argument in the order of arrival, recorded without acting on them.
    std::vector<std::pair<int, int>> got;
    void InternalMessage(int code, int arg) override { got.emplace_back(code, arg); }
};

TEST(ScatScript, RunnerSendsEachLineInOrder) {
    // There is no fixture here, so the test resets the application itself at both ends and turns
    // the log switch back on.
    Application.ResetForTest();
    LogToStdErr = false;
    Target* plot = CreateForm<Target>(nullptr);
    Target* host = CreateForm<Target>(nullptr);
    tScriptSet set;
    // Commands and parameters are counted from 1, and CommandNumber says how many lines to run.
    set.CommandNumber = 4;
    set.Commands[1] = "scatterplot.view.spots=group5";
    set.Commands[2] = "Refresh";
    set.Commands[3] = "edit.savejpeg=$1";
    set.Commands[4] = "documentation.paste";
    set.Parameter[1] = "/data/v.jpg";
    // Emptied first, so the name found afterwards must come from this run. The message carries two
    // numbers only, so the file name travels in this global.
    ScriptFileName.clear();
    ScatterScript_Run(plot->Handle(), host->Handle(), set);
    EXPECT_EQ(plot->got, (std::vector<std::pair<int, int>>{{1100, 105}, {0, 0}, {201, 0}}));
    EXPECT_EQ(host->got, (std::vector<std::pair<int, int>>{{8000, 5}}));
    EXPECT_EQ(ScriptFileName, "/data/v.jpg");
    // An empty set sends nothing.
    plot->got.clear();
    tScriptSet none;
    ScatterScript_Run(plot->Handle(), host->Handle(), none);
    EXPECT_TRUE(plot->got.empty());
    LogToStdErr = true;
    Application.ResetForTest();
}

}  // namespace
}  // namespace lw
