// OvalDiameters: a list of standard duct sizes (OvalDiameterEntry) with named
// sets of replacement sizes (OvalDiameterSet), one value per size and end form.
#ifndef VOK_DATABASE_OVALDIAMETERS_H
#define VOK_DATABASE_OVALDIAMETERS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Size2D.h"
#include "core/VokText.h"
#include "database/DbValues.h"
#include "persist/Storable.h"

class ConnDef;
class ConnectorInfo;

// One standard size with its free numbers and texts.
class OvalDiameterEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25050501;

    OvalDiameterEntry();
    OvalDiameterEntry(const OvalDiameterEntry& other);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    OvalDiameterEntry* Clone() const;
    void Assign(const OvalDiameterEntry& other);

    Size2D size;
    double number1;
    double number2;
    VokText text1;
    VokText text2;

private:
    OvalDiameterEntry& operator=(const OvalDiameterEntry&) = delete;
};

// A named set: for each position (one per entry of the owning collection)
// the replacement size of every end form, or the unset size.
class OvalDiameterSet : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25050502;
    static constexpr int32_t EndForms = 3;

    OvalDiameterSet();
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    OvalDiameterSet* Clone() const;
    // A bad end form gives the unset size, a bad position a zero size.
    const Size2D& GetValue(int32_t position, int32_t endForm) const;
    // False for a bad position or end form.
    bool SetValue(int32_t position, int32_t endForm, const Size2D& value);
    // Each returns the number of positions minus 1.
    int32_t AppendEntries(int32_t n);
    int32_t InsertEntry(int32_t position);
    bool RemoveEntry(int32_t position);
    void CopyEntryFrom(const OvalDiameterSet& other, int32_t from, int32_t to);
    int32_t GetEntryCount() const { return sizes[0].Count(); }

    DynArray<Size2D> sizes[EndForms];   // by end form
    VokText name;

private:
    OvalDiameterSet(const OvalDiameterSet&) = delete;
    OvalDiameterSet& operator=(const OvalDiameterSet&) = delete;
};

class OvalDiameters : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25050503;
    static constexpr double Unset = DbValue::NotGiven;

    // The unset size: both parts -1000000.
    static const Size2D& UnsetSize();
    static bool IsUnset(double v) { return v == Unset; }

    // connectorShape: the connector shape that names this collection's sets
    // (2 round, 3 flat oval), so that a set in use is not deleted; 0 for none.
    explicit OvalDiameters(int32_t connectorShape = 0);
    OvalDiameters(const OvalDiameters& other);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t GetEntryCount() const { return entries.Count(); }
    int32_t GetSetCount() const { return sets.Count(); }

    // Bad indexes give shared defaults.
    const Size2D& GetEntrySize(int32_t i) const;
    double& GetEntryNumber1(int32_t i);
    double& GetEntryNumber2(int32_t i);
    VokText& GetEntryText1(int32_t i);
    VokText& GetEntryText2(int32_t i);
    const VokText& GetSetName(int32_t i) const;
    const Size2D& GetSetValue(int32_t entry, int32_t set, int32_t endForm) const;
    OvalDiameterEntry* GetEntry(int32_t i) const;
    OvalDiameterSet* GetSet(int32_t i) const;

    // First entry within the length tolerance in both parts; -1 when none.
    int32_t FindEntry(const Size2D& size) const;
    // Case ignored; -1 when none.
    int32_t FindSet(const VokText& name) const;
    // Appends a copy of every set name; returns the number of sets.
    int32_t ListSetNames(DynPtrArray<VokText>& names) const;

    // Editing keeps one set position per entry. Each returns the new count
    // minus 1, or false for a bad index.
    int32_t InsertEntry(const Size2D& size, int32_t position);
    bool DeleteEntry(int32_t i);
    int32_t AddSet(const VokText& name);
    // False too while a connector of the database in use names the set.
    bool DeleteSet(int32_t i);
    // Connectors of the database in use (of this collection's shape) that
    // name set i.
    int32_t CountSetUsers(int32_t i) const;
    bool CopyEntryFrom(const OvalDiameters& other, int32_t from, int32_t to);
    void CopyFrom(const OvalDiameters& other);
    // By width, then depth; the sets' values move with their entries.
    void Sort();

    // ---- lookups ------------------------------------------------------------
    // The set value the connector's set gives for the nominal size, with end
    // form 2 falling back to 1, 1 to 0 and 0 to the nominal size.
    Size2D LookupSize(int32_t endForm, const ConnectorInfo* connector, const Size2D& nominal) const;
    // The same for a connector record of an item (null: the unset size).
    Size2D LookupConnectorSize(int32_t endForm, const ConnDef* slot) const;
    // The fields of the entry matching the record's end size (0 or empty).
    double GetConnectorNumber1(const ConnDef* slot) const;
    double GetConnectorNumber2(const ConnDef* slot) const;
    VokText GetConnectorText1(const ConnDef* slot) const;
    VokText GetConnectorText2(const ConnDef* slot) const;

    DynPtrArray<OvalDiameterEntry> entries{true};
    DynPtrArray<OvalDiameterSet> sets{true};
    const int32_t connectorShape;

private:
    OvalDiameters& operator=(const OvalDiameters&) = delete;
    const OvalDiameterEntry* SlotEntry(const ConnDef* slot) const;
};

#endif
