/*
 * Shows an item's dampers in a grid whose cells write straight into the DamperDef records, which
 * must therefore outlive the cells. The constructor loads the lock bitmaps, connects the change
 * handler and calls Fill, which can be called again for another item or mode. OnCellChanged saves
 * each changed cell and, for the damper column, also sets the lock and refreshes its toggle.
 */
#include "job/itemprops/ItemDamperBox.h"

#include "core/UiText.h"
#include "gui/dataviews/ValueCells.h"
#include "item/DamperDef.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemEntryCells.h"

namespace {

const int32_t kDamperBoxCaption = 15;

} // namespace

ItemDamperBox::ItemDamperBox(Window* parent, const RECT& rect, wFont* font, int32_t controlId,
                             ItemStruct* itemIn, bool readOnlyIn, bool captionsIn)
    : MultiBox(parent, rect, controlId, font), captions(captionsIn ? 1 : 0)
{
    // Loaded before Fill runs, because the toggle cells receive these handles when they are
    // created.
    if (!readOnlyIn) {
        HINSTANCE module = GetModuleHandleW(nullptr);
        unlockedBitmap = LoadBitmapW(module, MAKEINTRESOURCEW(2012));
        lockedBitmap = LoadBitmapW(module, MAKEINTRESOURCEW(2013));
    }
    AddCellChangedHandler([this](int32_t column, int32_t row) { OnCellChanged(column, row); });
    Fill(itemIn, readOnlyIn);
}

ItemDamperBox::~ItemDamperBox()
{
    // Cells holding the bitmap handles are cleared before the handles are deleted.
    Clear();
    if (lockedBitmap)
        DeleteObject(lockedBitmap);
    if (unlockedBitmap)
        DeleteObject(unlockedBitmap);
}

void ItemDamperBox::Fill(ItemStruct* itemIn, bool readOnlyIn)
{
    SuspendRedraw(true);
    Clear();
    item = itemIn;
    readOnly = readOnlyIn ? 1 : 0;
    MultiBoxColumn columns[3];
    columns[0].width = 20;
    columns[0].alignment = 1;
    columns[1].width = 70;
    columns[1].alignment = -1;
    columns[1].title = captions ? UiText(kDamperBoxCaption) : u"";
    columns[2].width = 10;
    columns[2].alignment = -1;
    // A read-only grid drops the lock column, leaving widths of 20 + 70.
    SetColumns(columns, readOnly ? 2 : 3);
    const int32_t count = item ? item->dampers.Count() : 0;
    int32_t tab = 0;
    for (int32_t k = 0; k < count; ++k) {
        DamperDef* damper = item->dampers.Items()[k];
        // A null damper still takes an empty row, so that row and damper index stay equal for
        // OnCellChanged.
        const int32_t row = InsertRows(-1, 1);
        if (!damper)
            continue;
        VokText label;
        // The number counts from 1: the first damper reads "D1", or its name, two spaces and "D1"
        // if it has one.
        if (damper->name.IsEmpty())
            label.Format(u"D%i", k + 1);
        else
            label.Format(u"%s  D%i", damper->name.CStr(), k + 1);
        SetCell(ColLabel, row, new StaticTextCell(this, label.CStr()));
        DamperCell* cell = new DamperCell(this, &damper->damper, tab++);
        if (readOnly)
            cell->SetReadOnly(true);
        SetCell(ColDamper, row, cell);
        if (!readOnly)
            SetCell(ColLock, row,
                    new ToggleButtonCell(this, &damper->locked, unlockedBitmap, lockedBitmap,
                                         tab++));
    }
    SuspendRedraw(false);
}

// Makes the first damper cell with an enabled control current; returns false if no row has one or
// none accepts it.
bool ItemDamperBox::FocusFirstEditable()
{
    for (int32_t row = 0; row < RowCount(); ++row) {
        BoundCell* cell = dynamic_cast<BoundCell*>(GetCell(ColDamper, row));
        if (cell && cell->Control() && IsWindowEnabled(cell->Control()) &&
            SetCurrentCell(ColDamper, row))
            return true;
    }
    return false;
}

void ItemDamperBox::OnCellChanged(int32_t column, int32_t row)
{
    BoundCell* changed = dynamic_cast<BoundCell*>(GetCell(column, row));
    if (!item || !changed)
        return;
    changed->Save();
    // A click on the lock toggle is finished after the save; going on would force the lock back to
    // 1 and make unlocking impossible.
    if (column != ColDamper || row < 0 || row >= item->dampers.Count())
        return;
    DamperDef* damper = item->dampers.Items()[row];
    ToggleButtonCell* lock = dynamic_cast<ToggleButtonCell*>(GetCell(ColLock, row));
    // In a read-only grid there is no toggle, so the lock is left alone.
    if (damper && lock) {
        damper->locked = 1;
        lock->Load();
        if (lock->Control())
            InvalidateRect(lock->Control(), nullptr, TRUE);
    }
}
