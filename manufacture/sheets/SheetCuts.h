// Straight cuts that divide a nested sheet: ShearCut, a shear line of a shear
// sheet (primary shear, secondary shear, crop or crop scrap), and SheetCut,
// a cross cut of a flat sheet with the pieces of its line that lie between
// the parts.
#ifndef VOK_MANUFACTURE_SHEETS_SHEETCUTS_H
#define VOK_MANUFACTURE_SHEETS_SHEETCUTS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class Def;
class LineDef;

class ShearCut : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 101053101;
    enum Kinds : int32_t { KindPrimary = 1, KindSecondary = 2, KindCrop = 3, KindCropScrap = 4 };

    ShearCut();
    // Takes the line over; a null position or name leaves (0, 0) or empty.
    ShearCut(Def* line, int32_t pieceIndex, const Point2D* position, const char16_t* name,
             int32_t primary, int32_t extra);
    ~ShearCut() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    ShearCut* Clone() const;
    bool IsHorizontal() const;
    int32_t Kind() const;
    bool IsPrimaryShear() const { return Kind() == KindPrimary; }
    bool IsSecondaryShear() const { return Kind() == KindSecondary; }
    double Length() const;
    double PositionOffset() const;
    // Moves the start (0) or end (1) to the point of the same x at y; true
    // when it moved by more than the tolerance.
    bool MoveEndToY(double y, int32_t which);
    void Move(const Point2D& offset);
    // One cut of two collinear cuts that touch end to end, or null.
    ShearCut* Join(const ShearCut& other) const;
    void DebugLine() const;

    int32_t pieceIndex;
    Def* line;                          // owned, a LineDef
    Point2D position;
    VokText name;
    int32_t primary;
    int32_t extra;

private:
    ShearCut(const ShearCut&) = delete;
    ShearCut& operator=(const ShearCut&) = delete;
};

class SheetCut : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 8029902;
    static constexpr int32_t AlongX = 1;
    static constexpr int32_t AlongY = 0;

    explicit SheetCut(double offset = 0, int32_t direction = AlongX);
    ~SheetCut() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    SheetCut* Clone() const;
    void ClearPieces();

    double offset;
    int32_t direction;
    int32_t piecesDone;
    DynPtrArray<LineDef> pieces;        // owning

private:
    SheetCut(const SheetCut&) = delete;
    SheetCut& operator=(const SheetCut&) = delete;
};

// The shear sorts read these; the shear-cut generation sets them first.
namespace shearsort {
void Setup(double tolerance, bool yDescending, bool xDescending);
int RowsFirst(const ShearCut* a, const ShearCut* b);
int ColumnsFirst(const ShearCut* a, const ShearCut* b);
}

#endif
