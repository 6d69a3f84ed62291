// Fixture of the list view tests: a dialog holding list views made as own
// windows, and a view that sorts by the texts of its cells.
#ifndef VOK_GUI_TESTS_LISTVIEWFIXTURE_H
#define VOK_GUI_TESTS_LISTVIEWFIXTURE_H

#include "gui/tests/ControlFixture.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "gui/views/ListView.h"

// Compares the cells' texts; counts the sort hooks.
class TextSortView : public ListView
{
public:
    TextSortView(Window* parent, uint32_t style) : ListView(parent, nullptr, style, 300) {}

    int32_t CompareItems(ListViewItem* a, ListViewItem* b, int32_t column) override
    {
        ++compares;
        sortRunningSeen = sortRunningSeen || IsSortRunning();
        VokText ta = Text(a, column);
        VokText tb = Text(b, column);
        return ta.CompareNatural(tb, false, false);
    }
    void PrepareSortKey(ListViewItem*, int32_t) override { ++prepared; }
    void ReleaseSortKey(ListViewItem*, int32_t) override { ++released; }
    LRESULT OnActivate() override
    {
        activations.push_back(GetSelectedCount());
        return 0;
    }

    // Column 0 is the item's text; other columns come from the cells.
    VokText Text(ListViewItem* item, int32_t column)
    {
        if (column == 0 || !item)
            return item ? item->text : VokText();
        return GetItemText(IndexOfItem(item), column);
    }

    int compares = 0;
    int prepared = 0;
    int released = 0;
    bool sortRunningSeen = false;
    std::vector<int32_t> activations;
};

class ListViewFixture : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        Open();
    }

    template <class View>
    View* Place(View* view)
    {
        MoveWindow(view->Handle(), 0, 0, 400, 300, TRUE);
        return view;
    }

    // A report view with one column and the rows' texts.
    TextSortView* MakeReport(const std::vector<const char16_t*>& rows, uint32_t style = 0)
    {
        TextSortView* view = Place(new TextSortView(m_dialog, WS_CHILD | LVS_REPORT | style));
        view->InsertColumn(0, u"Name", LVCFMT_LEFT, 120);
        for (const char16_t* text : rows)
            view->InsertItem(new ListViewItem(view, VokText(text), -1, nullptr));
        return view;
    }

    // Selects a row the way a click does: through the control's state.
    static void ClickSelect(ListView* view, int32_t row)
    {
        LVITEMW item = {};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageW(view->Handle(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }

    static std::vector<int32_t> Listed(ListView* view)
    {
        std::vector<int32_t> rows;
        for (int32_t i = 0; i < view->GetSelectedCount(); ++i)
            rows.push_back(view->GetSelectedIndex(i));
        return rows;
    }

    static std::u16string Texts(ListView* view)
    {
        std::u16string all;
        for (int32_t i = 0; i < view->GetItemCount(); ++i) {
            if (i)
                all += u",";
            ListViewItem* item = view->GetItem(i);
            all += item ? item->text.CStr() : u"?";
        }
        return all;
    }

    // A notification of the view's own, handed to its OnNotify.
    static NMHDR Header(ListView* view, UINT code)
    {
        NMHDR header = {};
        header.hwndFrom = view->Handle();
        header.idFrom = static_cast<UINT_PTR>(view->ControlId());
        header.code = code;
        return header;
    }

    static LRESULT Notify(ListView* view, void* record)
    {
        WinMessage message = { view->Handle(), reinterpret_cast<LPARAM>(record), 0, WM_NOTIFY };
        return view->OnNotify(message);
    }

    static void SetKey(int key, bool down)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[key] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
};

#endif
