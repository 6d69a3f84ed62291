// DiameterInfo: the diameters section of the database: the segments per
// circle by diameter, the actual diameters of each nominal round size, and the
// standard flat-oval and round sizes with their sets. Kept in "Diameter.VOK".
#ifndef VOK_DATABASE_DIAMETERINFO_H
#define VOK_DATABASE_DIAMETERINFO_H

#include <cstdint>

#include "core/Size2D.h"
#include "database/DbValues.h"
#include "database/OvalDiameters.h"
#include "persist/Storable.h"

class ConnectorInfo;
class SpecInfo;

class DiameterInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 14099801;
    static constexpr const char16_t* FileName = u"Diameter.VOK";
    static constexpr const char16_t* LegacyFileName = u"Diameter.INF";
    static constexpr int32_t DefaultNscValue = 48;
    // Segment counts are whole multiples of this, and never above MaxNsc.
    static constexpr int32_t NscStep = 24;
    static constexpr int32_t MaxNsc = 3600;
    // Fields of the two tables' rules.
    static constexpr int32_t FieldDiameter = SpecField::Width;
    static constexpr int32_t FieldNsc = 4100;
    static constexpr int32_t FieldOutside = 16384;   // + end form
    static constexpr int32_t FieldInside = 16401;    // + end form
    // Measure sides of GetActualSize.
    enum MeasureSide : int32_t { SideNone = 0, SideOutside = 1, SideInside = 2 };

    DiameterInfo();
    ~DiameterInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Null sources do nothing. CopyFrom takes the NSC part and the sizes.
    void CopyFrom(const DiameterInfo* source);
    void CopySizesFrom(const DiameterInfo* source);
    void CopyNscFrom(const DiameterInfo* source);
    // Sorts the NSC rules and brings every count to a multiple of 24.
    void NormaliseNsc();
    // Sorts the round-diameter rules and both size collections.
    void Sort();
    // Reads the fixed-record legacy file of the database folder into the
    // round-diameter table; false (table untouched) when it is short or
    // missing.
    bool ReadLegacyFile();
    // The section file was there but could not be read: it is not saved
    // over until it loads again.
    bool LoadFailed() const { return loadFailed != 0; }

    // ---- lookups --------------------------------------------------------------
    // Segments per circle for the diameter.
    int32_t GetNscForDiameter(double diameter) const;
    // The actual diameter of the end form's side; the diameter itself when
    // no rule matches.
    double GetRoundTableValue(double diameter, int32_t endForm, bool inside) const;
    // The nominal diameter whose actual diameters include the diameter.
    double GetNominalDiameter(double diameter, bool always) const;
    // The actual size of a fitting end, while diameter adjustment is on.
    Size2D GetActualSize(const Size2D& nominal, int32_t endForm, int32_t side,
                         const ConnectorInfo* connector, bool oval) const;
    // Segments per circle in the database in use.
    static int32_t SegmentCount(double diameter);

    SpecInfo* nscTable;     // owned, may be null
    SpecInfo* roundTable;   // owned, may be null
    int32_t defaultNsc;
    int32_t useOvalSets;
    int32_t useRoundSets;
    OvalDiameters ovalSizes;
    OvalDiameters roundSizes;
    // Not stored.
    int32_t loadFailed;

private:
    DiameterInfo(const DiameterInfo&) = delete;
    DiameterInfo& operator=(const DiameterInfo&) = delete;
};

// The section's own file in the database folder. Saving is refused on an
// archived database, without the edit right and after a failed load.
bool SaveDiameterFile(DiameterInfo* info);
bool LoadDiameterFile(DiameterInfo* info, bool reportErrors);

#endif
