/*
 * Edits an item's connectors in a grid whose cells are bound directly to fields of the item's
 * ConnDef records. Both constructors run Init and then Fill, which chooses the columns and creates
 * the cells, so the records must outlive those cells. A change arrives in OnCellChanged, which
 * saves the cell and sets the lock beside a changed connector, or posts a label press that
 * OnMessage turns into EditViews. The stored doubleWall and materials flags describe the layout
 * last built, and Load calls Fill again once the item no longer matches them.
 */
#include "job/itemprops/ItemConnectorBox.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/dataviews/TextButtonCell.h"
#include "gui/dataviews/ValueCells.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ConnSeamViewProps.h"
#include "job/itemprops/ItemEntryCells.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

const int32_t kConnBoxNameCaption = 8821;
const int32_t kConnBoxMaterialCaption = 6557;
const int32_t kConnBoxConnectorCaption = 15;
const int32_t kConnBoxInnerCaption = 4869;
const int32_t kConnBoxSkinCaption = 4870;
// Bitmap resources for the two states of the lock toggle, unlike the text numbers around them.
const int32_t kConnBoxUnlocked = 2012;
const int32_t kConnBoxLocked = 2013;
const int32_t kConnBoxViewsTitle = 6455;

// Labels open the view properties while the 3D display is in use.
bool ConnBoxLabelButtons()
{
    // Without a database or its openGL record the answer is false, and Fill makes plain text
    // labels.
    VokDatabase* db = VokDatabase::Get();
    return db && db->openGL && db->openGL->useOpenGL != 0;
}

} // namespace

ItemConnectorBox::ItemConnectorBox(DialogFrame* dialog, int32_t controlId, wFont* font,
                                   ItemStruct* itemIn, bool readOnlyIn, bool captionsIn,
                                   bool editableNamesIn)
    : MultiBox(dialog, controlId, font), readOnly(readOnlyIn ? 1 : 0),
      captions(captionsIn ? 1 : 0), editableNames(editableNamesIn ? 1 : 0)
{
    // Init must run before Fill, which hands the lock bitmaps loaded there to the toggle cells.
    Init();
    Fill(itemIn);
}

ItemConnectorBox::ItemConnectorBox(Window* parent, const RECT& rect, wFont* font,
                                   int32_t controlId, ItemStruct* itemIn, bool readOnlyIn,
                                   bool captionsIn, bool editableNamesIn)
    : MultiBox(parent, rect, controlId, font), readOnly(readOnlyIn ? 1 : 0),
      captions(captionsIn ? 1 : 0), editableNames(editableNamesIn ? 1 : 0)
{
    Init();
    Fill(itemIn);
}

ItemConnectorBox::~ItemConnectorBox()
{
    // The toggle cells were given the bitmap handles, so the grid is emptied before the bitmaps
    // are deleted.
    Clear();
    if (lockedBitmap)
        DeleteObject(lockedBitmap);
    if (unlockedBitmap)
        DeleteObject(unlockedBitmap);
}

void ItemConnectorBox::Init()
{
    doubleWall = materials = 0;
    if (!readOnly) {
        HINSTANCE module = GetModuleHandleW(nullptr);
        unlockedBitmap = LoadBitmapW(module, MAKEINTRESOURCEW(kConnBoxUnlocked));
        lockedBitmap = LoadBitmapW(module, MAKEINTRESOURCEW(kConnBoxLocked));
    }
    AddCellChangedHandler([this](int32_t column, int32_t row) { OnCellChanged(column, row); });
}

// Both conditions must hold: a flag still set on an item that cannot be double-walled brings up no
// skin columns.
bool ItemConnectorBox::ShowsDoubleWall(const ItemStruct& item)
{
    return item.doubleWall != 0 && item.CanDoubleWall();
}

bool ItemConnectorBox::HasConnectorMaterials(const ItemStruct& item)
{
    // Only these patterns get the material column. Fill and Load both ask here, so a pattern added
    // to the list needs no other change in this class.
    switch (item.GetPatternNumber()) {
    case 522: case 1112: case 1113: case 1522: case 2522: case 3522: case 4522:
        return true;
    default:
        return false;
    }
}

void ItemConnectorBox::SetItem(ItemStruct* itemIn, bool readOnlyIn)
{
    readOnly = readOnlyIn ? 1 : 0;
    Fill(itemIn);
}

void ItemConnectorBox::Fill(ItemStruct* itemIn)
{
    // Every way out of this method has to turn redrawing on again, including the early return for
    // a null item.
    SuspendRedraw(true);
    // A fill without an item returns before it inserts rows, so there is something to clear only
    // if an item was set.
    if (item)
        Clear();
    item = itemIn;
    // Both flags must be set before any column is added, since ConnectorColumn and LockColumn
    // compute their numbers from them.
    doubleWall = item && ShowsDoubleWall(*item) ? 1 : 0;
    materials = item && HasConnectorMaterials(*item) ? 1 : 0;
    // The name column takes its width from the connector column, so the total stays 100: with
    // names and materials, 20 + 10 + 40 + 25 + 5. Without editable names it remains as a column of
    // width 0, which keeps the later column numbers unchanged.
    const int32_t a = editableNames ? 10 : 0;
    MultiBoxColumn columns[10];
    int32_t count = 0;
    auto add = [&](int32_t width, int32_t alignment, int32_t caption) {
        columns[count].width = width;
        columns[count].alignment = alignment;
        columns[count].title = captions && caption ? UiText(caption) : u"";
        ++count;
    };
    const int32_t connectorCaption = doubleWall ? kConnBoxInnerCaption : kConnBoxConnectorCaption;
    if (!doubleWall) {
        add(20, 1, 0);
        add(a, 1, kConnBoxNameCaption);
        add((materials ? 50 : 75) - a, -1, connectorCaption);
        if (materials)
            add(25, -1, kConnBoxMaterialCaption);
        add(5, -1, 0);
    } else {
        // The inner group takes 50 and the skin group 10 + 10 + 25 + 5 = 50. With materials this
        // makes nine columns, within the array of ten.
        add(10, 1, 0);
        add(a, 1, kConnBoxNameCaption);
        add((materials ? 25 : 35) - a, -1, connectorCaption);
        if (materials)
            add(10, -1, kConnBoxMaterialCaption);
        add(5, -1, 0);
        add(10, 1, 0);
        add(10, 1, kConnBoxNameCaption);
        add(25, -1, kConnBoxSkinCaption);
        add(5, -1, 0);
    }
    SetColumns(columns, count);
    if (!item) {
        SuspendRedraw(false);
        return;
    }

    int32_t rows = item->connectors.Count();
    // The longer list decides: 3 inner and 4 skin connectors give 4 rows.
    if (doubleWall && item->skinConnectors.Count() > rows)
        rows = item->skinConnectors.Count();
    int32_t tab = 0;
    for (int32_t k = 0; k < rows; ++k) {
        // The row is inserted even if its records turn out to be null, so the row number stays
        // equal to the index k by which OnCellChanged and EditViews find the record.
        const int32_t row = InsertRows(-1, 1);
        for (int32_t group = 0; group < (doubleWall ? 2 : 1); ++group) {
            // The skin group begins right after the inner lock column: at 3 + 1 = 4 without
            // materials and 4 + 1 = 5 with them. Its connector cell thus lands on 6 or 7, as
            // ConnectorColumn expects.
            const bool skin = group == 1;
            ConnDef* conn = *item->GetConnectorSlot(k, skin);
            if (!conn)
                continue;
            // Each group keeps its own columns, so that a cell's column
            // always names its record.
            const int32_t c = skin ? LockColumn(false) + 1 : 0;
            VokText label = conn->Label(k);
            if (!editableNames && !conn->altName.IsEmpty())
                label.AppendFormat(u" '%s'", conn->altName.CStr());
            if (editableNames && ConnBoxLabelButtons())
                SetCell(c, row, new TextButtonCell(this, label, row));
            else
                SetCell(c, row, new StaticTextCell(this, label.CStr()));
            if (editableNames)
                SetCell(c + 1, row, new TextCell(this, &conn->altName, tab++));
            else
                SetCell(c + 1, row, new StaticTextCell(this, conn->altName.CStr()));
            // A record with shape 0 keeps its row, but its connector cell is read-only and it gets
            // no lock toggle.
            const bool shaped = conn->shape != 0;
            ConnectorCell* cell = new ConnectorCell(this, &conn->connector, conn->shape, tab++);
            if (readOnly || !shaped)
                cell->SetReadOnly(true);
            SetCell(c + 2, row, cell);
            int32_t next = c + 3;
            // Only the inner group has a material cell; stepping next past it puts the lock in
            // column 4 instead of 3.
            if (!skin && materials) {
                MaterialCell* material = new MaterialCell(this, &conn->material, tab++);
                if (readOnly)
                    material->SetReadOnly(true);
                SetCell(next++, row, material);
            }
            if (!readOnly && shaped)
                SetCell(next, row,
                        new ToggleButtonCell(this, &conn->locked, unlockedBitmap, lockedBitmap,
                                             tab++));
        }
    }
    SuspendRedraw(false);
}

int32_t ItemConnectorBox::Load()
{
    if (item && ((ShowsDoubleWall(*item) ? 1 : 0) != doubleWall ||
                 (HasConnectorMaterials(*item) ? 1 : 0) != materials)) {
        Fill(item);
        return 1;
    }
    return LoadCells();
}

// Searches row by row, inner group before skin, for a connector cell with an enabled control that
// also accepts being made current. False means there was none.
bool ItemConnectorBox::FocusFirstEditable()
{
    for (int32_t row = 0; row < RowCount(); ++row)
        for (int32_t group = 0; group < (doubleWall ? 2 : 1); ++group) {
            const int32_t column = ConnectorColumn(group == 1);
            BoundCell* cell = dynamic_cast<BoundCell*>(GetCell(column, row));
            if (!cell || !cell->Control() || !IsWindowEnabled(cell->Control()))
                continue;
            if (SetCurrentCell(column, row))
                return true;
        }
    return false;
}

void ItemConnectorBox::OnCellChanged(int32_t column, int32_t row)
{
    BoundCell* changed = dynamic_cast<BoundCell*>(GetCell(column, row));
    if (!item || !changed)
        return;
    // The first column of either group holds the label. The column number travels as wParam, where
    // 0 means the inner group and 4 or 5 the skin, so OnMessage only tests for nonzero.
    if (dynamic_cast<TextButtonCell*>(changed) &&
        (column == 0 || (doubleWall && column == LockColumn(false) + 1))) {
        PostMessageW(Handle(), LabelPressedMessage, WPARAM(column), LPARAM(row));
        return;
    }
    // The choice goes into the record at once.
    changed->Save();
    for (int32_t group = 0; group < (doubleWall ? 2 : 1); ++group) {
        const bool skin = group == 1;
        // Changes to a name, a material or the lock itself end here; they are saved without
        // setting the lock.
        if (column != ConnectorColumn(skin))
            continue;
        ConnDef* conn = *item->GetConnectorSlot(row, skin);
        ToggleButtonCell* lock = dynamic_cast<ToggleButtonCell*>(GetCell(LockColumn(skin), row));
        // Read-only rows have no toggle cell, so the cast gives null and the record's lock stays
        // as it is.
        if (conn && lock) {
            conn->locked = 1;
            lock->Load();
            if (lock->Control())
                InvalidateRect(lock->Control(), nullptr, TRUE);
        }
    }
}

LRESULT ItemConnectorBox::OnMessage(const WinMessage& message)
{
    if (message.message == LabelPressedMessage) {
        EditViews(int32_t(message.lParam), message.wParam != 0);
        return 1;
    }
    return MultiBox::OnMessage(message);
}

void ItemConnectorBox::EditViews(int32_t row, bool skin)
{
    // The record is looked up again by row, because the item may have been replaced between
    // posting the message and handling it.
    ConnDef* conn = item ? *item->GetConnectorSlot(row, skin) : nullptr;
    if (!conn)
        return;
    ConnSeamViewPropsDlg dialog(this, VokText(UiText(kConnBoxViewsTitle)), conn, nullptr);
    dialog.Run(true);
}
