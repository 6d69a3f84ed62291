/*
 * Drives SelectProductDlg as a user would and checks the choice it returns and what it does to the
 * list it was given. Run blocks until the dialog closes, so each test first prepares its actions
 * in a ModalSteps object; these run while the dialog is open and copy what they see into locals
 * for the checks afterwards. The dialog works on the fixture's own candidates array, so an
 * accepted choice shows in that array's order. The later tests also pass a column layout, and one
 * opens the column editor from within the dialog and works it through a nested ModalSteps.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "core/DynPtrArray.h"
#include "database/services/CacheItem.h"
#include "database/services/SelectProductDlg.h"
#include "database/tests/ServiceTestFolders.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/ListView.h"
#include "gui/views/TreeView.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "patterns/base/Pattern.h"
#include "persist/StorableRegistry.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/EditCustomOrderList.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"

namespace {

class SelectProductDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Created first and deleted last, so that the folders and dialogs live within its
        // lifetime.
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        folders = new ServiceTestFolders();
        const char16_t* names[5] = {u"A", u"B", u"C", u"D", u"E"};
        for (const char16_t* name : names) {
            CacheItem* item = new CacheItem();
            item->productText = name;
            // Only the name is formed here. The layout test creates the files for A, B and C
            // itself.
            item->path = folders->Path((VokText(u"ITEMS/") + name + u".itm").CStr());
            // The index -1 appends, so the rows stand in the order A to E.
            candidates.InsertAt(item, -1);
        }
    }
    void TearDown() override
    {
        // Emptied here because the member itself is destroyed only after TearDown, when the
        // application is already gone.
        candidates.DeleteAll();
        delete folders;
        delete app;
    }

    // Gives one letter for each candidate in array order, so that a reordering can be compared as
    // one string.
    std::string Order()
    {
        std::string s;
        for (int32_t i = 0; i < candidates.Count(); ++i)
            s += VokTestNarrow(candidates.At(i)->productText.CStr());
        return s;
    }

    Application* app = nullptr;
    ServiceTestFolders* folders = nullptr;
    DynPtrArray<CacheItem> candidates{true};
};

} // namespace

TEST_F(SelectProductDlgTest, ChosenRowComesFirstAndCancelChoosesNothing)
{
    // Taken before the run, because accepting moves the items: index 3 holds D now and A
    // afterwards.
    CacheItem* fourth = candidates.At(3);
    std::string shown;
    {
        SelectProductDlg dialog(nullptr, &candidates);
        ModalSteps steps({[&] {
            ListView* list = dialog.List();
            for (int32_t row = 0; row < list->GetItemCount(); ++row)
                shown += VokTestNarrow(list->GetItemText(row, 0).CStr()) + "|" +
                         VokTestNarrow(list->GetItemText(row, 1).CStr()) + " ";
            list->SelectOnly(3, false);
            ModalSteps::Click(dialog.Handle(), IDOK);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(fourth, dialog.GetChosen());
    }
    // The second column shows the bare file name, although the item's path also has the folder
    // ITEMS in it.
    EXPECT_EQ("A|A.itm B|B.itm C|C.itm D|D.itm E|E.itm ", shown);
    // The chosen item trades places with the first: D goes from 3 to 0 and A from 0 to 3. The
    // others stay, so the result is DBCAE and not DABCE.
    EXPECT_EQ("DBCAE", Order());

    {
        SelectProductDlg dialog(nullptr, &candidates);
        ModalSteps steps({[&] {
            // Row 2 is selected when the dialog is cancelled, yet it must be neither reported as
            // chosen nor moved.
            dialog.List()->SelectOnly(2, false);
            ModalSteps::Click(dialog.Handle(), IDCANCEL);
        }});
        dialog.Run(true);
        EXPECT_EQ(nullptr, dialog.GetChosen());
    }
    EXPECT_EQ("DBCAE", Order());
}

TEST_F(SelectProductDlgTest, EndKeyAcceptsTheFirstRowAndNoSelectionStaysOpen)
{
    SelectProductDlg dialog(nullptr, &candidates);
    bool stayedOpen = false;
    ModalSteps steps({[&] {
        // Nothing selected: OK does nothing.
        ListView* list = dialog.List();
        for (int32_t row = 0; row < list->GetItemCount(); ++row)
            list->Deselect(row);
        ModalSteps::Click(dialog.Handle(), IDOK);
        // Read inside the step, because after Run the window is gone and could not show that OK
        // was ignored.
        stayedOpen = IsWindow(dialog.Handle()) && !dialog.IsAccepted();
        list->SelectOnly(0, false);
        SetFocus(list->Handle());
        // Posted to the list, so that no other window of the display takes it.
        PostMessageW(list->Handle(), WM_KEYDOWN, VK_END, 1);
        // Bits 30 and 31 of the last argument mark a key that was down and is now released. Both
        // messages are posted, so they are handled after this step has returned.
        PostMessageW(list->Handle(), WM_KEYUP, VK_END, 0xC0000001);
    }, [] {}, [] {}});
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(dialog.IsAccepted());
    EXPECT_EQ(candidates.At(0), dialog.GetChosen());
    // The accepted row was already the first, so the exchange changes nothing.
    EXPECT_EQ("ABCDE", Order());
}

namespace {

// The quick take-off's kind of layout: description and quantity on, the cut
// type offered.
const int32_t kSelectProductColumns[] = {239,
                                         JobItemObject::FieldDescription, 150, -1, 1,
                                         JobItemObject::FieldQuantity, 60, 1, 1,
                                         JobItemObject::FieldCutType, 80, -1, 0,
                                         -1, -1};

// The page that holds the column list box.
BOOL CALLBACK SelectProductFindPage(HWND child, LPARAM found)
{
    // TRUE continues the enumeration and FALSE ends it. EnumChildWindows also visits children of
    // children, so the list box is found from the top window however deep its page lies.
    if (GetDlgCtrlID(child) != EditCustomOrderList::IdList)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = GetParent(child);
    return FALSE;
}

// A visible window of this thread other than the one to skip that holds
// the column list's page.
struct SelectProductEditorSearch
{
    HWND skip = nullptr;
    HWND window = nullptr;
    HWND page = nullptr;
};

BOOL CALLBACK SelectProductFindEditor(HWND window, LPARAM search)
{
    SelectProductEditorSearch* s = reinterpret_cast<SelectProductEditorSearch*>(search);
    if (window == s->skip || !IsWindowVisible(window))
        return TRUE;
    HWND page = nullptr;
    EnumChildWindows(window, SelectProductFindPage, reinterpret_cast<LPARAM>(&page));
    if (!page)
        return TRUE;
    // Both are set together, so a page that is not null means that the window is known too.
    s->window = window;
    s->page = page;
    return FALSE;
}

// The column editor's window and page, found by what they hold rather
// than by the focus, which another program's window may have.
SelectProductEditorSearch SelectProductEditor(HWND dialog)
{
    // The members stay null while no editor is open, so the search can be repeated until it
    // appears.
    SelectProductEditorSearch search;
    search.skip = dialog;
    EnumThreadWindows(GetCurrentThreadId(), SelectProductFindEditor,
                      reinterpret_cast<LPARAM>(&search));
    return search;
}

// Every row of the list, its cells joined by "|", rows by " ".
std::string SelectProductRows(ListView* list)
{
    // Empty cells keep their separator: an empty row of two columns gives "| ".
    std::string s;
    for (int32_t row = 0; row < list->GetItemCount(); ++row) {
        for (int32_t c = 0; c < list->GetColumnCount(); ++c)
            s += (c ? "|" : "") + VokTestNarrow(list->GetItemText(row, c).CStr());
        s += " ";
    }
    return s;
}

} // namespace

TEST_F(SelectProductDlgTest, LayoutColumnsShowTheItemsValuesAndCustomiseChangesThem)
{
    RegisterItemClasses();
    CustomOrderList::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    // Registered only when absent, since the registry is shared and another test may have added
    // the class.
    if (!registry->HasClass(Pattern::ClassIdValue))
        RegisterStorableClass(registry, &CreateEmptyPattern, Pattern::ClassIdValue, u"Pattern");
    // Items for A, B and C; D and E have no file and show empty rows.
    for (int32_t i = 0; i < 3; ++i) {
        VokText path = folders->Touch((VokText(u"ITEMS/") + candidates.At(i)->productText +
                                       u".itm").CStr());
        ItemStruct item;
        item.pattern = static_cast<Pattern*>(CreateEmptyPattern());
        item.pattern->SetItem(&item);
        // A text that no candidate has, so it would stand out in the rows if the dialog took the
        // description from the file.
        item.description = u"stored";
        // Gives 2, 3 and 4, so a value in the wrong row is noticed.
        item.quantity = i + 2;
        item.cutType = 1;
        ASSERT_TRUE(item.SaveFile(path.CStr(), 0));
    }
    JobItemObject::AddPrototypes(DataDictionary::Instance());
    CustomOrderList layout;
    layout.SetDefaultTable(kSelectProductColumns, 1);
    // Of the table's three columns only the two whose last number is 1 are taken up; the cut type
    // ends in 0 and is left for the editor to offer.
    ASSERT_EQ(2, layout.ResetToDefaults());

    std::string shown;
    std::string heading;
    std::string customised;
    bool customiseEnabled = false;
    SelectProductDlg dialog(nullptr, &candidates, &layout);
    ModalSteps steps({[&] {
        ListView* list = dialog.List();
        shown = SelectProductRows(list);
        customiseEnabled =
            IsWindowEnabled(GetDlgItem(dialog.Handle(), SelectProductDlg::IdCustomise)) != 0;
        HWND header = ListView_GetHeader(list->Handle());
        heading = std::to_string(Header_GetItemCount(header));
        // Customise: add the cut type after the last column, drop the
        // description.
        ModalSteps inner({[&, list] {
            const SelectProductEditorSearch found = SelectProductEditor(dialog.Handle());
            HWND editorWindow = found.window;
            HWND page = found.page;
            EditCustomOrderList* editor =
                dynamic_cast<EditCustomOrderList*>(Window::FromHandle(page));
            // ASSERT leaves only this lambda, not the test.
            ASSERT_NE(nullptr, editor);
            TreeViewItem* root = editor->Tree()->GetRootItem();
            TreeViewItem* item = root ? root->GetFirstChild() : nullptr;
            // The tree items carry their field id as user data, so the search does not depend on
            // captions.
            while (item && reinterpret_cast<intptr_t>(item->UserData()) !=
                               JobItemObject::FieldCutType)
                item = item->GetNextSibling();
            ASSERT_NE(nullptr, item);
            editor->Tree()->SelectItem(item);
            // Row 1 is the quantity, the last column; the new one goes after the selected row,
            // giving description, quantity, cut type.
            SendMessageW(editor->ColumnList(), LB_SETCURSEL, 1, 0);
            ModalSteps::Click(page, EditCustomOrderList::IdAdd);
            // Row 0 is the description. Removing it leaves quantity and cut type, the order
            // checked at the end.
            SendMessageW(editor->ColumnList(), LB_SETCURSEL, 0, 0);
            ModalSteps::Click(page, EditCustomOrderList::IdRemove);
            ModalSteps::Click(editorWindow, IDOK);
        }});
        // Customise blocks in its own loop, so its steps are prepared beforehand. They wait for
        // the editor's page, without which there would be no window to work on.
        inner.WaitFor([&] { return SelectProductEditor(dialog.Handle()).page != nullptr; });
        EXPECT_TRUE(dialog.Customise());
        customised = SelectProductRows(list);
        // Cancelling drops only the choice of a product; the changed layout stays, as the checks
        // after Run show.
        ModalSteps::Click(dialog.Handle(), IDCANCEL);
    }});
    dialog.Run(true);
    EXPECT_TRUE(customiseEnabled);
    EXPECT_EQ("2", heading);
    // The candidate's text stands for the description.
    EXPECT_EQ("A|2 B|3 C|4 | | ", shown);
    EXPECT_TRUE(dialog.IsCustomised());
    ASSERT_EQ(2, layout.Count());
    EXPECT_EQ(JobItemObject::FieldQuantity, layout.At(0)->FieldId());
    EXPECT_EQ(JobItemObject::FieldCutType, layout.At(1)->FieldId());
    // Item A has quantity 2 and a stored cut type of 1, shown as "#177". D and E have no file and
    // give two empty cells each.
    EXPECT_EQ("2|#177 3|#177 4|#177 | | ", customised);
}

TEST_F(SelectProductDlgTest, EmptyLayoutShowsTheStandardColumns)
{
    CustomOrderList layout;
    int32_t columns = 0;
    SelectProductDlg dialog(nullptr, &candidates, &layout);
    ModalSteps steps({[&] {
        columns = dialog.List()->GetColumnCount();
        ModalSteps::Click(dialog.Handle(), IDCANCEL);
    }});
    dialog.Run(true);
    // A layout without columns must not lead to a list without columns; the dialog falls back to
    // three of its own.
    EXPECT_EQ(3, columns);
}
