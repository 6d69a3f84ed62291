// ConnDef: the connector record of one end of an item: which connector
// entry joins the end to the next item, the end's shape and size, and the
// user's choices around it.
#ifndef VOK_ITEM_CONNDEF_H
#define VOK_ITEM_CONNDEF_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class AncillaryPart;
class ConnectorInfo;
class CostBreakdownLine;
class ItemStruct;
class DatabaseConverter;

class ConnDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5180996;
    static constexpr double NoEndSize = -1000000.0;

    ConnDef(int32_t connectorNumber = 0, const char16_t* endName = nullptr, int32_t endShape = 0,
            int32_t kind = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    ConnDef* Clone() const;

    // ---- the connector entry --------------------------------------------
    // The entry of the number in the database in use, its placeholder when
    // missing.
    ConnectorInfo* GetConnectorInfo() const;
    bool IsConnectorMissing() const;
    // Appends the connector entry's ancillaries; nothing for connector 0.
    void CollectAncillaries(DynPtrArray<AncillaryPart>& list) const;

    // ---- end --------------------------------------------------------------
    void SetEndSize(double w, double h);
    bool HasEndSize(bool anyShape) const;
    int32_t GetEndShape() const { return shape; }
    int32_t GetEndOption() const { return endOption; }
    void SetEndOption(int32_t option) { endOption = option; }
    bool IsSkipped(int32_t itemSwitch) const { return skip != 0 && itemSwitch != 0; }
    // "name C<n>" with the 0-based end index, or "C<n>" without a name.
    VokText Label(int32_t index) const;
    double Perimeter() const;

    // ---- cost contributions (ConnDefCosting.cpp) -----------------------------
    // A non-zero size.
    bool IsUsed() const { return width != 0 || depth != 0; }
    // Priced with the item's product while the item is priced by list.
    bool IsIncludedInPrice(bool pricedByList) const { return pricedByList && partOfMainBody != 0; }
    // Pieces of the item times perEnd; halved for a shared rectangular entry.
    double CostQuantity(ItemStruct* item, double count) const;
    double GetCost(ItemStruct* item, CostBreakdownLine* breakdown) const;
    double GetWeight(ItemStruct* item, CostBreakdownLine* breakdown) const;
    double GetFabTime(ItemStruct* item) const;
    double GetFabLabour(ItemStruct* item, CostBreakdownLine* breakdown) const;
    // 0 when rateIndex is not negative and differs from the entry's rate.
    double GetInstallTime(ItemStruct* item, double factor, double percent, int32_t rateIndex) const;
    double GetInstallLabour(ItemStruct* item, double factor, double percent,
                            CostBreakdownLine* breakdown) const;

    // ---- values that depend on the entry and the end size ------------------
    // Draw values 3..10 of the band fitting the end (10 truncated).
    double GetDrawValue(int32_t n) const;
    int32_t GetProfileLayout() const;
    bool IsShared() const;
    bool PrimaryOnWidthSides() const;
    bool PrimaryOnDepthSides() const { return !PrimaryOnWidthSides(); }
    double GetPrimaryProfileLength() const;
    double GetSecondaryProfileLength() const;
    int32_t GetHoleStyle() const;
    bool HasDrawOffset() const;
    bool HasDrawInset() const;
    bool HasValue5() const;
    bool HasValue6() const;

    // ---- moving between databases -------------------------------------------
    // Converts the material index (with no gauge) through the converter; 1.
    int32_t MapMaterial(DatabaseConverter& converter);

    int32_t connector;
    int32_t locked;
    int32_t shape;
    int32_t endKind;
    int32_t spare;
    int32_t material;
    VokText altName;
    int32_t partOfMainBody;
    VokText name;
    double width;
    double depth;
    double endSize;
    int32_t sizeFixed;
    int32_t perEnd;
    Point2D offset;
    int32_t mainEnd;
    // Not stored: set by the item and the fittings.
    int32_t skip;
    int32_t endOption;

private:
    ConnDef(const ConnDef&) = delete;
    ConnDef& operator=(const ConnDef&) = delete;
};

#endif
