// The Files page: adding, All-> with subfolders, search, invert, the clipboard
// copy of the list, the info text, delete and rename, the count and the
// header-line count.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "MainWindowFixture.h"
#include "pages/app/FilesPage.h"
#include "services/dInput1.h"
#include "toolkit/windows/Clipboard.h"

using namespace lw;

namespace {

// Drives the page through its buttons, menu items and handlers, on files made in the work folder.
// Two lists matter: FileListBox1 holds the bare names found in the folder, and List_Files the full
// paths chosen from them. SetUp borrows the page from the form, so the pointer is valid only while
// form_ lives and must not be deleted.
class FilesPageTest : public lwtest::MainFormTest {
protected:
    FilesPageTest() : MainFormTest(true) {}
    void SetUp() override {
        // The base SetUp has to run first, because the next line reads form_.
        MainFormTest::SetUp();
        page = form_->FilesPage.get();
    }
    // Shows the work folder in the file list.
    void Browse(const std::string& mask = "*.txt") {
        page->Edit_FileMask.SetTextByUser(mask);
        // A failing ASSERT_TRUE leaves only Browse, not the test that called it; that test runs on
        // with whatever the list then holds.
        ASSERT_TRUE(page->DirectoryListBox1.SetDirectory(Work()));
    }
    // Looks for the bare name, without the folder. The comparison tells a.txt from A.txt, and a
    // name that is not listed gives a negative number.
    int IndexOf(const std::string& name) const { return page->FileListBox1.Items.IndexOf(name); }
    // The next input dialog answers OK with text, or Cancel.
    static void AnswerInput(const std::string& text, bool ok = true) {
        // The driver runs later, when the page opens the dialog, so text and ok are captured by
        // value; a reference to text could dangle by then. Call this before the click that opens
        // the dialog, since a modal dialog has to be answered before the click returns. The cast
        // relies on the class name given here matching the form.
        SetModalDriver("TInputDialog1", [text, ok](TForm& f) {
            auto& d = static_cast<TInputDialog1&>(f);
            if (!ok) {
                d.Button_CancelClick(nullptr);
                return mrCancel;
            }
            d.CB.Text = text;
            d.Button_OKClick(nullptr);
            return mrOk;
        });
    }
    // Gives the names in list order, not in the order of selecting, so expected values have to
    // follow the sorting of the list.
    std::vector<std::string> Selected() const {
        std::vector<std::string> v;
        for (int i = 0; i < page->FileListBox1.Items.Count(); ++i)
            if (page->FileListBox1.Selected(i)) v.push_back(page->FileListBox1.Items[i]);
        return v;
    }
    TFilesPage* page = nullptr;
};

TEST_F(FilesPageTest, AddComparesNamesExactlyAndUpdatesCountAndHistory) {
    // a.txt and A.txt need a file system that keeps them apart. On one that ignores case the
    // second write would replace the first, and the list would hold 2 names instead of 3.
    for (const char* n : {"a.txt", "A.txt", "b.txt", "c.csv"}) WriteText(WorkFile(n), "x\r\n");
    Browse();
    ASSERT_EQ(page->FileListBox1.Items.Count(), 3);  // c.csv does not match
    page->FileListBox1.SetSelected(IndexOf("a.txt"), true);
    page->Button5.Click();
    page->Button5.Click();  // the same file again: still one item
    // Nothing has cleared the selection of a.txt, so the double click offers both files. Only
    // A.txt is new, which gives 1 + 1 = 2.
    page->FileListBox1.SetSelected(IndexOf("A.txt"), true);
    page->FileListBox1DblClick(nullptr);  // a double click adds the selected files too
    ASSERT_EQ(form_->List_Files.Items.Count(), 2);
    EXPECT_EQ(form_->List_Files.Items[0], WorkFile("a.txt"));
    EXPECT_EQ(form_->List_Files.Items[1], WorkFile("A.txt"));
    EXPECT_EQ(page->Files_Label_Selected.Caption, "Selected files : 2");
    // Several adds from the same folder leave one entry: the folder history takes no duplicates.
    ASSERT_EQ(page->Files_CB_LastFolders.Items.Count(), 1);
    EXPECT_EQ(page->Files_CB_LastFolders.Items[0], Work());

    // A single click adds only in the single-click mode.
    page->FileListBox1.ClearSelection();
    page->FileListBox1.ClickItem(IndexOf("b.txt"));
    EXPECT_EQ(form_->List_Files.Items.Count(), 2);
    page->File_POM_AvailableList_Singlemouseclick.Click();
    EXPECT_EQ(form_->Files_Select_Click, 1);
    page->FileListBox1.ClickItem(IndexOf("b.txt"));
    EXPECT_EQ(form_->List_Files.Items.Count(), 3);
    // The two click modes exclude each other. Choosing the double click sets the number to 2 and
    // takes the check mark off the single-click item.
    page->File_POM_AvailableListDoublemouseclick.Click();
    EXPECT_EQ(form_->Files_Select_Click, 2);
    EXPECT_FALSE(page->File_POM_AvailableList_Singlemouseclick.Checked);

    // A click on an item of the selected list removes it.
    form_->List_Files.ClickItem(0);
    // Three items less the one clicked; A.txt moves up to index 0, and the label follows the new
    // count.
    ASSERT_EQ(form_->List_Files.Items.Count(), 2);
    EXPECT_EQ(form_->List_Files.Items[0], WorkFile("A.txt"));
    EXPECT_EQ(page->Files_Label_Selected.Caption, "Selected files : 2");
    page->Button_Empty.Click();
    EXPECT_EQ(page->Files_Label_Selected.Caption, "Selected files : 0");
}

TEST_F(FilesPageTest, AllWithSubfoldersTakesSubfoldersFirstAndNeverLoops) {
    for (const char* n : {"t1.txt", "t2.txt", "notes.csv", "sub1/x.txt", "sub1/deep/y.txt", "sub2/z.txt",
                          "skip.d/w.txt", "sub2/.hidden.txt"})
        WriteText(WorkFile(n), "x\r\n");
    // Following this link would lead from sub2 to the work folder and into sub2 again, without
    // end. It would also add t1.txt and t2.txt a second time under sub2/loop.
    std::filesystem::create_directory_symlink(Work(), WorkFile("sub2/loop"));  // back into the tree
    Browse();
    page->Button_All.Click();  // without subfolders: the listed files, no history
    EXPECT_EQ(form_->List_Files.Items.Text(), WorkFile("t1.txt") + "\r\n" + WorkFile("t2.txt") + "\r\n");
    EXPECT_EQ(page->Files_CB_LastFolders.Items.Count(), 0);

    page->Button_EmptyClick(nullptr);
    page->CB_Subdirs.Checked = true;
    page->Button_All.Click();
    // In each folder the files of its subfolders come before its own: deep/y.txt before
    // sub1/x.txt, and t1.txt and t2.txt last. The folder skip.d is not entered, so w.txt is
    // missing, while the file .hidden.txt is taken. That makes 4 files from below and 2 from the
    // top, 6 in all.
    const std::vector<std::string> expected = {WorkFile("sub1/deep/y.txt"),  WorkFile("sub1/x.txt"),
                                               WorkFile("sub2/.hidden.txt"), WorkFile("sub2/z.txt"),
                                               WorkFile("t1.txt"),           WorkFile("t2.txt")};
    EXPECT_EQ(form_->List_Files.Items.Lines(), expected);
    EXPECT_EQ(page->Files_Label_Selected.Caption, "Selected files : 6");
    page->Button_All.Click();  // no duplicate check
    EXPECT_EQ(form_->List_Files.Items.Count(), 12);

    // The script language's form, with a trailing "/" and at the root.
    page->Button_EmptyClick(nullptr);
    // The "/" at the end must not be doubled in the result: a path with "sub1//deep" would not
    // equal the expected one.
    page->GetFiles(Work() + "/sub1/", "*.txt");
    EXPECT_EQ(form_->List_Files.Items[0], WorkFile("sub1/deep/y.txt"));
    // The count stays at the two files that sub1 gave, so this call adds nothing.
    page->GetFiles("", "*.txt");
    EXPECT_EQ(form_->List_Files.Items.Count(), 2);
}

TEST_F(FilesPageTest, FindAndInvertSelection) {
    for (const char* n : {"alpha.txt", "Beta.txt", "ALPHABET.txt", "gamma.txt"}) WriteText(WorkFile(n), "x");
    Browse();
    page->FileListBox1.SetSelected(IndexOf("gamma.txt"), true);
    // Cancel and an empty key are different answers. Cancel keeps gamma.txt selected, while OK
    // with an empty text, further down, clears the selection.
    AnswerInput("", false);
    page->Files_BB_Find.Click();  // cancel: unchanged
    EXPECT_EQ(Selected(), std::vector<std::string>{"gamma.txt"});
    AnswerInput("alpha");
    page->Files_BB_Find.Click();  // ignoring case; the earlier selection is cleared
    // ALPHABET.txt stands first because the list sorts upper case before lower case. With case
    // ignored, alpha.txt would lead, as "." sorts before "B".
    EXPECT_EQ(Selected(), (std::vector<std::string>{"ALPHABET.txt", "alpha.txt"}));
    ASSERT_FALSE(ModalRecords().empty());
    EXPECT_EQ(ModalRecords().back().Caption, "Search files");
    page->Files_BB_InvertSelection.Click();
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Beta.txt", "gamma.txt"}));
    AnswerInput("");
    page->Files_BB_Find.Click();  // an empty key unselects all
    EXPECT_TRUE(Selected().empty());
    // Ctrl+A selects all; letters are consumed so the list does not jump.
    WORD key = 'A';
    page->FileListBox1KeyDown(nullptr, key, ssCtrl);
    EXPECT_EQ(Selected().size(), 4u);
    key = 'G';
    page->FileListBox1KeyDown(nullptr, key, 0);
    EXPECT_EQ(key, 0);
}

TEST_F(FilesPageTest, CopyAndPasteTheListThroughTheClipboard) {
    form_->List_Files.Items.Add("/d/one.txt");
    form_->List_Files.Items.Add("/d/two.txt");
    page->Button_Files_Copy.Click();
    EXPECT_EQ(Clipboard().AsText(), "/d/one.txt\r\n/d/two.txt\r\n");
    // The text mixes "\r\n" and "\n" and has no line break at its end; each name must still come
    // out whole. Pasting replaces the two /d names instead of adding to them, and unlike Button5
    // it keeps the second /e/a.txt, hence 3 items.
    Clipboard().SetAsText("/e/a.txt\r\n/e/b.txt\n/e/a.txt");
    page->Files_Button_PasteList.Click();
    EXPECT_EQ(form_->List_Files.Items.Lines(), (std::vector<std::string>{"/e/a.txt", "/e/b.txt", "/e/a.txt"}));
    EXPECT_EQ(page->Files_Label_Selected.Caption, "Selected files : 3");
}

TEST_F(FilesPageTest, InfoTextSizes) {
    struct Case {
        float size;
        const char* number;
        const char* unit;
    };
    // The step to the next unit comes above 1000, but the divisor is 1024. So 1000 stays in bytes,
    // 1500 / 1024 gives 1.465, and 1024000 / 1024 is exactly 1000 and stays in KByte. 1500000 /
    // 1024 is 1464.8, over 1000, so it is divided again and gives 1.431 MByte. Bytes are written
    // without decimals, the larger units with three.
    const Case cases[] = {{0, "0", "Byte"},
                          {1000, "1000", "Byte"},
                          {1500, "1.465", "KByte"},
                          {1024000, "1000.000", "KByte"},
                          {1500000, "1.431", "MByte"}};
    for (const Case& c : cases) {
        std::string n, u;
        TFilesPage::SizeText(c.size, n, u);
        EXPECT_EQ(n, c.number) << c.size;
        EXPECT_EQ(u, c.unit) << c.size;
    }
    WriteText(WorkFile("f.txt"), std::string(1500, 'x'));
    std::string info = TFilesPage::FileInfoText(WorkFile("f.txt"));
    // rfind from position 0 can match only at the start, so this compares the beginning alone. The
    // date after it depends on the time of the run.
    EXPECT_EQ(info.rfind("File: " + WorkFile("f.txt") + ";  Size= 1.465 KByte;  from ", 0), 0u) << info;
    // A missing file is no error here: it gives size 0 and the date 1899-12-30, which is day zero
    // of a TDateTime.
    EXPECT_EQ(TFilesPage::FileInfoText(WorkFile("none.txt")),
              "File: " + WorkFile("none.txt") + ";  Size= 0 Byte;  from 1899-12-30");

    // A click shows the file: log line with the text's length, status, preview.
    WriteText(WorkFile("g.txt"), "h1\th2\r\n1\t2\r\n");
    Browse();
    page->FileListBox1.ClickItem(IndexOf("g.txt"));
    std::string shown = form_->StatusBar1.Panels[4].Text;
    EXPECT_EQ(shown, TFilesPage::FileInfoText(WorkFile("g.txt")));
    // The last log line is the length of the status text, not the size of g.txt.
    EXPECT_EQ(form_->Memo1.Lines[form_->Memo1.Lines.Count() - 1], std::to_string(shown.size()));
    EXPECT_EQ(page->Files_GB_Preview.Caption, "File preview: " + WorkFile("g.txt"));
    // The file's text starts at cell (1, 1), so (2, 2) is the second field of the second line,
    // "1\t2".
    EXPECT_EQ(page->Files_SG_Preview.Cells(2, 2), "2");
    EXPECT_EQ(form_->List_Files.Items.Count(), 0);  // neither click mode: nothing added
    form_->ShowPage(form_->TabSheet5);
    EXPECT_EQ(form_->StatusBar1.Panels[4].Text, "");  // leaving the page clears the status
}

TEST_F(FilesPageTest, DeleteAsksAndReportsFailures) {
    WriteText(WorkFile("a.txt"), "x");
    WriteText(WorkFile("b.txt"), "x");
    Browse();
    page->FileListBox1.SetSelected(IndexOf("a.txt"), true);
    // With no answer queued the question counts as No. The selection survives it, so the second
    // click below asks about the same file.
    page->File_POM_AvailableList_Delete.Click();  // headless default: No
    EXPECT_TRUE(std::filesystem::exists(WorkFile("a.txt")));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text,
              "Do you really want to unrecoverably delete all selected files ?\n\n" + WorkFile("a.txt") + "\n");
    PushAnswer(IDYES);
    page->File_POM_AvailableList_Delete.Click();
    EXPECT_FALSE(std::filesystem::exists(WorkFile("a.txt")));
    EXPECT_EQ(page->FileListBox1.Items.Lines(), std::vector<std::string>{"b.txt"});

    // A file that vanished meanwhile is reported.
    page->FileListBox1.SetSelected(0, true);
    // Removed without the page knowing: the list still shows b.txt, so the delete is tried and
    // fails. The earlier boxes are cleared, so the 2 counted below are the question and the
    // report.
    std::filesystem::remove(WorkFile("b.txt"));
    ClearShownBoxes();
    PushAnswer(IDYES);
    page->File_POM_AvailableList_Delete.Click();
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_NE(ShownBoxes()[1].Text.find("Could not delete"), std::string::npos);
}

TEST_F(FilesPageTest, RenameTakesAPlainNameAndNeverReplacesAFile) {
    WriteText(WorkFile("old.txt"), "old");
    WriteText(WorkFile("other.txt"), "other");
    Browse();
    struct Case {
        std::string name;
        const char* reason;  // in the box
    };
    // A name longer than a folder entry can hold (255 bytes) is told as such, not thrown.
    const Case refused[] = {{"other.txt", "exists already"},
                            {"../up.txt", "not a plain file name"},
                            {"..", "not a plain file name"},
                            {"sub/x.txt", "not a plain file name"},
                            {std::string(300, 'n') + ".txt", "the name is too long"}};
    // The name ".." holds no slash and is refused all the same, so looking for separators alone
    // would not do. The last name has 304 bytes.
    for (const Case& c : refused) {
        // Rename works on ItemIndex, not on the selection marks that Delete uses. It is set again
        // in each round so that no round depends on the one before.
        page->FileListBox1.ItemIndex = IndexOf("old.txt");
        ClearShownBoxes();
        AnswerInput(c.name);
        page->File_POM_AvailableList_Rename.Click();
        EXPECT_TRUE(std::filesystem::exists(WorkFile("old.txt"))) << c.name;
        ASSERT_EQ(ShownBoxes().size(), 1u) << c.name;  // reported
        EXPECT_NE(ShownBoxes()[0].Text.find(c.reason), std::string::npos) << ShownBoxes()[0].Text;
    }
    // A plain rename on POSIX replaces an existing target without a word, so the page has to look
    // for the target first. The unchanged content shows that it did.
    EXPECT_EQ(ReadText(WorkFile("other.txt")), "other");
    page->FileListBox1.ItemIndex = IndexOf("old.txt");
    AnswerInput("", false);
    WORD f2 = 113;
    page->FileListBox1KeyDown(nullptr, f2, 0);  // F2, cancelled
    EXPECT_TRUE(std::filesystem::exists(WorkFile("old.txt")));
    EXPECT_EQ(ModalRecords().back().Caption, "Rename file");
    AnswerInput("new.txt");
    page->File_POM_AvailableList_Rename.Click();
    EXPECT_EQ(ReadText(WorkFile("new.txt")), "old");
    EXPECT_FALSE(std::filesystem::exists(WorkFile("old.txt")));
    EXPECT_GE(IndexOf("new.txt"), 0);  // the list re-read the folder
}

TEST_F(FilesPageTest, MaskHistoryFolderHistoryAndHeaderLines) {
    WriteText(WorkFile("a.txt"), "x");
    WriteText(WorkFile("b.csv"), "x");
    WriteText(WorkFile("sub/c.csv"), "x");
    Browse();
    page->Edit_FileMask.Text = "*.csv";
    WORD enter = VK_RETURN;
    // Enter lists the folder again with the new mask and puts the mask at the front of the
    // drop-down list. The list starts with *.txt and *.*, so *.csv makes three.
    page->Edit_FileMaskKeyDown(nullptr, enter, 0);
    EXPECT_EQ(page->FileListBox1.Items.Lines(), std::vector<std::string>{"b.csv"});
    EXPECT_EQ(page->Edit_FileMask.Items[0], "*.csv");
    page->Edit_FileMaskKeyDown(nullptr, enter, 0);  // already listed: not again
    EXPECT_EQ(page->Edit_FileMask.Items.Count(), 3);
    page->Edit_FileMask.SetTextByUser("*.*");
    EXPECT_EQ(page->FilterComboBox1.Filter(), "(*.*)|*.*");
    EXPECT_EQ(page->FileListBox1.Items.Count(), 2);

    // A new folder goes to the front, and neither its existence nor its age matters. After sub the
    // list is {sub}, after the next call {/no/such/folder, sub}, and the repeated sub changes
    // nothing. So index 1 below is sub and index 0 the missing folder.
    page->Update_LastFolders_Combobox(WorkFile("sub"));
    page->Update_LastFolders_Combobox("/no/such/folder");
    page->Update_LastFolders_Combobox(WorkFile("sub"));
    EXPECT_EQ(page->Files_CB_LastFolders.Items.Count(), 2);
    page->Files_CB_LastFolders.SelectItem(1);
    EXPECT_EQ(page->DirectoryListBox1.Directory(), WorkFile("sub"));
    // The page's folder is not the process's working folder.
    EXPECT_NE(std::filesystem::current_path().string(), WorkFile("sub"));
    page->Files_CB_LastFolders.SelectItem(0);  // gone: the folder stays
    EXPECT_EQ(page->DirectoryListBox1.Directory(), WorkFile("sub"));

    EXPECT_EQ(form_->SE_HeaderLines.Value, 1);
    form_->SE_HeaderLines.SetValueByUser(250000);  // no upper bound
    EXPECT_EQ(form_->SE_HeaderLines.Value, 250000);
    form_->ShowPage(form_->TabSheet2);
    form_->ShowPage(form_->TabSheet1);
    // Going to another page and back has to set the number of the Files page, 1, again.
    EXPECT_EQ(form_->TheTabSheet, 1);
}

}  // namespace
