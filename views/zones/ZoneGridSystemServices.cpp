/*
 * Turns a service name and a button code into a new job item. The search runs from the database's
 * service list to the service's template, then through its tabs and buttons, and takes the first
 * item entry of the button it finds. The item is loaded from that entry's file and set up by the
 * service. The class method wraps this search, passing on the item and dropping the status. A
 * single file-level pointer, which the class destructor clears, tells zone code which object to
 * ask.
 */
#include "views/zones/ZoneGridSystemServices.h"

#include <new>

#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"

namespace {

// Not owned: the setter overwrites it without deleting the previous object.
IZoneGridSystemServices* g_currentServices = nullptr;

bool Given(const char16_t* text)
{
    return text && *text;
}

// The service's first button of the code in tab order, then button order.
ScriptCmds* FindButton(SystemDef& systemDef, const char16_t* code)
{
    for (int32_t t = 0; t < systemDef.tabs.Count(); ++t) {
        ButtonTab* tab = systemDef.tabs.At(t);
        if (!tab)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.At(b);
            if (button && button->code.EqualsNoCase(code))
                return button;
        }
    }
    return nullptr;
}

// Loads the entry's item file and sets the item up as the service's button
// would place it; null (nothing left behind) when any step fails.
ItemStruct* BuildButtonItem(const ServiceType& service, const SystemDef& systemDef,
                            const VokText& path, const VokText& code, const VokText& alias)
{
    ItemStruct* item = new (std::nothrow) ItemStruct();
    if (!item)
        return nullptr;
    // The three steps depend on each other and stop at the first failure; the half-made item is
    // deleted here, so no caller has to free it.
    if (!item->LoadFile(path.CStr(), 0xFFFFFFFFu, 0, false, nullptr) ||
        !item->Update(true, false, true, false, nullptr) ||
        !service.ApplyToItem(&systemDef, item, true)) {
        delete item;
        return nullptr;
    }
    item->buttonCode = code;
    item->buttonAlias = alias;
    item->SetTransform(Matrix3D());
    return item;
}

} // namespace

ItemStruct* IZoneGridSystemServices::CreateServiceItem(const char16_t*, const char16_t*)
{
    return nullptr;
}

ZoneGridSystemServices::ZoneGridSystemServices(JobOpenGL3DViewContainer* containerValue,
                                               DesignInterface* designInterfaceValue)
    : container(containerValue), designInterface(designInterfaceValue)
{
}

ZoneGridSystemServices::~ZoneGridSystemServices()
{
    // Another object may have been made current since, and that one must stay.
    if (g_currentServices == this)
        g_currentServices = nullptr;
}

ItemStruct* ZoneGridSystemServices::CreateServiceItem(const char16_t* serviceName,
                                                      const char16_t* buttonCode)
{
    // Stays null unless the call below stores an item, so every failure status reaches the caller
    // as a null item.
    ItemStruct* item = nullptr;
    CreateServiceButtonItem(container, serviceName, buttonCode, &item);
    return item;
}

int32_t CreateServiceButtonItem(JobOpenGL3DViewContainer* container, const char16_t* serviceName,
                                const char16_t* buttonCode, ItemStruct** result)
{
    if (!container || !result)
        return ServiceItemNoTarget;
    VokDatabase* database = VokDatabase::Get();
    ServicingInfo* servicing = database ? database->services : nullptr;
    if (!servicing || !Given(serviceName))
        return ServiceItemNoService;
    ServiceType* service = nullptr;
    ServiceList& list = servicing->services;
    for (int32_t i = 0; i < list.GetCount() && !service; ++i) {
        ServiceType* candidate = list.GetAt(i);
        if (candidate && candidate->name.EqualsNoCase(serviceName))
            service = candidate;
    }
    SystemDef* systemDef = service ? servicing->GetServiceTemplate(service->id) : nullptr;
    if (!service || !systemDef)
        return ServiceItemNoService;
    ScriptCmds* button = Given(buttonCode) ? FindButton(*systemDef, buttonCode) : nullptr;
    // A button without item entries counts as no button, so both cases end in ServiceItemNoButton.
    CacheItem* entry = button && button->items.Count() > 0 ? button->items.At(0) : nullptr;
    if (!entry)
        return ServiceItemNoButton;
    const VokText path = entry->path;
    const VokText code = button->code;
    const VokText alias = entry->name;
    if (path.IsEmpty())
        return ServiceItemFound;
    // A failed build still returns ServiceItemFound, because the status speaks of the search
    // alone. A caller should set its result to null beforehand and test it afterwards.
    if (ItemStruct* item = BuildButtonItem(*service, *systemDef, path, code, alias))
        *result = item;
    return ServiceItemFound;
}

IZoneGridSystemServices* CurrentZoneGridSystemServices()
{
    return g_currentServices;
}

void SetCurrentZoneGridSystemServices(IZoneGridSystemServices* services)
{
    g_currentServices = services;
}
