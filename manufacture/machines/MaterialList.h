// MaterialList: the materials and gauge thicknesses a machine accepts, one
// MaterialEntry per material with its thicknesses in the order added.
#ifndef VOK_MANUFACTURE_MACHINES_MATERIALLIST_H
#define VOK_MANUFACTURE_MACHINES_MATERIALLIST_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class MaterialEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 101012402;
    // Longest thickness list read from a file.
    static constexpr int32_t MaxStoredCount = 100000;

    MaterialEntry(const char16_t* group = nullptr, const char16_t* name = nullptr);
    MaterialEntry(const char16_t* group, const char16_t* name, double thickness);
    ~MaterialEntry() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    void Assign(const MaterialEntry& other);

    VokText materialGroup;
    VokText materialName;
    DynArray<double> thicknesses;

private:
    MaterialEntry(const MaterialEntry&) = delete;
    MaterialEntry& operator=(const MaterialEntry&) = delete;
};

// One thickness of the walk; the caller owns it.
struct MaterialRecord
{
    VokText group;
    VokText name;
    double thickness;
};

class MaterialList : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 101012403;

    MaterialList();
    ~MaterialList() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClasses();

    // Texts compare without case, the thickness exactly. foundEntry keeps
    // the last entry whose texts matched (-1 none), foundValue the thickness.
    bool Find(const char16_t* group, const char16_t* name, double thickness);
    // 0 when already listed, else 1 with the thickness added.
    int32_t Add(const char16_t* group, const char16_t* name, double thickness);
    void Assign(const MaterialList& other);
    // Every thickness of every entry once, in order; null at the end.
    MaterialRecord* First();
    MaterialRecord* Next();

    int32_t foundEntry = -1;
    int32_t foundValue = 0;
    DynPtrArray<MaterialEntry> entries; // owning

private:
    MaterialList(const MaterialList&) = delete;
    MaterialList& operator=(const MaterialList&) = delete;
};

#endif
