/*
 * Lays out the dialog for one component mapping and ties its controls to a working copy. The
 * constructor copies the target, SetUpControls gives each control the address of the value it
 * edits, and Accept copies the result back. Service and colour take a detour: the mapping holds a
 * service name and a colour word, while the controls edit serviceId and an RGBColour, so Accept
 * converts both before the copy back. Choosing another service rebuilds the button codes from that
 * service's template.
 */
#include "views/zones/ComponentPropertiesDlg.h"

#include <windows.h>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceCombo.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "gui/controls/Button.h"
#include "gui/controls/ColorSelButton.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/OptionRealEdit.h"
#include "gui/controls/RealEdit.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"

namespace {

constexpr int32_t kPropsZeroText = 553;
constexpr int32_t kPropsColourText = 3352;

// The caption is right-aligned and ends at x + 62: with x 12 that is 74, four units short of the
// controls at 78. The y + 2 brings its text level with the control in the same row.
void PropLabel(DialogTemplate& t, int16_t x, int16_t y, const char16_t* text)
{
    t.Item(DialogTemplate::StaticClass, SS_RIGHT, x, y + 2, 62, 8, 0xFFFF, text);
}

void PropEdit(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, int32_t id)
{
    t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, x, y, cx, 12,
           uint16_t(id), u"");
}

void PropCombo(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, int32_t id, uint32_t kind)
{
    // The height of 120 is for the opened list; Windows sizes the closed part of a drop-down combo
    // itself.
    t.Item(DialogTemplate::ComboBoxClass, kind | WS_VSCROLL | WS_TABSTOP, x, y, cx, 120,
           uint16_t(id), u"");
}

const DialogTemplate* PropertiesTemplate()
{
    static DialogTemplate t;
    // The template is filled on the first call and shared by later dialogs. Without this test each
    // new dialog would append the items again. Being static, it also outlives the call that
    // returns its address.
    if (t.ItemCount() != 0)
        return &t;
    using D = ComponentPropertiesDlg;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 241, 244, u"^7865", 8,
            u"MS Sans Serif");
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 7, 5, 227, 104, 0xFFFF, u"^264");
    PropLabel(t, 12, 18, u"^173");
    PropEdit(t, 78, 18, 150, D::IdName);
    t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 78, 33, 150, 10,
           D::IdExcluded, u"^5447");
    PropLabel(t, 12, 46, u"^16");
    PropCombo(t, 78, 46, 150, D::IdRole, CBS_DROPDOWNLIST);
    PropLabel(t, 12, 61, u"^3352");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 78, 60, 60, 14, D::IdColour,
           u"^3352");
    PropLabel(t, 12, 77, u"^4761");
    PropCombo(t, 78, 77, 150, D::IdService, CBS_DROPDOWNLIST);
    PropLabel(t, 12, 93, u"^4838");
    PropCombo(t, 78, 93, 150, D::IdButton, CBS_DROPDOWN | CBS_AUTOHSCROLL);

    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 7, 112, 227, 108, 0xFFFF, u"^1835");
    PropLabel(t, 12, 125, u"^50");
    PropCombo(t, 78, 125, 80, D::IdSize1, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    PropLabel(t, 12, 141, u"^1");
    PropCombo(t, 78, 141, 80, D::IdSize2, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    PropLabel(t, 12, 157, u"^120");
    PropCombo(t, 78, 157, 80, D::IdSize3, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    // The three columns start at 78, 128 and 178 and are 46 wide, which leaves 4 units between
    // them.
    for (int16_t c = 0; c < 3; ++c) {
        const char16_t* names[] = {u"X", u"Y", u"Z"};
        t.Item(DialogTemplate::StaticClass, SS_CENTER, int16_t(78 + 50 * c), 174, 46, 8, 0xFFFF,
               names[c]);
    }
    PropLabel(t, 12, 184, u"^967");
    PropLabel(t, 12, 200, u"^2135");
    // Adding c to the X id needs consecutive ids for X, Y and Z: 8586 to 8588 for the offset, 8592
    // to 8594 for the rotation. SetUpControls counts on the same.
    for (int16_t c = 0; c < 3; ++c) {
        PropEdit(t, int16_t(78 + 50 * c), 184, 46, D::IdOffsetX + c);
        PropEdit(t, int16_t(78 + 50 * c), 200, 46, D::IdRotationX + c);
    }
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 130, 225, 50, 14, IDOK,
           u"^47");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 184, 225, 50, 14, IDCANCEL,
           u"^48");
    return &t;
}

// Null when no database is in use, so callers have to test the result.
ServicingInfo* DatabaseServices()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->services : nullptr;
}

} // namespace

ComponentPropertiesDlg::ComponentPropertiesDlg(Window* parent, ComponentMapping* targetValue,
                                               DesignInterface* designInterfaceValue)
    : FormDialog(parent, PropertiesTemplate(), true, true), designInterface(designInterfaceValue),
      target(targetValue)
{
    // Without a target the dialog edits a default mapping, and Accept has nowhere to copy it.
    if (target)
        mapping = *target;
    colour = RGBColour(mapping.colour);
    SetPlacementName(u"Component Properties");
}

ComponentPropertiesDlg::~ComponentPropertiesDlg() = default;

ServiceType* ComponentPropertiesDlg::ServiceById(int32_t id)
{
    ServicingInfo* services = DatabaseServices();
    // A negative id stands for no service; SetUpControls sets -1 when the mapping's service name
    // is not found.
    return services && id >= 0 ? services->services.FindService(id) : nullptr;
}

ServiceType* ComponentPropertiesDlg::ServiceByName(const VokText& name)
{
    ServicingInfo* services = DatabaseServices();
    if (!services || name.IsEmpty())
        return nullptr;
    ServiceList& list = services->services;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        ServiceType* service = list.GetAt(i);
        // Case is ignored, and the first match in list order wins.
        if (service && service->name.EqualsNoCase(name.CStr()))
            return service;
    }
    return nullptr;
}

DynArray<VokText> ComponentPropertiesDlg::ButtonNames(DesignInterface*, ServiceType* service)
{
    DynArray<VokText> codes;
    ServicingInfo* services = DatabaseServices();
    SystemDef* systemDef = service && services ? services->GetServiceTemplate(service->id)
                                               : nullptr;
    if (!systemDef)
        return codes;
    for (int32_t t = 0; t < systemDef->tabs.Count(); ++t) {
        ButtonTab* tab = systemDef->tabs.At(t);
        for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.At(b);
            if (!button || button->items.Count() == 0 || button->code.IsEmpty())
                continue;
            // A code found on several buttons keeps its first place: A, B, A gives A, B. The
            // comparison is linear, over the codes gathered so far.
            bool known = false;
            for (int32_t i = 0; i < codes.Count() && !known; ++i)
                known = codes.At(i) == button->code;
            if (!known)
                codes.InsertAt(button->code, -1);
        }
    }
    return codes;
}

LRESULT ComponentPropertiesDlg::SetUpControls(const WinMessage&)
{
    VokDatabase* database = VokDatabase::Get();
    // Two decimals apply when there is no database to ask.
    int32_t decimals = 2, maxDecimals = 2;
    if (database)
        database->setup.GetDecimalPlaces(decimals, maxDecimals);
    const int32_t imperial = database ? database->setup.unitSystem : 0;
    const double big = 2147483647.0;

    TextEdit* name = new TextEdit(this, IdName, &mapping.name);
    if (mapping.standard)
        name->SetReadOnly(true);
    ComboBox* role = new ComboBox(this, IdRole, &mapping.role);
    role->SetItems(target ? &target->roleNames : &mapping.roleNames);
    if (mapping.standard)
        role->Enable(false);
    new ColorSelButton(this, IdColour, &colour, UiText(kPropsColourText), nullptr);

    // The mapping knows its service by name but the combo works on an id, so the name is resolved
    // before the combo is made.
    ServiceType* service = ServiceByName(mapping.serviceName);
    serviceId = service ? service->id : -1;
    // The codes live in a member, not a local, because the combo is given their address and
    // outlasts this call.
    buttonCodes = ButtonNames(designInterface, service);
    serviceCombo = new ServiceCombo(this, IdService, &serviceId, DatabaseServices(), true);
    serviceCombo->AddSelChangeHandler(Bind(this, &ComponentPropertiesDlg::OnServiceChanged));
    buttonCombo = new ComboBoxFull(this, IdButton, &mapping.buttonCode, &buttonCodes);

    // Sizes have a lower limit of 0, whereas the offsets below may be negative.
    double* sizes[] = {&mapping.size1, &mapping.size2, &mapping.size3};
    const int32_t sizeIds[] = {IdSize1, IdSize2, IdSize3};
    for (int32_t i = 0; i < 3; ++i) {
        OptionRealEdit* size =
            new OptionRealEdit(this, sizeIds[i], sizes[i], 0, decimals, 0, big, imperial);
        size->AddOption(UiText(kPropsZeroText), 0);
    }
    new CheckBox(this, IdExcluded, &mapping.excluded);
    double* offsets[] = {&mapping.offset.x, &mapping.offset.y, &mapping.offset.z};
    double* turns[] = {&mapping.rotation.x, &mapping.rotation.y, &mapping.rotation.z};
    for (int32_t i = 0; i < 3; ++i) {
        new RealEdit(this, IdOffsetX + i, offsets[i], 0, decimals, -big, big, imperial);
        // Angles are limited to a full turn either way and pass 0 in place of the unit system,
        // since degrees are the same in both.
        new RealEdit(this, IdRotationX + i, turns[i], 0, decimals, -360, 360, 0);
    }
    // Loading waits until all the controls exist, so that none is left out.
    LoadControls();
    SetFlags(Flags() | CentreOnParentToo);
    return 0;
}

LRESULT ComponentPropertiesDlg::OnServiceChanged(const WinMessage&)
{
    // The handler is attached before buttonCombo is created, so a change reported in between would
    // find it null.
    if (!serviceCombo || !buttonCombo)
        return 0;
    // The typed code stays while the choices follow the service.
    const VokText typed = buttonCombo->GetWindowText();
    // Save puts the new selection into serviceId, which the next line reads; without it the codes
    // would still be those of the former service.
    serviceCombo->Save();
    buttonCodes = ButtonNames(designInterface, ServiceById(serviceId));
    buttonCombo->SetItems(&buttonCodes);
    // The text is restored after the list is replaced and may be a code the new service lacks; the
    // combo's CBS_DROPDOWN style allows free text.
    buttonCombo->SetWindowText(typed);
    return 0;
}

int32_t ComponentPropertiesDlg::Accept()
{
    // The base class goes first. A non-zero result is passed back at once and leaves the target
    // untouched.
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    // If the id finds no service, the name the mapping came with stays, so a service absent from
    // the database in use is not lost by pressing OK.
    if (ServiceType* service = ServiceById(serviceId))
        mapping.serviceName = service->name;
    mapping.colour = colour.Word();
    if (target)
        *target = mapping;
    return 0;
}
