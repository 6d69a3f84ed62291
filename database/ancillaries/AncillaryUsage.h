// AncillaryUsage, AncillaryUsageList: the ancillaries an item uses, one row
// per ancillary and source with the totals of its quantity, length, cost,
// weight and times, for reports.
#ifndef VOK_DATABASE_ANCILLARIES_ANCILLARYUSAGE_H
#define VOK_DATABASE_ANCILLARIES_ANCILLARYUSAGE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class Storable;

class AncillaryUsage
{
public:
    // Source kinds.
    enum { SourceItem = 1, SourceConnector = 2, SourceSeam = 3, SourceSplitter = 4,
           SourceAirturn = 5, SourceSupport = 6, SourceStiffener = 7 };

    AncillaryUsage() = default;
    AncillaryUsage(const AncillaryUsage& other) = default;
    AncillaryUsage& operator=(const AncillaryUsage& other) = default;
    AncillaryUsage* Clone() const;

    // The dictionary text of the source kind.
    VokText SourceKindText() const;
    // Connectors (mode): 0 the name, 1 "group: name" (the name alone
    // without group), 2 the group. Database entries their label; items
    // and unknown kinds empty.
    VokText SourceName(int32_t mode) const;

    int32_t classCode = 0;
    int32_t ancillaryIndex = 0;     // 1-based
    int32_t sourceKind = 0;
    const Storable* source = nullptr;   // not owned
    double quantity = 0;
    double length = 0;
    double cost = 0;
    double weight = 0;
    double fabTime = 0;
    double installTime = 0;
    VokText productCode;            // of the last addition
};

class AncillaryUsageList
{
public:
    AncillaryUsageList() = default;
    ~AncillaryUsageList() = default;

    // Sums into the row of the source and ancillary (made when new); a zero
    // index or six zero values add nothing.
    void Add(int32_t sourceKind, const Storable* source, int32_t classCode, int32_t index,
             double quantity, double length, double cost, double weight, double fabTime,
             double installTime, const VokText& code);
    int32_t Count() const { return rows.Count(); }
    AncillaryUsage* Row(int32_t i) const;
    void Clear() { rows.DeleteAll(); }

    DynPtrArray<AncillaryUsage> rows{true};     // owned

private:
    AncillaryUsageList(const AncillaryUsageList&) = delete;
    AncillaryUsageList& operator=(const AncillaryUsageList&) = delete;
};

#endif
