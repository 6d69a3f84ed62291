// VokProperty and VokPropertySet: named attribute data (properties and
// quantities) attached to a 3D object, stored with the shell that owns them.
#ifndef VOK_GEOMETRY_VOKPROPERTYSET_H
#define VOK_GEOMETRY_VOKPROPERTYSET_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/UnitCode.h"
#include "persist/ScriptValue.h"
#include "persist/Storable.h"

class VokProperty : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3110801;
    static constexpr int32_t NoUnit = UnitCode::None;

    explicit VokProperty(const char16_t* name = nullptr, int32_t tag = 0);
    // A deep copy: name, value, unit, tag and every child.
    VokProperty(const VokProperty& other);
    VokProperty& operator=(const VokProperty&) = delete;
    ~VokProperty() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    void AddToChecksum(Checksum64& sum, uint32_t flags) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Names (case counts), units, values and children equal; tags are not compared.
    bool Equals(const VokProperty& other) const;

    int32_t tag;
    VokText name;
    ScriptValue value;
    UnitCode unit;
    DynPtrArray<VokProperty> children;
};

class VokPropertySet : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3110802;

    explicit VokPropertySet(const char16_t* name = nullptr, int32_t kind = 0);
    // Copies name and kind and deep-copies the properties slot for slot.
    VokPropertySet(const VokPropertySet& other);
    VokPropertySet& operator=(const VokPropertySet&) = delete;
    ~VokPropertySet() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    void AddToChecksum(Checksum64& sum, uint32_t flags) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // The first top-level property of that name (case ignored), or null.
    VokProperty* FindByName(const char16_t* name);
    // The first property with that tag, or null.
    VokProperty* FindByTag(int32_t tag);

    VokText name;
    int32_t kind; // 0 properties, 1 quantities
    DynPtrArray<VokProperty> properties;
};

// Heap copies owned by the caller; null when memory is short.
VokPropertySet* ClonePropertySet(const VokPropertySet& set);
VokProperty* CloneProperty(const VokProperty& property);

#endif
