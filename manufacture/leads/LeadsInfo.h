// LeadsInfo: the lead-in, lead-out, overcut and corner settings of one
// contour, with the custom lead Sections it owns.
#ifndef VOK_MANUFACTURE_LEADS_LEADSINFO_H
#define VOK_MANUFACTURE_LEADS_LEADSINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class CustomLead;
class Island;
class Section;
class ToolInfo;

class LeadsInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 21109701;
    // Kinds from this value on name a custom lead.
    static constexpr int32_t CustomKind = 100;
    static constexpr double ValueFromTool = 1000000.0;
    static constexpr double ValueHalfIsland = 1000001.0;

    LeadsInfo();
    LeadsInfo(const LeadsInfo& other);
    LeadsInfo& operator=(const LeadsInfo&) = delete;
    ~LeadsInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Kinds and lengths; a custom side's Section and name only when the
    // source's kind on that side is custom. The reserved object stays.
    void Copy(const LeadsInfo& from);
    void Clear();
    // Same leads within the length tolerance (names and arcs-as-lines aside).
    bool Equals(const LeadsInfo& other) const;
    bool compare(const LeadsInfo& other) const { return Equals(other); }
    // Lengths and corner size multiplied as stored.
    void Scale(double f);
    void SwapInOut();
    // Takes the names and copies of the geometry of the custom leads its
    // kinds name (kind - 100 in the list); true when either side was found.
    bool ResolveCustomLeads(const DynPtrArray<CustomLead>& list);
    double SetLeadInLength(double v) { double o = leadInLength; leadInLength = v; return o; }
    double SetLeadOutLength(double v) { double o = leadOutLength; leadOutLength = v; return o; }
    double SetOvercut(double v) { double o = overcut; overcut = v; return o; }
    double SetOverburnLength(double v) { return SetOvercut(v); }

    // The values in force: from the tool's items (the current profile
    // machine's cutting tool when none is given), half the island's
    // smallest extent, or as stored; tool and island may be null.
    double EffectiveLeadIn(bool useTool, ToolInfo* tool, Island* island) const;
    double EffectiveLeadOut(bool useTool, ToolInfo* tool, Island* island) const;
    double EffectiveOvercut(bool useTool, ToolInfo* tool, Island* island) const;
    // The smallest of the island's box sides, straight and turned by 45
    // degrees; 0 without an island.
    static double SmallestExtent(Island* island);

    // Lengths resolved as the effective values with the tool.
    double GetLeadInLength(int32_t flag, ToolInfo* tool, Island* island) const;
    double GetLeadOutLength(int32_t flag, ToolInfo* tool, Island* island) const;
    double GetOverburnLength(int32_t flag, ToolInfo* tool, Island* island) const;

    int32_t leadInKind;
    int32_t leadOutKind;
    double leadInLength;
    double leadOutLength;
    double overcut;
    Section* customLeadIn;              // owned
    Storable* reservedObject;           // owned
    Section* customLeadOut;             // owned
    VokText customLeadInName;
    VokText customLeadOutName;
    int32_t cornerKind;
    double cornerSize;
    double cornerAngle;
    int32_t leadInArcsAsLines;
};

#endif
