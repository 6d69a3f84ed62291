// ZoneGridSystemServices: lets zone code make a job item from a service name
// and a button code, as that service's button would, without reaching the
// job view container itself. The container owns one and makes it current.
#ifndef VOK_VIEWS_ZONES_ZONEGRIDSYSTEMSERVICES_H
#define VOK_VIEWS_ZONES_ZONEGRIDSYSTEMSERVICES_H

#include <cstdint>

class DesignInterface;
class ItemStruct;
class JobOpenGL3DViewContainer;

class IZoneGridSystemServices
{
public:
    virtual ~IZoneGridSystemServices() = default;
    // A new item the caller owns, or null.
    virtual ItemStruct* CreateServiceItem(const char16_t* serviceName, const char16_t* buttonCode);
};

class ZoneGridSystemServices : public IZoneGridSystemServices
{
public:
    ZoneGridSystemServices(JobOpenGL3DViewContainer* container, DesignInterface* designInterface);
    // Stops being the current services when it still is.
    ~ZoneGridSystemServices() override;

    ItemStruct* CreateServiceItem(const char16_t* serviceName, const char16_t* buttonCode) override;

    JobOpenGL3DViewContainer* container;   // not owned
    DesignInterface* designInterface;      // not owned
};

// Results of CreateServiceButtonItem.
constexpr int32_t ServiceItemFound = 0;
constexpr int32_t ServiceItemNoTarget = 1;
constexpr int32_t ServiceItemNoService = 2;
constexpr int32_t ServiceItemNoButton = 3;

// Makes the item of the button of that code (case ignored; the first in tab
// and button order) of the service of that name (case ignored) and stores it
// in result when it could be built; result is left alone otherwise. The
// search's status: found, no container or slot, no service or template, no
// button or item entry. Found with an empty item file path stores nothing.
int32_t CreateServiceButtonItem(JobOpenGL3DViewContainer* container, const char16_t* serviceName,
                                const char16_t* buttonCode, ItemStruct** result);

// The program-wide current services; null until a job view makes one.
IZoneGridSystemServices* CurrentZoneGridSystemServices();
void SetCurrentZoneGridSystemServices(IZoneGridSystemServices* services);

#endif
