/*
 * Builds a dialog page that edits an item's on/off options in a tick tree and two pattern values
 * in a grid. SetUpControls creates both controls, binds rows and cells to int or double variables,
 * and loads them. Most rows point straight at fields of the item, while the option bit and the
 * connector ticks live in the page until Accept copies them over. The connector names, ticks and
 * slots are parallel arrays filled once by AddRows, and a non-null tree marks a page that has been
 * set up.
 */
#include "job/itemprops/SetupItemOptions.h"

#include <windows.h>
#include <commctrl.h>

// The tree's item operations share their names with window macros.
#undef GetFirstChild
#undef GetNextSibling
#undef GetPrevSibling

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/OptionRealCell.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/views/TickTreeView.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "patterns/base/Pattern.h"

namespace {

const int32_t kOptionsCaption = 146;
const int32_t kFlatSheetPart = 0x10;
const int32_t kProductItem = 0x20;
const double kPatternValueLimit = 2147483647.0;
const double kPatternValueUnset = -1000000.0;
// Dialog units between the page's edge and its two controls.
const int32_t kOptionsMargin = 4;

const DialogTemplate* SetupItemOptionsTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    // The template is static because the constructor hands its address to the base class. It is
    // filled on the first call only, so the caption text is the one fetched then.
    if (made)
        return &t;
    made = true;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 200, 181, UiText(kOptionsCaption));
    t.Item(u"SysTreeView32",
           TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | WS_BORDER |
               WS_TABSTOP,
           4, 4, 192, 110, SetupItemOptions::IdTree, u"");
    t.Item(DialogTemplate::StaticClass, SS_BLACKFRAME, 4, 118, 192, 59, SetupItemOptions::IdGrid,
           u"");
    return &t;
}

} // namespace

SetupItemOptions::SetupItemOptions(PropertyDialog* dialog, ItemStruct* itemIn,
                                   const VokText& filePath)
    : PropertyPage(dialog, SetupItemOptionsTemplate(), UiText(kOptionsCaption), nullptr),
      item(itemIn), itemFilePath(filePath)
{
    SetCaption(UiText(kOptionsCaption));
}

SetupItemOptions::~SetupItemOptions() = default;

bool SetupItemOptions::ConnectorQualifies(const ConnDef* conn)
{
    // The null test comes first so that the field reads after it are valid.
    return conn && conn->connector != 0 && conn->IsUsed();
}

TreeViewItem* SetupItemOptions::RowAt(int32_t i) const
{
    // An index outside the rows gives null instead of reaching At. The const_cast is there because
    // this method is const and the array is reached through a non-const reference.
    return i >= 0 && i < rows.Count() ? const_cast<DynPtrArray<TreeViewItem>&>(rows).At(i)
                                      : nullptr;
}

LRESULT SetupItemOptions::SetUpControls(const WinMessage&)
{
    // Without an item no tree is made, so Accept later takes its early way out through the base
    // class.
    if (!item)
        return 1;
    tree = new TickTreeView(this, IdTree);
    // Ticking the connectors' row ticks every connector below it.
    tree->SetTickChildren(true);

    // Unset pattern options take the pattern's defaults first.
    if (item->fixCentreLine < 0)
        item->fixCentreLine = item->GetFixCentreLine() != 0 ? 1 : 0;
    // A negative value means unset. The default is written into the item here, when the page is
    // set up, and does not wait for Accept.
    if (item->fixRelative < 0 && item->pattern)
        item->fixRelative = item->pattern->IsOnDuctFitting() ? 1 : 0;
    // An empty file path marks an item without its own file yet. Such an item starts with the
    // catalogue option ticked if its product bit is set.
    if (itemFilePath.IsEmpty() && (item->categoryFlags & kProductItem) != 0)
        item->catalogue = 1;
    // A row needs the address of an int32_t, so the single bit is unpacked into a member here and
    // packed again in Accept.
    optionBit = item->TestOptionBits(1) ? 1 : 0;

    AddRows();
    MakeGrid();
    LoadControls();
    if (grid)
        grid->LoadCells();

    // The cast gives null when some other kind of dialog hosts the page, and the controls then
    // stay editable.
    ItemPropertyPages* pages = dynamic_cast<ItemPropertyPages*>(GetDialog());
    if (pages && pages->IsReadOnly()) {
        tree->SetReadOnly(true);
        if (grid)
            grid->SetReadOnly(true);
    }
    Arrange();
    return 1;
}

void SetupItemOptions::AddRows()
{
    // The connector ticks are gathered first: the rows hold pointers to them.
    for (int32_t slot = 0; !item->IsSubAssembly() && slot < item->connectors.Count(); ++slot) {
        const ConnDef* conn = item->connectors.Items()[slot];
        if (!ConnectorQualifies(conn))
            continue;
        // The three arrays grow together, so one index means the same connector in each. The slot
        // is stored because skipped connectors make rows and slots drift apart: if slots 0 and 2
        // qualify, they become rows 0 and 1 with connectorSlots holding 0 and 2.
        connectorNames.InsertAt(conn->Label(slot), -1);
        connectorTicks.InsertAt(conn->partOfMainBody != 0 ? 1 : 0, -1);
        connectorSlots.InsertAt(slot, -1);
    }

    // Rows are recorded in the order they are added, which is what makes RowAt follow the display
    // order. A row that could not be made is left out, so the callers test the returned pointer.
    auto add = [&](int32_t text, int32_t* variable, TreeViewItem* parent) {
        TreeViewItem* row = tree->AddTickItem(UiText(text), variable, -1, parent, false);
        if (row)
            rows.InsertAt(row, -1);
        return row;
    };
    TreeViewItem* boughtOut = add(4273, &item->boughtOut, nullptr);
    if (boughtOut && item->IsCatalogueItem())
        boughtOut->ClearTickable();
    add(1395, &item->catalogue, nullptr);
    add(4968, &item->fixRelative, nullptr);
    add(4281, &optionBit, nullptr);
    add(5774, &item->fixCentreLine, nullptr);
    // A sub-assembly gets three rows of its own and leaves here. The loop above gathered no
    // connectors for it, so Accept has no connector to write either.
    if (item->IsSubAssembly()) {
        add(7950, &item->cost.costByMembers, nullptr);
        add(9335, &item->cost.spareInt, nullptr);
        add(9511, &item->subItemsFixed, nullptr);
        return;
    }
    if (connectorTicks.Count() == 0)
        return;
    // The parent row starts ticked only if every connector is ticked: ticks 1, 0, 1 give 0. Accept
    // does not read this value; it stores the connectors' own ticks.
    allConnectors = 1;
    for (int32_t i = 0; i < connectorTicks.Count(); ++i)
        if (!connectorTicks.At(i))
            allConnectors = 0;
    TreeViewItem* parent = add(8948, &allConnectors, nullptr);
    for (int32_t i = 0; i < connectorTicks.Count(); ++i) {
        TreeViewItem* row =
            tree->AddTickItem(connectorNames.At(i).CStr(), &connectorTicks.At(i), -1, parent, false);
        if (row)
            rows.InsertAt(row, -1);
    }
    if (parent)
        tree->Expand(parent);
}

void SetupItemOptions::MakeGrid()
{
    grid = new MultiBox(this, IdGrid, GetFont());
    MultiBoxColumn columns[2];
    columns[0].width = 50;
    columns[0].title = UiText(355);
    columns[1].width = 50;
    columns[1].title = UiText(135);
    grid->SetColumns(columns, 2);
    // Other items still get the grid with its headings, but no rows.
    if (item->HasPattern() && (item->categoryFlags & kFlatSheetPart) == 0) {
        // These defaults apply when no database is open.
        int32_t decimals = 1;
        int32_t maxDecimals = 2;
        bool imperial = false;
        if (VokDatabase* db = VokDatabase::Get()) {
            db->setup.GetDecimalPlaces(decimals, maxDecimals);
            imperial = db->setup.IsImperial();
        }
        grid->InsertRows(0, 2);
        grid->SetCell(0, 0, new StaticTextCell(grid, UiText(8949)));
        // The first index is the column and the second the row, so labels stand in column 0 and
        // values in column 1.
        grid->SetCell(1, 0, new RealCell(grid, &item->minStretch, 0, kPatternValueLimit, decimals,
                                         maxDecimals, imperial, 0));
        grid->SetCell(0, 1, new StaticTextCell(grid, UiText(8950)));
        OptionRealCell* second = new OptionRealCell(grid, &item->maxStretch, 0, kPatternValueLimit,
                                                    decimals, maxDecimals, imperial, 1);
        // The unset value lies below the cell's lower bound of 0, so it is offered as a named
        // choice beside the permitted numbers.
        second->AddChoice(VokText(UiText(38)), kPatternValueUnset);
        grid->SetCell(1, 1, second);
    }
    grid->LayoutRows();
    grid->Show(SW_SHOW);
}

Window* SetupItemOptions::FindInvalidField()
{
    if (Window* invalid = PropertyPage::FindInvalidField())
        return invalid;
    // The grid window stands for the faulty cell. A read-only grid is passed over, since the user
    // could not correct it.
    if (grid && !grid->IsReadOnly() && grid->FindInvalidCell())
        return grid;
    return nullptr;
}

int32_t SetupItemOptions::Accept()
{
    // A page never shown has nothing of its own to store.
    if (!tree)
        return PropertyPage::Accept();
    // A value the grid refuses keeps the page open with nothing stored.
    if (grid && grid->FindInvalidCell())
        return 1;
    // The base class goes before the page's own writes: if it refuses, the grid values, the option
    // bit and the connectors are still unwritten.
    const int32_t refused = PropertyPage::Accept();
    if (refused || !item)
        return refused;
    if (grid && !grid->IsReadOnly())
        grid->SaveCells();
    item->SetOptionBits(1, optionBit != 0);
    // Each row writes the connector it was made for.
    for (int32_t i = 0; i < connectorSlots.Count(); ++i) {
        // The slot is checked against the item's present connector count, so a connector that is
        // gone by now is skipped.
        const int32_t slot = connectorSlots.At(i);
        if (slot < 0 || slot >= item->connectors.Count())
            continue;
        if (ConnDef* conn = item->connectors.Items()[slot])
            conn->partOfMainBody = connectorTicks.At(i) ? 1 : 0;
    }
    return 0;
}

LRESULT SetupItemOptions::OnSize(const WinMessage& message)
{
    const LRESULT result = PropertyPage::OnSize(message);
    Arrange();
    return result;
}

void SetupItemOptions::Arrange()
{
    // A size message can arrive before SetUpControls has made the tree. SetUpControls therefore
    // calls this method itself once the controls exist.
    if (!Handle() || !tree || !tree->Handle())
        return;
    RECT client;
    ::GetClientRect(Handle(), &client);
    // MapDialogRect scales right by the horizontal dialog unit and bottom by the vertical one, so
    // the two margins can differ in pixels.
    RECT margin = {0, 0, kOptionsMargin, kOptionsMargin};
    MapDialogRect(Handle(), &margin);
    const int32_t left = margin.right;
    const int32_t top = margin.bottom;
    const int32_t width = client.right - 2 * left;
    // Three vertical margins are taken off: above the tree, between the controls and below the
    // grid. With a client height of 300 and a margin of 6, height is 282; the tree takes 6 to 147
    // and the grid 153 to 294. An odd pixel goes to the grid.
    const int32_t height = client.bottom - 3 * top;
    if (width <= 0 || height <= 0)
        return;
    const int32_t upper = height / 2;
    MoveWindow(tree->Handle(), left, top, width, upper, TRUE);
    if (grid && grid->Handle()) {
        MoveWindow(grid->Handle(), left, 2 * top + upper, width, height - upper, TRUE);
        grid->LayoutRows();
    }
}
