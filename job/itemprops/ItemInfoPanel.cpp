/*
 * Shows an item or a design item record as a scrolling panel of rows whose cells bind to the
 * record's members. Setting a record leads to Rebuild, which prepares the dimensions, builds rows
 * through BuildField and BuildRow, lays them out and ends in Load. A cell change enters through
 * OnCellChanged, which may set the row's lock, run the specification interlock or the double wall
 * switch, and notifies the window. Save moves cell values into the record and pattern. Cells point
 * into the record and m_dimValues, so both must stay put until the next Rebuild.
 */
#include "job/itemprops/ItemInfoPanel.h"

#include <algorithm>
#include <new>

#include "core/UiText.h"
#include "database/DbValues.h"
#include "database/LocalSettings.h"
#include "database/SetupInfo.h"
#include "database/SpecCombo.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/TakeOffInfo.h"
#include "database/UnitCode.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDatabase.h"
#include "database/materials/MaterialDef.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/wFont.h"
#include "gui/window/StdSize.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "job/itemprops/ItemEntryCells.h"
#include "job/itemprops/ItemInfoCells.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/ReportColumn.h"

namespace {

const char16_t kPanelClass[] = u"VokItemInfo";
// An interlock cache that has seen nothing yet.
const int32_t kNoneCached = -1000000;
const double kMax = 2147483647.0;

// Caption texts of the fields the panel builds.
int32_t CaptionOf(int32_t field)
{
    switch (field) {
    case 3: return 1212;
    case 5: return 1213;
    case 8: return 1216;
    case 9: return 1218;
    case 17: return 1222;
    case 19: return 129;
    case 20: return 1226;
    case 28: return 1231;
    case 29: return 1238;
    case 30: return 1234;
    case 33: return 1258;
    case 43: return 1236;
    case 107: return 1539;
    case 151: return 146;
    case 174: return 2491;
    case 259: return 131;
    case 322: return 3482;
    case 330: return 4072;
    case 359: return 3474;
    case 386: return 3565;
    case 387: return 3591;
    case 433: return 4068;
    case 446: return 4274;
    case 492: return 4608;
    case 5044: return 5075;
    case 5064: return 5136;
    case 5075: return 1940;
    case 5110: return 5953;
    case 5111: return 5957;
    case 5112: return 5958;
    case 5113: return 5959;
    case 5128: return 6132;
    case 5171: return 7656;
    case 5178: return 7107;
    case 5185: return 8257;
    case 5186: return 8259;
    case 5302: return 8951;
    case 5310: return 9690;
    // A field without a caption here gives 0; a design row left without a label then asks the data
    // dictionary.
    default: return 0;
    }
}

SetupInfo& Setup()
{
    return VokDatabase::Get()->setup;
}

bool LocalSetting(int32_t id)
{
    int32_t* value = VokDatabase::Get()->localSettings.GetValuePtr(id, 0);
    return value && *value != 0;
}

// Reads the setup's decimals and makes them usable as a pair: at most 5, and the minimum never
// above the maximum. A setup of 6 and 8 becomes 5 and 5; 3 and 2 becomes 2 and 2.
void SetupDecimals(int32_t& decimals, int32_t& maximum)
{
    decimals = 0;
    maximum = 2;
    Setup().GetDecimalPlaces(decimals, maximum);
    if (maximum > 5)
        maximum = 5;
    if (decimals > maximum)
        decimals = maximum;
}

} // namespace

// ---- ItemInfoRow ------------------------------------------------------------------

ItemInfoRow::ItemInfoRow(int32_t field, int32_t sub, int32_t skin)
    : fieldId(field), subIndex(sub), skinIndex(skin)
{
}

ItemInfoRow::~ItemInfoRow()
{
    CloseEditors(false);
}

// Picks the lock picture from the raw flag. A specification row knows more than on and off: 1 is
// closed, 2 closed in red, 3 to 5 open in red, anything else open. Other rows treat a non-zero
// value as closed, except TriStateValue on a tri-state row, which shows the question mark.
int32_t ItemInfoRow::LockImageFor(bool specRow, bool tri, int32_t value)
{
    if (specRow) {
        if (value == 1)
            return LockClosed;
        if (value == 2)
            return LockRedClosed;
        if (value >= 3 && value <= 5)
            return LockRedOpen;
        return LockOpen;
    }
    if (tri && value == TriStateValue)
        return LockQuestion;
    return value != 0 ? LockClosed : LockOpen;
}

// Gives the value after one click. A specification row goes to 0 from 1 or 2 and to 1 from
// everything else, so a red open 4 becomes 1. A tri-state row runs 0, TriStateValue, 1, 0; a plain
// row toggles between 0 and 1.
int32_t ItemInfoRow::NextLockValue(bool specRow, bool tri, int32_t value)
{
    if (specRow)
        return value == 1 || value == 2 ? 0 : 1;
    if (tri) {
        if (value == TriStateValue)
            return 1;
        return value == 0 ? TriStateValue : 0;
    }
    return value != 0 ? 0 : 1;
}

// Keeps cells, autoLock and cellRects the same length, since one index is used for all three. The
// rectangle stays empty until the row is laid out. With autoLockOn a change in this cell also sets
// the row's lock, provided the row has a lock flag.
void ItemInfoRow::AddCell(BoundCell* cell, bool autoLockOn)
{
    if (!cell)
        return;
    cells.InsertAt(cell, -1);
    autoLock.InsertAt(autoLockOn ? 1 : 0, -1);
    cellRects.InsertAt(RECT{}, -1);
}

int32_t ItemInfoRow::FindCell(HWND editor) const
{
    if (!editor)
        return -1;
    for (int32_t i = 0; i < cells.Count(); ++i) {
        HWND control = cells.Items()[i]->Control();
        // In a drop-down combo the focus sits in the inner edit window, so the parent is compared
        // as well as the handle itself.
        if (control && (control == editor || control == GetParent(editor)))
            return i;
    }
    return -1;
}

int32_t ItemInfoRow::GetLockImage() const
{
    return LockImageFor(IsSpecRow(), triState != 0, lockFlag ? lockValue : 0);
}

void ItemInfoRow::CycleLock()
{
    if (lockFlag)
        lockValue = NextLockValue(IsSpecRow(), triState != 0, lockValue);
}

// Creates the row's editors once; a second call while they are open does nothing. Control ids run
// from firstId in cell order. The rectangles must have been set before this, as each cell is
// placed from its own.
void ItemInfoRow::OpenEditors(HWND panel, HFONT font, int32_t firstId)
{
    if (editorsOpen)
        return;
    editorsOpen = 1;
    for (int32_t i = 0; i < cells.Count(); ++i) {
        BoundCell* cell = cells.Items()[i];
        if (!enabled)
            cell->SetDisabled(true);
        cell->Place(panel, firstId + i, cellRects.At(i), shown != 0);
        if (HWND editor = cell->Control()) {
            SendMessageW(editor, WM_SETFONT, WPARAM(font), FALSE);
            WCHAR name[16] = {};
            GetClassNameW(editor, name, 15);
            if (lstrcmpiW(name, reinterpret_cast<LPCWSTR>(u"COMBOBOX")) == 0) {
                // Room for the list to drop below the row.
                const RECT& r = cellRects.At(i);
                MoveWindow(editor, r.left, r.top, r.right - r.left, r.bottom - r.top + 100, FALSE);
            }
            if (cell->IsDisabled())
                EnableWindow(editor, FALSE);
        }
    }
}

// With validation on, the first cell that refuses its content beeps, flashes, takes the focus and
// keeps the whole row open. All cells are checked before any control is released, so a refusal
// never leaves a row half closed. Disabled cells are passed over because the user could not
// correct them.
bool ItemInfoRow::CloseEditors(bool validate)
{
    if (!editorsOpen)
        return true;
    if (validate) {
        for (int32_t i = 0; i < cells.Count(); ++i) {
            BoundCell* cell = cells.Items()[i];
            if (!cell->Control() || cell->IsDisabled())
                continue;
            if (!cell->Validate()) {
                MessageBeep(MB_ICONHAND);
                FlashWindow(cell->Control(), TRUE);
                ::SetFocus(cell->Control());
                return false;
            }
        }
    }
    for (int32_t i = 0; i < cells.Count(); ++i)
        cells.Items()[i]->ReleaseControl();
    editorsOpen = 0;
    return true;
}

void ItemInfoRow::MoveEditors()
{
    for (int32_t i = 0; i < cells.Count(); ++i) {
        HWND editor = cells.Items()[i]->Control();
        if (!editor)
            continue;
        RECT now;
        GetWindowRect(editor, &now);
        const RECT& r = cellRects.At(i);
        // The height is the window's own current one and not the rectangle's. GetWindowRect
        // answers in screen coordinates, so only the size is taken from it.
        SetWindowPos(editor, nullptr, r.left, r.top, r.right - r.left, now.bottom - now.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND ItemInfoRow::EditorAt(int32_t i) const
{
    return i >= 0 && i < cells.Count() ? cells.Items()[i]->Control() : nullptr;
}

int32_t ItemInfoRow::FirstEditor(bool last) const
{
    const int32_t n = cells.Count();
    for (int32_t k = 0; k < n; ++k) {
        // Scans from the end when last is set: with 3 cells the order is 2, 1, 0. Hidden and
        // disabled editors are skipped, and -1 means the row offers no place for the focus.
        const int32_t i = last ? n - 1 - k : k;
        HWND editor = EditorAt(i);
        if (editor && IsWindowEnabled(editor) && IsWindowVisible(editor))
            return i;
    }
    return -1;
}

int32_t ItemInfoRow::FocusedEditor() const
{
    return FindCell(GetFocus());
}

bool ItemInfoRow::Save()
{
    // The lock is stored even for a hidden row. With a mask only the masked bits change: flags 6,
    // mask 2 and lock value 0 give 4.
    if (lockFlag)
        *lockFlag = lockMask ? (*lockFlag & ~lockMask) | (lockValue & lockMask) : lockValue;
    // A hidden row counts as saved, but its cells are not written, so a value that does not apply
    // at the moment stays as it was in the record.
    if (!shown)
        return true;
    bool ok = true;
    for (int32_t i = 0; i < cells.Count(); ++i) {
        BoundCell* cell = cells.Items()[i];
        if (cell->IsDisabled())
            continue;
        if (!cell->Save())
            ok = false;
    }
    return ok;
}

// Checks only cells whose editor is open and enabled; a value held by a closed cell is not looked
// at here.
bool ItemInfoRow::Validate()
{
    for (int32_t i = 0; i < cells.Count(); ++i) {
        BoundCell* cell = cells.Items()[i];
        if (cell->Control() && !cell->IsDisabled() && !cell->Validate())
            return false;
    }
    return true;
}

void ItemInfoRow::Load()
{
    if (lockFlag)
        lockValue = lockMask ? *lockFlag & lockMask : *lockFlag;
    for (int32_t i = 0; i < cells.Count(); ++i)
        cells.Items()[i]->Load();
}

// ---- EnterItemInfo: construction and records ------------------------------------------

EnterItemInfo::EnterItemInfo(Window* parent, StdSize* layout, ItemStruct* item,
                             int32_t groupMask, const CustomOrderList* fields, bool specInterlock,
                             int32_t ownerValue, int32_t flags, int32_t specEditorMode)
    : Control(parent, layout,
              WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_TABSTOP, -1, 7, 8),
      m_specInterlock(specInterlock ? 1 : 0), m_ownerValue(ownerValue), m_item(item),
      m_groupMask(groupMask), m_flags(flags), m_specEditorMode(specEditorMode)
{
    // The window class is registered once per process and has to exist before Control::Create
    // makes the window that uses it.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW panelClass = {};
        panelClass.lpfnWndProc = &EnterItemInfo::PanelProc;
        panelClass.hInstance = GetModuleHandleW(nullptr);
        panelClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        panelClass.lpszClassName = reinterpret_cast<LPCWSTR>(kPanelClass);
        RegisterClassW(&panelClass);
        registered = true;
    }
    m_className = kPanelClass;
    // The fields are only stored at this point; rebuilding needs the window and the font measures
    // set up below.
    if (fields)
        SetFields(fields, false);
    Control::Create();
    if (parent && parent->GetFont())
        SetFont(parent->GetFont(), false, false);
    wFont* font = GetFont();
    // This handle is borrowed from the control's font or the stock font; the underlined copy made
    // from it belongs to the panel and is deleted in the destructor.
    m_font = font ? font->Handle() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW logFont = {};
    if (GetObjectW(m_font, sizeof(logFont), &logFont)) {
        logFont.lfUnderline = TRUE;
        m_underlined = CreateFontIndirectW(&logFont);
    }
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, m_font);
    SIZE x = {};
    GetTextExtentPoint32W(dc, u"X", 1, &x);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    m_textHeight = x.cy > 0 ? x.cy : 8;
    m_rowHeight = m_textHeight + DialogUnitsToPixels(DlgSize(0, 4)).y;
    m_rowGap = DialogUnitsToPixels(DlgSize(0, 2)).y;
    if (!FindTabGroup(false))
        SetTabGroup(true);
    Rebuild(groupMask);
}

// Rows are deleted with the panel marked busy and no row hot or pressed, because their editors
// close on the way and that can still send window messages to the panel.
EnterItemInfo::~EnterItemInfo()
{
    m_hotRow = m_pressedRow = -1;
    m_busy = 1;
    m_rows.DeleteAll();
    if (m_underlined)
        DeleteObject(m_underlined);
}

// Copies the field ids in column order, skipping empty columns; a null list empties them. A
// rebuild goes through SetItem with no texts, so it also drops the description list and any design
// record.
void EnterItemInfo::SetFields(const CustomOrderList* fields, bool rebuild)
{
    m_fieldIds.RemoveAll();
    for (int32_t i = 0; fields && i < fields->Count(); ++i)
        if (ReportColumn* column = fields->At(i))
            m_fieldIds.InsertAt(column->FieldId(), -1);
    if (rebuild)
        SetItem(m_item, m_groupMask, nullptr, m_job);
}

void EnterItemInfo::SetFieldIds(const int32_t* ids, int32_t count, bool rebuild)
{
    m_fieldIds.RemoveAll();
    for (int32_t i = 0; ids && i < count; ++i)
        m_fieldIds.InsertAt(ids[i], -1);
    if (rebuild)
        SetItem(m_item, m_groupMask, nullptr, m_job);
}

// The item is kept by pointer and must outlive the rows built over it. The description texts are
// copied, and the old copies are deleted before the new ones are read, so texts must not be the
// panel's own list. Item and design record exclude each other: setting one clears the other.
void EnterItemInfo::SetItem(ItemStruct* item, int32_t groupMask, const DynPtrArray<VokText>* texts,
                            ManualNestJob* job)
{
    m_item = item;
    m_design = nullptr;
    m_descriptionTexts.DeleteAll();
    for (int32_t i = 0; texts && i < texts->Count(); ++i)
        if (const VokText* text = texts->Items()[i])
            m_descriptionTexts.InsertAt(new (std::nothrow) VokText(*text), -1);
    m_job = job;
    Rebuild(groupMask);
}

void EnterItemInfo::SetDesignRecord(DesignItemInfo* record, int32_t groupMask)
{
    m_design = record;
    m_dimUnitChoice = 0;
    m_item = nullptr;
    m_descriptionTexts.DeleteAll();
    m_job = nullptr;
    Rebuild(groupMask);
}

void EnterItemInfo::SetJob(ManualNestJob* job, int32_t groupMask)
{
    m_job = job;
    m_item = nullptr;
    m_design = nullptr;
    m_descriptionTexts.DeleteAll();
    Rebuild(groupMask);
}

void EnterItemInfo::SetCutTypeChoices(const DynArray<int32_t>& cutTypes)
{
    m_cutTypes = cutTypes;
    m_hasCutTypes = 1;
}

bool EnterItemInfo::HasField(int32_t fieldId) const
{
    DynArray<int32_t>& ids = const_cast<DynArray<int32_t>&>(m_fieldIds);
    for (int32_t i = 0; i < ids.Count(); ++i)
        if (ids.At(i) == fieldId)
            return true;
    return false;
}

// Finds the first row of a field, hidden ones included; a negative subIndex matches any sub-row.
// The index is good only until the rows are rebuilt.
int32_t EnterItemInfo::FindRow(int32_t fieldId, int32_t subIndex, int32_t skin) const
{
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        const ItemInfoRow* row = m_rows.Items()[i];
        if (row->fieldId == fieldId && (subIndex < 0 || row->subIndex == subIndex)
            && row->skinIndex == skin)
            return i;
    }
    return -1;
}

// ---- rows --------------------------------------------------------------------------

ItemInfoRules::DimUnits EnterItemInfo::DimUnitsOf(int32_t dim) const
{
    Pattern* pattern = m_item ? m_item->pattern : nullptr;
    PatternDim* d = dim >= 0 && dim < m_dims.Count()
                        ? const_cast<DynArray<PatternDim*>&>(m_dims).At(dim)
                        : nullptr;
    if (!pattern || !d)
        return ItemInfoRules::GetDimUnits(false, false, 0, false, false, false);
    // The long-unit question needs the pattern's own index, while dim counts lettered dimensions,
    // so the index is found by comparing pointers; -1 is taken as not long.
    int32_t index = -1;
    for (int32_t i = 0; i < pattern->GetDimCount(); ++i)
        if (pattern->GetDim(i) == d)
            index = i;
    const bool large = index >= 0 && pattern->IsDimInLongUnit(index);
    // Uses m_shownChoice, the choice the values on screen were converted with, and not
    // m_dimUnitChoice. When the user picks another unit the latter changes first, and Save must
    // still convert back by the former.
    return ItemInfoRules::GetDimUnits(true, d->HasUnit(), m_shownChoice, Setup().IsImperial(),
                                      large, LocalSetting(5));
}

bool EnterItemInfo::FeetInchesRow(int32_t dim) const
{
    PatternDim* d = dim >= 0 && dim < m_dims.Count()
                        ? const_cast<DynArray<PatternDim*>&>(m_dims).At(dim)
                        : nullptr;
    if (!d || !d->HasUnit() || !LocalSetting(5))
        return false;
    const ItemInfoRules::DimUnits units = DimUnitsOf(dim);
    // Without a conversion the row shows the setup's own system.
    return units.convert ? ItemInfoRules::ShowsFeetInches(units, true) : Setup().IsImperial();
}

void EnterItemInfo::PrepareDims()
{
    m_dimValues.RemoveAll();
    m_dims.RemoveAll();
    Pattern* pattern = m_item ? m_item->pattern : nullptr;
    if (!pattern || !HasField(28) || pattern->number == 1175)
        return;
    const int32_t count = pattern->AssignDimLetters(false);
    for (int32_t c = 0; c < count; ++c) {
        PatternDim* dim = pattern->GetLetteredDim(c);
        if (!dim)
            break;
        m_dims.InsertAt(dim, -1);
        // Both lists are filled completely before rows are built, because cells take addresses of
        // m_dimValues elements and a later insert could move them.
        m_dimValues.InsertAt(dim->value, -1);
    }
    m_shownChoice = m_dimUnitChoice;
    // A second pass, since DimUnitsOf reads m_dims and m_shownChoice and needs both in place.
    for (int32_t c = 0; c < m_dims.Count(); ++c)
        m_dimValues.At(c) = ItemInfoRules::ToDisplay(Setup(), DimUnitsOf(c), m_dims.At(c)->value);
}

// Appends the rows of one field. For dimensions and options the number of sub-rows comes from the
// pattern when there is one, otherwise from the values saved in the item, so an item without its
// pattern still shows its numbers. A sub-row that BuildRow refuses or leaves without cells is
// deleted, so subIndex can skip numbers and must not be taken for a position in the list.
void EnterItemInfo::BuildField(int32_t fieldId, DynPtrArray<ItemInfoRow>& rows)
{
    int32_t count = 1;
    Pattern* pattern = m_item ? m_item->pattern : nullptr;
    if (fieldId == 28) {
        if (!m_item)
            count = 0;
        else if (pattern)
            count = m_dims.Count();
        else
            count = m_item->savedDimValues.Count();
    } else if (fieldId == 5) {
        // Sub-rows 1 to 5 of the material field concern the double wall and exist only with those
        // rows on or for a design record.
        count = m_doubleWallRows || m_design ? 6 : 1;
    } else if (fieldId == 151) {
        if (!m_item)
            count = 0;
        else if (pattern)
            count = pattern->ListOptions(false, false);
        else
            count = m_item->savedOptionValues.Count();
    }
    // Connectors and seams: one row per record, the second skin's after the
    // main ones while its rows are on.
    const bool ends = fieldId == 33 || fieldId == 259;
    const int32_t skins = ends && m_item && m_doubleWallRows ? 2 : 1;
    for (int32_t skin = 0; skin < skins; ++skin) {
        if (ends)
            count = !m_item ? 0
                    : fieldId == 33 ? m_item->GetConnectorList(skin == 0).Count()
                                    : m_item->GetSeamList(skin == 0).Count();
        for (int32_t sub = 0; sub < count; ++sub) {
            ItemInfoRow* row = new (std::nothrow) ItemInfoRow(fieldId, sub, skin);
            if (!row)
                return;
            row->labelText = UiText(CaptionOf(fieldId));
            if (ends) {
                VokText label;
                if (skin)
                    label.Format(u"%s %s %i", UiText(4870), UiText(CaptionOf(fieldId)), sub + 1);
                else
                    label.Format(u"%s %i", UiText(CaptionOf(fieldId)), sub + 1);
                row->labelText = label;
            }
            if (!BuildRow(*row) || row->CellCount() == 0) {
                delete row;
                continue;
            }
            // The flag belongs to the item; the row works on a copy in lockValue and writes it
            // back in Save. A flag without a mask that holds TriStateValue now turns on the
            // three-step cycle of NextLockValue.
            if (row->lockId && m_item) {
                row->lockFlag = m_item->GetLockFlag(row->lockId, sub, row->skinIndex != 0);
                if (row->lockFlag) {
                    row->lockValue = row->lockMask ? *row->lockFlag & row->lockMask
                                                   : *row->lockFlag;
                    if (!row->lockMask && row->lockValue == ItemInfoRow::TriStateValue)
                        row->triState = 1;
                }
            }
            // Each bit in the row's mask must be present in the panel's. With 0x80000020 against a
            // panel mask of 0x20, bit 0x80000000 is left over and the row is disabled; a row mask
            // of 0 passes for any panel.
            if (row->groupMask & ~m_groupMask)
                row->enabled = 0;
            rows.InsertAt(row, -1);
        }
    }
}

bool EnterItemInfo::BuildSpecRow(ItemInfoRow& row)
{
    ItemStruct& item = *m_item;
    VokDatabase* db = VokDatabase::Get();
    if (!db)
        return false;
    const bool insulation = row.fieldId == 5171;
    InfoSpecCell* cell =
        insulation ? new InfoSpecCell(nullptr, &item.insSpec, &db->insulationSpecs,
                                      SpecDatabase::KindInsulation, true, true)
                   : new InfoSpecCell(nullptr, &item.specification, &db->specs,
                                      SpecDatabase::KindItem, true, false);
    // Fittings see only the specifications with rules for their category.
    const bool fitting = (item.categoryFlags & 0x1B39E) != 0 || (item.categoryFlags & 0x20) != 0;
    const int32_t category = item.categoryFlags & ~0x80;
    // Category 0x80 alone makes a fitting, because 0x1B39E contains that bit, but leaves 0 once
    // the bit is masked off; no category filter is set then.
    if (fitting && category != 0)
        cell->AddCauseFilter(SpecField::Category, category);
    if (!insulation)
        cell->AddCauseFilter(SpecField::ItemClass, fitting ? item.GetSpecClass() : 255);
    row.AddCell(cell, true);
    row.groupMask = insulation ? 16 : int32_t(0x80000008);
    row.lockId = insulation ? 1098 : fitting ? 1099 : 0;
    return true;
}

bool EnterItemInfo::BuildEndRow(ItemInfoRow& row)
{
    ItemStruct& item = *m_item;
    const bool skin = row.skinIndex != 0;
    if (skin)
        row.shown = item.doubleWall ? 1 : 0;
    row.groupMask = int32_t(0x80000000);
    if (row.fieldId == 33) {
        ConnDef* end = item.GetConnector(row.subIndex, skin);
        if (!end)
            return false;
        row.AddCell(new ConnectorCell(nullptr, &end->connector, end->shape, 0), true);
        row.lockId = 2000;
        // An end without a shape or a size takes no connector.
        if (!end->shape || (end->width == 0 && end->depth == 0))
            row.enabled = 0;
        return true;
    }
    SeamDef* seam = item.GetSeam(row.subIndex, skin);
    if (!seam)
        return false;
    row.AddCell(new SeamCell(nullptr, &seam->seam, 0), true);
    row.lockId = 2001;
    // The seam's lock is one part of a flag word, so only that part is read and written; the
    // connector lock takes the whole word.
    row.lockMask = SeamDef::FlagLocked;
    return true;
}

// Turns a field id into cells over the item's members, with the group mask, lock id and layout
// kind that go with them. False means the field has no row for this item. Without an item the
// design record is asked, and without either there is no row.
bool EnterItemInfo::BuildRow(ItemInfoRow& row)
{
    if (!m_item)
        return m_design ? BuildDesignRow(row) : false;
    int32_t decimals = 0;
    int32_t maximum = 2;
    SetupDecimals(decimals, maximum);
    ItemStruct& item = *m_item;
    auto text = [&](VokText* member, int32_t mask) {
        row.AddCell(new TextCell(nullptr, member, 0), false);
        row.groupMask = mask;
        return true;
    };
    auto whole = [&](int32_t* member, double minimum, double maximum, int32_t mask) {
        row.AddCell(new IntSpinCell(member, minimum, maximum), false);
        row.groupMask = mask;
        return true;
    };
    // The check box shows the row's label as its own caption, so the label must be read before it
    // is cleared.
    auto onOff = [&](int32_t* member, int32_t mask) {
        row.AddCell(new SwitchCell(member, row.labelText, 1), false);
        row.labelText.Clear();
        row.groupMask = mask;
        return true;
    };
    switch (row.fieldId) {
    case 3:
        if (m_descriptionTexts.Count() > 0) {
            DynPtrArray<VokText> sorted(false);
            for (int32_t i = 0; i < m_descriptionTexts.Count(); ++i)
                sorted.InsertAt(m_descriptionTexts.Items()[i], -1);
            // Runs of digits compare as numbers: "M8" before "M10".
            if (sorted.Count() > 1)
                std::stable_sort(sorted.Items(), sorted.Items() + sorted.Count(),
                                 [](const VokText* a, const VokText* b) {
                                     return a->CompareNatural(*b, true, false) < 0;
                                 });
            row.AddCell(new TextSelectionCell(nullptr, &item.description, sorted, false, 0), false);
        } else {
            row.AddCell(new TextCell(nullptr, &item.description, 0), false);
        }
        return true;
    case 5: {
        // Sub-row 0 (material and gauge) and the skin's materials need the
        // material cells; the wall rows are built here.
        auto side = [&](int32_t* member, int32_t label, int32_t lock) {
            DynPtrArray<VokText> texts(true);
            texts.InsertAt(new VokText(UiText(115)), -1);
            texts.InsertAt(new VokText(UiText(114)), -1);
            row.labelText = UiText(label);
            row.AddCell(new UnsortedCell(nullptr, member, texts, 0), true);
            row.kind = 0;
            row.groupMask = int32_t(0x80000020);
            row.lockId = lock;
            row.shown = item.doubleWall ? 1 : 0;
            return true;
        };
        // A material and its gauge; the gauge cell follows the material.
        auto materialGauge = [&](int32_t* material, int32_t* gauge, int32_t kind,
                                 bool lockMaterial, int32_t lock) {
            MaterialCell* materialCell = new MaterialCell(nullptr, material, 0, kind);
            row.AddCell(materialCell, lockMaterial);
            row.AddCell(new GaugeCell(nullptr, gauge, materialCell, 0), true);
            row.kind = 1;
            row.lockId = lock;
            return true;
        };
        switch (row.subIndex) {
        case 0:
            // The main material is added without automatic locking and its gauge with it, so
            // choosing a material leaves the lock alone unless the gauge has to change too; the
            // skin and insulation rows lock on either.
            materialGauge(&item.material, &item.gauge, MaterialDef::KindSheet, false, 3001);
            row.groupMask = int32_t(0x80000002);
            return true;
        case 2:
            materialGauge(&item.skinMaterial, &item.skinGauge, MaterialDef::KindSheet, true, 3502);
            row.labelText = UiText(6454);
            row.groupMask = int32_t(0x80000020);
            row.shown = item.doubleWall ? 1 : 0;
            return true;
        case 3:
            materialGauge(&item.insulation.material, &item.insulation.gauge,
                          MaterialDef::KindInsulation, true, 3500);
            row.labelText = UiText(1217);
            row.groupMask = int32_t(0x80000020);
            row.shown = item.doubleWall ? 1 : 0;
            return true;
        case 1:
            row.AddCell(new SwitchCell(&item.doubleWall, VokText(UiText(4826)), 1), true);
            row.labelText.Clear();
            row.groupMask = int32_t(0x80000020);
            row.lockId = 3508;
            return true;
        case 4: return side(&item.dimOutside, 1231, 3506);
        case 5: return side(&item.skinOutside, 4870, 3507);
        default: return false;
        }
    }
    case 8: return text(&item.notes, 256);
    case 9: {
        // Whether and how the item is insulated, and with which material.
        MaterialGaugeCell* pair = new MaterialGaugeCell(
            nullptr, &item.insulation.material, &item.insulation.gauge,
            MaterialDef::KindInsulation, 0);
        // The insulation cell is given the material pair as well, so the pair has to be made
        // first; both then sit in the row as separate cells.
        row.AddCell(new InsulationCell(nullptr, &item.insulation.status, pair, 0), true);
        row.AddCell(pair, true);
        row.kind = -1;
        row.groupMask = 16;
        row.lockId = 3500;
        // With double wall on, sub-row 3 of field 5 edits the same material, gauge and lock, so
        // only one of the two rows is shown at a time.
        if (m_doubleWallRows && item.doubleWall)
            row.shown = 0;
        return true;
    }
    case 17: return text(&item.order, 64);
    case 19:
    case 5171:
        return BuildSpecRow(row);
    case 33:
    case 259:
        return BuildEndRow(row);
    case 20: return text(&item.number, 1);
    case 28:
        BuildDimRow(row);
        return true;
    case 29:
        // The whole number cell has no named choices and would refuse -100000 as below 0, so the
        // mixed case takes a cell that can show it as a text.
        if (item.quantity == -100000) {
            // Several items with different quantities: any value from 0 replaces them.
            InfoRealCell* cell = new InfoRealCell(&item.quantity, 0, kMax, 0);
            cell->AddChoice(VokText(UiText(2463)), -100000);
            row.AddCell(cell, false);
            row.groupMask = 4;
            return true;
        }
        return whole(&item.quantity, 0, kMax, 4);
    case 30:
    case 43: {
        const int32_t value = row.fieldId == 30 ? ItemCost::MetalWeight : ItemCost::SheetArea;
        row.AddCell(new InfoRealCell(&item.cost.values[value].value, 0, kMax, decimals, maximum,
                                       false),
                    true);
        row.lockId = row.fieldId == 30 ? 3010 : 3009;
        return true;
    }
    case 107: return text(&item.alias, 0);
    case 151:
        BuildOptionRow(row);
        return true;
    case 174: return text(&item.pallet, 0x80000);
    case 322: {
        DynPtrArray<VokText> texts(true);
        texts.InsertAt(new VokText(UiText(3127)), -1);
        texts.InsertAt(new VokText(UnitCode(0x40000).GetText()), -1);
        // The list has two entries, so any other non-zero value is brought to 1 before the cell
        // binds; this writes to the item itself.
        if (item.extraOver != 0)
            item.extraOver = 1;
        row.AddCell(new UnsortedCell(nullptr, &item.extraOver, texts, 0), false);
        row.groupMask = int32_t(0x80008000);
        if (item.IsFixedCostItem() || item.IsSubAssembly())
            row.enabled = 0;
        return true;
    }
    case 330:
    case 433: {
        // The insulation's facing, or the item's own.
        int32_t* member = row.fieldId == 330 ? &item.insulation.facing : &item.facing;
        row.AddCell(new InsFacingCell(nullptr, member, 0), true);
        row.groupMask = row.fieldId == 330 ? 16 : 0;
        row.lockId = row.fieldId == 330 ? 3510 : 3509;
        return true;
    }
    case 359: return whole(&item.scanCount, 0, 0, 0x80000);
    case 386: {
        if (item.savedOptionValues.Count() < 2)
            return false;
        double& first = item.savedOptionValues.At(0);
        double& second = item.savedOptionValues.At(1);
        InfoRealCell* a = new InfoRealCell(&first, 0, 360, decimals, maximum, false);
        if (first == -360)
            a->AddChoice(VokText(UiText(2463)), -360);
        // The second value may be 0 to 89.9999 or exactly 360: as a named choice 360 passes
        // Validate before the range is tested, while a typed 95 fails.
        InfoRealCell* b = new InfoRealCell(&second, 0, 89.9999, decimals, maximum, false);
        b->AddChoice(VokText(UiText(1585)), 360);
        if (second == -360)
            b->AddChoice(VokText(UiText(2463)), -360);
        row.AddCell(a, false);
        row.AddCell(b, false);
        row.kind = 0;
        row.groupMask = 0x4000;
        return true;
    }
    case 387: return whole(&item.itemVariant, 0, kMax, 0x10000);
    case 446:
        onOff(&item.boughtOut, 0x20000);
        if (item.IsCatalogueItem())
            row.enabled = 0;
        return true;
    case 492: return text(&item.drawing, 0);
    case 5044: return text(&item.databaseId, int32_t(0x80000100));
    case 5064:
        if (item.pattern && !item.pattern->CanDoubleWall())
            return false;
        onOff(&item.dimInsideSingle, 0);
        // onOff adds its cell without automatic locking, so it is switched on here to go with the
        // lock id, which sub-row 4 of field 5 also uses.
        row.autoLock.At(0) = 1;
        row.lockId = 3506;
        if (m_doubleWallRows && item.doubleWall)
            row.shown = 0;
        return true;
    case 5075: return whole(&item.structureType, 0, 0, 0);
    case 5110: return text(&item.eTag, 0x80000);
    case 5111: return text(&item.cadBlock, 0x80000);
    case 5112:
        row.AddCell(new InfoRealCell(&item.alternate, 0, 0, 0, 4, false), false);
        row.groupMask = 0x80000;
        return true;
    case 5113: return text(&item.buttonAlias, 0x80000);
    case 5128:
        if (item.savedOptionValues.Count() < 3)
            return false;
        row.AddCell(new InfoRealCell(&item.savedOptionValues.At(2), 0, kMax, 1, 4, false), false);
        row.groupMask = 0x4000;
        return true;
    case 5178:
        if (item.systemProductId < 0) {
            InfoRealCell* cell = new InfoRealCell(&item.systemProductId, 0, kMax, 0);
            cell->AddChoice(VokText(UiText(2463)), -1);
            row.AddCell(cell, false);
            row.groupMask = 0x80000;
            return true;
        }
        return whole(&item.systemProductId, 0, kMax, 0x80000);
    case 5185:
    case 5186: {
        double* member = row.fieldId == 5185 ? &item.cost.operatingCost : &item.cost.lifeSpan;
        row.AddCell(row.fieldId == 5185
                        ? new InfoRealCell(member, 0, 0, 2, 2, false)
                        : new InfoRealCell(member, 0, kMax, 0, 5, false),
                    false);
        row.AddCell(new StaticTextCell(nullptr, UiText(row.fieldId == 5185 ? 8253 : 8283)), false);
        row.kind = 1;
        row.groupMask = 0x8000;
        return true;
    }
    case 5302: return text(&item.layer, 0x80000);
    case 5310:
        if (!item.HasPattern())
            return false;
        {
            // The two texts change places with the setup's system, so m_dimUnitChoice is relative
            // to the setup: the same text is the first choice under one system and the second
            // under the other.
            const bool imperial = Setup().IsImperial();
            DynPtrArray<VokText> texts(true);
            texts.InsertAt(new VokText(UiText(imperial ? 349 : 348)), -1);
            texts.InsertAt(new VokText(UiText(imperial ? 348 : 349)), -1);
            row.AddCell(new UnsortedCell(nullptr, &m_dimUnitChoice, texts, 0), false);
        }
        return true;
    default:
        return false;
    }
}

// Without a pattern the saved numbers are shown as they are under the field's general caption.
// With one, the cell works on the display copy in m_dimValues, and Save and Load convert between
// it and the dimension's own value.
void EnterItemInfo::BuildDimRow(ItemInfoRow& row)
{
    int32_t decimals = 0;
    int32_t maximum = 2;
    SetupDecimals(decimals, maximum);
    const int32_t c = row.subIndex;
    if (!m_item->pattern) {
        if (c < m_item->savedDimValues.Count())
            row.AddCell(new InfoRealCell(&m_item->savedDimValues.At(c), 0, 0, decimals, maximum,
                                           false),
                        false);
        return;
    }
    if (c >= m_dims.Count())
        return;
    PatternDim* dim = m_dims.At(c);
    VokText label;
    label.AppendChar(dim->GetLetter());
    label.Append(VokText(u") "));
    label.Append(dim->GetDisplayName(false));
    row.labelText = label;
    InfoRealCell* cell = new InfoRealCell(&m_dimValues.At(c), 0, 0, decimals, maximum,
                                              FeetInchesRow(c));
    // Choices share the number line with typed values: entry i is stored as ChoiceBase + i, so
    // entry 2 is ChoiceBase + 2, and table and formula values have codes of their own.
    if (dim->choices.Count() > 0 || dim->HasLinkedValue()) {
        for (int32_t i = 0; i < dim->choices.Count(); ++i)
            cell->AddChoice(VokText(UiText(dim->choices.At(i))), PatternDim::ChoiceBase + i);
        if (dim->HasTableLink())
            cell->AddChoice(VokText(UiText(PatternDim::TextTableValue)), PatternDim::TableValue);
        if (dim->HasFormula())
            cell->AddChoice(VokText(UiText(PatternDim::TextFormulaValue)),
                            PatternDim::FormulaValue);
    }
    row.AddCell(cell, false);
    if (dim->IsLocked() || !dim->IsInput())
        row.enabled = 0;
}

// Binds the cell to the option's value itself, with no display copy, as no unit conversion is done
// for options. A kind this method has no cell for leaves the row empty, and BuildField drops it.
// Labels count from 1, so sub-row 0 is numbered 1.
void EnterItemInfo::BuildOptionRow(ItemInfoRow& row)
{
    int32_t decimals = 0;
    int32_t maximum = 2;
    SetupDecimals(decimals, maximum);
    const int32_t c = row.subIndex;
    Pattern* pattern = m_item->pattern;
    if (!pattern) {
        if (c < m_item->savedOptionValues.Count())
            row.AddCell(new InfoRealCell(&m_item->savedOptionValues.At(c), 0, 0, decimals,
                                           maximum, false),
                        false);
        return;
    }
    PatternOption* option = pattern->GetListedOption(c);
    if (!option)
        return;
    VokText label;
    label.SetInteger(c + 1);
    label.Append(VokText(u") "));
    label.Append(option->GetDisplayName(false));
    row.labelText = label;
    // Both stay 0 for an option that is no PatternRealOption, and InfoRealCell takes 0 and 0 as no
    // range.
    double minimum = 0;
    double maximumValue = 0;
    if (PatternRealOption* ranged = dynamic_cast<PatternRealOption*>(option)) {
        minimum = ranged->minimum;
        maximumValue = ranged->maximum;
    }
    InfoRealCell* cell = nullptr;
    if (option->kind == PatternOption::KindSelect) {
        // A select option stores the bare index of its choice and allows nothing else, whereas a
        // numeric option below stores ChoiceBase + i, so that choice 2 and a typed 2 remain
        // different values.
        cell = new InfoRealCell(&option->value, 0, 0, 0, 0, false, true);
        for (int32_t i = 0; i < option->choices.Count(); ++i)
            cell->AddChoice(VokText(UiText(option->choices.At(i))), i);
    } else if (option->kind == PatternOption::KindInteger || option->kind == PatternOption::KindReal) {
        const bool whole = option->kind == PatternOption::KindInteger;
        cell = new InfoRealCell(&option->value, minimum, maximumValue, whole ? 0 : decimals,
                                  whole ? 0 : maximum, false);
        for (int32_t i = 0; option->hasChoices && i < option->choices.Count(); ++i)
            cell->AddChoice(VokText(UiText(option->choices.At(i))), PatternOption::ChoiceBase + i);
    } else {
        // Database choices (notches, seams, materials, cut-outs) have cells of their own.
        return;
    }
    row.AddCell(cell, false);
    if (option->IsLocked())
        row.enabled = 0;
}

// Throws the rows away and builds them anew for the current record. m_loading stays set
// throughout, so OnCellChanged ignores what cells report on the way; it is put back to its former
// value and not cleared, so a surrounding load is not ended early.
void EnterItemInfo::Rebuild(int32_t groupMask)
{
    m_groupMask = groupMask;
    const int32_t wasLoading = m_loading;
    m_loading = 1;
    if (m_openRow >= 0 && m_openRow < m_rows.Count())
        m_rows.Items()[m_openRow]->CloseEditors(false);
    m_currentRow = m_openRow = m_hotRow = m_pressedRow = -1;
    m_pressedState = 0;
    if (m_captured && GetCapture() == Handle())
        ReleaseCapture();
    m_captured = 0;
    m_scrollPos = 0;
    // Forces the interlock to set its filters again, because the new cells do not have those of
    // the old ones.
    m_cachedMaterial = m_cachedSpec = kNoneCached;
    m_applySpecs = 0;
    // Dimensions and the double wall switch come before BuildField, which takes its row counts
    // from them.
    PrepareDims();
    m_doubleWallValue = 0;
    m_doubleWallRows = ItemInfoRules::DoubleWallRowsOn(
        m_item != nullptr, m_design != nullptr, m_item && m_item->CanDoubleWall(),
        m_item && m_item->doubleWall != 0, false);
    // The new rows are collected in a list that does not own them and moved to m_rows once the old
    // ones are deleted, with the panel marked busy during the exchange.
    DynPtrArray<ItemInfoRow> rows(false);
    if (m_item || m_design || m_job) {
        DynArray<int32_t> ids = m_fieldIds;
        for (int32_t i = 0; i < ids.Count(); ++i)
            BuildField(ids.At(i), rows);
    }
    const int32_t wasBusy = m_busy;
    m_busy = 1;
    m_rows.DeleteAll();
    for (int32_t i = 0; i < rows.Count(); ++i)
        m_rows.InsertAt(rows.Items()[i], -1);
    // The interlock keeps row indexes, so it is set up only after m_rows is complete.
    FindInterlockRows();
    Layout();
    m_busy = wasBusy;
    Load();
    m_loading = wasLoading;
}

// ---- the data cycle ------------------------------------------------------------------

int32_t EnterItemInfo::Save()
{
    savedConverted = 0;
    if (m_openRow >= 0 && m_openRow < m_rows.Count() && m_openRow != m_currentRow) {
        m_rows.Items()[m_openRow]->CloseEditors(false);
        m_openRow = -1;
    }
    bool ok = true;
    // Every row is saved even after one fails, so a result of 0 does not mean that nothing was
    // written.
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (!m_rows.Items()[i]->Save())
            ok = false;
    if (!m_item)
        return ok ? 1 : 0;
    // With a description list the text must equal one of its entries; otherwise Save ends here,
    // after the cells but before the pattern, the saved lists and the costs are updated.
    if (m_descriptionTexts.Count() > 0 && HasField(3)) {
        bool listed = false;
        for (int32_t i = 0; i < m_descriptionTexts.Count() && !listed; ++i)
            listed = m_descriptionTexts.Items()[i]->Equals(m_item->description);
        if (!listed)
            return 0;
    }
    Pattern* pattern = m_item->pattern;
    if (pattern && HasField(28)) {
        // Cells wrote to the display copies; this is where they are turned back into the pattern's
        // units, using the choice that was on screen.
        for (int32_t c = 0; c < m_dims.Count(); ++c)
            m_dims.At(c)->value =
                ItemInfoRules::ToInternal(Setup(), DimUnitsOf(c), m_dimValues.At(c));
        // Refilled in the pattern's own index order from used input dimensions only, which need
        // not be the order of the lettered rows.
        m_item->savedDimValues.RemoveAll();
        for (int32_t i = 0; i < pattern->GetDimCount(); ++i)
            if (pattern->IsDimUsed(i) && pattern->IsDimInput(i))
                m_item->savedDimValues.InsertAt(pattern->GetDim(i)->value, -1);
    }
    if (pattern && HasField(151)) {
        m_item->savedOptionValues.RemoveAll();
        for (int32_t i = 0; i < pattern->GetOptionCount(); ++i)
            if (pattern->IsOptionUsed(i) && !pattern->IsOptionHidden(i))
                m_item->savedOptionValues.InsertAt(pattern->GetOptionValue(i), -1);
    }
    // Raised by ApplySpecInterlock when it replaced the material, and acted on only now, when the
    // rows have put the new material into the item.
    if (m_applySpecs) {
        // The specification gave the item another material.
        m_applySpecs = 0;
        m_item->ApplySpecifications(true);
    }
    if (HasField(202))
        m_item->UpdateStiffeners();
    if (HasField(242))
        m_item->UpdateSupport();
    if (HasField(401))
        m_item->UpdateSealant();
    // Values typed over a computed figure locked themselves and are kept.
    m_item->CalculateCosts(nullptr);
    return ok ? 1 : 0;
}

// Reads the record into the cells in a fixed order: display values are converted first, because
// the dimension cells load from them, then the rows load, and only then can the interlock and the
// double wall switch judge what the cells hold.
int32_t EnterItemInfo::Load()
{
    const int32_t wasLoading = m_loading;
    m_loading = 1;
    if (m_item && m_item->pattern && m_dims.Count() > 0) {
        m_shownChoice = m_dimUnitChoice;
        for (int32_t c = 0; c < m_dims.Count(); ++c)
            m_dimValues.At(c) =
                ItemInfoRules::ToDisplay(Setup(), DimUnitsOf(c), m_dims.At(c)->value);
        for (int32_t i = 0; i < m_rows.Count(); ++i) {
            ItemInfoRow* row = m_rows.Items()[i];
            if (row->fieldId != 28 || row->CellCount() == 0)
                continue;
            // Whether a length reads in feet and inches depends on the unit choice, so the format
            // is set again before the cell loads.
            if (InfoRealCell* cell = dynamic_cast<InfoRealCell*>(row->CellAt(0)))
                cell->SetFeetInches(FeetInchesRow(row->subIndex));
        }
    }
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        m_rows.Items()[i]->Load();
    ApplySpecInterlock();
    // Passes false because this is a load: the rows follow the item's wall value, but nothing is
    // saved and no regeneration is asked for.
    if (HasField(5))
        OnDoubleWallChanged(false);
    if (Handle())
        InvalidateRect(Handle(), nullptr, TRUE);
    m_loading = wasLoading;
    return 1;
}

// Stops at the first shown row with an open editor that refuses its text. The record is not
// written, though cells such as InfoRealCell take over the typed text while they check it.
bool EnterItemInfo::Validate()
{
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        ItemInfoRow* row = m_rows.Items()[i];
        if (row->shown && !row->Validate())
            return false;
    }
    return true;
}

// The sizes list is only emptied. The dims are the display values and not the pattern's own, so
// they depend on the unit shown.
int32_t EnterItemInfo::GetEnteredValues(DynArray<double>& sizes, DynArray<double>& dims) const
{
    sizes.RemoveAll();
    dims = m_dimValues;
    return dims.Count();
}

// Writes entered values straight to the pattern dimensions in letter order; surplus values are
// ignored and missing ones leave their dimension alone. The display copies and the cells do not
// follow, so Load has to run before they show the change.
void EnterItemInfo::SetEnteredValues(const DynArray<double>&, const DynArray<double>& dims)
{
    DynArray<double>& values = const_cast<DynArray<double>&>(dims);
    Pattern* pattern = m_item ? m_item->pattern : nullptr;
    for (int32_t c = 0; pattern && c < values.Count() && c < m_dims.Count(); ++c) {
        int32_t index = -1;
        for (int32_t i = 0; i < pattern->GetDimCount(); ++i)
            if (pattern->GetDim(i) == m_dims.At(c))
                index = i;
        m_dims.At(c)->value =
            ItemInfoRules::EnteredValue(Setup(), values.At(c), Setup().IsImperial(), LocalSetting(5),
                                        index >= 0 && pattern->IsDimInLongUnit(index));
    }
}

// Counts shown rows only and puts a gap between rows, none after the last. If the text is 16
// pixels high and the dialog units come to 8 and 4, three rows need 24 * 3 + 2 * 4 = 80.
int32_t EnterItemInfo::GetContentHeight() const
{
    int32_t shown = 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        if (m_rows.Items()[i]->shown)
            ++shown;
    if (shown == 0)
        return 0;
    return (m_textHeight + DialogUnitsToPixels(DlgSize(0, 4)).y) * shown
           + (shown - 1) * DialogUnitsToPixels(DlgSize(0, 2)).y;
}

// Follows up a new value in a cell, in an order that matters: unit and double wall changes save
// the panel first, then the gauge and the lock follow the change, then the interlock runs, and
// MsgChanged goes out last, when the rows have settled.
void EnterItemInfo::OnCellChanged(ItemInfoRow& row, int32_t cell)
{
    // Changes made while rows load are not the user's and must not set locks or send messages.
    if (m_loading)
        return;
    if (row.fieldId == 5310) {
        // Save stores the new unit choice but still converts by the old m_shownChoice, and Load
        // then adopts the new one. In the other order, typed values not yet saved would be
        // overwritten.
        Save();
        Load();
    }
    if (row.fieldId == 5 && row.subIndex == 1 && row.skinIndex == 0)
        OnDoubleWallChanged(true);
    // A new material offers its own gauges; a gauge it lacks gives way.
    if (cell == 0 && row.CellCount() > 1)
        if (GaugeCell* gauge = dynamic_cast<GaugeCell*>(row.CellAt(1)))
            if (gauge->Refill() && row.autoLock.At(1) && row.lockFlag)
                row.SetLock(1);
    if (cell >= 0 && cell < row.autoLock.Count() && row.autoLock.At(cell) && row.lockFlag) {
        row.SetLock(1);
        if (Handle())
            InvalidateRect(Handle(), &row.button, TRUE);
    }
    if (m_specInterlock && m_item) {
        const bool isMaterial = m_materialRow >= 0 && &row == m_rows.Items()[m_materialRow];
        const bool isSpec = m_specRow >= 0 && &row == m_rows.Items()[m_specRow];
        // Only the driving side of the interlock triggers it: the specification row when
        // m_specDrivesMaterial is set, otherwise the material row.
        if ((isMaterial && !m_specDrivesMaterial) || (isSpec && m_specDrivesMaterial)) {
            ApplySpecInterlock();
            InvalidateRect(Handle(), nullptr, TRUE);
        }
        // Posted, so the regeneration starts after this call has returned and row is no longer in
        // use.
        if ((isMaterial || row.fieldId == 19 || row.fieldId == 5171) && m_item->HasPattern())
            Notify(MsgRegenerate, true);
    }
    Notify(MsgChanged, false);
}

// With the interlock off both indexes stay -1. A missing row is also -1, and ApplySpecInterlock
// then falls back on the item's own value for that side.
void EnterItemInfo::FindInterlockRows()
{
    m_materialRow = m_specRow = -1;
    m_specDrivesMaterial = 0;
    if (!m_specInterlock)
        return;
    m_materialRow = FindRow(5, 0, 0);
    m_specRow = FindRow(19, -1, 0);
    m_specDrivesMaterial = ItemInfoRules::SpecDrivesMaterial(m_materialRow, m_specRow) ? 1 : 0;
}

namespace {

// The materials a material cell lets through, for the interlock's choice.
class MaterialCellFilter : public ItemInfoRules::ChoiceFilter
{
public:
    // Holds the cell by reference, so the filter must not outlive it; ApplySpecInterlock uses it
    // as a temporary.
    explicit MaterialCellFilter(const MaterialCell& cell) : m_cell(cell) {}
    int32_t ChoiceCount() const override
    {
        VokDatabase* db = VokDatabase::Get();
        return db ? db->materials.Count() : 0;
    }
    bool Accepts(int32_t index) const override { return m_cell.AcceptMaterial(index); }

private:
    const MaterialCell& m_cell;
};

} // namespace

// Keeps material and specification compatible. In one direction the specification filters the
// material list and replaces a material it does not allow; in the other the material filters the
// specifications. FindInterlockRows settles which one holds. Only held values in the cells change
// here, and the item gets them at the next Save.
void EnterItemInfo::ApplySpecInterlock()
{
    VokDatabase* db = VokDatabase::Get();
    if (!m_specInterlock || !m_item || !db)
        return;
    ItemInfoRow* materialRow = m_materialRow >= 0 ? m_rows.Items()[m_materialRow] : nullptr;
    ItemInfoRow* specRow = m_specRow >= 0 ? m_rows.Items()[m_specRow] : nullptr;
    MaterialCell* material =
        materialRow && materialRow->CellCount() > 0
            ? dynamic_cast<MaterialCell*>(materialRow->CellAt(0)) : nullptr;
    SpecCell* spec = specRow && specRow->CellCount() > 0
                         ? dynamic_cast<SpecCell*>(specRow->CellAt(0)) : nullptr;
    if (m_specDrivesMaterial && material) {
        const int32_t number = spec ? spec->HeldInt() : m_item->specification;
        // The filter is set again only when the number changed; the check of the held material
        // below runs each time.
        if (m_cachedSpec == kNoneCached || number != m_cachedSpec) {
            if (number > 0)
                material->SetSpecFilter(number, m_item->categoryFlags, m_item->GetSpecClass());
            else
                material->ClearSpecFilter();
            m_cachedSpec = number;
        }
        const int32_t held = material->HeldInt();
        // A material the database lacks is kept as it is.
        const bool missing = held >= 0 && !db->materials.GetMaterial(held, true);
        if (number > 0 && !missing && !material->AcceptMaterial(held)) {
            SpecInfo* info = number > 0 ? db->specs.GetSpec(number, true) : nullptr;
            const int32_t chosen = ItemInfoRules::ChooseAccepted(
                MaterialCellFilter(*material), held, info ? info->defaultMaterial : -1);
            if (chosen != held) {
                material->SetHeldInt(chosen);
                material->Refill();
                if (materialRow->CellCount() > 1)
                    if (GaugeCell* gauge = dynamic_cast<GaugeCell*>(materialRow->CellAt(1)))
                        gauge->Refill();
                // Tells the next Save to apply the specification to the item, as the user did not
                // choose this material.
                m_applySpecs = 1;
            }
        }
    }
    if (!m_specDrivesMaterial && spec) {
        const int32_t held = material ? material->HeldInt() : m_item->material;
        if (m_cachedMaterial == kNoneCached || held != m_cachedMaterial) {
            // The old material filter goes first, or it would stay in force beside the new one; a
            // negative material sets no filter.
            spec->RemoveCauseFilters(SpecField::Material);
            if (held >= 0)
                spec->AddCauseFilter(SpecField::Material, held);
            m_cachedMaterial = held;
        }
        // A specification the database lacks is kept as it is; none stays none.
        const int32_t number = spec->HeldInt();
        if (number > 0 && db->specs.GetSpec(number, true) && !spec->Accepts(number))
            spec->SetHeldInt(spec->FirstAccepted());
        spec->Refresh(false);
    }
}

// Shows or hides the main body's row of a field and sub-row. Hiding closes the editors first and
// forgets the row as current or open, so no editor stays behind for a row that is gone. It does
// not lay out; the caller does that after its last change.
void EnterItemInfo::ShowFirstRow(int32_t fieldId, int32_t subIndex, bool show)
{
    const int32_t index = FindRow(fieldId, subIndex, 0);
    if (index < 0)
        return;
    ItemInfoRow* row = m_rows.Items()[index];
    if (!show && row->HasEditors()) {
        row->CloseEditors(false);
        if (m_currentRow == index)
            m_currentRow = -1;
        if (m_openRow == index)
            m_openRow = -1;
    }
    row->shown = show ? 1 : 0;
}

// Brings the rows in line with the item's wall value. With save true the panel is saved first,
// because the value is read from the item and the check box has to reach it.
void EnterItemInfo::OnDoubleWallChanged(bool save)
{
    if (!m_item && !m_design)
        return;
    HCURSOR wait = ::SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    if (save && m_item) {
        Save();
        // Sent and not posted, so the handler finishes before the rows below are adjusted to the
        // item.
        if (m_item->HasPattern())
            Notify(MsgRegenerate, false);
    }
    const int32_t value = m_doubleWallRows && m_item ? (m_item->doubleWall ? 1 : 0) : 0;
    // An unchanged value costs no layout and sends no message. Rebuild starts m_doubleWallValue at
    // 0, so a double wall item differs on the load that follows and gets its rows shown.
    if (value != m_doubleWallValue) {
        m_doubleWallValue = value;
        ShowFirstRow(5, 2, value != 0);
        ShowFirstRow(5, 3, value != 0);
        ShowFirstRow(5, 5, value != 0);
        ShowFirstRow(5, 4, value != 0);
        ShowFirstRow(9, 0, value == 0);
        ShowFirstRow(5064, 0, value == 0);
        for (int32_t i = 0; i < m_rows.Count(); ++i) {
            ItemInfoRow* row = m_rows.Items()[i];
            if (row->skinIndex == 0 || (row->fieldId != 33 && row->fieldId != 259))
                continue;
            if (!value && row->HasEditors()) {
                row->CloseEditors(false);
                if (m_currentRow == i)
                    m_currentRow = -1;
                if (m_openRow == i)
                    m_openRow = -1;
            }
            row->shown = value;
            if (row->fieldId == 33 && m_item) {
                ConnDef* end = m_item->GetConnector(row->subIndex, true);
                // Worked out again because the second skin's ends may have gained a shape or size
                // since the row was built; it joins the test of BuildEndRow with the group mask
                // test of BuildField.
                row->enabled = end && end->shape && (end->width != 0 || end->depth != 0)
                                   && !(row->groupMask & ~m_groupMask);
            }
        }
        Layout();
        Notify(MsgLayoutChanged, false);
    }
    ::SetCursor(wait);
}

// Messages go to the panel's own window with the panel as lParam. A sent one is handled before
// this returns; a posted one comes later from the queue, when the panel must still exist.
void EnterItemInfo::Notify(uint32_t message, bool post)
{
    if (!Handle())
        return;
    if (post)
        PostMessageW(Handle(), message, 0, reinterpret_cast<LPARAM>(this));
    else
        SendMessageW(Handle(), message, 0, reinterpret_cast<LPARAM>(this));
}

// Moves the focus to a field and returns its row index. With a negative subIndex the current row
// is preferred if it belongs to the field, so the focus does not jump back to the first sub-row.
// The search skips hidden rows; if nothing fits, the panel beeps, flashes and returns -1.
int32_t EnterItemInfo::FocusField(int32_t fieldId, int32_t subIndex, int32_t editor, int32_t skin)
{
    int32_t found = -1;
    if (subIndex < 0 && m_currentRow >= 0 && m_rows.Items()[m_currentRow]->fieldId == fieldId)
        found = m_currentRow;
    for (int32_t i = 0; found < 0 && i < m_rows.Count(); ++i) {
        const ItemInfoRow* row = m_rows.Items()[i];
        if (row->shown && row->fieldId == fieldId && (subIndex < 0 || row->subIndex == subIndex)
            && row->skinIndex == skin)
            found = i;
    }
    if (found < 0) {
        MessageBeep(MB_ICONHAND);
        if (Handle())
            FlashWindow(Handle(), TRUE);
        return -1;
    }
    SetCurrentRow(found, true, editor);
    return found;
}

// Leaves the focus alone if it is already in a dimension or option row; otherwise goes to the
// first dimension row, if there is one.
void EnterItemInfo::FocusFirstInput()
{
    int32_t field = 0;
    int32_t sub = 0;
    int32_t editor = 0;
    int32_t skin = 0;
    HWND window = nullptr;
    if (GetFocusedField(window, field, sub, editor, skin) && (field == 28 || field == 151))
        return;
    const int32_t row = FindRow(28, -1, 0);
    if (row >= 0)
        SetCurrentRow(row, true, 0);
}

// Finds the shown row that holds the keyboard focus. The output arguments are written only on
// true, so callers must give them values beforehand or check the result.
bool EnterItemInfo::GetFocusedField(HWND& window, int32_t& fieldId, int32_t& subIndex,
                                    int32_t& editor, int32_t& skin) const
{
    for (int32_t i = 0; i < m_rows.Count(); ++i) {
        const ItemInfoRow* row = m_rows.Items()[i];
        const int32_t cell = row->shown ? row->FocusedEditor() : -1;
        if (cell < 0)
            continue;
        window = row->EditorAt(cell);
        fieldId = row->fieldId;
        subIndex = row->subIndex;
        editor = cell;
        skin = row->skinIndex;
        return true;
    }
    return false;
}
