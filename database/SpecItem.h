// SpecItem: what applying a specification reads from and writes to an item
// (its category, material, sizes, pattern state and its element records).
// Element lists are indexed from 0; "skin" selects the second skin's ends
// and seams instead of the item's own.
#ifndef VOK_DATABASE_SPECITEM_H
#define VOK_DATABASE_SPECITEM_H

#include <cstdint>

#include "core/VokText.h"

class SpecItem
{
public:
    virtual ~SpecItem() = default;

    // ---- category, class, material ------------------------------------------
    // The single category bit: 512 cable tray, else 256 pipework, else 2, 4
    // or 8 for rectangular, round or oval, else 16 or 0.
    virtual int32_t CategoryBit() const = 0;
    virtual int32_t CategoryMask() const = 0;
    virtual bool IsPipework() const = 0;
    virtual bool IsCableTray() const = 0;
    virtual bool HasPattern() const = 0;
    virtual int32_t PatternNumber() const = 0;
    virtual int32_t ItemKind() const = 0;
    // The setup counts coil items and the item passes the coil-item test.
    virtual bool IsCoilItemBySetup() const = 0;
    // 255 without pattern or for a bare sheet part, 2 for coil-made items,
    // else 1.
    int32_t ItemClass() const;

    // The item's item specification number (SPECIFICATION).
    virtual int32_t SpecNumber() const = 0;
    virtual int32_t Material() const = 0;
    virtual void SetMaterial(int32_t material) = 0;
    virtual bool MaterialFixed() const = 0;
    virtual int32_t Gauge() const = 0;
    virtual void SetGauge(int32_t gauge) = 0;
    virtual bool GaugeLocked() const = 0;

    // (width, depth) the item gives for a result field and element index.
    virtual void GetSize(int32_t field, int32_t index, double& width, double& depth) const = 0;
    // The item's length in its own length unit.
    virtual double Length() const = 0;

    // ---- pattern --------------------------------------------------------------
    virtual bool LengthFromSpec() const = 0;
    virtual int32_t FirstRunEnd() const = 0;
    virtual bool IsThicknessAdjusted() const = 0;
    virtual bool ThicknessTest() const = 0;
    // Enters the thickness-adjusted state; the returned flag undoes it.
    virtual int32_t EnterThicknessAdjusted(bool doubleWallForm) = 0;
    virtual void LeaveThicknessAdjusted(int32_t restore) = 0;
    virtual bool AcceptsSplitter(int32_t index) const = 0;
    virtual bool AcceptsAirturn(int32_t index) const = 0;

    // ---- ends and seams ---------------------------------------------------------
    virtual int32_t EndCount(bool skin) const = 0;
    // Refreshes the end's size from the pattern, keeping its connector.
    virtual void RefreshEnd(bool skin, int32_t index) = 0;
    // 1 rectangular, 2 round, 3 oval, else 0.
    virtual int32_t EndShape(bool skin, int32_t index) const = 0;
    virtual VokText EndAltName(bool skin, int32_t index) const = 0;
    virtual bool EndLocked(bool skin, int32_t index) const = 0;
    virtual void SetEndConnector(bool skin, int32_t index, int32_t connector) = 0;
    virtual void SetEndPipeworkValue(int32_t index, double value) = 0;

    virtual int32_t SeamCount(bool skin) const = 0;
    virtual VokText SeamAltName(bool skin, int32_t index) const = 0;
    virtual bool SeamLocked(bool skin, int32_t index) const = 0;
    virtual void SetSeam(bool skin, int32_t index, int32_t seam) = 0;

    // Round and oval elements carrying a seam entry.
    virtual int32_t SeamElementCount() const = 0;
    virtual bool SeamElementIsOval(int32_t index) const = 0;
    virtual void SetSeamElementSeam(int32_t index, int32_t seam) = 0;

    // ---- stiffeners, supports, splitters, airturns, dampers ------------------------
    virtual int32_t StiffenerCount() const = 0;
    virtual bool StiffenerLocked(int32_t index) const = 0;
    virtual void SetStiffener(int32_t index, int32_t stiffener) = 0;
    virtual double StiffenedLength(int32_t index) const = 0;
    virtual void SetStiffenerSpacing(int32_t index, double spacing) = 0;
    virtual void SetStiffenerCount(int32_t index, int32_t count) = 0;
    virtual void LayOutStiffeners() = 0;

    virtual bool SupportLocked() const = 0;
    virtual void SetSupport(int32_t support) = 0;
    virtual void SetSupportSpacing(double spacing) = 0;

    virtual int32_t SplitterCount() const = 0;
    virtual bool SplitterLocked(int32_t index) const = 0;
    virtual void SetSplitter(int32_t index, int32_t splitter) = 0;
    virtual int32_t AirturnCount() const = 0;
    virtual bool AirturnLocked(int32_t index) const = 0;
    virtual void SetAirturn(int32_t index, int32_t airturn) = 0;
    virtual int32_t DamperCount() const = 0;
    virtual bool DamperLocked(int32_t index) const = 0;
    virtual void SetDamper(int32_t index, int32_t damper) = 0;
    virtual void ResizeDamper(int32_t index) = 0;

    // ---- sealant, silencer, decoiler --------------------------------------------------
    virtual bool HasSealant() const = 0;
    virtual void SetSealant(int32_t ancillary) = 0;
    virtual bool HasSilencer() const = 0;
    virtual void ResizeSilencer() = 0;
    // A positive length creates or updates the decoiler record, else it goes.
    virtual void SetDecoilerLength(double length) = 0;

    // ---- insulation and double wall ------------------------------------------------------
    virtual bool DoubleWallLocked() const = 0;
    // The database's setup allows double-walled items.
    virtual bool DoubleWallAllowed() const = 0;
    virtual void SetDoubleWall(int32_t on) = 0;
    virtual bool DimensionSideLocked() const = 0;
    virtual void SetDimensionSide(int32_t side) = 0;
    virtual bool InsulationSideLocked() const = 0;
    virtual void SetSkinSide(int32_t side) = 0;
    virtual bool SkinMaterialLocked() const = 0;
    virtual void SetSkinMaterial(int32_t material, int32_t gauge) = 0;
    virtual bool InsulationMaterialLocked() const = 0;
    virtual void SetInsulationMaterial(int32_t material, int32_t gauge) = 0;
    // 0 off, 1 inside, 2 outside.
    virtual void SetInsulationPosition(int32_t position) = 0;
};

#endif
