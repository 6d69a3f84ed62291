// GaugeDef: one gauge (stocked thickness) of a material, with its labour,
// price and weight values and four tables of stock sizes.
#ifndef VOK_DATABASE_MATERIALS_GAUGEDEF_H
#define VOK_DATABASE_MATERIALS_GAUGEDEF_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Size2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

// Sizes with a name (and, in tables 1 and 2, a value) each.
struct GaugeSizeTable
{
    DynArray<Size2D> sizes;
    DynArray<VokText> names;
    DynArray<double> values;
    int32_t selected = 0;

    void CopyFrom(const GaugeSizeTable& other);
};

class GaugeDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1110397;
    static constexpr int32_t TableCount = 4;
    static constexpr double Unset = -1000000.0;

    GaugeDef();
    GaugeDef(double thickness, int32_t number);
    ~GaugeDef() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    GaugeDef& Assign(const GaugeDef& other);
    void CountUsage(bool count) { if (count) ++useCount; }

    // ---- size tables ------------------------------------------------------
    int32_t GetSizeCount(int32_t table) const;
    // A shared zero size or empty text for an index out of range.
    const Size2D& GetSize(int32_t i, int32_t table) const;
    const VokText& GetSizeName(int32_t i, int32_t table) const;
    // The selected size when valid, else the first; (0, 0) when empty.
    Size2D GetSelectedSize(int32_t table) const;
    // Table 3 also appends to table 0.
    void AddSize(const Size2D& size, int32_t table, double value);
    bool RemoveSize(int32_t i, int32_t table);
    double GetValue(int32_t i, int32_t table) const;
    // Table 1: the value of the closest entry not narrower than width less
    // the tolerance; Unset when none.
    double GetValueForWidth(double width, double tolerance) const;
    // Appends the index of every size within the tolerance's width and height
    // of the target; true when any.
    bool FindSizesNear(const Size2D& target, const Size2D& tolerance, DynArray<int32_t>& list,
                       int32_t table) const;
    // Entry indexes by width, then height; sizes with a zero side last.
    void GetSortedOrder(DynArray<int32_t>& list, int32_t table) const;
    GaugeSizeTable* Table(int32_t table);
    const GaugeSizeTable* Table(int32_t table) const;

    // ---- comparison and texts -----------------------------------------------
    bool Compare(const GaugeDef& other, int32_t flags) const;
    // Thickness within the length tolerance and the same number; deep adds
    // Compare with every flag.
    bool Equals(const GaugeDef& other, bool deep) const;
    // The gauge number when asked and shown by the setup, else the thickness.
    VokText GetText(bool useNumber) const;

    int32_t useCount;
    GaugeSizeTable sizeTables[TableCount];
    double thickness;
    double price;
    double signedValue1;
    double signedValue2;
    double wallAllowance;
    double extraValue1;
    double extraValue2;
    int32_t number;
    int32_t numberFlag;
    int32_t partOption;
    double fabLabour;
    double erectLabour;
    double weightPerArea;
    int32_t fabRate;
    int32_t erectRate;

private:
    GaugeDef(const GaugeDef&) = delete;
    GaugeDef& operator=(const GaugeDef&) = delete;
    // Names (and table 1's values) padded to the sizes; table 1's selection
    // brought into range.
    void PadTables();
};

#endif
