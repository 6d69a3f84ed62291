// ItemSpecItem: an item seen by the specifications: its category, class,
// sizes and element records read and set through the item's own operations.
#ifndef VOK_ITEM_ITEMSPECITEM_H
#define VOK_ITEM_ITEMSPECITEM_H

#include <cstdint>

#include "database/SpecItem.h"

// Presents one item to the specification code through the SpecItem interface, so that code can
// query and change it without working on ItemStruct directly. The adapter's only data is a
// reference to the item. Most parts follow one pattern: a count gives the range of the index, a
// lock query tells whether that part is locked, and a setter takes the same index. Where a skin
// flag appears it selects the set of parts, so count, query and setter must be called with the
// same flag.
class CollarDef;
class ItemStruct;
class SpecInfo;

class ItemSpecItem : public SpecItem
{
public:
    // Keeps a reference and takes no copy, so the item must outlive this object. The constructor
    // is explicit so that an ItemStruct is not turned into an adapter by accident.
    explicit ItemSpecItem(ItemStruct& item) : m_item(item) {}

    // Applies a specification entry to the item: 1 when every rule was
    // found, else 0. The item's specification hook.
    static int32_t Apply(ItemStruct* item, const SpecInfo* spec);

    // The const on these queries covers only the adapter. Because the item is held by reference,
    // the compiler does not stop a const method from changing it.
    int32_t CategoryBit() const override;
    int32_t CategoryMask() const override;
    bool IsPipework() const override;
    bool IsCableTray() const override;
    bool HasPattern() const override;
    int32_t PatternNumber() const override;
    int32_t ItemKind() const override;
    bool IsCoilItemBySetup() const override;

    int32_t SpecNumber() const override;
    int32_t Material() const override;
    void SetMaterial(int32_t material) override;
    bool MaterialFixed() const override;
    int32_t Gauge() const override;
    void SetGauge(int32_t gauge) override;
    bool GaugeLocked() const override;
    void GetSize(int32_t field, int32_t index, double& width, double& depth) const override;
    double Length() const override;

    bool LengthFromSpec() const override;
    int32_t FirstRunEnd() const override;
    bool IsThicknessAdjusted() const override;
    bool ThicknessTest() const override;
    // The returned value is meant for the restore parameter of LeaveThicknessAdjusted, so keep it
    // and pass it back when the adjusted work is done.
    int32_t EnterThicknessAdjusted(bool doubleWallForm) override;
    void LeaveThicknessAdjusted(int32_t restore) override;
    bool AcceptsSplitter(int32_t index) const override;
    bool AcceptsAirturn(int32_t index) const override;

    int32_t EndCount(bool skin) const override;
    void RefreshEnd(bool skin, int32_t index) override;
    int32_t EndShape(bool skin, int32_t index) const override;
    VokText EndAltName(bool skin, int32_t index) const override;
    bool EndLocked(bool skin, int32_t index) const override;
    void SetEndConnector(bool skin, int32_t index, int32_t connector) override;
    // Takes no skin flag, unlike the other end setters.
    void SetEndPipeworkValue(int32_t index, double value) override;

    int32_t SeamCount(bool skin) const override;
    VokText SeamAltName(bool skin, int32_t index) const override;
    bool SeamLocked(bool skin, int32_t index) const override;
    void SetSeam(bool skin, int32_t index, int32_t seam) override;

    // This index counts only the round or oval collars that carry a seam, as SeamElement does. It
    // is not a position among all elements.
    int32_t SeamElementCount() const override;
    bool SeamElementIsOval(int32_t index) const override;
    void SetSeamElementSeam(int32_t index, int32_t seam) override;

    int32_t StiffenerCount() const override;
    bool StiffenerLocked(int32_t index) const override;
    void SetStiffener(int32_t index, int32_t stiffener) override;
    double StiffenedLength(int32_t index) const override;
    void SetStiffenerSpacing(int32_t index, double spacing) override;
    void SetStiffenerCount(int32_t index, int32_t count) override;
    void LayOutStiffeners() override;

    bool SupportLocked() const override;
    // Support calls have no index because an item holds a single support record.
    void SetSupport(int32_t support) override;
    void SetSupportSpacing(double spacing) override;

    int32_t SplitterCount() const override;
    bool SplitterLocked(int32_t index) const override;
    void SetSplitter(int32_t index, int32_t splitter) override;
    int32_t AirturnCount() const override;
    bool AirturnLocked(int32_t index) const override;
    void SetAirturn(int32_t index, int32_t airturn) override;
    int32_t DamperCount() const override;
    bool DamperLocked(int32_t index) const override;
    void SetDamper(int32_t index, int32_t damper) override;
    void ResizeDamper(int32_t index) override;

    bool HasSealant() const override;
    void SetSealant(int32_t ancillary) override;
    bool HasSilencer() const override;
    void ResizeSilencer() override;
    void SetDecoilerLength(double length) override;

    bool DoubleWallLocked() const override;
    bool DoubleWallAllowed() const override;
    void SetDoubleWall(int32_t on) override;
    bool DimensionSideLocked() const override;
    void SetDimensionSide(int32_t side) override;
    bool InsulationSideLocked() const override;
    void SetSkinSide(int32_t side) override;
    bool SkinMaterialLocked() const override;
    // Material and gauge go in together here, while the item's own pair has separate setters.
    void SetSkinMaterial(int32_t material, int32_t gauge) override;
    bool InsulationMaterialLocked() const override;
    void SetInsulationMaterial(int32_t material, int32_t gauge) override;
    void SetInsulationPosition(int32_t position) override;

private:
    // The n-th round or oval collar (the elements that carry a seam).
    CollarDef* SeamElement(int32_t n) const;

    // A reference cannot be null or reseated, so the adapter stays with one item for life and
    // cannot be assigned.
    ItemStruct& m_item;
};

#endif
