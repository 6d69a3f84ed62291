// A job item edited from the main frame: the job item view's edit request
// opens the item's property dialog; OK writes the edits into the job item,
// Cancel leaves it as it was, and an item with stored parts is edited only
// after the user agrees to the warning.

#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/ByteBuffer.h"
#include "geometry/flat/StoredPart.h"
#include "gui/tests/ModalSteps.h"
#include "item/ItemStruct.h"
#include "job/events/JobEvents.h"
#include "job/itemprops/ItemPropertyGeneral.h"
#include "job/jobviews/JobItemView.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "persist/StoreArchive.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"

namespace {

std::string FrameItemBytes(ItemStruct& item)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&item, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

BOOL CALLBACK FindPropertyDialog(HWND window, LPARAM found)
{
    if (IsWindowVisible(window) &&
        dynamic_cast<ItemPropertyPages*>(Window::FromHandle(window)) != nullptr) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

ItemPropertyPages* ShownPropertyDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindPropertyDialog, reinterpret_cast<LPARAM>(&found));
    return found ? dynamic_cast<ItemPropertyPages*>(Window::FromHandle(found)) : nullptr;
}

class FrameItemPropsTest : public FrameFixture
{
protected:
    ItemStruct* AddJobItem()
    {
        ItemStruct* item = new ItemStruct();
        item->description = u"Plain";
        DynPtrArray<ItemStruct> items(false);
        items.InsertAt(item, -1);
        m_frame->AddItemsToJob(items);
        return m_frame->Job().items.Count() == 1 ? m_frame->Job().items.At(0) : nullptr;
    }

    // Posts the view's edit request and, in the dialog, types the
    // description on the general page and presses the button. False when
    // no dialog came.
    bool EditThroughDialog(ItemStruct* item, const char16_t* description, int button,
                           bool fromItemList = false)
    {
        bool seen = false;
        ModalSteps steps({[&] {
            ItemPropertyPages* dialog = ShownPropertyDialog();
            if (!dialog)
                return;
            seen = dialog->SourceItem() == item;
            ItemPropertyGeneral* general = dialog->GeneralPage();
            dialog->SelectPage(dialog->IndexOfPage(general), true);
            SetDlgItemTextW(general->Handle(), ItemPropertyGeneral::IdDescription,
                            reinterpret_cast<LPCWSTR>(description));
            ModalSteps::Click(dialog->Handle(), button);
        }});
        steps.WaitFor([] { return ShownPropertyDialog() != nullptr; });
        if (fromItemList) {
            // The user picks the item's row in the job item list and edits it.
            JobItemView* list = m_frame->ItemList();
            for (int32_t row = 0; row < list->GetItemCount(); ++row)
                if (list->Row(row) && list->Row(row)->Item() == item)
                    list->SelectOnly(row, false);
            PostMessageW(list->Handle(), WM_COMMAND, WPARAM(JobItemView::CmdEdit), 0);
        } else {
            PostJobEvent(m_frame, new JobEditItemStruct(item, 0));
        }
        PumpUntil([&] { return steps.AllDone() && !ShownPropertyDialog(); });
        return seen;
    }
};

} // namespace

TEST_F(FrameItemPropsTest, EditingTheItemsRowOpensItsDialogAndOnlyOkChangesTheItem)
{
    ASSERT_TRUE(StartFrame());
    ItemStruct* item = AddJobItem();
    ASSERT_NE(nullptr, item);
    const std::string before = FrameItemBytes(*item);

    ASSERT_TRUE(EditThroughDialog(item, u"Lost", IDCANCEL));
    EXPECT_EQ(before, FrameItemBytes(*item));

    ASSERT_TRUE(EditThroughDialog(item, u"Renamed", IDOK, true));
    EXPECT_EQ(VokText(u"Renamed"), item->description);
    EXPECT_TRUE(m_frame->JobChanged());
}

TEST_F(FrameItemPropsTest, AnItemWithStoredPartsIsEditedOnlyAfterTheWarning)
{
    ASSERT_TRUE(StartFrame());
    ItemStruct* item = AddJobItem();
    ASSERT_NE(nullptr, item);
    item->storedParts.InsertAt(new StoredPart(item, nullptr, 0, 0, 0, 1, 1, 0), -1);

    // Cancel at the warning: no dialog, and the item as it was.
    const std::string before = FrameItemBytes(*item);
    Answer({IDCANCEL});
    Boxes().clear();
    m_frame->EditItem(item);
    EXPECT_EQ(1u, Boxes().size());
    EXPECT_EQ(nullptr, ShownPropertyDialog());
    EXPECT_EQ(before, FrameItemBytes(*item));

    Answer({IDOK});
    EXPECT_TRUE(EditThroughDialog(item, u"Agreed", IDOK));
    EXPECT_EQ(VokText(u"Agreed"), item->description);
}

TEST_F(FrameItemPropsTest, TheViewRequestOpensTheSingleFormForOneItem)
{
    ASSERT_TRUE(StartFrame());
    ItemStruct* item = AddJobItem();
    ASSERT_NE(nullptr, item);
    bool single = false;
    ModalSteps steps({[&] {
        ItemPropertyPages* dialog = ShownPropertyDialog();
        if (!dialog)
            return;
        single = dialog->SourceItem() == item;
        ModalSteps::Click(dialog->Handle(), IDCANCEL);
    }});
    steps.WaitFor([] { return ShownPropertyDialog() != nullptr; });
    JobViewItemStruct* view = new JobViewItemStruct();
    view->items.InsertAt(item, -1);
    PostJobEvent(m_frame, view);
    ASSERT_TRUE(PumpUntil([&] { return steps.AllDone() && !ShownPropertyDialog(); }));
    EXPECT_TRUE(single);
    // An empty selection opens nothing.
    DynPtrArray<ItemStruct> none(false);
    EXPECT_EQ(0, m_frame->EditItemsProperties(none));
}
