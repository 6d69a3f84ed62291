/*
 * Lets the user pick one specification and one insulation specification per kind of item, either
 * over a list of items or over the defaults of a take-off. The constructors load the current
 * values into the specs and insulation arrays, and the combos are bound straight to slots of those
 * arrays. Switching tab moves the bindings from one array to the other, so the controls are
 * validated before that. Items or take-off are written in Accept, after the base class has agreed.
 */
#include "job/itemprops/EnterItemSpecs.h"

#include <windows.h>
#include <commctrl.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/SpecCombo.h"
#include "database/SpecDatabase.h"
#include "database/TakeOffInfo.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/menus/TabBar.h"
#include "item/ItemStruct.h"

namespace {

const int32_t kSpecsCaption = 3420;
const int32_t kSpecsVaries = 2463;
// This array and the two after it run parallel and are indexed by the combo enum, so a new kind or
// a changed order has to be made in all of them. Default's kind is 0, which matches no item,
// because the constructor drops items of KindNone.
const int32_t kSpecsControls[EnterItemSpecs::ComboCount] = {
    EnterItemSpecs::IdRect, EnterItemSpecs::IdRound, EnterItemSpecs::IdPipe,
    EnterItemSpecs::IdOval, EnterItemSpecs::IdSheet, EnterItemSpecs::IdTray,
    EnterItemSpecs::IdDefault};
const int32_t kSpecsLabels[EnterItemSpecs::ComboCount] = {34, 142, 4451, 143, 144, 4779, 1982};
const int32_t kSpecsKinds[EnterItemSpecs::ComboCount] = {
    EnterItemSpecs::KindRect, EnterItemSpecs::KindRound, EnterItemSpecs::KindPipe,
    EnterItemSpecs::KindOval, EnterItemSpecs::KindSheet, EnterItemSpecs::KindTray, 0};
// Labels of the rows: the combo's id plus this.
const int32_t kSpecsLabelOffset = 10000;

const DialogTemplate* EnterItemSpecsTemplate()
{
    static DialogTemplate t;
    // The template is built once and shared by both forms; running the code below again would add
    // each control a second time.
    if (t.ItemCount() > 0)
        return &t;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 188, 191,
            u"^3420");
    t.Item(u"SysTabControl32", WS_TABSTOP | WS_CLIPSIBLINGS, 4, 4, 180, 150,
           EnterItemSpecs::IdTabs, u"");
    for (int32_t i = 0; i < EnterItemSpecs::ComboCount; ++i) {
        const int16_t y = int16_t(26 + 18 * i);
        VokText label;
        label.Format(u"^%i", kSpecsLabels[i]);
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 10, int16_t(y + 2), 60, 8,
               uint16_t(kSpecsControls[i] + kSpecsLabelOffset), label.CStr());
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 72, y,
               106, 120, uint16_t(kSpecsControls[i]), u"");
    }
    t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 158, 176, 10,
           EnterItemSpecs::IdOption1, u"^5720");
    t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 170, 68, 10,
           EnterItemSpecs::IdOption2, u"^5703");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 80, 174, 50, 14, IDOK,
           u"^47");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 134, 174, 50, 14, IDCANCEL,
           u"^48");
    return &t;
}

// A specification combo that can also show that the items differ.
class SpecsVariesCombo : public SpecCombo
{
public:
    SpecsVariesCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable)
        : SpecCombo(dialog, controlId, variable, nullptr, SpecDatabase::KindItem, true, false, 0)
    {
    }
    bool FillList() override
    {
        SpecCombo::FillList();
        AddVaries();
        return true;
    }
    int32_t Load() override
    {
        const int32_t result = SpecCombo::Load();
        AddVaries();
        return result;
    }

private:
    void AddVaries()
    {
        // The row is added only while the bound variable holds Varies, so a refill after a real
        // choice leaves it out. The scan keeps FillList and Load from adding it twice.
        if (HeldInt() != EnterItemSpecs::Varies)
            return;
        for (int32_t i = 0; i < RowCount(); ++i)
            if (RowAt(i)->id == EnterItemSpecs::Varies)
                return;
        AddItem(VokText(UiText(kSpecsVaries)), -1, EnterItemSpecs::Varies, -1);
        SelectById(EnterItemSpecs::Varies);
    }
};

} // namespace

int32_t EnterItemSpecs::KindOf(const ItemStruct& item)
{
    // The order of the list settles items with more than one kind bit: flags of 514 (512 + 2) give
    // KindTray, not KindRect.
    const int32_t mask = item.categoryFlags;
    for (int32_t kind : {KindTray, KindPipe, KindRect, KindRound, KindOval, KindSheet})
        if (mask & kind)
            return kind;
    return KindNone;
}

EnterItemSpecs::EnterItemSpecs(Window* parent, const DynPtrArray<ItemStruct>& given)
    : FormDialog(parent, EnterItemSpecsTemplate(), true, true), itemForm(1)
{
    SetPlacementName(u"Enter Item Specifications (1)");
    for (int32_t i = 0; i < given.Count(); ++i)
        if (ItemStruct* item = given.Items()[i])
            if (KindOf(*item) != KindNone)
                items.InsertAt(item, -1);
    // Null entries count as dropped too, because the number is the difference of the two lists: 10
    // given and 8 kept shows 2/10.
    const int32_t dropped = given.Count() - items.Count();
    if (dropped > 0) {
        VokText text;
        text.Format(u"%s (%i/%i)\n\n%s.", UiText(3441), dropped, given.Count(), UiText(3443));
        UiMessageBox(text.CStr(), UiText(290), MB_ICONINFORMATION, 0,
                     parent ? parent->Handle() : nullptr);
    }
    // The value each kind's items share, or Varies.
    for (int32_t i = 0; i < items.Count(); ++i) {
        const ItemStruct* item = items.Items()[i];
        const int32_t kind = KindOf(*item);
        for (int32_t c = 0; c < Default; ++c) {
            if (kSpecsKinds[c] != kind)
                continue;
            // The first item of a kind sets the shared value and later ones are compared with it.
            // Specifications 5, 5, 7 turn the slot to Varies, and a further 5 leaves it there,
            // since 5 differs from -100000 as well.
            if (!present[c]) {
                present[c] = 1;
                specs[c] = item->specification;
                insulation[c] = HasInsulation(c) ? item->insSpec : 0;
            } else {
                if (specs[c] != item->specification)
                    specs[c] = Varies;
                if (HasInsulation(c) && insulation[c] != item->insSpec)
                    insulation[c] = Varies;
            }
        }
    }
}

EnterItemSpecs::EnterItemSpecs(Window* parent, TakeOffInfo* takeoffIn)
    : FormDialog(parent, EnterItemSpecsTemplate(), true, true), takeoff(takeoffIn)
{
    SetPlacementName(u"Enter Item Specifications (2)");
    // Each row is in use here, as the defaults do not depend on items. A null take-off leaves the
    // values at 0, and Accept then writes nothing.
    for (int32_t c = 0; c < ComboCount; ++c)
        present[c] = 1;
    if (!takeoff)
        return;
    specs[Rect] = takeoff->defaultSpecRect;
    specs[Round] = takeoff->defaultSpecRound;
    specs[Oval] = takeoff->defaultSpecOval;
    specs[Sheet] = takeoff->defaultSpecSheet;
    specs[Pipe] = takeoff->defaultSpecPipework;
    specs[Tray] = takeoff->defaultSpecCableTray;
    specs[Default] = takeoff->defaultSpecRectMix;
    insulation[Rect] = takeoff->defaultInsulSpecRect;
    insulation[Round] = takeoff->defaultInsulSpecRound;
    insulation[Oval] = takeoff->defaultInsulSpecOval;
    insulation[Pipe] = takeoff->defaultInsulSpecPipework;
}

EnterItemSpecs::~EnterItemSpecs() = default;

int32_t* EnterItemSpecs::Variable(int32_t combo, bool ofInsulation)
{
    // Sheet, Tray and Default have no insulation, so for them the specification slot is returned
    // even when insulation is asked for.
    return ofInsulation && HasInsulation(combo) ? &insulation[combo] : &specs[combo];
}

int32_t EnterItemSpecs::Value(int32_t combo, bool ofInsulation) const
{
    return const_cast<EnterItemSpecs*>(this)->Variable(combo, ofInsulation)[0];
}

bool EnterItemSpecs::Run(bool modal)
{
    // With no item left there is nothing to change: the dialog ends unseen.
    if (itemForm && items.Count() == 0)
        return true;
    return FormDialog::Run(modal);
}

LRESULT EnterItemSpecs::SetUpControls(const WinMessage&)
{
    tabBar = new TabBar(this, IdTabs);
    tabBar->InsertTab(TabBarItem(UiText(1584)), -1);
    tabBar->InsertTab(TabBarItem(UiText(1217)), -1);
    tabBar->SetCurSel(0);
    tabBar->OnSelChange(this, &EnterItemSpecs::OnTabChanged);
    for (int32_t c = 0; c < ComboCount; ++c) {
        // Bound to specs because the dialog opens on the first tab; ShowTab moves the binding
        // later. A kind without items is disabled, and so is Default in the item form, as the item
        // constructor does not mark it present.
        combos[c] = new SpecsVariesCombo(this, kSpecsControls[c], &specs[c]);
        if (!present[c])
            EnableWindow(combos[c]->Handle(), FALSE);
    }
    // The two options belong to the CAD settings; they are only shown.
    for (int32_t i = 0; i < 2; ++i) {
        CheckBox* box = new CheckBox(this, i ? IdOption2 : IdOption1, &optionCopies[i]);
        EnableWindow(box->Handle(), FALSE);
    }
    // The tab bar lies under the rows.
    SetWindowPos(tabBar->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    LoadControls();
    RefreshCombos();
    return 1;
}

void EnterItemSpecs::RefreshCombos()
{
    VokDatabase* db = VokDatabase::Get();
    const bool ofInsulation = tab == 1;
    for (int32_t c = 0; c < ComboCount; ++c) {
        SpecCombo* combo = combos[c];
        if (!combo)
            continue;
        // The materials of the kind's items narrow its list.
        DynArray<int32_t> materials;
        // Materials are gathered only on the specification tab of the item form. Otherwise the
        // array stays empty but is still handed over, so that the other tab's filter is not left
        // standing.
        for (int32_t i = 0; itemForm && !ofInsulation && db && i < items.Count(); ++i) {
            const ItemStruct* item = items.Items()[i];
            if (KindOf(*item) == kSpecsKinds[c] && db->materials.GetMaterial(item->material, true))
                materials.InsertAt(item->material, -1);
        }
        combo->SetMaterialFilter(materials);
        combo->Refresh(true);
    }
}

void EnterItemSpecs::ShowTab(int32_t newTab)
{
    // Has to run first, while the combos are still bound to the old tab's variables; after BindInt
    // it would work on the new tab's.
    ValidateControls();
    tab = newTab == 1 ? 1 : 0;
    const bool ofInsulation = tab == 1;
    for (int32_t c = 0; c < ComboCount; ++c) {
        SpecCombo* combo = combos[c];
        if (!combo)
            continue;
        // Kinds without insulation keep their specification binding on the insulation tab. The
        // item form leaves these rows visible there, so a choice made in them still concerns the
        // specification.
        if (HasInsulation(c) || !ofInsulation) {
            combo->BindInt(Variable(c, ofInsulation));
            combo->SetDatabase(nullptr, ofInsulation ? SpecDatabase::KindInsulation
                                                     : SpecDatabase::KindItem);
        }
        if (!itemForm && !HasInsulation(c)) {
            const int show = !ofInsulation && present[c] ? SW_SHOW : SW_HIDE;
            ShowWindow(combo->Handle(), show);
            ShowWindow(GetDlgItem(Handle(), kSpecsControls[c] + kSpecsLabelOffset), show);
        }
    }
    RefreshCombos();
}

LRESULT EnterItemSpecs::OnTabChanged(const WinMessage&)
{
    ShowTab(tabBar ? tabBar->GetCurSel() : 0);
    return 0;
}

int32_t EnterItemSpecs::Accept()
{
    // A nonzero result goes back to the caller with the items and the take-off not yet written.
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    if (!itemForm) {
        if (takeoff) {
            takeoff->defaultSpecRect = specs[Rect];
            takeoff->defaultSpecRound = specs[Round];
            takeoff->defaultSpecOval = specs[Oval];
            takeoff->defaultSpecSheet = specs[Sheet];
            takeoff->defaultSpecPipework = specs[Pipe];
            takeoff->defaultSpecCableTray = specs[Tray];
            takeoff->defaultSpecRectMix = specs[Default];
            takeoff->defaultInsulSpecRect = insulation[Rect];
            takeoff->defaultInsulSpecRound = insulation[Round];
            takeoff->defaultInsulSpecOval = insulation[Oval];
            takeoff->defaultInsulSpecPipework = insulation[Pipe];
        }
        return 0;
    }
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        const int32_t kind = KindOf(*item);
        for (int32_t c = 0; c < Default; ++c) {
            if (kSpecsKinds[c] != kind)
                continue;
            // Varies leaves each item its own value and lock. Another choice is written and locked
            // even if it equals the old value: with specification 12 and insulation at Varies, an
            // item gets specification 12 and specLock 1, while insSpec and insSpecLock stay as
            // they were.
            if (specs[c] != Varies) {
                item->specification = specs[c];
                item->specLock = 1;
            }
            if (HasInsulation(c) && insulation[c] != Varies) {
                item->insSpec = insulation[c];
                item->insSpecLock = 1;
            }
        }
    }
    return 0;
}
