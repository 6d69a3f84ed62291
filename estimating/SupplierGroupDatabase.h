// SupplierGroup and SupplierGroupDatabase: the supplier groups with their
// discounts and numbered price lists, the section saved as "SUPPLIER.VOK".
#ifndef VOK_ESTIMATING_SUPPLIERGROUPDATABASE_H
#define VOK_ESTIMATING_SUPPLIERGROUPDATABASE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "estimating/DiscountList.h"
#include "estimating/PriceList.h"
#include "persist/Storable.h"

class SupplierGroup : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 29049901;

    SupplierGroup();
    ~SupplierGroup() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // List m (1-based); when it does not resolve null with noFallback, else
    // the fallback list named text 38 (with "*" for m other than 0).
    PriceList* GetPriceList(int32_t m, bool noFallback);
    // First list of the name ignoring case; 0 for "" or none.
    int32_t FindPriceList(const VokText& listName) const;
    // The own list standing for a list of another group: by reference
    // (case ignored) when it has one, else by name (case kept); 0 when none.
    int32_t FindMatchingPriceList(const PriceList& list) const;
    // First empty slot or a new one; the group owns the list.
    int32_t AddPriceList(PriceList* list);
    // Empties the slot, then drops empty slots at the end.
    bool RemovePriceList(int32_t m);
    int32_t FirstPriceListNumber() const;
    int32_t PriceListSlots() const { return priceLists.Count(); }
    void ResetUseCounts();
    // Name, percentages and discounts; not the lists.
    void CopySettings(const SupplierGroup& other);
    // CopySettings, the use count and deep copies of the lists, gaps kept.
    void Assign(const SupplierGroup& other);
    SupplierGroup* Clone(bool withLists) const;

    PriceList fallbackList;
    int32_t useCount = 0;
    VokText name;
    DynPtrArray<PriceList> priceLists{true};   // slot n-1: list n; null slots are gaps
    double overhead = 0.0;
    DiscountList discounts;
    double uplift = 0.0;

private:
    SupplierGroup(const SupplierGroup&) = delete;
    SupplierGroup& operator=(const SupplierGroup&) = delete;
};

class SupplierGroupDatabase : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16039902;
    static constexpr int32_t CurrentVersion = 4;
    // Most groups or lists read from a stream (bounds a damaged count).
    static constexpr int32_t MaxStoredCount = 100000;
    static const char16_t* const FileName;   // "SUPPLIER.VOK"

    SupplierGroupDatabase();
    ~SupplierGroupDatabase() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Group n (1-based); when it does not resolve null with noFallback, else
    // the fallback group named text 38 (with "*" for n other than 0).
    SupplierGroup* GetGroup(int32_t n, bool noFallback);
    // List m of group n; when either does not resolve null with noFallback,
    // else the fallback list named text 38.
    PriceList* GetPriceList(int32_t n, int32_t m, bool noFallback);
    // First group of the name ignoring case; 0 for "" or none.
    int32_t FindGroup(const VokText& groupName) const;
    // A group and a list by their names (case ignored); 0 for what is not
    // found. With a group name the first group of that name decides.
    void Find(const VokText& groupName, const VokText& listName, int32_t& group,
              int32_t& list) const;
    // "group: list", or text 38 ("*" when a number was asked for).
    VokText Describe(int32_t n, int32_t m) const;
    int32_t AddGroup(SupplierGroup* group);
    bool RemoveGroup(int32_t n);
    int32_t FirstGroupNumber() const;
    int32_t GroupSlots() const { return groups.Count(); }
    void ResetUseCounts();
    // Deep copy keeping numbers and gaps, the column list and the title.
    void Assign(const SupplierGroupDatabase& other);
    void Clear();

    // The file in the database folder. A failed load keeps the section as it
    // was and refuses later saves until a load succeeds.
    bool Load(bool strict);
    bool Save();
    bool LoadFailed() const { return loadFailed; }
    // The same from and to a given path.
    bool LoadFrom(const VokText& path, bool strict);
    bool SaveTo(const VokText& path);

    SupplierGroup fallbackGroup;
    VokText title;
    DynPtrArray<SupplierGroup> groups{true};   // slot n-1: group n; null slots are gaps
    DynArray<int32_t> productColumns;

private:
    SupplierGroupDatabase(const SupplierGroupDatabase&) = delete;
    SupplierGroupDatabase& operator=(const SupplierGroupDatabase&) = delete;

    bool loadFailed = false;
};

#endif
