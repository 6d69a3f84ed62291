/*
 * Shows an item's seams in a grid and writes edits straight into the item's seam records. The
 * constructors and SetItem lead to Fill, which chooses one group of columns, or two for a double
 * wall, and binds cells to the records. Edits come back through OnCellChanged, which saves the
 * cell and locks the row's seam, or posts a message that ends in EditViews when a label was
 * pressed. Grid rows double as seam slot numbers, so the two must stay in step.
 */
#include "job/itemprops/ItemSeamBox.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/dataviews/TextButtonCell.h"
#include "gui/dataviews/ValueCells.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "job/itemprops/ConnSeamViewProps.h"
#include "job/itemprops/ItemConnectorBox.h"
#include "views/opengl/OpenGLInfo.h"
#include "job/itemprops/ItemEntryCells.h"

namespace {

const int32_t kSeamBoxNameCaption = 8821;
const int32_t kSeamBoxSeamCaption = 15;
const int32_t kSeamBoxInnerCaption = 4869;
const int32_t kSeamBoxSkinCaption = 4870;
const int32_t kSeamBoxUnlocked = 2012;
const int32_t kSeamBoxLocked = 2013;

const int32_t kSeamBoxViewsTitle = 6456;

// Labels open the view properties while the 3D display is in use.
bool SeamBoxLabelButtons()
{
    VokDatabase* db = VokDatabase::Get();
    return db && db->openGL && db->openGL->useOpenGL != 0;
}

} // namespace

ItemSeamBox::ItemSeamBox(DialogFrame* dialog, int32_t controlId, wFont* font, ItemStruct* itemIn,
                         bool readOnlyIn, bool captionsIn, bool editableNamesIn)
    : MultiBox(dialog, controlId, font), readOnly(readOnlyIn ? 1 : 0),
      captions(captionsIn ? 1 : 0), editableNames(editableNamesIn ? 1 : 0)
{
    Init();
    Fill(itemIn);
}

ItemSeamBox::ItemSeamBox(Window* parent, const RECT& rect, wFont* font, int32_t controlId,
                         ItemStruct* itemIn, bool readOnlyIn, bool captionsIn,
                         bool editableNamesIn)
    : MultiBox(parent, rect, controlId, font), readOnly(readOnlyIn ? 1 : 0),
      captions(captionsIn ? 1 : 0), editableNames(editableNamesIn ? 1 : 0)
{
    Init();
    Fill(itemIn);
}

ItemSeamBox::~ItemSeamBox()
{
    // The cells go first, because the lock toggles were given the two bitmap handles deleted
    // below.
    Clear();
    if (lockedBitmap)
        DeleteObject(lockedBitmap);
    if (unlockedBitmap)
        DeleteObject(unlockedBitmap);
}

// Has to run before Fill, whose toggle cells take the bitmaps. It relies on readOnly being set
// already by the initialiser list.
void ItemSeamBox::Init()
{
    doubleWall = 0;
    if (!readOnly) {
        HINSTANCE module = GetModuleHandleW(nullptr);
        unlockedBitmap = LoadBitmapW(module, MAKEINTRESOURCEW(kSeamBoxUnlocked));
        lockedBitmap = LoadBitmapW(module, MAKEINTRESOURCEW(kSeamBoxLocked));
    }
    AddCellChangedHandler([this](int32_t column, int32_t row) { OnCellChanged(column, row); });
}

void ItemSeamBox::SetItem(ItemStruct* itemIn, bool readOnlyIn)
{
    readOnly = readOnlyIn ? 1 : 0;
    Fill(itemIn);
}

// Rebuilds columns and rows for the item; null leaves columns without rows. Cells get the
// addresses of altName, seam and flags inside the records, not copies, so the records have to
// outlive the cells.
void ItemSeamBox::Fill(ItemStruct* itemIn)
{
    SuspendRedraw(true);
    if (item)
        Clear();
    item = itemIn;
    doubleWall = item && ItemConnectorBox::ShowsDoubleWall(*item) ? 1 : 0;
    const int32_t a = editableNames ? 15 : 0;
    // The widths add up to 100 in both layouts: with editable names 15 + 15 + 60 + 10, or twice 10
    // + 15 + 20 + 5. The order of the add calls must match SeamColumn and LockColumn, which count
    // on 2 and 3 for the inner group and 6 and 7 for the skin.
    MultiBoxColumn columns[8];
    int32_t count = 0;
    auto add = [&](int32_t width, int32_t alignment, int32_t caption) {
        columns[count].width = width;
        columns[count].alignment = alignment;
        columns[count].title = captions && caption ? UiText(caption) : u"";
        ++count;
    };
    if (!doubleWall) {
        add(15, 1, 0);
        add(a, -1, kSeamBoxNameCaption);
        add(75 - a, -1, kSeamBoxSeamCaption);
        add(10, -1, 0);
    } else {
        add(10, 1, 0);
        add(a, -1, kSeamBoxNameCaption);
        add(35 - a, -1, kSeamBoxInnerCaption);
        add(5, -1, 0);
        add(10, 1, 0);
        add(15, -1, kSeamBoxNameCaption);
        add(20, -1, kSeamBoxSkinCaption);
        add(5, -1, 0);
    }
    SetColumns(columns, count);
    if (!item) {
        SuspendRedraw(false);
        return;
    }

    // The longer list decides: 3 inner and 5 skin seams make 5 rows.
    int32_t rows = item->seams.Count();
    if (doubleWall && item->skinSeams.Count() > rows)
        rows = item->skinSeams.Count();
    int32_t tab = 0;
    for (int32_t k = 0; k < rows; ++k) {
        // A row is added even when its slots hold no seam, since OnCellChanged and EditViews use
        // the row number as the slot number.
        const int32_t row = InsertRows(-1, 1);
        for (int32_t group = 0; group < (doubleWall ? 2 : 1); ++group) {
            const bool skin = group == 1;
            SeamDef* seam = *item->GetSeamSlot(k, skin);
            if (!seam)
                continue;
            const int32_t c = skin ? 4 : 0;
            VokText label;
            // The third seam, named A with the alternative name B, reads "A  S3 'B'", or only "S3"
            // when both are empty. The alternative name is left out where it has an editable cell.
            if (seam->name.IsEmpty())
                label.Format(u"S%i", k + 1);
            else
                label.Format(u"%s  S%i", seam->name.CStr(), k + 1);
            if (!editableNames && !seam->altName.IsEmpty())
                label.AppendFormat(u" '%s'", seam->altName.CStr());
            if (editableNames && SeamBoxLabelButtons())
                SetCell(c, row, new TextButtonCell(this, label, row));
            else
                SetCell(c, row, new StaticTextCell(this, label.CStr()));
            if (editableNames)
                SetCell(c + 1, row, new TextCell(this, &seam->altName, tab++));
            else
                SetCell(c + 1, row, new StaticTextCell(this, seam->altName.CStr()));
            // A switched-off seam stays visible but read-only and gets no lock cell.
            const bool fixed = (seam->flags & SeamDef::FlagSwitchedOff) != 0;
            SeamCell* cell = new SeamCell(this, &seam->seam, tab++);
            if (readOnly || fixed)
                cell->SetReadOnly(true);
            SetCell(c + 2, row, cell);
            if (!readOnly && !fixed)
                SetCell(c + 3, row,
                        new ToggleButtonCell(this, &seam->flags, unlockedBitmap, lockedBitmap,
                                             tab++));
        }
    }
    SuspendRedraw(false);
}

int32_t ItemSeamBox::Load()
{
    if (item && (ItemConnectorBox::ShowsDoubleWall(*item) ? 1 : 0) != doubleWall) {
        Fill(item);
        return 1;
    }
    return LoadCells();
}

// Tries the seam cells row by row, inner before skin, passing over empty slots and disabled
// controls. When the grid refuses a cell the search goes on.
bool ItemSeamBox::FocusFirstEditable()
{
    for (int32_t row = 0; row < RowCount(); ++row)
        for (int32_t group = 0; group < (doubleWall ? 2 : 1); ++group) {
            const int32_t column = SeamColumn(group == 1);
            BoundCell* cell = dynamic_cast<BoundCell*>(GetCell(column, row));
            if (!cell || !cell->Control() || !IsWindowEnabled(cell->Control()))
                continue;
            if (SetCurrentCell(column, row))
                return true;
        }
    return false;
}

void ItemSeamBox::OnCellChanged(int32_t column, int32_t row)
{
    BoundCell* changed = dynamic_cast<BoundCell*>(GetCell(column, row));
    if (!item || !changed)
        return;
    // A pressed label has nothing to save. The posted column also names the group: OnMessage turns
    // 0 into the inner group and 4 into the skin.
    if (dynamic_cast<TextButtonCell*>(changed) && (column == 0 || (doubleWall && column == 4))) {
        PostMessageW(Handle(), LabelPressedMessage, WPARAM(column), LPARAM(row));
        return;
    }
    changed->Save();
    for (int32_t group = 0; group < (doubleWall ? 2 : 1); ++group) {
        const bool skin = group == 1;
        if (column != SeamColumn(skin))
            continue;
        SeamDef* seam = *item->GetSeamSlot(row, skin);
        ToggleButtonCell* lock = dynamic_cast<ToggleButtonCell*>(GetCell(LockColumn(skin), row));
        if (seam && lock) {
            // This replaces the whole flag word. The toggle is bound to the same field, so it must
            // load again to show the new state.
            seam->flags = SeamDef::FlagLocked;
            lock->Load();
            if (lock->Control())
                InvalidateRect(lock->Control(), nullptr, TRUE);
        }
    }
}

LRESULT ItemSeamBox::OnMessage(const WinMessage& message)
{
    if (message.message == LabelPressedMessage) {
        EditViews(int32_t(message.lParam), message.wParam != 0);
        return 1;
    }
    return MultiBox::OnMessage(message);
}

void ItemSeamBox::EditViews(int32_t row, bool skin)
{
    // The message arrives after the click, so the item and its slot are looked up afresh and may
    // be empty by now.
    SeamDef* seam = item ? *item->GetSeamSlot(row, skin) : nullptr;
    if (!seam)
        return;
    ConnSeamViewPropsDlg dialog(this, VokText(UiText(kSeamBoxViewsTitle)), nullptr, seam);
    dialog.Run(true);
}
