// The tab-order page driven by posted clicks in its dialog: rows picked up
// at their grips and put down on others, the start field, the reset button,
// the fields the dialog does not show, and OK against Cancel.
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/controls/Button.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/tests/ModalSteps.h"
#include "job/browser/AlterTabOrder.h"
#include "job/takeoff/TakeoffUserInfo.h"

namespace {

class AlterTabOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        settings.SetDialogDefaults();
        // The take-off dialog shows pages 1 to 4; 6 has no tab.
        for (int32_t id = 1; id <= 4; ++id)
            settings.pageOrder.SetControl(id, &shown, nullptr);
    }
    void TearDown() override { delete app; }

    // A click as the mouse gives it, on the button of a cell.
    static void Click(HWND button)
    {
        ASSERT_NE(nullptr, button);
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
    static HWND GripOf(AlterTabOrder* page, int32_t row)
    {
        ButtonCell* grip = page->Grip(row);
        return grip ? grip->Control() : nullptr;
    }
    static HWND StartOf(AlterTabOrder* page, int32_t row)
    {
        BoundCell* cell = dynamic_cast<BoundCell*>(page->Grid()->GetCell(1, row));
        return cell ? cell->Control() : nullptr;
    }

    // Runs the page; each step on a tick of its own, then the button.
    void RunPage(std::vector<std::function<void(AlterTabOrder*)>> steps, int button,
                 const char* picture = nullptr)
    {
        StandardPropertyDialog dialog(nullptr, u"Customise", 0, true, true, u"OrderTest");
        dialog.SetExtraButton(u"Reset");
        AlterTabOrder* page = new AlterTabOrder(&dialog, &settings.pageOrder, nullptr);
        dialog.AddPage(page, 0);
        std::vector<std::function<void()>> list;
        for (auto& step : steps)
            list.push_back([page, step] { step(page); });
        list.push_back([&, page] {
            if (picture)
                EXPECT_TRUE(VokTestWritePicture(dialog.Handle(), picture));
            ModalSteps::Click(dialog.Handle(), button);
        });
        ModalSteps modal(list);
        modal.WaitFor([&] { return page->Handle() && page->Grid() && GripOf(page, 0); });
        dialog.Run(true);
        EXPECT_FALSE(modal.Rescued());
    }

    std::string Order() const { return VokTestNarrow(settings.pageOrder.Describe().CStr()); }

    Application* app = nullptr;
    Window shown;
    TakeoffUserInfo settings;
};

} // namespace

// The picked row ends where the clicked row was, the rows between shift by
// one; a second click on the picked grip puts it back; the page never
// shows field 6, which keeps its place at the end.
TEST_F(AlterTabOrderTest, APickedRowGoesWhereTheClickPutsIt)
{
    struct Case
    {
        int32_t pick, drop;
        const char* order;
    };
    // The start field is marked by a star.
    const Case cases[] = {{0, 2, "2,3,1*,4,6"}, {3, 1, "1*,4,2,3,6"}, {1, 1, "1*,2,3,4,6"},
                          {2, 3, "1*,2,4,3,6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pick) + " to " + std::to_string(c.drop));
        settings.pageOrder.ResetToDefault();
        int32_t rows = 0;
        bool picked = false, draggingAfter = true;
        RunPage({[&](AlterTabOrder* p) {
                     rows = p->Grid()->RowCount();
                     Click(GripOf(p, c.pick));
                 },
                 [&](AlterTabOrder* p) {
                     picked = p->IsDragging() && p->SourceRow() == c.pick &&
                              p->Grip(c.pick)->Bitmap() ==
                                  p->Image(MultiOrderPage::ImagePicked);
                     Click(GripOf(p, c.drop));
                 },
                 [&](AlterTabOrder* p) { draggingAfter = p->IsDragging(); }},
                IDOK);
        EXPECT_EQ(4, rows);
        EXPECT_TRUE(picked);
        EXPECT_FALSE(draggingAfter);
        EXPECT_EQ(std::string(c.order), Order());
    }
}

// One start field at a time, moved by a click in its column; Cancel
// leaves the order and the start field as they were; the reset button
// puts the default order back.
TEST_F(AlterTabOrderTest, StartFieldResetAndCancel)
{
    RunPage({[](AlterTabOrder* p) { Click(StartOf(p, 2)); }}, IDOK, "tab-order-page.png");
    EXPECT_EQ(3, settings.pageOrder.StartId());
    int32_t starts = 0;
    for (int32_t i = 0; i < settings.pageOrder.Count(); ++i)
        starts += settings.pageOrder.At(i)->start ? 1 : 0;
    EXPECT_EQ(1, starts);

    RunPage({[](AlterTabOrder* p) { Click(GripOf(p, 0)); },
             [](AlterTabOrder* p) { Click(GripOf(p, 3)); },
             [](AlterTabOrder* p) { Click(StartOf(p, 0)); }},
            IDCANCEL);
    EXPECT_EQ("1,2,3*,4,6", Order());
    EXPECT_EQ(3, settings.pageOrder.StartId());

    std::string before, after;
    RunPage({[](AlterTabOrder* p) { Click(GripOf(p, 0)); },
             [](AlterTabOrder* p) { Click(GripOf(p, 3)); },
             [&](AlterTabOrder* p) {
                 before = VokTestNarrow(p->Working().Describe().CStr());
                 StandardPropertyDialog* d = dynamic_cast<StandardPropertyDialog*>(p->GetDialog());
                 ASSERT_NE(nullptr, d);
                 ASSERT_NE(nullptr, d->GetExtraButton());
                 Click(d->GetExtraButton()->Handle());
             },
             [&](AlterTabOrder* p) { after = VokTestNarrow(p->Working().Describe().CStr()); }},
            IDOK);
    // The page works on the fields it shows; 6 waits aside.
    EXPECT_EQ("2,3*,4,1", before);
    EXPECT_EQ("1*,2,3,4", after);
    EXPECT_EQ("1*,2,3,4,6", Order());
    EXPECT_EQ(1, settings.pageOrder.StartId());
}
