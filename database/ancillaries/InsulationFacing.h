// InsulationFacing: one facing of the facing database: the layer over the
// insulation of a duct, priced and timed per faced area with the coatings
// applied on top of it, and the texture the 3D views draw on it.
#ifndef VOK_DATABASE_ANCILLARIES_INSULATIONFACING_H
#define VOK_DATABASE_ANCILLARIES_INSULATIONFACING_H

#include <cstdint>

#include "core/DynArray.h"
#include "database/DbEntry.h"
#include "database/ancillaries/TextureInfo.h"

class CostBreakdownLine;

class InsulationFacing : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 28089901;

    InsulationFacing();
    ~InsulationFacing() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    DbEntry* Clone() const override;
    bool RegisterReferences(DatabaseConverter* converter) override;
    bool SameContent(const DbEntry* other) const override;
    bool SameDetails(VokDatabase* database, const DbEntry* other, int32_t fields) const override;
    void MarkUsed(VokDatabase* database, bool mark) override;

    // Area in the base area unit; depth 0 adds the coatings (one level).
    // With a parent, a breakdown line is added under it.
    double MaterialCost(double area, CostBreakdownLine* parent, int32_t depth);
    double LabourTime(double area, int32_t depth);
    double LabourCost(double area, CostBreakdownLine* parent, int32_t depth);

    using DbEntry::Equals;
    bool Equals(const InsulationFacing& other) const;
    void Copy(const InsulationFacing& other);

    double labourTime = 0;      // per unit of faced area
    double price = 0;           // per unit of faced area
    int32_t labourRate = 0;     // 0-based, fabrication rates
    int32_t podAllowance = 0;
    TextureInfo texture;
    DynArray<int32_t> coatings; // 1-based facing numbers, in order

private:
    InsulationFacing(const InsulationFacing&) = delete;
    InsulationFacing& operator=(const InsulationFacing&) = delete;
};

#endif
