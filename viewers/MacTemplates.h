// The command templates of the script editor's pop-up menu: the model text
// each writes into the script and what it does with the Info memo below the
// grid. The catalogue covers images, image processing, grids, spots,
// windows, files, documentation and the control words of the script
// language; only the control words and the scatter plot's own commands have
// an interpreter in this program, the others are offered as text.
#pragma once

#include <string>
#include <vector>

namespace lw {

enum class tTemplateKind {
    Text,            // the model text; the memo untouched
    TextClearInfo,   // the model text; the memo cleared
    TextHelp,        // the model text; the memo cleared, then the help text
    TextAppendHelp,  // the model text; the help text appended to the memo
    Colour,          // "image.color=" and the colour of the item's tag 1..5
    Rectangle,       // a rectangle function with placeholders; memo cleared, help
    MultiLine,       // several rows from the active one on; memo cleared, help
};

struct tMacroTemplate {
    const char* Menu;     // sub-menu path, "/" between levels
    const char* Caption;  // the menu item's caption
    std::vector<std::string> Lines;
    tTemplateKind Kind;
    const char* Help;
};

// The catalogue, in menu order.
const std::vector<tMacroTemplate>& MacroTemplateCatalogue();
// The templates of the scatter plot's own commands.
const std::vector<tMacroTemplate>& ScatterPlotTemplates();
// The colour word of the colour template's tag 1..5; empty for another tag.
std::string TemplateColourName(int Tag);

}  // namespace lw
