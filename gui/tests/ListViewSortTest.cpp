/*
 * Drives the list view's sorting, column sizing, hover tips, icon dragging and owner drawing
 * against real control windows. A test builds its view through the fixture, then calls it directly
 * or hands it notifications, mouse messages and draw records made by hand. Afterwards it compares
 * the order of the item texts, the selection list and the control's own state, because a sort has
 * to keep these three in step. The virtual view supplies its cell texts from the items it holds,
 * so the same text comparison serves both kinds of view.
 */
#include "gui/tests/ListViewFixture.h"

#include "gui/controls/HeaderControl.h"
#include "gui/controls/TextHelper.h"
#include "gui/draw/ImageList.h"

namespace {

// A virtual view sorted on its own items; the texts are the items' texts
// plus a second column of their user data numbers.
class VirtualSortView : public TextSortView
{
public:
    explicit VirtualSortView(Window* parent)
        : TextSortView(parent, WS_CHILD | LVS_REPORT | LVS_OWNERDATA)
    {
    }
    // A sort by column 1 gets here through Text(), which first turns the item back into its row
    // with IndexOfItem. Column 0 bypasses this during a compare, since Text() takes the item's
    // text directly.
    VokText GetItemText(int32_t row, int32_t subItem) override
    {
        ListViewItem* item = GetItem(row);
        // AddVirtualRows only raises the row count; a row has no item until PutVirtualItem gives
        // it one, so its cells read as empty.
        if (!item)
            return VokText();
        if (subItem == 0)
            return item->text;
        VokText text;
        // The number is kept in the pointer value itself, so it is cast back and must not be
        // dereferenced or freed.
        text.SetInteger(reinterpret_cast<intptr_t>(item->userData));
        return text;
    }
};

class ListViewSortTest : public ListViewFixture
{
protected:
    VirtualSortView* MakeVirtual(const std::vector<std::pair<const char16_t*, int>>& rows)
    {
        VirtualSortView* view = Place(new VirtualSortView(m_dialog));
        view->InsertColumn(0, u"Name", LVCFMT_LEFT, 100);
        view->InsertColumn(1, u"Group", LVCFMT_LEFT, 100);
        // The rows are counted first and then filled by index, so item i lands in row i and the
        // starting order is that of the list passed in.
        view->AddVirtualRows(static_cast<int32_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            view->PutVirtualItem(new ListViewItem(view, VokText(rows[i].first), -1,
                                                  reinterpret_cast<void*>(intptr_t(rows[i].second))),
                                 static_cast<int32_t>(i));
        return view;
    }

    // Hands the view the record a header click would cause, so the click handling runs without
    // mouse input. The item is -1 because a column click concerns no row; the column travels in
    // iSubItem.
    LRESULT ClickColumn(ListView* view, int32_t column)
    {
        NMLISTVIEW click = {};
        click.hdr = Header(view, LVN_COLUMNCLICK);
        click.iItem = -1;
        click.iSubItem = column;
        return Notify(view, &click);
    }

    // An icon view with a normal image list and free placement.
    TextSortView* MakeIcons(bool autoArrange)
    {
        TextSortView* view =
            Place(new TextSortView(m_dialog, WS_CHILD | LVS_ICON | (autoArrange ? LVS_AUTOARRANGE : 0)));
        view->SetNormalImageList(new ImageList(SIZE{ 32, 32 }, ILC_COLOR24 | ILC_MASK, 2, 1), true);
        for (const char16_t* text : { u"one", u"two", u"three" })
            view->InsertItem(new ListViewItem(view, VokText(text), 0, nullptr));
        // The icons land at x 10, 90 and 170, all at y 10. Tests that read positions back rely on
        // these places.
        for (int32_t row = 0; row < 3; ++row)
            view->SetItemPosition(row, POINT{ 10 + 80 * row, 10 });
        return view;
    }

    // The client coordinates go into the lParam, and the wParam is 0, so no button or key is
    // reported as held. The message alone tells which button is meant.
    static WinMessage Mouse(ListView* view, uint32_t message, int x, int y)
    {
        WinMessage m = { view->Handle(), MAKELPARAM(x, y), 0, message };
        return m;
    }
};

} // namespace

// The sort key is the column plus one, negative when descending, which leaves 0 free for "not
// sorted". Column 0 gives 1, then -1, then 1 again; a click on column 1 starts ascending at 2
// instead of carrying over a direction.
TEST_F(ListViewSortTest, ColumnClicksToggleTheDirection)
{
    TextSortView* view = MakeReport({ u"b", u"c", u"a" });
    view->InsertColumn(1, u"Other", LVCFMT_LEFT, 80);
    const char16_t* other[] = { u"2", u"1", u"3" };
    for (int32_t row = 0; row < 3; ++row)
        view->SetItemText(row, 1, other[row]);
    ClickSelect(view, 0); // "b"

    ClickColumn(view, 0);
    EXPECT_EQ(1, view->GetSortKey());
    EXPECT_EQ(u"a,b,c", Texts(view));
    // The selection list follows the rows; the items stay the same objects.
    EXPECT_EQ((std::vector<int32_t>{ 1 }), Listed(view));
    EXPECT_EQ(u"b", std::u16string(view->GetSelectedItem(0)->text.CStr()));
    ClickColumn(view, 0);
    EXPECT_EQ(-1, view->GetSortKey());
    EXPECT_EQ(u"c,b,a", Texts(view));
    ClickColumn(view, 0);
    EXPECT_EQ(1, view->GetSortKey());
    EXPECT_EQ(u"a,b,c", Texts(view));
    // The second column's cells must have moved with their rows through the earlier sorts: b has
    // 2, c has 1 and a has 3, so ascending order is c,b,a.
    ClickColumn(view, 1);
    EXPECT_EQ(2, view->GetSortKey());
    EXPECT_EQ(u"c,b,a", Texts(view));

    // The control's rows carry the items in the array's order.
    for (int32_t row = 0; row < 3; ++row) {
        // The item pointer is read from the control itself, since the view's array alone could
        // look sorted while the control still shows the old order.
        LVITEMW item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        SendMessageW(view->Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(reinterpret_cast<LPARAM>(view->GetItem(row)), item.lParam);
    }
    // A view may build something in PrepareSortKey that ReleaseSortKey has to take down, so the
    // two counts must match once the sorts are over.
    EXPECT_EQ(view->prepared, view->released);
    EXPECT_TRUE(view->sortRunningSeen);
    // The flag was seen set from inside CompareItems and has to be clear again afterwards. It is
    // static, so it is asked without a view.
    EXPECT_FALSE(ListView::IsSortRunning());

    // A nonzero IsColumnSortOff makes a column click do nothing: the key stays 0 and the rows keep
    // their inserted order.
    struct NoSort : TextSortView
    {
        using TextSortView::TextSortView;
        int32_t IsColumnSortOff() override { return 1; }
    };
    NoSort* fixed = Place(new NoSort(m_dialog, WS_CHILD | LVS_REPORT));
    fixed->InsertColumn(0, u"Name", LVCFMT_LEFT, 100);
    fixed->InsertItem(new ListViewItem(fixed, VokText(u"b"), -1, nullptr));
    fixed->InsertItem(new ListViewItem(fixed, VokText(u"a"), -1, nullptr));
    ClickColumn(fixed, 0);
    EXPECT_EQ(0, fixed->GetSortKey());
    EXPECT_EQ(u"b,a", Texts(fixed));
}

// Rows of equal group keep their order in both directions. Ascending gives q,s (1) and then p,r,t
// (2); descending gives p,r,t,q,s, which is not the ascending result reversed, as that would be
// t,r,p,s,q.
TEST_F(ListViewSortTest, VirtualSortIsStableInBothDirections)
{
    VirtualSortView* view =
        MakeVirtual({ { u"p", 2 }, { u"q", 1 }, { u"r", 2 }, { u"s", 1 }, { u"t", 2 } });
    ClickSelect(view, 4); // t
    ClickSelect(view, 1); // q
    view->Sort(1, false, true);
    EXPECT_EQ(u"q,s,p,r,t", Texts(view));
    EXPECT_EQ(2, view->GetSortKey());
    // The selection keeps its order with the new rows.
    EXPECT_EQ((std::vector<int32_t>{ 4, 0 }), Listed(view));
    EXPECT_EQ(LVIS_SELECTED, view->GetItemState(4, LVIS_SELECTED));
    // An owner-data control keeps the selected state by row number, not by item. q was selected in
    // row 1 and moved to row 0, so the state of row 1, now s, must have been cleared.
    EXPECT_EQ(0u, view->GetItemState(1, LVIS_SELECTED));
    view->Sort(1, true, true);
    EXPECT_EQ(u"p,r,t,q,s", Texts(view));
    EXPECT_EQ(-2, view->GetSortKey());
    // t is now in row 2 and q in row 3. t was selected first, so its row still leads the list.
    EXPECT_EQ((std::vector<int32_t>{ 2, 3 }), Listed(view));
    EXPECT_EQ(view->prepared, view->released);
    // Five rows in two sorts: a key is prepared once per row and sort, not once per compare.
    EXPECT_EQ(10, view->prepared);
}

TEST_F(ListViewSortTest, OrderNumbersPutUnnumberedRowsLast)
{
    VirtualSortView* view = MakeVirtual({ { u"a", 0 }, { u"b", 0 }, { u"c", 0 }, { u"d", 0 } });
    // b gets no number here and therefore goes last. 0 is a valid number and puts c first,
    // followed by d with 1 and a with 2.
    view->GetItem(0)->orderNumber = 2;
    view->GetItem(2)->orderNumber = 0;
    view->GetItem(3)->orderNumber = 1;
    view->Sort(ListView::SortByOrderNumber, false, true);
    EXPECT_EQ(u"c,d,a,b", Texts(view));
    EXPECT_EQ(0, view->GetSortKey()); // order-number sorts are not remembered

    // Items of another view, or none, compare equal.
    ListViewItem stranger(nullptr, VokText(u"x"), -1, nullptr);
    EXPECT_EQ(0, ListView::CompareUnderKey(view->GetItem(0), &stranger, 1));
    EXPECT_EQ(0, ListView::CompareUnderKey(nullptr, view->GetItem(0), 1));
    // After the sort rows 0 and 1 are c and d. Key 1 means column 0 ascending, so c comes before
    // d; key -1 reverses the sign of the same compare.
    EXPECT_LT(ListView::CompareUnderKey(view->GetItem(0), view->GetItem(1), 1), 0);
    EXPECT_GT(ListView::CompareUnderKey(view->GetItem(0), view->GetItem(1), -1), 0);
}

TEST_F(ListViewSortTest, AutoSizeFitsTextsAndKeepsHiddenColumns)
{
    TextSortView* view = MakeReport({ u"short", u"a much longer text" });
    // There is just column 0 so far, so a range that starts at 5 holds no column and its sum is 0.
    EXPECT_EQ(0, view->AutoSizeColumns(5, 2));
    view->InsertColumn(1, u"Hidden", LVCFMT_LEFT, 0);
    view->InsertColumn(2, u"Third", LVCFMT_LEFT, 10);
    view->SetItemText(0, 2, u"x");
    // A last column of -1 means up to the end. The result is the sum of the new widths, to which
    // the hidden column adds nothing because its width of 0 is kept.
    int32_t sum = view->AutoSizeColumns(0, -1);
    EXPECT_EQ(0, view->GetColumnWidth(1));
    EXPECT_EQ(sum, view->GetColumnWidth(0) + view->GetColumnWidth(2));
    SIZE longText = view->MeasureText(VokText(u"a much longer text"));
    SIZE title = view->MeasureText(VokText(u"Third"));
    // The width measured for an empty text is taken off, so that a fixed margin within the measure
    // does not decide the result.
    EXPECT_GT(view->GetColumnWidth(0), longText.cx - view->MeasureText(VokText()).cx);
    // The cell "x" is shorter than the title "Third", so here the title has to set the width.
    EXPECT_GT(view->GetColumnWidth(2), title.cx - view->MeasureText(VokText()).cx);
    EXPECT_EQ(0, view->AutoSizeColumns(3, -1));

    // No column wider than the work area.
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    std::u16string wide(2000, u'W');
    view->SetItemText(1, 0, wide.c_str());
    view->AutoSizeColumns(0, 0);
    EXPECT_EQ(work.right - work.left, view->GetColumnWidth(0));

    view->Reset();
    EXPECT_EQ(0, view->GetColumnCount());
    EXPECT_EQ(0, view->AutoSizeColumns(0, -1));
}

TEST_F(ListViewSortTest, HoverTipShowsOnlyClippedTexts)
{
    TextSortView* view = MakeReport({ u"a", u"a text far too long for its narrow column" });
    // At 60 pixels "a" still fits while the text of row 1 is cut off, so the two rows cover both
    // outcomes.
    view->SetColumnWidth(0, 60);
    RECT r0 = view->GetSubItemRect(0, 0, LVIR_LABEL);
    RECT r1 = view->GetSubItemRect(1, 0, LVIR_LABEL);

    HintInfo fits;
    fits.point = POINT{ r0.left + 2, (r0.top + r0.bottom) / 2 };
    view->OnHoverTip(&fits);
    EXPECT_EQ(0, fits.show);

    // Row 1 is selected so that the tip has to take the highlight colour as its background and
    // match the row it covers.
    ClickSelect(view, 1);
    HintInfo clipped;
    clipped.point = POINT{ r1.left + 2, (r1.top + r1.bottom) / 2 };
    view->OnHoverTip(&clipped);
    EXPECT_EQ(1, clipped.show);
    EXPECT_EQ(u"a text far too long for its narrow column", std::u16string(clipped.text.CStr()));
    EXPECT_EQ(r1.left, clipped.rect.left);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), clipped.background.Word());

    // A clipped column title: the tip lies one pixel inside the header item.
    view->SetColumn(0, u"A title that cannot fit", LVCFMT_LEFT, 40);
    HeaderControl* header = view->GetHeader();
    ASSERT_NE(nullptr, header);
    RECT screen;
    GetWindowRect(header->Handle(), &screen);
    // The header's rectangle comes in screen coordinates, whereas the hint's point and rectangle
    // are in the view's client coordinates.
    POINT top = view->ScreenToClient(POINT{ screen.left, screen.top });
    POINT bottom = view->ScreenToClient(POINT{ screen.right, screen.bottom });
    HintInfo heading;
    heading.point = POINT{ top.x + 5, (top.y + bottom.y) / 2 };
    view->OnHoverTip(&heading);
    EXPECT_EQ(1, heading.show);
    EXPECT_EQ(u"A title that cannot fit", std::u16string(heading.text.CStr()));
    EXPECT_EQ(top.y + 1, heading.rect.top);
    EXPECT_EQ(bottom.y - 1, heading.rect.bottom);
    // Counted with both edges included, the tip is 39 pixels wide for a column of 40.
    EXPECT_EQ(39, heading.rect.right - heading.rect.left + 1);
}

TEST_F(ListViewSortTest, IconsMoveWithTheButtonThatDragsThem)
{
    TextSortView* view = MakeIcons(false);
    ASSERT_FALSE(view->IsAutoArranged());
    POINT before0 = view->GetItemPosition(0);
    POINT before1 = view->GetItemPosition(1);
    view->Select(0, false);
    view->Select(1, false);
    // The drag is measured from this move, not from the notification, whose point stays zero. From
    // (5,5) to (25,45) off the icon's corner, the shift is 20 across and 40 down.
    view->TrackDrag(Mouse(view, WM_MOUSEMOVE, before0.x + 5, before0.y + 5));
    NMLISTVIEW begin = {};
    begin.hdr = Header(view, LVN_BEGINRDRAG);
    begin.iItem = 0;
    Notify(view, &begin);
    // There is a record for both selected icons, although the notification names just item 0.
    EXPECT_EQ(2, view->DragRecordCount());
    EXPECT_TRUE(view->IsCapturingDrag());

    view->TrackDrag(Mouse(view, WM_MOUSEMOVE, before0.x + 25, before0.y + 45));
    // The other button ends nothing.
    view->EndDrag(Mouse(view, WM_LBUTTONUP, before0.x + 25, before0.y + 45));
    EXPECT_EQ(2, view->DragRecordCount());
    // While the drag is under way the icons stay where they are; they take their new places when
    // the button that began it is released.
    EXPECT_EQ(before0.x, view->GetItemPosition(0).x);
    EXPECT_EQ(before1.y, view->GetItemPosition(1).y);

    view->EndDrag(Mouse(view, WM_RBUTTONUP, before0.x + 25, before0.y + 45));
    EXPECT_EQ(0, view->DragRecordCount());
    EXPECT_FALSE(view->IsCapturingDrag());
    EXPECT_EQ(before0.x + 20, view->GetItemPosition(0).x);
    EXPECT_EQ(before0.y + 40, view->GetItemPosition(0).y);
    EXPECT_EQ(before1.x + 20, view->GetItemPosition(1).x);
    EXPECT_EQ(before1.y + 40, view->GetItemPosition(1).y);
    // The item keeps its own copy of the place, which must follow the move as well as the control
    // does.
    EXPECT_EQ(before0.x + 20, view->GetItem(0)->largePosition.x);

    // With auto-arrange the control decides where icons go, so a drag notification must not start
    // a move.
    TextSortView* arranged = MakeIcons(true);
    arranged->Select(0, false);
    NMLISTVIEW drag = {};
    drag.hdr = Header(arranged, LVN_BEGINDRAG);
    Notify(arranged, &drag);
    EXPECT_EQ(0, arranged->DragRecordCount());
}

TEST_F(ListViewSortTest, RestoreReturnsOrderAndPositions)
{
    TextSortView* view = MakeIcons(false);
    view->SetItemPosition(0, POINT{ 200, 100 });
    // This stores the row order as well as the places, which is why the sort below can be undone.
    // "one" is remembered at (200,100) and "two" at (90,10).
    view->RememberPositions();
    view->Sort(0, true, true);
    EXPECT_EQ(u"two,three,one", Texts(view));
    // Moved by the control, not through the view: the remembered place stays.
    SendMessageW(view->Handle(), LVM_SETITEMPOSITION, 2, MAKELPARAM(5, 150));
    view->RestorePositions();
    EXPECT_EQ(u"one,two,three", Texts(view));
    EXPECT_EQ(200, view->GetItemPosition(0).x);
    EXPECT_EQ(100, view->GetItemPosition(0).y);
    EXPECT_EQ(90, view->GetItemPosition(1).x);
}

TEST_F(ListViewSortTest, OwnerDrawnRowsDrawEveryCellInItsColumn)
{
    struct CellProbe : TextSortView
    {
        using TextSortView::TextSortView;
        void DrawCellText(int32_t row, int32_t column, Display* display, IntRect& rect) override
        {
            // The rectangle is noted before the base call, which receives it by reference and
            // could change it.
            cells.push_back({ row, column, rect.left, rect.right });
            TextSortView::DrawCellText(row, column, display, rect);
        }
        struct Cell
        {
            int32_t row, column, left, right;
        };
        std::vector<Cell> cells;
    };
    CellProbe* view = Place(new CellProbe(m_dialog, WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED));
    view->InsertColumn(0, u"A", LVCFMT_LEFT, 70);
    view->InsertColumn(1, u"B", LVCFMT_RIGHT, 50);
    view->InsertItem(new ListViewItem(view, VokText(u"first"), -1, nullptr));
    view->SetItemText(0, 1, u"12");

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context because a new memory context holds a monochrome
    // bitmap, in which the colours read below would be lost.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 40);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_LISTVIEW;
    draw.itemID = 0;
    draw.itemState = ODS_SELECTED;
    draw.hwndItem = view->Handle();
    draw.hDC = dc;
    // The row starts at x 4, so the cells must be laid out from the row's left edge: 4 + 70 = 74
    // for the first and 74 + 50 = 124 for the second.
    draw.rcItem = RECT{ 4, 0, 124, 18 };
    WinMessage message = { view->Handle(), reinterpret_cast<LPARAM>(&draw), 0, WM_DRAWITEM };
    EXPECT_EQ(1, view->DrawItem(message));
    ASSERT_EQ(2u, view->cells.size());
    EXPECT_EQ(4, view->cells[0].left);
    EXPECT_EQ(74, view->cells[0].right);
    EXPECT_EQ(74, view->cells[1].left);
    EXPECT_EQ(124, view->cells[1].right);
    // Without full-row selection only the label is highlighted.
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), GetPixel(dc, 8, 1));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), GetPixel(dc, 100, 1));

    // Mode 0 is the icon view, which has no columns to draw, so DrawItem declines the same
    // message.
    view->SetViewMode(0);
    EXPECT_EQ(0, view->DrawItem(message));
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST_F(ListViewSortTest, HintPopUpShowsWhatTheViewAsksFor)
{
    TextSortView* view = MakeReport({ u"a", u"a text far too long for its narrow column" });
    view->SetColumnWidth(0, 60);
    RECT r0 = view->GetSubItemRect(0, 0, LVIR_LABEL);
    RECT r1 = view->GetSubItemRect(1, 0, LVIR_LABEL);
    TextHelper* helper = new TextHelper(view, 200, 250);
    // CheckNow works from the real cursor, so the point inside the label is turned into screen
    // coordinates and the cursor is moved there.
    POINT fits = view->ClientToScreen(POINT{ r0.left + 2, r0.top + 2 });
    SetCursorPos(fits.x, fits.y);
    helper->CheckNow();
    EXPECT_FALSE(helper->IsShown());
    POINT clipped = view->ClientToScreen(POINT{ r1.left + 2, r1.top + 2 });
    SetCursorPos(clipped.x, clipped.y);
    // Called directly so that nothing has to wait for a timer; the hint must then carry the full
    // text of the clipped row.
    helper->CheckNow();
    EXPECT_TRUE(helper->IsShown());
    EXPECT_EQ(u"a text far too long for its narrow column",
              std::u16string(helper->Hint().text.CStr()));
    helper->Hide();
    EXPECT_FALSE(helper->IsShown());
    delete helper;
}
