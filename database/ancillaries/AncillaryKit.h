// AncillaryEntry, AncillaryKitBreak: the content of a kit ancillary, one list
// of referenced ancillaries with quantities for each size breakpoint.
#ifndef VOK_DATABASE_ANCILLARIES_ANCILLARYKIT_H
#define VOK_DATABASE_ANCILLARIES_ANCILLARYKIT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Size2D.h"
#include "core/VokText.h"
#include "database/UnitCode.h"
#include "persist/Storable.h"

class AncillaryPart;
class VokDatabase;

class AncillaryEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 17050701;
    // A length or override size holding this takes the parent's value.
    static constexpr double Inherit = -1000000.0;

    explicit AncillaryEntry(int32_t entryClass = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    virtual AncillaryEntry* Clone() const;

    // ---- kit members (AncillaryKits.cpp) --------------------------------
    // Turns one kit piece's quantity, length and size into this member's.
    void Apply(double& useQuantity, double& useLength, double& width, double& height) const;
    // The referenced part, else the database's placeholder; never null.
    AncillaryPart& Resolve() const;
    // "class name: part name".
    VokText RowText() const;
    // What the member's class takes: a count, a length, a size.
    bool UsesQuantity() const;
    bool UsesLength() const;
    bool UsesSize() const;

    int32_t entryClass;
    int32_t ancillaryIndex = 0;     // 1-based; 0 none
    int32_t quantity = 1;
    Size2D sizeOverride{Inherit, Inherit};
    double length = Inherit;        // in lengthUnit
    UnitCode lengthUnit{0x100};
};

class AncillaryKitBreak : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 11051101;

    AncillaryKitBreak() = default;
    ~AncillaryKitBreak() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Deep copy with the entries.
    AncillaryKitBreak* Clone() const;

    // Sizes within the length tolerance and the referenced parts equal as
    // sets (AncillaryPart::SameAs with flags). This break's parts are looked
    // up in the database in use, the other's in otherDb.
    bool SameAs(VokDatabase* otherDb, const AncillaryKitBreak& other, int32_t flags) const;
    // Sort condition of a kit's breaks: ascending width, then height.
    static bool SortBefore(const AncillaryKitBreak& a, const AncillaryKitBreak& b);

    Size2D breakSize;                               // upper limits
    DynPtrArray<AncillaryEntry> entries{true};      // owned

private:
    AncillaryKitBreak(const AncillaryKitBreak&) = delete;
    AncillaryKitBreak& operator=(const AncillaryKitBreak&) = delete;
};

#endif
