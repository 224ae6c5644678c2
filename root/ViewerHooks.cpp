#include "root/ViewerHooks.h"

#include <vector>

#include "toolkit/Clipboard.h"
#include "toolkit/Graphics.h"
#include "toolkit/core/Index.h"
#include "viewers/ScatPlot.h"

namespace lw {

void MakeHomogeneityPlot(TForm& Main, const tHomogeneityPlot& Plot) {
    auto* plot = CreateForm<TBrindle_ScatterPlot>(&Main);
    plot->MainHandle = Main.Handle();
    plot->Calling_Application = 1;
    const int m = isize(Plot.X);
    std::vector<float> x(ix(m + 1), 0.0f), y(ix(m + 1), 0.0f), flags(ix(m + 1), 0.0f);
    std::copy(Plot.X.begin(), Plot.X.end(), x.begin() + 1);
    std::copy(Plot.Y.begin(), Plot.Y.end(), y.begin() + 1);
    plot->GetData(x.data(), m, 1, Plot.XTitle);
    plot->GetData(y.data(), m, 2, Plot.File);
    plot->GetData(flags.data(), m, 0, "Flags");
    plot->Show();
    TBitmap image;
    plot->GetFormImage(image);
    Clipboard().SetBitmap(image);
    plot->Close();
}

}  // namespace lw
