/*
 * Shows a service entry as a two-column grid, captions on the left and editable cells on the
 * right. The constructor copies the entry and turns its item type id into a list index and its
 * colour and line weight into doubles, the forms the cells edit. BuildGrid binds the cells to
 * those members; Accept saves the cells, converts the three values back and copies the whole entry
 * to the caller's. Read-only mode shows the same grid disabled and writes nothing.
 */
#include "database/services/EditServiceEntry.h"

#include "app/ResourceTexts.h"
#include "core/DynPtrArray.h"
#include "core/UiText.h"
#include "core/VokText.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/resources/VokResources.h"
#include "item/CustomType.h"

namespace {

const DialogTemplate* ServiceEntryTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 220, 150, UiText(4781));
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 7, 206, 116, EditServiceEntry::IdGrid,
               u"");
        VokText layers;
        layers.Format(u"%s...", UiText(1960));
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 7, 129, 60, 14,
               EditServiceEntry::IdLayers, layers.CStr());
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 129, 50, 14, IDOK,
               UiText(1786));
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 163, 129, 50, 14,
               IDCANCEL, u"^48");
    }
    return &t;
}

VokText ServiceEntryLayerCaption(const char16_t* number)
{
    VokText text;
    text.Format(u"%s %s", UiText(4783), number);
    return text;
}

} // namespace

EditServiceEntry::EditServiceEntry(Window* parent, ServiceEntry* entry,
                                   const CustomTypeList* itemTypes, bool readOnly)
    : FormDialog(parent, ServiceEntryTemplate(), true, true), m_entry(entry),
      m_itemTypes(itemTypes), m_readOnly(readOnly),
      m_module(ResourceRef(IDB_LAYER_HIDDEN, GetGuiResourceModule().CStr()))
{
    SetPlacementName(u"Edit Service Entry");
    // With a null entry the working copy stays as newly made, and Accept has nowhere to write.
    if (entry)
        m_working = *entry;
    m_colour = m_working.colour;
    m_lineWeight = m_working.lineWeight;
    // The list cell works by position, the entry by id. Without a list the index stays -1, and
    // Accept then keeps the old id.
    if (m_itemTypes)
        m_typeIndex = m_itemTypes->IndexOfId(m_working.serviceTypeId);
    // If the module can't be acquired, both bitmaps stay null and the destructor skips them.
    HMODULE module = m_module.Acquire();
    const int32_t ids[2] = {IDB_LAYER_HIDDEN, IDB_LAYER_VISIBLE};
    for (int32_t i = 0; i < 2; ++i)
        m_bitmaps[i] = module ? LoadBitmapW(module, MAKEINTRESOURCEW(ids[i])) : nullptr;
}

EditServiceEntry::~EditServiceEntry()
{
    // The switch cell draws with the bitmaps: the grid goes first.
    if (m_grid)
        m_grid->Clear();
    for (HBITMAP bitmap : m_bitmaps)
        if (bitmap)
            DeleteObject(bitmap);
    // Balances the Acquire in the constructor, once the bitmaps loaded from the module are gone.
    m_module.Release();
}

LRESULT EditServiceEntry::SetUpControls(const WinMessage&)
{
    m_grid = new MultiBox(this, IdGrid, nullptr);
    BuildGrid();
    LoadControls();
    if (m_readOnly) {
        m_grid->SetReadOnly(true);
        EnableWindow(m_grid->Handle(), FALSE);
    } else {
        m_grid->SetCurrentCell(1, RowItemType);
        SetFocus(m_grid->Handle());
    }
    return 0;
}

void EditServiceEntry::BuildGrid()
{
    MultiBoxColumn columns[2];
    columns[0].width = 50;
    columns[0].alignment = 1;
    columns[0].title = UiText(1409);
    columns[1].width = 50;
    columns[1].alignment = 0;
    columns[1].title = UiText(135);
    m_grid->SetColumns(columns, 2);
    m_grid->InsertRows(-1, RowCount);

    DynPtrArray<VokText> names(true);
    if (m_itemTypes) {
        for (int32_t i = 0; i < m_itemTypes->GetCount(); ++i) {
            const CustomType* type = m_itemTypes->At(i);
            // A null type still gets an empty name, so that list positions keep matching those in
            // m_itemTypes.
            names.InsertAt(new VokText(type ? type->GetName() : u""), -1);
        }
    }
    VokText switchCaption;
    switchCaption.Format(u"%s %ss %s", UiText(4772), UiText(2021), UiText(1217));
    // Listed in the order of the Row values, since each caption goes to the row of its index; a
    // new row needs an entry here, in the enum and among the cells below.
    const VokText captions[RowCount] = {
        VokText(UiText(4782)), ServiceEntryLayerCaption(u"1"), ServiceEntryLayerCaption(u"2"),
        VokText(UiText(4784)), VokText(UiText(5408)), VokText(u"Size Block"), switchCaption,
        VokText(UiText(7559))};
    for (int32_t row = 0; row < RowCount; ++row)
        m_grid->SetCell(0, row, new StaticTextCell(m_grid, captions[row].CStr()));

    m_grid->SetCell(1, RowItemType, new UnsortedCell(m_grid, &m_typeIndex, names, 0));
    // The cells hold addresses of members, so saving them changes the working copy and not the
    // caller's entry.
    m_grid->SetCell(1, RowFirstLayer, new TextCell(m_grid, &m_working.firstLayer, 1));
    m_grid->SetCell(1, RowSecondLayer, new TextCell(m_grid, &m_working.secondLayer, 2));
    m_grid->SetCell(1, RowColour, new RealCell(m_grid, &m_colour, 0, 256, 0, 0, false, 3));
    m_grid->SetCell(1, RowThirdLayer, new TextCell(m_grid, &m_working.thirdLayer, 4));
    m_grid->SetCell(1, RowSizeBlock, new TextCell(m_grid, &m_working.sizeBlockLayer, 5));
    m_grid->SetCell(1, RowSwitch, new ToggleButtonCell(m_grid, &m_working.flag, m_bitmaps[0],
                                                       m_bitmaps[1], 6));
    m_grid->SetCell(1, RowLineWeight,
                    new RealCell(m_grid, &m_lineWeight, -3, 1000, 0, 0, false, 7));
    m_grid->LoadCells();
}

Window* EditServiceEntry::FindInvalidField()
{
    if (Window* invalid = FormDialog::FindInvalidField())
        return invalid;
    // A bad cell is reported as the grid window. Before SetUpControls there is no grid, and only
    // the base check counts.
    return m_grid && m_grid->FindInvalidCell() ? m_grid : nullptr;
}

int32_t EditServiceEntry::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    if (m_readOnly || !m_entry)
        return 0;
    // Brings the edits from the cells into the bound members, so it has to run before they are
    // converted.
    if (m_grid)
        m_grid->SaveCells();
    // An index outside the list, such as the initial -1, leaves the stored id unchanged.
    if (m_itemTypes && m_typeIndex >= 0 && m_typeIndex < m_itemTypes->GetCount())
        m_working.serviceTypeId = m_itemTypes->At(m_typeIndex)->id;
    // The cast drops the fraction, so a half is added away from zero first: 2.6 becomes 3.1 and
    // then 3, and -2.6 becomes -3.1 and then -3.
    m_working.colour = int32_t(m_colour + (m_colour < 0 ? -0.5 : 0.5));
    m_working.lineWeight = int32_t(m_lineWeight + (m_lineWeight < 0 ? -0.5 : 0.5));
    *m_entry = m_working;
    return 0;
}
