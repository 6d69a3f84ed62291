/*
 * Shows the flat parts stored in an item one at a time, with a viewer and controls for material,
 * gauge and nesting. SetUpControls binds the controls to members of the page and copies each
 * part's values into edits. ShowPart moves one entry of edits into the members and controls, and
 * StorePart takes it back before Step changes the index or Accept finishes. Only WriteParts,
 * called from Accept, changes the stored parts, so leaving the page without accepting keeps them
 * as they were. The updating flag keeps ShowPart's own loading from being taken for user input.
 */
#include "job/itemprops/ItemDevelopments.h"

#include <windows.h>

#include <initializer_list>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/RealEdit.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "job/itemprops/PartViewer.h"
#include "gui/draw/wFont.h"
#include "gui/window/StdSize.h"

namespace {

const int32_t kDevelopmentsCaption = 1864;

// Places a label 8 units high 2 units below the given y, which centres it against a field 12 units
// high: (12 - 8) / 2 = 2. Callers can thus pass the same y for a label and its field.
void DevelopmentsText(DialogTemplate& t, uint32_t style, int16_t x, int16_t y, int16_t cx,
                      uint16_t id, const char16_t* text)
{
    t.Item(DialogTemplate::StaticClass, style, x, y + 2, cx, 8, id, text);
}

// The template is built on the first call and shared by all later pages, so its texts are those
// that UiText gave at that time.
const DialogTemplate* ItemDevelopmentsTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    const uint32_t edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    const uint32_t list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 212, 204, UiText(kDevelopmentsCaption));
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 4, 2, 204, 96, ItemDevelopments::IdTitle,
           UiText(766));
    t.Item(DialogTemplate::StaticClass, SS_ETCHEDFRAME, 8, 12, 196, 82,
           ItemDevelopments::IdViewerFrame, u"");
    VokText materialLabel(UiText(134));
    materialLabel.Append(u":");
    DevelopmentsText(t, SS_LEFT, 6, 102, 40, 4941, materialLabel.CStr());
    t.Item(DialogTemplate::ComboBoxClass, list, 48, 102, 72, 120, ItemDevelopments::IdMaterial,
           u"");
    t.Item(DialogTemplate::ComboBoxClass, list, 122, 102, 44, 120, ItemDevelopments::IdGauge, u"");
    DevelopmentsText(t, SS_CENTER, 166, 102, 8, 0xFFFF, u"+");
    t.Item(DialogTemplate::EditClass, edit, 174, 102, 32, 12, ItemDevelopments::IdAddedValue, u"");
    VokText quantityLabel(UiText(1913));
    quantityLabel.Append(u":");
    DevelopmentsText(t, SS_LEFT, 6, 116, 40, 4942, quantityLabel.CStr());
    t.Item(DialogTemplate::EditClass, edit, 48, 116, 40, 12, ItemDevelopments::IdQuantity, u"");
    DevelopmentsText(t, SS_LEFT, 92, 116, 30, 4946, UiText(919));
    t.Item(DialogTemplate::EditClass, edit | ES_READONLY, 124, 116, 82, 12,
           ItemDevelopments::IdSize, u"");
    DevelopmentsText(t, SS_LEFT, 6, 130, 40, ItemDevelopments::IdNestingLabel, UiText(1019));
    t.Item(DialogTemplate::ComboBoxClass, list, 48, 130, 90, 80, ItemDevelopments::IdNesting,
           u"");
    DevelopmentsText(t, SS_RIGHT, 4, 144, 42, ItemDevelopments::IdDirectionLabel, UiText(1915));
    t.Item(DialogTemplate::EditClass, edit, 48, 144, 40, 12, ItemDevelopments::IdDirection, u"");
    DevelopmentsText(t, SS_CENTER, 90, 144, 14, ItemDevelopments::IdSpreadLabel, UiText(1914));
    t.Item(DialogTemplate::EditClass, edit, 106, 144, 40, 12, ItemDevelopments::IdSpread, u"");
    DevelopmentsText(t, SS_RIGHT, 4, 158, 42, ItemDevelopments::IdAltLabel, UiText(2565));
    t.Item(DialogTemplate::EditClass, edit, 48, 158, 40, 12, ItemDevelopments::IdAltAngle, u"");
    DevelopmentsText(t, SS_CENTER, 110, 158, 50, ItemDevelopments::IdPriorityLabel, UiText(5346));
    t.Item(DialogTemplate::EditClass, edit, 162, 158, 44, 12, ItemDevelopments::IdNestPriority,
           u"");
    t.Item(DialogTemplate::EditClass, edit | ES_MULTILINE | ES_READONLY, 6, 172, 140, 28,
           ItemDevelopments::IdState, u"");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 152, 172, 54, 13,
           ItemDevelopments::IdPrevious, UiText(828));
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 152, 187, 54, 13,
           ItemDevelopments::IdNext, UiText(829));
    return &t;
}

} // namespace

// A negative partIndex means browsing all parts from the first one; otherwise the page stays on
// the given part. Materials can be edited only while browsing, and only if the dialog flags allow
// it.
ItemDevelopments::ItemDevelopments(PropertyDialog* dialog, ItemStruct* itemIn,
                                   int32_t dialogFlags, int32_t partIndex, int32_t modeIn)
    : PropertyPage(dialog, ItemDevelopmentsTemplate(), UiText(kDevelopmentsCaption), nullptr),
      mode(modeIn), item(itemIn), browsing(partIndex < 0 ? 1 : 0),
      materialsEditable(partIndex < 0 && (dialogFlags & ItemPropertyPages::FlagPartMaterials) ? 1
                                                                                              : 0),
      index(partIndex < 0 ? 0 : partIndex)
{
}

ItemDevelopments::~ItemDevelopments()
{
    // The viewer's zoom keys live on this page.
    if (viewer)
        viewer->DetachCommands();
}

// Null covers three cases: no item, an index outside the list, and an empty entry in the list.
// Callers need no checks of their own before using the index.
StoredPart* ItemDevelopments::ShownPart() const
{
    if (!item || index < 0 || index >= item->storedParts.Count())
        return nullptr;
    return item->storedParts.Items()[index];
}

LRESULT ItemDevelopments::SetUpControls(const WinMessage&)
{
    if (!item)
        return 0;
    // Bound to the item itself, not to an entry of edits, because the priority belongs to the
    // whole item and does not change with the part shown.
    new IntEdit(this, IdNestPriority, &item->nestPriority, 0, 0);
    if (HWND frame = GetDlgItem(Handle(), IdViewerFrame)) {
        RECT r;
        GetWindowRect(frame, &r);
        // GetWindowRect gives screen coordinates, while a child window is placed in the page's
        // client coordinates. Both corners are converted, then drawn in by 2 pixels so that the
        // frame stays visible around the viewer.
        MapWindowPoints(HWND_DESKTOP, Handle(), reinterpret_cast<POINT*>(&r), 2);
        InflateRect(&r, -2, -2);
        viewer = new PartViewer(this, StdSize::FromRect(r), WS_CHILD | WS_VISIBLE, 0, true,
                                nullptr, false, false);
        LOGFONTW log;
        GetSystemLogFont(4, &log);
        viewer->SetLabelFont(new wFont(log), true);
        viewer->Options().connectorValues = 0;
        viewer->Options().bendingCaption = 0;
    }
    new TextEdit(this, IdState, &stateText);
    new TextEdit(this, IdSize, &sizeText);
    materialCombo = new ComboBox(this, IdMaterial, &material);
    // The bound member holds the item data, here the database index, and not the position in the
    // list. The two differ as soon as GetMaterial returns null for an entry and the loop leaves it
    // out.
    materialCombo->SetItemDataBinding(1);
    if (const VokDatabase* db = VokDatabase::Get()) {
        for (int32_t i = 0; i < db->materials.Count(); ++i)
            if (const MaterialDef* def = db->materials.GetMaterial(i, true))
                materialCombo->AddItem(def->name.CStr(), i);
    }
    gaugeCombo = new ComboBox(this, IdGauge, &gauge);
    gaugeCombo->SetItemDataBinding(1);
    new IntEdit(this, IdQuantity, &quantity, 0, 0);
    // The quantity is for display only and is never copied into edits.
    EnableWindow(GetDlgItem(Handle(), IdQuantity), FALSE);
    nestingCombo = new ComboBox(this, IdNesting, &nesting);
    nestingCombo->SetItemDataBinding(1);
    VokText sheetTest;
    sheetTest.Format(u"%s (%s)", UiText(602), UiText(1604));
    nestingCombo->AddItem(UiText(52), StoredPart::KindOrdinary);
    nestingCombo->AddItem(sheetTest.CStr(), StoredPart::KindForceSheet);
    nestingCombo->AddItem(UiText(4867), 4);
    nestingCombo->AddItem(UiText(4868), StoredPart::KindMarginFit);
    nestingCombo->AddItem(UiText(4121), StoredPart::KindLathe);
    nestingCombo->AddItem(UiText(8108), StoredPart::KindRotary);
    {
        // Decimal places and units used if there is no database.
        int32_t places = 2, most = 4;
        bool imperial = false;
        if (const VokDatabase* db = VokDatabase::Get()) {
            db->setup.GetDecimalPlaces(places, most);
            imperial = db->setup.IsImperial();
        }
        new RealEdit(this, IdAddedValue, &addedValue, places, most, 0, 1000.0, imperial ? 1 : 0);
    }
    new RealEdit(this, IdDirection, &direction, 0, 4, 0, 360.0, 0);
    new RealEdit(this, IdSpread, &spread, 0, 4, 0, 360.0, 0);
    new RealEdit(this, IdAltAngle, &altAngle, 0, 4, 0, 360.0, 0);
    edits.RemoveAll();
    // Null parts get an entry too, so one index reaches the same part in edits and in storedParts.
    // The last value, 0, marks the entry as unchanged, and WriteParts skips it until StorePart
    // sets the mark.
    for (int32_t i = 0; i < item->storedParts.Count(); ++i) {
        const StoredPart* part = item->storedParts.Items()[i];
        PartValues values = {-1, -1, 0, 0, 0, 0, 0, 0};
        if (part)
            values = {part->material, part->gauge, part->partKind, part->fixedAngle,
                      part->angleFreedom, part->nestAngle, part->gaugeRange, 0};
        edits.InsertAt(values, -1);
    }
    // Needs the controls and the filled edits list, so it comes after both.
    ShowPart();
    if (viewer)
        viewer->AttachCommands(this);
    AddHotKey(IdNext, VK_NEXT, 0);
    AddHotKey(IdPrevious, VK_PRIOR, 0);
    // Without the nesting mode these controls are hidden but still exist, so ShowPart and
    // StorePart can use them without asking for the mode.
    if ((mode & ModeNesting) == 0) {
        for (int32_t id : {IdNestingLabel, IdNesting, IdDirectionLabel, IdDirection,
                           IdSpreadLabel, IdSpread, IdAltLabel, IdAltAngle, IdState,
                           IdPriorityLabel, IdNestPriority})
            ShowWindow(GetDlgItem(Handle(), id), SW_HIDE);
    }
    return 0;
}

// Lists the gauges of the material in the member, with their index in the material as item data.
// An unknown material, such as -1, leaves the list empty. The selection is not restored here; the
// caller has to load the control afterwards.
void ItemDevelopments::FillGauges()
{
    if (!gaugeCombo)
        return;
    gaugeCombo->ResetContent();
    const VokDatabase* db = VokDatabase::Get();
    const MaterialDef* def = db ? db->materials.GetMaterial(material, true) : nullptr;
    for (int32_t i = 0; def && i < def->gauges.Count(); ++i)
        if (const GaugeDef* g = def->gauges.Items()[i])
            gaugeCombo->AddItem(g->GetText(false).CStr(), i);
}

void ItemDevelopments::ShowPart()
{
    // Loading the controls can send the same change notifications as typing. While this is set,
    // OnAngleChanged and the material branch of OnCommand ignore them.
    updating = 1;
    // These texts stand if there is no part; the size also stays for a part without geometry.
    sizeText = u"0 x 0";
    stateText = UiText(251);
    StoredPart* part = ShownPart();
    const ItemPropertyPages* pages = dynamic_cast<ItemPropertyPages*>(GetDialog());
    const bool readOnly = pages && pages->IsReadOnly();
    bool materialsOn = false;
    bool nestingOn = false;
    if (part) {
        VokText title;
        title.Format(u"%s %s (%i %s)", UiText(part->IsMaterialLocked() ? 1217 : 766),
                     part->GetName().CStr(), part->quantity, UiText(1437));
        SetDlgItemTextW(Handle(), IdTitle, reinterpret_cast<LPCWSTR>(title.CStr()));
        // Read from edits and not from the part, so that changes made before stepping away are
        // seen again on return.
        const PartValues& values = edits.At(index);
        material = values.material;
        gauge = values.gauge;
        quantity = part->quantity;
        nesting = values.nesting;
        direction = values.direction;
        spread = values.spread;
        altAngle = values.altAngle;
        addedValue = values.addedValue;
        const int32_t cuts = part->CountCuts();
        // A part that has been cut keeps its material and its nesting values. The material also
        // needs the page's permission and a part whose material is not locked.
        materialsOn = materialsEditable && cuts == 0 && !part->IsMaterialLocked();
        nestingOn = cuts == 0;
        if (part->part) {
            Box2D bounds;
            part->part->GetBounds(bounds, 751);
            const VokDatabase* db = VokDatabase::Get();
            // The setup supplies a printf format for lengths; the fallback shows 12.5 as 12.50.
            const VokText format = db ? db->setup.GetValueFormat(0, false) : VokText(u"%1.2f");
            VokText width;
            VokText height;
            width.Format(format.CStr(), bounds.Width());
            height.Format(format.CStr(), bounds.Height());
            sizeText = width + VokText(u" x ") + height;
        }
        // Bit 0 decides first: without it, as in 0 or 2, text 1440 is shown. With bit 0 alone,
        // value 1, it is 1438, and with further bits, as in 3, it is 1439.
        const int32_t state = part->checkFlags;
        stateText.Format(u"%s.", UiText((state & 1) == 0 ? 1440 : state == 1 ? 1438 : 1439));
        if (cuts == 0)
            stateText.AppendFormat(u"\n%s", UiText(863));
        else if (cuts == 1)
            stateText.AppendFormat(u"\n%s.", UiText(860));
        else
            stateText.AppendFormat(u"\n%s %i %s.", UiText(861), cuts, UiText(862));
    }
    if (viewer) {
        if (part)
            viewer->SetStoredPart(part, false, true);
        else
            viewer->SetPart(nullptr, false, nullptr, false, false);
        // The typed, not yet stored angles.
        viewer->SetAngles(direction, spread, false);
        viewer->SetAltAngle(altAngle, true);
    }
    // The gauge list depends on the material member just set and must be filled before
    // LoadControls, which can only select an entry that is in the list.
    FillGauges();
    LoadControls();
    // Read-only overrides whatever the part would allow. StorePart relies on the enabled state set
    // below to tell what may be taken over.
    if (readOnly) {
        materialsOn = false;
        nestingOn = false;
    }
    for (int32_t id : {IdMaterial, IdGauge, IdAddedValue})
        EnableWindow(GetDlgItem(Handle(), id), materialsOn);
    for (int32_t id : {IdNesting, IdDirection, IdSpread, IdAltAngle})
        EnableWindow(GetDlgItem(Handle(), id), nestingOn);
    EnableWindow(GetDlgItem(Handle(), IdNestPriority), !readOnly);
    // A page opened for one fixed part cannot step, even if the item has more parts.
    const bool stepping = browsing && item && item->storedParts.Count() > 0;
    EnableWindow(GetDlgItem(Handle(), IdPrevious), stepping);
    EnableWindow(GetDlgItem(Handle(), IdNext), stepping);
    updating = 0;
}

// Copies the members into the entry of the part shown, one group of controls at a time. The
// members must be current, so callers validate the controls first. Nothing reaches the stored part
// here.
void ItemDevelopments::StorePart()
{
    const ItemPropertyPages* pages = dynamic_cast<ItemPropertyPages*>(GetDialog());
    if (!ShownPart() || (pages && pages->IsReadOnly()))
        return;
    PartValues& values = edits.At(index);
    // Only what the user could change is taken; a value the lists do not
    // hold stays as it was.
    if (IsWindowEnabled(GetDlgItem(Handle(), IdMaterial)) && materialCombo->GetCurSel() >= 0 &&
        gaugeCombo->GetCurSel() >= 0) {
        // Material and gauge are taken together or not at all, because a gauge index means
        // something only within its material. If a new material was picked but no gauge, both keep
        // their earlier values.
        values.material = material;
        values.gauge = gauge;
        values.changed = 1;
    }
    if (IsWindowEnabled(GetDlgItem(Handle(), IdAddedValue))) {
        values.addedValue = addedValue;
        values.changed = 1;
    }
    if (IsWindowEnabled(GetDlgItem(Handle(), IdNesting))) {
        // Without a selected nesting kind the old kind stays, while the angles are still taken.
        if (nestingCombo->GetCurSel() >= 0)
            values.nesting = nesting;
        values.direction = direction;
        values.spread = spread;
        values.altAngle = altAngle;
        values.changed = 1;
    }
}

void ItemDevelopments::WriteParts()
{
    // Without an item SetUpControls leaves edits empty, so the first test ends the loop before
    // item is used.
    for (int32_t i = 0; i < edits.Count() && i < item->storedParts.Count(); ++i) {
        StoredPart* part = item->storedParts.Items()[i];
        const PartValues& values = edits.At(i);
        // Untouched parts are skipped, so accepting the page rewrites only those that StorePart
        // marked.
        if (!part || !values.changed)
            continue;
        part->material = values.material;
        part->gauge = values.gauge;
        part->partKind = values.nesting;
        part->fixedAngle = values.direction;
        part->angleFreedom = values.spread;
        part->nestAngle = values.altAngle;
        part->gaugeRange = values.addedValue;
    }
}

// A nonzero result from the base class means that it refused the input; then neither edits nor the
// parts are touched, and the result is passed on.
int32_t ItemDevelopments::Accept()
{
    const int32_t refused = PropertyPage::Accept();
    if (refused == 0) {
        StorePart();
        WriteParts();
    }
    return refused;
}

// Moves to a neighbouring part and wraps at both ends. The order matters: validate, store under
// the old index, change the index, then show.
void ItemDevelopments::Step(int32_t by)
{
    const int32_t count = item ? item->storedParts.Count() : 0;
    if (!browsing || count == 0)
        return;
    // Input that fails validation keeps the user on this part, so a wrong value is not lost by
    // stepping.
    if (ValidateControls())
        return;
    StorePart();
    // Adding count keeps the left side of % from going negative. With 5 parts, index 0 and -1 give
    // 4 % 5 = 4, and index 4 and +1 give 10 % 5 = 0.
    index = (index + by + count) % count;
    ShowPart();
}

// Passes angles to the viewer as they are typed. They go into edits only with the next StorePart,
// and input that does not validate leaves the picture as it was.
void ItemDevelopments::OnAngleChanged()
{
    if (updating || !ShownPart() || !viewer)
        return;
    if (ValidateControls())
        return;
    viewer->SetAngles(direction, spread, true);
    viewer->SetAltAngle(altAngle, true);
}

void ItemDevelopments::OnPrevious()
{
    Step(-1);
}

void ItemDevelopments::OnNext()
{
    Step(1);
}

// Step commands are finished here, while angle and material changes also go on to the base class.
LRESULT ItemDevelopments::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    // A click or the Page Up / Page Down hot key.
    if ((code == BN_CLICKED || code == 1) && (id == IdPrevious || id == IdNext)) {
        Step(id == IdNext ? 1 : -1);
        return 1;
    }
    if (code == EN_CHANGE && (id == IdDirection || id == IdSpread || id == IdAltAngle))
        OnAngleChanged();
    if (code == CBN_SELCHANGE && id == IdMaterial && !updating && materialCombo) {
        // Taken from the list at once, because FillGauges reads the member and cannot wait for the
        // next validation.
        material = int32_t(materialCombo->GetSelectedItemData());
        // The old index would point to an unrelated gauge of the new material, so the user has to
        // choose again.
        gauge = -1;
        FillGauges();
        // Only this control is reloaded; loading all of them would overwrite input in the other
        // fields that has not been stored yet.
        gaugeCombo->Load();
    }
    return PropertyPage::OnCommand(message);
}
