// ServiceEntry: the CAD layer entry of one service type within a service:
// its layer names, colour, line weight and on/off flag.
#ifndef VOK_DATABASE_SERVICES_SERVICEENTRY_H
#define VOK_DATABASE_SERVICES_SERVICEENTRY_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class VokDatabase;

class ServiceEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 7080201;

    explicit ServiceEntry(int32_t serviceTypeId = 0);
    ServiceEntry(const ServiceEntry& other);
    ServiceEntry& operator=(const ServiceEntry& other);
    ~ServiceEntry() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    ServiceEntry* Clone() const { return new ServiceEntry(*this); }
    // Layers, colour, flag and line weight; not the service type id or the
    // size block layer. Texts compare with letter case.
    bool Equals(const ServiceEntry& other) const;
    // Service types equivalent across the databases and, with flag bit 2,
    // the layers, colour, flag and line weight equal.
    bool IsEquivalent(VokDatabase* database, VokDatabase* otherDatabase, const ServiceEntry& other,
                      uint32_t flags) const;

    int32_t serviceTypeId = 0;
    VokText firstLayer;
    VokText secondLayer;
    int32_t colour = 7;
    VokText thirdLayer;
    VokText sizeBlockLayer;
    int32_t lineWeight = -3;
    int32_t flag = 0;
};

#endif
