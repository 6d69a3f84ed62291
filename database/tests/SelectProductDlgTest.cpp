#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "core/DynPtrArray.h"
#include "database/services/CacheItem.h"
#include "database/services/SelectProductDlg.h"
#include "database/tests/ServiceTestFolders.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/ListView.h"

namespace {

class SelectProductDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        folders = new ServiceTestFolders();
        const char16_t* names[5] = {u"A", u"B", u"C", u"D", u"E"};
        for (const char16_t* name : names) {
            CacheItem* item = new CacheItem();
            item->productText = name;
            item->path = folders->Path((VokText(u"ITEMS/") + name + u".itm").CStr());
            candidates.InsertAt(item, -1);
        }
    }
    void TearDown() override
    {
        candidates.DeleteAll();
        delete folders;
        delete app;
    }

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
    EXPECT_EQ("A|A.itm B|B.itm C|C.itm D|D.itm E|E.itm ", shown);
    EXPECT_EQ("DBCAE", Order());

    {
        SelectProductDlg dialog(nullptr, &candidates);
        ModalSteps steps({[&] {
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
        stayedOpen = IsWindow(dialog.Handle()) && !dialog.IsAccepted();
        list->SelectOnly(0, false);
        SetFocus(list->Handle());
        keybd_event(VK_END, 0, 0, 0);
        keybd_event(VK_END, 0, KEYEVENTF_KEYUP, 0);
    }, [] {}, [] {}});
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(dialog.IsAccepted());
    EXPECT_EQ(candidates.At(0), dialog.GetChosen());
    EXPECT_EQ("ABCDE", Order());
}
