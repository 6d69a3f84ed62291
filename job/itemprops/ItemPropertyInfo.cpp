/*
 * Builds the property page for one item's dimensions, pattern options and comment text, and saves
 * edited dimensions when the page is accepted. The constructor passes on a dialog template that is
 * built once; SetUpControls then puts live controls in its places, and FillOptions runs when the
 * item has a pattern. Accept relies on the grid and the read-only state that SetUpControls left
 * behind, so it has no dimensions to save if that step found no item.
 */
#include "job/itemprops/ItemPropertyInfo.h"

#include <windows.h>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/controls/TextEdit.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ItemStruct.h"
#include "job/itemprops/EnterDims.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternOption.h"

namespace {

const int32_t kInfoCaption = 1041;

// The template is static and shared by later pages, so the captions are looked up through UiText
// on the first call and not again.
const DialogTemplate* ItemPropertyInfoTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 212, 192, UiText(kInfoCaption));
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 6, 4, 200, 8, ItemPropertyInfo::IdDimsLabel,
           UiText(185));
    // The two black frames mark the places of the grids, which are created later with the same
    // control ids.
    t.Item(DialogTemplate::StaticClass, SS_BLACKFRAME, 6, 13, 200, 64, ItemPropertyInfo::IdDims,
           u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 6, 80, 200, 8, ItemPropertyInfo::IdOptionsLabel,
           UiText(146));
    t.Item(DialogTemplate::StaticClass, SS_BLACKFRAME, 6, 89, 200, 50, ItemPropertyInfo::IdOptions,
           u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 6, 142, 200, 8, ItemPropertyInfo::IdInfoLabel,
           UiText(1223));
    t.Item(DialogTemplate::EditClass,
           ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6,
           151, 200, 36, ItemPropertyInfo::IdInfoText, u"");
    return &t;
}

RECT ItemRectOf(HWND page, int32_t id)
{
    RECT rect = {};
    HWND control = GetDlgItem(page, id);
    if (!control)
        return rect;
    GetWindowRect(control, &rect);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child needs the parent's
    // client coordinates; the two points converted are the corners of the rectangle.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

ItemPropertyInfo::ItemPropertyInfo(PropertyDialog* dialog, ItemStruct* itemIn)
    : PropertyPage(dialog, ItemPropertyInfoTemplate(), UiText(kInfoCaption), nullptr), item(itemIn)
{
    SetCaption(UiText(kInfoCaption));
}

ItemPropertyInfo::~ItemPropertyInfo() = default;

LRESULT ItemPropertyInfo::SetUpControls(const WinMessage&)
{
    // Without an item both grid pointers stay null, which Accept tests before it saves.
    if (!item)
        return 1;
    ItemPropertyPages* pages = dynamic_cast<ItemPropertyPages*>(GetDialog());
    // In a dialog of another type the cast gives null and the page counts as editable.
    const bool readOnly = pages && pages->IsReadOnly();
    TextEdit* info = new TextEdit(this, IdInfoText, &item->comment);
    LoadControls();
    if (readOnly)
        info->SetReadOnly(true);

    // A pattern's dimensions are changed on the pages that redevelop it.
    dimsReadOnly = item->HasPattern() || readOnly ? 1 : 0;
    dimsGrid = new EnterDims(this, IdDims, GetFont(), item, true, dimsReadOnly != 0);
    if (!item->HasPattern()) {
        // Without a pattern there are no options: the dimensions take their room too.
        const RECT dims = ItemRectOf(Handle(), IdDims);
        const RECT options = ItemRectOf(Handle(), IdOptions);
        ShowWindow(GetDlgItem(Handle(), IdOptions), SW_HIDE);
        ShowWindow(GetDlgItem(Handle(), IdOptionsLabel), SW_HIDE);
        // The grid runs from the top of its own frame to the bottom of the options frame: in
        // template units from 13 to 139, a height of 126 instead of 64.
        MoveWindow(dimsGrid->Handle(), dims.left, dims.top, dims.right - dims.left,
                   options.bottom - dims.top, TRUE);
    }
    dimsGrid->Show(SW_SHOW);
    if (item->HasPattern())
        FillOptions();
    return 1;
}

int32_t ItemPropertyInfo::Accept()
{
    // The base page decides first, and its nonzero refusal is passed on before the grid is
    // touched. A failed Save also refuses with 1; a read-only grid is not saved.
    const int32_t refused = PropertyPage::Accept();
    if (refused)
        return refused;
    if (dimsGrid && !dimsReadOnly && !dimsGrid->Save())
        return 1;
    return 0;
}

VokText ItemPropertyInfo::OptionValueText(const PatternOption& option, int32_t decimals,
                                          int32_t maxDecimals, bool imperial)
{
    VokText text;
    PatternOption& o = const_cast<PatternOption&>(option);
    const int32_t choiceCount = option.choices.Count();
    // A value from ChoiceBase upwards is a choice whatever the option's kind: ChoiceBase + 2 picks
    // choices.At(2). An index outside the list falls back to text 0.
    if (option.value >= PatternOption::ChoiceBase) {
        const int32_t n = int32_t(option.value - PatternOption::ChoiceBase);
        text = UiText(n >= 0 && n < choiceCount ? o.choices.At(n) : 0);
        return text;
    }
    switch (option.kind) {
    case PatternOption::KindInteger:
        text.SetInteger(int64_t(option.value));
        break;
    case PatternOption::KindReal:
        text.SetFeetInches(option.value, decimals, maxDecimals, false, imperial, true);
        break;
    // Here the value itself is the choice index, without the ChoiceBase offset.
    case PatternOption::KindSelect: {
        const int32_t n = int32_t(option.value);
        text = UiText(n >= 0 && n < choiceCount ? o.choices.At(n) : 0);
        break;
    }
    case PatternOption::KindNotch:
    case PatternOption::KindSeam:
    case PatternOption::KindCutout:
        option.FormatValue(text, 0);
        break;
    default:
        break;
    }
    return text;
}

void ItemPropertyInfo::FillOptions()
{
    int32_t decimals = 1;
    int32_t maxDecimals = 2;
    SetupInfo& setup = VokDatabase::Get()->setup;
    setup.GetDecimalPlaces(decimals, maxDecimals);
    optionsGrid = new MultiBox(this, IdOptions, GetFont());
    MultiBoxColumn columns[2];
    columns[0].width = 50;
    columns[1].width = 50;
    columns[1].title = UiText(135);
    optionsGrid->SetColumns(columns, 2);
    Pattern* pattern = item->pattern;
    int32_t row = 0;
    for (int32_t i = 0; pattern && i < pattern->GetOptionCount(); ++i) {
        const PatternOption* option = pattern->GetOption(i);
        // Plain options get no row, so row is counted apart from i: if the second of three options
        // is plain, the others land in rows 0 and 1.
        if (!option || option->kind == PatternOption::KindPlain)
            continue;
        const VokText value = OptionValueText(*option, decimals, maxDecimals, setup.IsImperial());
        optionsGrid->InsertRows(row, 1);
        optionsGrid->SetCell(0, row, new StaticTextCell(optionsGrid, UiText(option->captionTextId)));
        optionsGrid->SetCell(1, row, new StaticTextCell(optionsGrid, value.CStr()));
        ++row;
    }
    optionsGrid->SetReadOnly(true);
    optionsGrid->LayoutRows();
    optionsGrid->Show(SW_SHOW);
}
