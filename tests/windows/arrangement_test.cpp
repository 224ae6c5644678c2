// A page without an arrangement of its own gets its own controls on its own
// sheet, in declaration order (and none of another page's).
#include <gtest/gtest.h>

#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Controls.h"

namespace lw {
namespace {

struct OtherPage {
    explicit OtherPage(TForm& f) : Edit(&f) {}
    TEdit Edit;
};
struct NewPage {
    explicit NewPage(TForm& f) : Grid(&f), Go(&f), Box(&f) {}
    TStringGrid Grid;
    TButton Go;
    TCheckBox Box;
};

TEST(Arrangement, APageInDeclarationOrderOnItsOwnSheet) {
    TForm form(nullptr);
    TTabSheet sheet(&form);
    OtherPage other(form);
    NewPage page(form);
    ArrangeInDeclarationOrder(sheet, form, page);
    ASSERT_TRUE(sheet.Arrangement);
    std::vector<TControl*> named;
    CollectControls(*sheet.Arrangement, named);
    EXPECT_EQ(named, (std::vector<TControl*>{&page.Grid, &page.Go, &page.Box}));
}

}  // namespace
}  // namespace lw
