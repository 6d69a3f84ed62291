/*
 * Runs the property page on which a user sets an item's kind of flow and its pressure loss, typed
 * in or worked out. The page edits a clone of the item's flow record, which Accept puts into the
 * item, while the kind of flow is bound to the item itself. Controls are bound to variables, so
 * handlers first store the controls they depend on, then enable or show others, then call
 * Recalculate, which loads the results back. The loss comes from the chosen pressure rule if there
 * is one, else from the item's pattern.
 */
#include "job/itemprops/EnterFlowInfo.h"

#include <windows.h>

#include <algorithm>

#include "app/ProgramPaths.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/losses/FittingLoss.h"
#include "gui/controls/Button.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/RadioGroup.h"
#include "gui/controls/RealEdit.h"
#include "gui/dataviews/DataStore.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ConnDef.h"
#include "item/FlowInfo.h"
#include "item/ItemStruct.h"
#include "job/itemprops/FlowCalc.h"
#include "patterns/base/Pattern.h"

namespace {

const int32_t kFlowCaption = 5599;
const int32_t kFlowNoRule = 38;
// Indexed by flow kind, 0 to 3. OnFlowKindChanged treats kinds 1 and 2 as flowing and turns the
// loss controls off for the other two.
const int32_t kFlowKindTexts[] = {162, 4052, 4053, 38};
const int32_t kFlowLossCoefficient = 5694;
const int32_t kFlowEquivalentLength = 6537;

// Pascals to inches of water, cubic feet per minute to cubic metres per
// second, metres per second to feet per minute.
const double kPascalToInchWater = 0.0040148;
const double kCfmToCubicMetres = 0.00047195;
const double kFeetPerMetre = 3.28084;

// These lists end with 0, which stops EnableItems, so a control whose id is 0 can't be put in one.
const int32_t kFlowRuleControls[] = {EnterFlowInfo::IdRuleGroup, EnterFlowInfo::IdRuleNamed,
                                     EnterFlowInfo::IdRuleAutomatic, EnterFlowInfo::IdRuleName,
                                     EnterFlowInfo::IdRuleText, 0};
const int32_t kFlowLossControls[] = {EnterFlowInfo::IdLossValue, EnterFlowInfo::IdLossLabel,
                                     EnterFlowInfo::IdLossKind, EnterFlowInfo::IdLossKindLabel,
                                     0};
const int32_t kFlowDropControls[] = {EnterFlowInfo::IdDropLabel, EnterFlowInfo::IdPressureDrop,
                                     0};

void FlowLabel(DialogTemplate& t, int32_t id, int16_t x, int16_t y, int16_t cx, const char16_t* text)
{
    // The label sits 2 units lower than its row, which centres its 8 units of height beside an
    // edit field 12 high: for row 138 the text runs from 140 to 148, the field from 138 to 150.
    t.Item(DialogTemplate::StaticClass, SS_LEFT, x, y + 2, cx, 8, id, text);
}

// The template is built on the first call and shared by every later page, so its captions stay
// those UiText returned at that time.
const DialogTemplate* EnterFlowInfoTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    const uint32_t list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const uint32_t check = BS_AUTOCHECKBOX | WS_TABSTOP;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 212, 217, UiText(kFlowCaption));
    FlowLabel(t, 0xFFFF, 6, 6, 60, UiText(5600));
    t.Item(DialogTemplate::ComboBoxClass, list, 70, 6, 136, 80, EnterFlowInfo::IdFlowKind, u"");
    t.Item(DialogTemplate::ButtonClass, check, 6, 24, 200, 10, EnterFlowInfo::IdCalculate,
           UiText(5696));
    t.Item(DialogTemplate::ButtonClass, check, 16, 38, 190, 10, EnterFlowInfo::IdUseRule,
           UiText(5697));
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 16, 52, 190, 62, EnterFlowInfo::IdRuleGroup,
           UiText(2124));
    // WS_GROUP starts the radio group here; the next button leaves it out and so belongs to the
    // same group.
    t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 24, 64, 80,
           10, EnterFlowInfo::IdRuleNamed, UiText(239));
    t.Item(DialogTemplate::ButtonClass, BS_AUTORADIOBUTTON, 110, 64, 90, 10,
           EnterFlowInfo::IdRuleAutomatic, UiText(2946));
    // CBS_SORT orders the names in the list, so a position in it need not be the table's index in
    // the database.
    t.Item(DialogTemplate::ComboBoxClass, list | CBS_SORT, 24, 78, 176, 80,
           EnterFlowInfo::IdRuleName, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 24, 96, 176, 14, EnterFlowInfo::IdRuleText,
           u"...");
    FlowLabel(t, EnterFlowInfo::IdLossKindLabel, 16, 120, 70, UiText(6536));
    t.Item(DialogTemplate::ComboBoxClass, list, 90, 120, 116, 60, EnterFlowInfo::IdLossKind, u"");
    FlowLabel(t, EnterFlowInfo::IdLossLabel, 16, 138, 70, UiText(kFlowLossCoefficient));
    t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 90, 138, 70, 12,
           EnterFlowInfo::IdLossValue, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 164, 140, 42, 8, EnterFlowInfo::IdLengthUnit,
           u"");
    FlowLabel(t, EnterFlowInfo::IdDropLabel, 6, 160, 80, UiText(5624));
    t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 90, 160, 70, 12,
           EnterFlowInfo::IdPressureDrop, u"");
    return &t;
}

// Without a database the page works in metric units.
bool FlowIsImperial()
{
    const VokDatabase* db = VokDatabase::Get();
    return db && db->setup.IsImperial();
}

} // namespace

EnterFlowInfo::EnterFlowInfo(PropertyDialog* dialog, ItemStruct* itemIn)
    : PropertyPage(dialog, EnterFlowInfoTemplate(), u"", nullptr), item(itemIn),
      flow(new FlowInfo())
{
    VokText path;
    GetProgramPath(path, ProgramPaths::KindMain, u"pressrules.cfg");
    Build(path);
}

EnterFlowInfo::EnterFlowInfo(PropertyDialog* dialog, ItemStruct* itemIn, const VokText& rulesPath)
    : PropertyPage(dialog, EnterFlowInfoTemplate(), u"", nullptr), item(itemIn),
      flow(new FlowInfo())
{
    Build(rulesPath);
}

// The page owns its working copy. Accept hands the item a clone of it, so deleting this one leaves
// the item's record intact.
EnterFlowInfo::~EnterFlowInfo()
{
    delete flow;
}

// Shared by both constructors, which have already made an empty flow record. It is replaced by a
// clone when the item has one, so edits don't reach the item's record before Accept.
void EnterFlowInfo::Build(const VokText& rulesPath)
{
    ruleText = UiText(kFlowNoRule);
    if (item && item->flow) {
        delete flow;
        flow = item->flow->Clone();
    }
    SetCaption(UiText(kFlowCaption));
    // A missing or unreadable file leaves no rules: the item's own loss is used.
    if (!rulesPath.IsEmpty() && GetFileAttributesW(reinterpret_cast<LPCWSTR>(rulesPath.CStr())) !=
                                    INVALID_FILE_ATTRIBUTES)
        rules.LoadFile(rulesPath.CStr(), nullptr);
    // Needs both steps above: the name comes from the cloned flow and is looked up in the loaded
    // rules.
    FindNamedRule();
}

// Takes the first rule whose name matches, ignoring case. With no match rule is null, and ruleText
// keeps what it held.
void EnterFlowInfo::FindNamedRule()
{
    rule = nullptr;
    for (int32_t i = 0; i < rules.Count(); ++i) {
        PressureRule* candidate = rules.At(i);
        if (candidate && candidate->name.EqualsNoCase(flow->ruleName.CStr())) {
            rule = candidate;
            break;
        }
    }
    if (rule)
        ruleText = rule->GetNameText();
}

// Binds each control to its variable and fills the lists before LoadControls, so that a stored
// value finds its entry. Without an item no control is bound, and OnCommand and Recalculate also
// do nothing of their own.
LRESULT EnterFlowInfo::SetUpControls(const WinMessage&)
{
    if (!item)
        return 0;
    ComboBox* kinds = new ComboBox(this, IdFlowKind, &item->flowKind);
    kinds->SetItemDataBinding(1);
    for (int32_t kind = 0; kind < 4; ++kind)
        kinds->AddItem(UiText(kFlowKindTexts[kind]), kind);
    new CheckBox(this, IdCalculate, &flow->calculate);
    new CheckBox(this, IdUseRule, &flow->useRule);
    new RadioGroup(this, IdRuleGroup, IdRuleNamed, IdRuleAutomatic, &flow->option);
    ComboBox* names = new ComboBox(this, IdRuleName, &flow->ruleName, nullptr);
    const VokDatabase* db = VokDatabase::Get();
    if (db) {
        for (int32_t i = 0; i < db->resistance.GetTableCount(); ++i)
            names->AddString(db->resistance.GetName(i).CStr());
    }
    new RealEdit(this, IdLossValue, &flow->coefficient, 0, 6, 0, 0, 0);
    new RealEdit(this, IdPressureDrop, &flow->loss, 0, 4, 0, 0, 0);
    ComboBox* lossKinds = new ComboBox(this, IdLossKind, &flow->basis);
    lossKinds->SetItemDataBinding(1);
    lossKinds->AddItem(UiText(kFlowLossCoefficient), 0);
    lossKinds->AddItem(UiText(kFlowEquivalentLength), 1);
    LoadControls();

    OnFlowKindChanged();
    StoreControl(IdRuleName);
    FindNamedRule();
    Recalculate();
    return 0;
}

// Copies what is on screen into the bound variable. A control with no data store is passed over.
void EnterFlowInfo::StoreControl(int32_t id)
{
    if (DataStore* store = StoreOf(Window::FromHandle(GetDlgItem(Handle(), id))))
        store->Save();
}

void EnterFlowInfo::EnableItems(const int32_t* ids, bool on)
{
    for (; *ids; ++ids)
        EnableWindow(GetDlgItem(Handle(), *ids), on ? TRUE : FALSE);
}

void EnterFlowInfo::ShowItem(int32_t id, bool on)
{
    ShowWindow(GetDlgItem(Handle(), id), on ? SW_SHOW : SW_HIDE);
}

// Sets which controls are usable for the kind of flow, then picks the rule again, since an
// automatic choice depends on the kind. Callers run Recalculate afterwards to bring the numbers
// into line.
void EnterFlowInfo::OnFlowKindChanged()
{
    StoreControl(IdFlowKind);
    const bool flowing = item->flowKind == 1 || item->flowKind == 2;
    if (flowing) {
        EnableWindow(GetDlgItem(Handle(), IdCalculate), TRUE);
        UpdateControls();
    } else {
        EnableWindow(GetDlgItem(Handle(), IdCalculate), FALSE);
        EnableWindow(GetDlgItem(Handle(), IdUseRule), FALSE);
        EnableItems(kFlowRuleControls, false);
        EnableItems(kFlowLossControls, false);
        EnableItems(kFlowDropControls, false);
    }
    if (flow->option) {
        // The list lasts only for this block while the item lives on, so it must not own its
        // entry.
        DynPtrArray<ItemStruct> items(false);
        items.InsertAt(item, -1);
        rule = rules.FindRuleFor(items, item->flowKind);
    } else {
        FindNamedRule();
    }
}

// Leaves one source of the loss open to the user. With calculate off it is the pressure drop
// field; with calculate and useRule on, the rule controls; with calculate on and useRule off, the
// loss value and its kind.
void EnterFlowInfo::UpdateControls()
{
    // The variables tested below must first take the clicks just made, or the page would be set
    // for the previous state.
    for (int32_t id : {IdUseRule, IdCalculate, IdRuleGroup, IdLossKind})
        StoreControl(id);
    if (flow->calculate) {
        EnableWindow(GetDlgItem(Handle(), IdUseRule), TRUE);
        if (flow->useRule) {
            EnableItems(kFlowRuleControls, true);
            ShowItem(IdRuleName, flow->option == 0);
            ShowItem(IdRuleText, flow->option != 0);
            EnableItems(kFlowLossControls, false);
        } else {
            EnableItems(kFlowRuleControls, false);
            EnableItems(kFlowLossControls, true);
            const VokDatabase* db = VokDatabase::Get();
            VokText unit;
            if (db)
                unit = const_cast<VokDatabase*>(db)->setup.GetUnitText(
                    int32_t(FlowIsImperial() ? UnitCode::Imperial : UnitCode::Metric), 0);
            SetDlgItemTextW(Handle(), IdLengthUnit, reinterpret_cast<LPCWSTR>(unit.CStr()));
            // A unit is shown only for an equivalent length (basis 1); a loss coefficient has
            // none.
            ShowItem(IdLengthUnit, flow->basis == 1);
            SetDlgItemTextW(Handle(), IdLossLabel,
                            reinterpret_cast<LPCWSTR>(UiText(
                                flow->basis == 1 ? kFlowEquivalentLength : kFlowLossCoefficient)));
        }
        // The pressure drop is calculated.
        EnableItems(kFlowDropControls, false);
    } else {
        EnableWindow(GetDlgItem(Handle(), IdUseRule), FALSE);
        EnableItems(kFlowRuleControls, false);
        EnableItems(kFlowLossControls, false);
        EnableItems(kFlowDropControls, true);
    }
}

void EnterFlowInfo::OnRuleNameChanged()
{
    StoreControl(IdRuleName);
    PressureRule* found = nullptr;
    for (int32_t i = 0; i < rules.Count() && !found; ++i) {
        PressureRule* candidate = rules.At(i);
        if (candidate && candidate->name.EqualsNoCase(flow->ruleName.CStr()))
            found = candidate;
    }
    rule = found;
    if (rule)
        ruleText = rule->GetNameText();
    Recalculate();
}

LRESULT EnterFlowInfo::OnCommand(const WinMessage& message)
{
    // The base class handles the command first, so the window handle is checked after it, not
    // before.
    const LRESULT result = PropertyPage::OnCommand(message);
    if (!item || !Handle())
        return result;
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    if (id == IdFlowKind && code == CBN_SELCHANGE) {
        OnFlowKindChanged();
        Recalculate();
    } else if (id == IdRuleName && code == CBN_SELCHANGE) {
        OnRuleNameChanged();
    } else if (id == IdLossKind && code == CBN_SELCHANGE) {
        UpdateControls();
        Recalculate();
    } else if (code == BN_CLICKED &&
               (id == IdCalculate || id == IdUseRule || id == IdRuleNamed ||
                id == IdRuleAutomatic)) {
        // This stores the radio group, so OnFlowKindChanged below reads the new option when it
        // chooses between the named and the automatic rule.
        UpdateControls();
        if (id == IdRuleNamed || id == IdRuleAutomatic)
            OnFlowKindChanged();
        Recalculate();
    }
    return result;
}

// Works out the flow in the duct at the item's first end. The flow comes in the user's units,
// while velocity comes back in SI units, which Recalculate relies on for its conversions.
void EnterFlowInfo::DuctCalculation(double flowValue, double& velocity, double& gradient,
                                    double& density)
{
    FlowCalc calc(0.15, 1.204, 0.0000151, 0);
    if (VokDatabase::Get())
        calc.SetUpForItem(item, nullptr);
    // The working copy of the pattern has no model yet: its ends come from it.
    if (item->pattern && !item->GetEndModel())
        item->pattern->MakeModel3D();
    double width = 0;
    double depth = 0;
    item->GetEndSize(0, width, depth);
    // An item with no first connector counts as shape 2, for which the width serves as the
    // diameter. Shapes 1 and 3 get an equivalent diameter from width and depth.
    const int32_t shape = item->connectors.Count() > 0 && item->connectors.At(0)
                              ? item->connectors.At(0)->shape
                              : 2;
    double diameter = width;
    if (shape == 1)
        diameter = RectEquivalentDiameter(width, depth);
    else if (shape == 3)
        diameter = OvalEquivalentDiameter(width, depth);
    // Imperial input is made metric here because the unit codes passed below are the same for both
    // systems: 10 inches become 254 mm, and 1000 cubic feet per minute become 0.47195 cubic metres
    // per second.
    if (FlowIsImperial()) {
        diameter *= 25.4;
        flowValue *= kCfmToCubicMetres;
    }
    calc.SetDiameter(diameter, 0x20000000);
    calc.SetFlow(flowValue, 0x20080000);
    calc.SolveFromFlowAndDiameter();
    velocity = calc.GetVelocitySI();
    gradient = calc.GetPressureGradient(0x20070000);
    density = calc.GetDensity();
}

// Stores the inputs, works out the fitting and friction losses, and reloads the controls. Without
// a pattern it computes nothing and only refreshes the page. It also runs without a window, using
// the variables as they stand.
void EnterFlowInfo::Recalculate()
{
    if (!item)
        return;
    if (Handle()) {
        for (int32_t id : {IdCalculate, IdUseRule, IdRuleGroup, IdLossKind, IdLossValue,
                           IdPressureDrop})
            StoreControl(id);
    }
    // Splits the signed flow into a pair around zero, ordered by kind. A flow of 500 gives 500 and
    // 0 for kind 2, and 0 and 500 for the others; -500 gives 0 and -500 for kind 2.
    const double low = std::min(0.0, flow->flow);
    const double high = std::max(0.0, flow->flow);
    const double first = item->flowKind == 2 ? high : low;
    const double second = item->flowKind == 2 ? low : high;
    if (item->pattern) {
        double loss = 0;
        if (rule) {
            DynPtrArray<ItemStruct> items(false);
            items.InsertAt(item, -1);
            loss = rule->ComputeLossFactor(items, first, second, 0, 1, ruleText);
        } else {
            loss = item->pattern->GetPressureLoss(ruleText, flow->flow);
        }
        // Only a rule-based loss overwrites the coefficient and its basis; otherwise the values
        // typed by the user stand. This has to follow the calls above, which are handed the
        // ruleText read here.
        if (flow->useRule) {
            flow->coefficient = loss;
            flow->basis = ruleText.IsEmpty() ? 0 : GetLossValueKind(ruleText.CStr());
        }
        if (Handle())
            SetDlgItemTextW(Handle(), IdRuleText, reinterpret_cast<LPCWSTR>(ruleText.CStr()));

        double velocity = 0;
        double gradient = 0;
        double density = 0;
        DuctCalculation(flow->flow, velocity, gradient, density);
        const bool imperial = FlowIsImperial();
        if (imperial)
            velocity *= kFeetPerMetre * 60;
        // Basis 0 multiplies the velocity pressure by the coefficient. At 5 m/s, density 1.204 and
        // coefficient 0.5 that is 25 * 0.602 * 0.5 = 7.525 Pa. An imperial velocity, here 984.252
        // feet per minute, is first turned back into 5 m/s.
        if (flow->basis == 0) {
            const double v = imperial ? velocity / (kFeetPerMetre * 60) : velocity;
            fittingLoss = v * v * (density * 0.5) * flow->coefficient;
        } else if (flow->basis == 1) {
            fittingLoss = gradient * flow->coefficient;
        } else {
            fittingLoss = 0;
        }
        // The friction of the item's own length is kept apart from the fitting loss. Metric
        // lengths are in millimetres, so 3000 at 2 Pa per metre gives 6 Pa; an imperial 120 inches
        // count as 10 feet.
        const double length = item->pattern->GetItemCentreLineLength();
        if (imperial) {
            fittingLoss *= kPascalToInchWater;
            // Inches to feet; the gradient per metre taken to per foot.
            frictionLoss = length / 12.0 * (gradient / kFeetPerMetre) * kPascalToInchWater;
        } else {
            frictionLoss = length / 1000.0 * gradient;
        }
        // With calculate off, the pressure drop the user typed is kept, though both partial losses
        // have been updated.
        if (flow->calculate) {
            flow->value2 = velocity;
            flow->loss = fittingLoss + frictionLoss;
        }
    }
    if (Handle())
        LoadControls();
}

// Takes over what is on screen, lets the base class refuse, and only then replaces the item's flow
// record. A nonzero result from the base is passed on with that record unchanged.
int32_t EnterFlowInfo::Accept()
{
    if (Handle()) {
        for (int32_t id : {IdFlowKind, IdCalculate, IdUseRule, IdRuleGroup, IdLossKind,
                           IdLossValue, IdPressureDrop, IdRuleName})
            StoreControl(id);
    }
    const int32_t refused = PropertyPage::Accept();
    if (refused)
        return refused;
    item->SetFlowKind(item->flowKind);
    if (item->flow) {
        // The item gets a fresh clone, so page and item never share a record and each can delete
        // its own.
        FlowInfo* kept = item->flow;
        item->flow = flow->Clone();
        delete kept;
    }
    return 0;
}
