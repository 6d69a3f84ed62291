// CustomLead: a cutting-lead shape the user draws: a named chain of lines
// and arcs starting at the origin of its own coordinates.
#ifndef VOK_DATABASE_CAD_CUSTOMLEAD_H
#define VOK_DATABASE_CAD_CUSTOMLEAD_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class Section;

class CustomLead : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3109901;

    CustomLead();
    // The name and a deep copy of the geometry.
    CustomLead(const CustomLead& other);
    CustomLead& operator=(const CustomLead&) = delete;
    ~CustomLead() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    int32_t ElementCount() const;

    Section* geometry;                  // owned, may be null
    VokText name;
};

#endif
