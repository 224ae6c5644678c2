/*
 * Checks the window table and message delivery of the toolkit's forms with a form that records the
 * commands it receives. SendMessage delivers before it returns, while posted messages and
 * callbacks wait for ProcessMessages. Messages whose target does not exist at delivery go to a
 * shared list, which the tests clear before they count its entries. The fixture resets Application
 * before and after each test, so no state carries over.
 */
#include <gtest/gtest.h>

#include "toolkit/Abort.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"

using namespace lw;

namespace {

class TProbe : public TForm {
public:
    explicit TProbe(TComponent* AOwner = nullptr) : TForm(AOwner) {}
    void InternalMessage(int code, int arg) override { got.push_back({code, arg}); }
    std::vector<std::pair<int, int>> got;
};

struct FormsTest : ::testing::Test {
    void SetUp() override { Application.ResetForTest(); }
    void TearDown() override { Application.ResetForTest(); }
};

}  // namespace

TEST_F(FormsTest, HandlesAndWindowTable) {
    TProbe a, b;
    a.Caption = "Log";
    b.SetClassName("tQuillfather2_Logwin");
    b.Caption = "Log";
    EXPECT_NE(a.Handle(), 0);
    EXPECT_NE(a.Handle(), b.Handle());
    EXPECT_EQ(a.ClassName(), "TProbe");
    EXPECT_EQ(FindWindow("tQuillfather2_Logwin", "Log"), b.Handle());
    // An empty class name matches any class. Both captions are "Log", so the form created first is
    // found.
    EXPECT_EQ(FindWindow("", "Log"), a.Handle());
    EXPECT_EQ(FindWindow("TProbe", "Other"), 0);
    EXPECT_EQ(FindWindowByHandle(b.Handle()), &b);
    HWND gone;
    {
        TProbe c;
        gone = c.Handle();
    }
    EXPECT_EQ(FindWindowByHandle(gone), nullptr);
    TProbe d;
    EXPECT_GT(d.Handle(), gone);  // handles are not reused
}

TEST_F(FormsTest, CommandMessageDispatchAndDrops) {
    TProbe a;
    ClearDroppedMessages();
    SendMessage(a.Handle(), LW_COMMAND_MESSAGE, 0x12344002, -5);
    ASSERT_EQ(a.got.size(), 1u);
    // The command is the low 16 bits of WParam, so 0x12344002 arrives as 0x4002. LParam keeps its
    // sign.
    EXPECT_EQ(a.got[0], (std::pair<int, int>{0x4002, -5}));
    SendMessage(a.Handle(), WM_USER + 1, 1, 2);  // another message: not a command
    EXPECT_EQ(a.got.size(), 1u);
    SendMessage(9999999, LW_COMMAND_MESSAGE, 1, 2);
    // One entry only: the message ignored by the living form above does not count as dropped.
    ASSERT_EQ(DroppedMessages().size(), 1u);
    EXPECT_EQ(DroppedMessages()[0].Handle, 9999999);
    EXPECT_EQ(DroppedMessages()[0].WParam, 1u);
}

TEST_F(FormsTest, PostedMessagesRunInOrderOnProcessMessages) {
    TProbe a;
    std::vector<int> order;
    a.OnPaint = [&](TObject*) { order.push_back(-1); };
    EXPECT_TRUE(PostMessage(a.Handle(), LW_COMMAND_MESSAGE, 1, 10));
    PostCallback([&] { order.push_back(100); });
    EXPECT_TRUE(PostMessage(a.Handle(), LW_COMMAND_MESSAGE, 2, 20));
    EXPECT_TRUE(a.got.empty());
    ProcessMessages();
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_EQ(a.got[0].first, 1);
    EXPECT_EQ(a.got[1].first, 2);
    EXPECT_EQ(order, std::vector<int>{100});  // hidden windows are not painted
    // A window destroyed before delivery: the message is dropped then.
    ClearDroppedMessages();
    auto* b = new TProbe;
    HWND hb = b->Handle();
    PostMessage(hb, LW_COMMAND_MESSAGE, 3, 0);
    delete b;
    ProcessMessages();
    ASSERT_EQ(DroppedMessages().size(), 1u);
    EXPECT_EQ(DroppedMessages()[0].Handle, hb);
    // Posting to a handle already gone is refused at once, unlike the post made before the delete.
    EXPECT_FALSE(PostMessage(hb, LW_COMMAND_MESSAGE, 3, 0));
}
