#include "services/Layouts.h"

#include "services/FileList.h"
#include "services/Progress.h"
#include "services/dBusyBar.h"
#include "services/dIn2Param.h"
#include "services/dInput1.h"
#include "services/dProcParm.h"
#include "services/fLogwin.h"
#include "toolkit/windows/Arrangement.h"

namespace lw {

namespace {

template <class T>
void On(const char* className, void (*arrange)(T&)) {
    RegisterArranger(className, [arrange](TForm& f) {
        if (auto* t = dynamic_cast<T*>(&f)) arrange(*t);
    });
}

// Each label above its edit and as wide as its text (callers give long ones).
void Input2(TdInput_2Parameter& d) {
    Arrange(d, Column({Item(d.Label1), Item(d.Edit1), Item(d.Label2), Item(d.Edit2), Stretch(),
                       Row({Item(d.Button_Apply), Stretch(), Item(d.Button_Help), Item(d.Button_Cancel),
                            Item(d.Button_OK)})}));
}

void Input1(TInputDialog1& d) {
    Arrange(d, Column({Item(d.Label1), Item(d.CB, 320), Item(d.CB_WholeWord), Stretch(),
                       Row({Stretch(), Item(d.Button_Help), Item(d.Button_Cancel), Item(d.Button_OK)})}));
}

void LogWin(TQuillfather2_LogWin& d) {
    Arrange(d, Column({Item(d.Memo).Fill()}));
    ArrangeMenu(d, d.MainMenu1);
}

void FileList(TdFileList& d) {
    Arrange(d, Row({Column({Item(d.Label1), Item(d.List_Files).Fill()}).Fill(),
                    Column({Item(d.Button_Up), Item(d.Button_Down), Item(d.Button_Delete), Stretch(),
                            Item(d.Button_Help), Item(d.Button_Cancel), Item(d.Button_OK)})}));
}

// Parameters 1, 3, 5, 7, 9 in the left column, 2, 4, 6, 8, 10 in the right,
// each label above its edit and as wide as its text.
void ProcParam(TdProcessParameter& d) {
    std::vector<TArrangeNode> left, right;
    for (std::size_t i = 1; i < d.Label_Param.size(); ++i)
        (i % 2 ? left : right).push_back(Column({Item(d.Label_Param[i]), Item(d.Edit_Param[i], 200)}));
    left.push_back(Stretch());
    right.push_back(Stretch());
    Arrange(d, Column({Row({Column(std::move(left)).Fill(), Column(std::move(right)).Fill()}).Fill(),
                       Row({Stretch(), Item(d.Button_Help), Item(d.Button_Cancel), Item(d.Button_OK)}),
                       Omit(d.Label_Param[0]), Omit(d.Edit_Param[0])}));  // entry 0 is no parameter
}

void Busy(TBusyBar& d) {
    Arrange(d, Column({Item(d.Label1), Item(d.Track, d.Track.Width, d.Track.Height), Omit(d.Panel1), Omit(d.Thumb)}));
}

// The bar across the window, the start and stop numbers at its ends and the
// present one between them, "Cancel" below.
void ProgBar(TfProgBar& d) {
    Arrange(d, Column({Item(d.ProgressBar1, 0, 20),
                       Row({Item(d.L_Start), Stretch(), Item(d.L_Present), Stretch(), Item(d.L_Stop)}),
                       Row({Stretch(), Item(d.Button_Cancel), Stretch()})}));
}

}  // namespace

void RegisterServiceArrangers() {
    On<TdInput_2Parameter>("TdInput_2Parameter", Input2);
    On<TInputDialog1>("TInputDialog1", Input1);
    On<TQuillfather2_LogWin>("TQuillfather2_LogWin", LogWin);
    On<TdFileList>("TdFileList", FileList);
    On<TdProcessParameter>("TdProcessParameter", ProcParam);
    On<TBusyBar>("TBusyBar", Busy);
    On<TfProgBar>("TfProgBar", ProgBar);
}

}  // namespace lw
