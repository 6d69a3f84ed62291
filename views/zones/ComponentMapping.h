// ComponentMapping: one kind of ceiling-grid component (runner, tee, tile,
// trim or another part): its role, name and colour, the service button whose
// item it becomes, that item's working sizes and the offset and rotation
// given to each item.
#ifndef VOK_VIEWS_ZONES_COMPONENTMAPPING_H
#define VOK_VIEWS_ZONES_COMPONENTMAPPING_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class ComponentMapping : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2270509;

    enum Role : int32_t
    {
        RoleOther = 0,
        RoleGridMember = 1,
        RoleTile = 2,
        RoleTrim = 3,
    };

    ComponentMapping(int32_t id = 0, int32_t role = 0, const char16_t* name = nullptr,
                     int32_t standard = 0, uint32_t colour = 0,
                     const char16_t* serviceName = nullptr, const char16_t* buttonCode = nullptr);
    ComponentMapping(const ComponentMapping& other);
    ComponentMapping& operator=(const ComponentMapping& other);
    ~ComponentMapping() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t id = 0;
    int32_t role = 0;
    DynArray<VokText> roleNames;   // by role; from the dictionary, not stored
    VokText name;
    uint32_t colour = 0;           // 0x00BBGGRR
    VokText serviceName;
    VokText buttonCode;
    int32_t standard = 0;          // built in: name and role are fixed
    double size1 = 0;              // working width
    double size2 = 0;              // working depth
    double size3 = 0;
    int32_t excluded = 0;          // 1: no items made for it
    Point3D offset;
    Point3D rotation;              // degrees about x, y and z
};

#endif
