// TableNameLinks: pairs of old and new names of the tables that items and
// tools refer to by name (specifications, materials, fabrication and
// installation times tables, supplier groups with their price lists), so
// that references to renamed tables can be mended.
#ifndef VOK_DATABASE_TABLENAMELINKS_H
#define VOK_DATABASE_TABLENAMELINKS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

// The entries of one named section by position, as the links read them.
class TableNameSource
{
public:
    virtual ~TableNameSource();
    // Number of positions (entries and gaps).
    virtual int32_t Count() const = 0;
    virtual bool Has(int32_t position) const = 0;
    virtual VokText Group(int32_t position) const = 0;
    virtual VokText Name(int32_t position) const = 0;
    // The section's number of the entry with that name and group, 0 when none.
    virtual int32_t FindByName(const VokText& name, const VokText& group) const;
    // Gives the entry a new group and name; false when the section cannot.
    virtual bool Rename(int32_t position, const VokText& group, const VokText& name);
};

// The supplier groups and their price lists by position.
class SupplierNameSource
{
public:
    virtual ~SupplierNameSource();
    virtual int32_t GroupCount() const = 0;
    virtual bool HasGroup(int32_t group) const = 0;
    virtual VokText GroupName(int32_t group) const = 0;
    virtual int32_t ListCount(int32_t group) const = 0;
    virtual VokText ListName(int32_t group, int32_t list) const = 0;
    // Sets groupIndex to the group of that name and, with a list name,
    // listIndex to its list of that name; an index not found is left alone.
    virtual void Find(const VokText& groupName, const VokText* listName, int32_t& groupIndex,
                      int32_t& listIndex) const = 0;
};

class TableNameLinks
{
public:
    // A supplier group's name with its price list names by position (a null
    // slot where there was none).
    struct SupplierNames
    {
        VokText name;
        DynPtrArray<VokText> lists{true};
    };

    TableNameLinks();
    ~TableNameLinks();

    // "[group]name", or the plain name when the group is empty.
    static VokText MakeQualifiedName(const VokText& group, const VokText& name);
    // Takes a leading "[group]" off text and returns the group (empty when
    // text does not start with "[").
    static VokText SplitQualifiedName(VokText& text);

    // ---- snapshots before editing: one position per entry --------------------
    void SnapshotSpecs(const TableNameSource& specs) { Snapshot(oldSpecs, specs); }
    void SnapshotMaterials(const TableNameSource& materials) { Snapshot(oldMaterials, materials); }
    void SnapshotFabTables(const TableNameSource& table) { Snapshot(oldFabTables, table); }
    void SnapshotInstTables(const TableNameSource& table) { Snapshot(oldInstTables, table); }
    void SnapshotPriceLists(const SupplierNameSource& suppliers);

    // ---- new names after editing; each returns the number of pairs left ------
    int32_t CollectSpecRenames(const TableNameSource& specs) { return Collect(oldSpecs, newSpecs, specs); }
    int32_t CollectMaterialRenames(const TableNameSource& materials)
    {
        return Collect(oldMaterials, newMaterials, materials);
    }
    int32_t CollectFabTableRenames(const TableNameSource& table)
    {
        return Collect(oldFabTables, newFabTables, table);
    }
    int32_t CollectInstTableRenames(const TableNameSource& table)
    {
        return Collect(oldInstTables, newInstTables, table);
    }
    int32_t CollectPriceListRenames(const SupplierNameSource& suppliers);

    bool HasSpecRenames() const { return oldSpecs.Count() > 0; }
    bool HasMaterialRenames() const { return oldMaterials.Count() > 0; }
    bool HasPriceListRenames() const { return oldPriceLists.Count() > 0; }
    bool HasFabTableRenames() const { return oldFabTables.Count() > 0; }
    bool HasInstTableRenames() const { return oldInstTables.Count() > 0; }

    // ---- pairs given directly (search and correct) ------------------------------
    void AddSpecPair(const VokText& oldName, const VokText& newName);
    void AddMaterialPair(const VokText& oldName, const VokText& newName);
    void AddFabTablePair(const VokText& oldName, const VokText& newName);
    void AddInstTablePair(const VokText& oldName, const VokText& newName);
    void AddSupplierPair(const VokText& oldGroup, const VokText& newGroup);
    // A group pair (the same name) with one price list pair under it.
    void AddPriceListPair(const VokText& group, const VokText& oldList, const VokText& newList);

    // ---- mending references; 1 when the reference changed ----------------------
    // Only a reference whose index is negative (unresolved) is looked up.
    int32_t FindSpec(int32_t& index, const VokText& name, const TableNameSource& specs) const;
    int32_t FindFabTable(int32_t& index, const VokText& name, const TableNameSource& table) const;
    int32_t FindInstTable(int32_t& index, const VokText& name, const TableNameSource& table) const;
    int32_t FindPriceList(int32_t& groupIndex, int32_t& listIndex, const VokText& groupName,
                          const VokText& listName, const SupplierNameSource& suppliers) const;
    // A material named by text gets its new qualified name.
    int32_t RenameMaterial(VokText& text) const;
    // Renames the materials of a database copy; returns how many.
    int32_t RenameMaterials(TableNameSource& materials);

    int32_t changed;
    DynPtrArray<SupplierNames> oldPriceLists{true};
    DynPtrArray<SupplierNames> newPriceLists{true};
    DynPtrArray<VokText> oldFabTables{true};
    DynPtrArray<VokText> newFabTables{true};
    DynPtrArray<VokText> oldInstTables{true};
    DynPtrArray<VokText> newInstTables{true};
    DynPtrArray<VokText> oldSpecs{true};
    DynPtrArray<VokText> newSpecs{true};
    DynPtrArray<VokText> oldMaterials{true};
    DynPtrArray<VokText> newMaterials{true};

private:
    TableNameLinks(const TableNameLinks&) = delete;
    TableNameLinks& operator=(const TableNameLinks&) = delete;

    static void Snapshot(DynPtrArray<VokText>& names, const TableNameSource& section);
    static int32_t Collect(DynPtrArray<VokText>& oldNames, DynPtrArray<VokText>& newNames,
                           const TableNameSource& section);
    // Position of the first name equal to name, case ignored; -1 when none.
    static int32_t FindName(const DynPtrArray<VokText>& names, const VokText& name);
    static int32_t FindTable(int32_t& index, const VokText& name, const DynPtrArray<VokText>& oldNames,
                             const DynPtrArray<VokText>& newNames, const TableNameSource& section);
    static void AddPair(DynPtrArray<VokText>& oldNames, DynPtrArray<VokText>& newNames,
                        const VokText& oldName, const VokText& newName);
};

#endif
