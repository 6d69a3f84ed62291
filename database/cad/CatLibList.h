// CatLibList: the catalogue table an item carries: its entries (products),
// the dim and option columns they feed, the optional columns in use and the
// template that new entries copy.
#ifndef VOK_DATABASE_CAD_CATLIBLIST_H
#define VOK_DATABASE_CAD_CATLIBLIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/UnitCode.h"
#include "database/cad/CatItemEntry.h"
#include "database/cad/DimOptDef.h"
#include "persist/Storable.h"

class CatLibList : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25020202;
    // Volume flow in the current unit system.
    static constexpr int32_t DefaultFlowUnit = 0x80000;

    CatLibList();
    CatLibList(const CatLibList& other);
    ~CatLibList() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    // The short form: the flags and entries, without template and columns.
    void SerialiseEnd(StoreArchive& archive) override;
    void AddToChecksum(Checksum64& sum, uint32_t flags) override;
    static Storable* Create();
    // The four catalogue classes.
    static void RegisterStoredClasses();

    void CopyFrom(const CatLibList& other);
    // A new copy; null when memory is short.
    static CatLibList* Clone(const CatLibList* source);
    void Reset();
    bool Equals(const CatLibList& other) const;
    int32_t EntryCount() const { return entries.Count(); }
    CatItemEntry* GetEntry(int32_t i) const
    {
        return i >= 0 && i < entries.Count() ? entries.Items()[i] : nullptr;
    }

    CatItemEntry templateEntry;
    DynPtrArray<CatItemEntry> entries;  // owned
    DynPtrArray<DimOptDef> dimDefs;      // owned
    DynPtrArray<DimOptDef> optionDefs;   // owned
    int32_t hasModel;
    VokText revision;
    int32_t hasArea;
    int32_t hasWeight;
    int32_t hasAlias;
    int32_t hasOrder;
    int32_t hasCadBlock;
    int32_t hasDatabaseId;
    int32_t hasBoughtOut;
    int32_t hasFlow;
    UnitCode flowUnit;

private:
    CatLibList& operator=(const CatLibList&) = delete;
    void TransferFlagsAndEntries(StoreArchive& archive);
    // After reading: the column definitions follow the template's columns,
    // the models follow hasModel.
    void ConformColumns(DynArray<int32_t>& enteredDims, bool hadDefinitions);
};

#endif
