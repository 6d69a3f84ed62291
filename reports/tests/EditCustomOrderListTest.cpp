/*
 * Drives the column list editor and its properties dialog through real windows and checks what
 * reaches the list being edited. A test adds the editor page to a StandardPropertyDialog, prepares
 * steps in a ModalSteps object and calls Run; the steps then select rows, click buttons and close
 * the dialog while Run is still active. The page edits a working copy, so the list changes on OK
 * and not on Cancel. Results needed after the dialog has closed are copied into local strings and
 * flags by the steps.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <string>

#include "app/Application.h"
#include "app/Timer.h"
#include "core/ByteBuffer.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/TreeView.h"
#include "persist/StoreArchive.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/EditCustomOrderList.h"
#include "reports/designers/EditTakeOffProperties.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/ReportProperties.h"
#include "reports/tests/ReportTestFields.h"

namespace {

// Kind 1: (id, width in hundredths, alignment, on flag) in two groups.
const int32_t kEditorTable[] = {239, SampleField::Name, 120, -1, 1, SampleField::Length, 80, 1, 1,
                                SampleField::Count, 50, 0, 1, -1,
                                768, SampleField::Price, 90, 1, 0, SampleField::Tags, 60, -1, 0, -1,
                                -1};

// Holds the list under edit as a member, so that RunEditor can hand it to the page and a test can
// look at it before and after. SetUp fills it from kEditorTable, where Name, Length and Count are
// switched on, so a test starts with 901 902 903.
class EditCustomOrderListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        CustomOrderList::RegisterStoredClass();
        SampleField::Install();
        target.SetDefaultTable(kEditorTable, 1);
        target.ResetToDefaults();
    }
    void TearDown() override { delete m_app; }

    // Puts a space after each id, the last one too, so expected strings must end with a space.
    static std::string Ids(const CustomOrderList& list)
    {
        std::string s;
        for (int32_t i = 0; i < list.Count(); ++i)
            s += std::to_string(list.At(i)->FieldId()) + " ";
        return s;
    }

    // Stores the list in memory so that two states can be compared byte by byte, which also covers
    // stored column data that Ids leaves out, such as widths.
    static ByteBuffer Bytes(CustomOrderList& list)
    {
        ByteBuffer bytes;
        StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        writer.WriteObjectToBuffer(&list, bytes);
        return bytes;
    }

    // Runs the editor on the target; the step edits the page and presses
    // the button. True when every page accepted.
    bool RunEditor(int button, const std::function<void(EditCustomOrderList*)>& edit)
    {
        StandardPropertyDialog dialog(nullptr, u"Columns", 0, true, true, nullptr);
        EditCustomOrderList* page = new EditCustomOrderList(&dialog, &target, nullptr, true, true);
        dialog.AddPage(page, 0);
        // Run does not return until the dialog closes, so the steps must be in place before it.
        // They use the locals by reference, which holds because Run ends before this function
        // does.
        ModalSteps steps({[&] {
            edit(page);
            ModalSteps::Click(dialog.Handle(), button);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        return dialog.AllPagesAccepted();
    }

    Application* m_app = nullptr;
    CustomOrderList target;
};

// The page's tree item of a field.
TreeViewItem* FieldItemOf(TreeView* tree, int32_t id)
{
    // Groups are the top-level items and fields are their children, with the field id kept in the
    // user data. Groups are not compared themselves; nullptr means that no field item in the tree
    // has the id.
    for (TreeViewItem* group = tree->GetRootItem(); group; group = group->GetNextSibling())
        for (TreeViewItem* item = group->GetFirstChild(); item; item = item->GetNextSibling())
            if (reinterpret_cast<intptr_t>(item->UserData()) == id)
                return item;
    return nullptr;
}

// Adds before the first row and after the last, removes the length, moves.
void EditColumns(EditCustomOrderList* page)
{
    // From 901 902 903 the two additions give 904 901 902 903 905. Removing row 2 takes out 902,
    // and the last step swaps the first two, which leaves 901 904 903 905.
    HWND list = page->ColumnList();
    TreeView* tree = page->Tree();
    tree->SelectItem(FieldItemOf(tree, SampleField::Price));
    // LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so the page gets no such notice of the
    // new row before the click.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    ModalSteps::Click(page->Handle(), EditCustomOrderList::IdAdd);    // before the first
    tree->SelectItem(FieldItemOf(tree, SampleField::Tags));
    // The last row is worked out from the count because the first addition has made the list
    // longer.
    SendMessageW(list, LB_SETCURSEL, WPARAM(SendMessageW(list, LB_GETCOUNT, 0, 0) - 1), 0);
    ModalSteps::Click(page->Handle(), EditCustomOrderList::IdAdd);    // after the last
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    ModalSteps::Click(page->Handle(), EditCustomOrderList::IdRemove); // the length
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    // Besides changing nothing, this must leave row 0 selected, since the next click moves that
    // row down without selecting it again.
    ModalSteps::Click(page->Handle(), EditCustomOrderList::IdUp);     // first stays
    ModalSteps::Click(page->Handle(), EditCustomOrderList::IdDown);
}

} // namespace

TEST_F(EditCustomOrderListTest, CancelLeavesTheListAsItWasAndOkApplies)
{
    const ByteBuffer before = Bytes(target);
    ASSERT_EQ("901 902 903 ", Ids(target));
    std::string rows;
    // The working copy is checked while the dialog is open. This shows that there were real
    // changes to discard when the bytes of the target are compared afterwards.
    EXPECT_FALSE(RunEditor(IDCANCEL, [&](EditCustomOrderList* page) {
        EditColumns(page);
        rows = std::to_string(SendMessageW(page->ColumnList(), LB_GETCOUNT, 0, 0));
        EXPECT_EQ("901 904 903 905 ", Ids(page->Working()));
    }));
    EXPECT_EQ("4", rows);
    const ByteBuffer after = Bytes(target);
    ASSERT_EQ(before.Size(), after.Size());
    EXPECT_EQ(0, memcmp(before.Data(), after.Data(), size_t(before.Size())));

    EXPECT_TRUE(RunEditor(IDOK, [&](EditCustomOrderList* page) { EditColumns(page); }));
    EXPECT_EQ("901 904 903 905 ", Ids(target));
    // The price column came with its table width and alignment.
    EXPECT_DOUBLE_EQ(0.9, target.At(1)->width);
    EXPECT_EQ(1, target.At(1)->GetAlignment());
    EXPECT_EQ(0, target.At(3)->GetEntryIndex());   // a multi-valued field shows its first value
}

TEST_F(EditCustomOrderListTest, FilterWordsNarrowTheTreeAndButtonsFollowSelection)
{
    std::string groups;
    std::string shown;
    // Both flags start with the value that the checks at the end reject, so the test fails if the
    // step never runs.
    bool addOnGroup = true;
    bool rowButtonsWithoutRows = true;
    RunEditor(IDCANCEL, [&](EditCustomOrderList* page) {
        TreeView* tree = page->Tree();
        tree->SelectItem(tree->GetRootItem());
        addOnGroup = IsWindowEnabled(GetDlgItem(page->Handle(), EditCustomOrderList::IdAdd)) != 0;
        // Changing the text starts the filter timer. The test then calls UpdateFromFilter itself,
        // so it need not wait for the timer to fire. The words differ from "Unit Price" in case
        // and order and must still match it.
        SetDlgItemTextW(page->Handle(), EditCustomOrderList::IdFilter, u"PRICE unit");
        EXPECT_TRUE(page->FilterTimer()->IsRunning());
        page->UpdateFromFilter();
        for (TreeViewItem* g = tree->GetRootItem(); g; g = g->GetNextSibling()) {
            groups += std::to_string(g->IsExpanded()) + " ";
            for (TreeViewItem* i = g->GetFirstChild(); i; i = i->GetNextSibling())
                shown += VokTestNarrow(i->Text().CStr()) + ";";
        }
        // Row 0 is removed three times, once for each default column, because the rows below move
        // up. With no row left, Remove and Up have to be disabled.
        for (int32_t i = 0; i < 3; ++i) {
            SendMessageW(page->ColumnList(), LB_SETCURSEL, 0, 0);
            ModalSteps::Click(page->Handle(), EditCustomOrderList::IdRemove);
        }
        rowButtonsWithoutRows =
            IsWindowEnabled(GetDlgItem(page->Handle(), EditCustomOrderList::IdRemove)) ||
            IsWindowEnabled(GetDlgItem(page->Handle(), EditCustomOrderList::IdUp));
    });
    EXPECT_FALSE(addOnGroup);
    // One entry means that one group is left in the tree, and the 1 says that it is expanded.
    EXPECT_EQ("1 ", groups);
    EXPECT_EQ("Unit Price;", shown);
    EXPECT_FALSE(rowButtonsWithoutRows);
}

namespace {

// Kind 0: (id, on flag) pairs.
const int32_t kPropertyTable[] = {SampleField::Name, 1, SampleField::Tags, 1, SampleField::Count, 0,
                                  -1};

} // namespace

TEST_F(EditCustomOrderListTest, PropertyListColumnCaptionAndValueAreEditedOnlyOnOk)
{
    CustomOrderList lines;
    lines.SetDefaultTable(kPropertyTable, 0);
    ASSERT_EQ(2, lines.ResetToDefaults());
    ReportColumn* tags = lines.At(1);
    // -1 stands for all values of the field. The Cancel round has to leave it in place.
    tags->SetEntryIndex(-1);

    // Cancel comes first so that both rounds start from the same list. The button is pressed in
    // the inner properties dialog, while the outer dialog gets IDOK in both rounds, so the first
    // round shows that the inner Cancel alone keeps the change out.
    for (int button : {IDCANCEL, IDOK}) {
        std::string followed;
        std::string row;
        StandardPropertyDialog dialog(nullptr, u"Lines", 0, true, true, nullptr);
        EditCustomOrderList* page = new EditCustomOrderList(&dialog, &lines, nullptr, true, true);
        dialog.AddPage(page, 0);
        ModalSteps steps({[&] {
            SendMessageW(page->ColumnList(), LB_SETCURSEL, 1, 0);
            // Kind 0 refuses a second column of a single-valued field.
            page->Tree()->SelectItem(page->Tree()->GetRootItem());
            ModalSteps::Click(page->Handle(), EditCustomOrderList::IdAdd);
            EXPECT_EQ(2, page->Working().Count());
            // The Properties click opens a second modal dialog, so its steps must be ready before
            // that click is made.
            ModalSteps inner({[&] {
                HWND d = ModalSteps::FindDialogWithItem(EditTakeOffProperties::IdValueNumber);
                ASSERT_NE(nullptr, d);
                // CheckRadioButton only sets the marks and sends no BN_CLICKED, so the click after
                // it is what tells the dialog about the choice.
                CheckRadioButton(d, EditTakeOffProperties::IdAllValues,
                                 EditTakeOffProperties::IdOneValue,
                                 EditTakeOffProperties::IdOneValue);
                ModalSteps::Click(d, EditTakeOffProperties::IdOneValue);
                SetDlgItemTextW(d, EditTakeOffProperties::IdValueNumber, u"3");
                WCHAR text[64] = {};
                // The caption is read after the number is set and before the button closes the
                // dialog.
                GetDlgItemTextW(d, EditTakeOffProperties::IdCaption, text, 63);
                followed = VokTestNarrow(reinterpret_cast<const char16_t*>(text));
                ModalSteps::Click(d, button);
            }});
            ModalSteps::Click(page->Handle(), EditCustomOrderList::IdProperties);
            WCHAR text[64] = {};
            // LB_GETTEXT takes no buffer size, so the row with its terminator must fit into the 64
            // characters. It is read here because the list box goes away with the outer dialog.
            SendMessageW(page->ColumnList(), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
            row = VokTestNarrow(reinterpret_cast<const char16_t*>(text));
            ModalSteps::Click(dialog.Handle(), IDOK);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        // The caption the user did not type follows the chosen value.
        EXPECT_EQ("Tag #3", followed) << button;
        // The column is fetched from the list again after the dialog has run, and not through the
        // earlier tags pointer.
        ReportProperties* props = lines.At(1)->GetReportProperties();
        if (button == IDCANCEL) {
            EXPECT_EQ("Tag", row);
            EXPECT_EQ(-1, props->entryIndex);
            EXPECT_TRUE(props->captionText.IsEmpty());
        } else {
            EXPECT_EQ("Tag #3", row);
            // The dialog counts values from 1 and the stored index counts from 0, so the 3 typed
            // above becomes 2.
            EXPECT_EQ(2, props->entryIndex);
            // A caption equal to the default is kept as none.
            EXPECT_TRUE(props->captionText.IsEmpty());
        }
    }
}
