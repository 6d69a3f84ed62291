/*
 * Checks a list view whose rows carry tick boxes tied to integer variables. Adding a row or
 * calling Load turns its variable into a tick, ticking changes the view alone, and Save writes the
 * ticks back as 1 or 0. Mouse tests first find a box by hit-testing, then send button messages
 * there and compare ticks and selection.
 */
#include "gui/tests/ListViewFixture.h"

#include "gui/draw/ImageList.h"
#include "gui/views/TickListView.h"

namespace {

class TickListViewTest : public ListViewFixture
{
protected:
    TickListView* MakeTicks(std::vector<int32_t*> variables)
    {
        TickListView* view = Place(new TickListView(m_dialog, nullptr, WS_CHILD, 310));
        view->InsertColumn(0, u"Option", LVCFMT_LEFT, 150);
        int n = 0;
        for (int32_t* variable : variables) {
            // The label ends in a single digit, which limits a list to ten rows.
            std::u16string text = u"option " + std::u16string(1, char16_t(u'0' + n++));
            view->AddTickItem(text.c_str(), variable);
        }
        return view;
    }

    // A client point on the row's tick box, found by hit-testing along the row.
    static POINT BoxPoint(ListView* view, int32_t row)
    {
        RECT r = view->GetItemRect(row, LVIR_BOUNDS);
        // Scans the first 40 pixels at half the row's height; (-1, -1) means no box was found.
        for (int x = r.left; x < r.left + 40; ++x) {
            LVHITTESTINFO info = {};
            info.pt = POINT{ x, (r.top + r.bottom) / 2 };
            SendMessageW(view->Handle(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
            // The list view's flag for the state icon has the same value as LVHT_ABOVE, so the row
            // must match as well.
            if (info.iItem == row && (info.flags & LVHT_ONITEMSTATEICON))
                return info.pt;
        }
        return POINT{ -1, -1 };
    }

    static LRESULT Click(ListView* view, POINT p, UINT message = WM_LBUTTONDOWN)
    {
        return SendMessageW(view->Handle(), message, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }

    static std::vector<int32_t> Ticks(ListView* view)
    {
        std::vector<int32_t> ticks;
        for (int32_t row = 0; row < view->GetItemCount(); ++row)
            ticks.push_back(view->GetTick(row));
        return ticks;
    }
};

} // namespace

TEST_F(TickListViewTest, TicksAreLoadedFromAndStoredToTheirVariables)
{
    int32_t five = 5;
    int32_t zero = 0;
    int32_t one = 1;
    TickListView* view = MakeTicks({ &five, &zero, nullptr, &one });
    EXPECT_EQ(LVS_REPORT, view->GetViewStyle());
    ASSERT_NE(nullptr, view->GetStateImageList());
    EXPECT_EQ(2, view->GetStateImageList()->GetCount());
    EXPECT_EQ((std::vector<int32_t>{ 1, 0, 0, 1 }), Ticks(view));
    // State images count from one and 0 means none, so a ticked row has image 2 and an unticked
    // row image 1.
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(2), view->GetItemState(0, LVIS_STATEIMAGEMASK));
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(1), view->GetItemState(1, LVIS_STATEIMAGEMASK));

    view->SetTick(0, 1);
    view->SetTick(1, 1);
    // This row has no variable; its tick can be set, but Save has nowhere to store it.
    view->SetTick(2, 1);
    view->SetTick(3, 0);
    EXPECT_EQ(1, view->Save());
    EXPECT_EQ(1, five); // 5 was ticked and comes back as 1
    EXPECT_EQ(1, zero);
    EXPECT_EQ(0, one);

    five = 0;
    // Any value other than zero loads as ticked, as 5 did above.
    zero = 7;
    view->SetTick(2, 0);
    EXPECT_EQ(1, view->Load());
    EXPECT_EQ((std::vector<int32_t>{ 0, 1, 0, 0 }), Ticks(view));
    // A row without a tick box shows no state image.
    view->SetTick(2, -1);
    EXPECT_EQ(0u, view->GetItemState(2, LVIS_STATEIMAGEMASK));
    // A row that does not exist reads as unticked.
    EXPECT_EQ(0, view->GetTick(99));
}

TEST_F(TickListViewTest, ClickingABoxSetsEverySelectedRow)
{
    int32_t v[5] = { 0, 0, 1, 0, 0 };
    TickListView* view = MakeTicks({ &v[0], &v[1], &v[2], &v[3], &v[4] });
    // Row 2 is ticked, so its opposite is 0 and rows 1, 2 and 4 end up unticked, while the
    // selection stays.
    view->SetTick(2, 1);
    view->Select(1, false);
    view->Select(2, false);
    view->Select(4, false);

    // Clicking a selected row's box sets all selected rows to its opposite.
    POINT box2 = BoxPoint(view, 2);
    ASSERT_GE(box2.x, 0);
    EXPECT_EQ(1, Click(view, box2));
    EXPECT_EQ((std::vector<int32_t>{ 0, 0, 0, 0, 0 }), Ticks(view));
    EXPECT_EQ((std::vector<int32_t>{ 1, 2, 4 }), Listed(view));
    EXPECT_EQ(1, Click(view, box2, WM_LBUTTONUP));
    // The double click must not toggle again: rows 1, 2 and 4 are still unticked when the ticks
    // are next compared.
    EXPECT_EQ(1, Click(view, box2, WM_LBUTTONDBLCLK));

    // An unselected row's box first makes the row the only selected one.
    EXPECT_EQ(1, Click(view, BoxPoint(view, 3)));
    EXPECT_EQ((std::vector<int32_t>{ 3 }), Listed(view));
    EXPECT_EQ((std::vector<int32_t>{ 0, 0, 0, 1, 0 }), Ticks(view));

    // A click on the text selects as usual and leaves the tick.
    RECT label = view->GetItemRect(0, LVIR_LABEL);
    POINT onText = { label.left + 5, (label.top + label.bottom) / 2 };
    Click(view, onText);
    Click(view, onText, WM_LBUTTONUP);
    EXPECT_EQ((std::vector<int32_t>{ 0 }), Listed(view));
    EXPECT_EQ(0, view->GetTick(0));
}
