// NestingOptions: the shop's settings for laying parts out on sheets: part
// spacing and edge clearance, stitches, multi-torch cutting, flanged sheets
// and flanged parts, and the automatic-nesting values that part splitting
// and the shear cuts read; the database keeps one (VokDatabase::nesting).
// The multi-torch, flanged-sheet and flanged-part records are stored on
// their own by the sheets that embed them.
#ifndef VOK_MANUFACTURE_NESTING_NESTINGOPTIONS_H
#define VOK_MANUFACTURE_NESTING_NESTINGOPTIONS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Size2D.h"
#include "persist/Storable.h"

class Box2D;

class AutoNestingOptions
{
public:
    static constexpr uint32_t ClassIdValue = 21079703;

    // Half the part spacing divided by this is the grid cell of automatic nesting.
    double GridDivisor = 1.0;
    // Automatic nesting turns parts free to turn by whole steps of this
    // angle in degrees; 0 keeps them as they lie.
    double NfpRotationStep = 90.0;
    // Parts that fill the sheet to within twice the spacing count as fitting.
    // Run-time switch; not part of the stored record.
    int32_t NearFill = 0;
    // Shear nests: the anchor side, sorting of strips and the strip
    // placement table (limit, space below, space above; 1000000 = not set).
    int32_t ShearSide = 0;
    int32_t ShearOption4040 = 0;
    DynArray<double> ShearLimits;
    DynArray<double> ShearFirstCut;
    DynArray<double> ShearSecondCut;
};

// Multi-torch cutting: 0 none, 1 torch strips on the sheet, 2 a torch count
// per placed part.
class MultiTorchOptions : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 14049801;

    MultiTorchOptions() = default;
    MultiTorchOptions(const MultiTorchOptions& other) : Storable() { Assign(other); }
    MultiTorchOptions& operator=(const MultiTorchOptions& other)
    {
        Assign(other);
        return *this;
    }
    ~MultiTorchOptions() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    void Assign(const MultiTorchOptions& other);

    int32_t Mode = 0;
    int32_t Option4258 = 1;
    int32_t TorchCount = 2;
    // 0: the torch count is given; 1: the strip width (torch distance).
    int32_t SpacingChoice = 0;
    double TorchDistance = 0;
};

class FlangedSheetInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 100060401;

    FlangedSheetInfo() = default;
    FlangedSheetInfo(const FlangedSheetInfo& other) : Storable() { Assign(other); }
    FlangedSheetInfo& operator=(const FlangedSheetInfo& other)
    {
        Assign(other);
        return *this;
    }
    ~FlangedSheetInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    void Assign(const FlangedSheetInfo& other);

    int32_t FlangeMode = 0;
    double PieceAllowance = 0;
    int32_t PrimarySides[4] = {1, 1, 1, 1};
    double SecondaryInset = 0;
    int32_t SecondarySides[4] = {0, 0, 0, 0};
    double SheetAllowance = 0;
};

// Splitting the outlines of placed parts into flange pieces.
class FlangedPartOptions : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13110001;

    FlangedPartOptions() = default;
    FlangedPartOptions(const FlangedPartOptions& other)
        : Storable(), SplitIntoFlanges(other.SplitIntoFlanges), CornerAngle(other.CornerAngle),
          MinimumPieceLength(other.MinimumPieceLength),
          ArcRadiusTolerance(other.ArcRadiusTolerance)
    {
    }
    ~FlangedPartOptions() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t SplitIntoFlanges = 0;
    double CornerAngle = 0;
    double MinimumPieceLength = 0;
    double ArcRadiusTolerance = 0;
};

class NestingOptions
{
public:
    static constexpr uint32_t ClassIdValue = 21079701;

    double PartSpacing = 10.0;
    double Distance1950 = 0;
    double EdgeClearance = 0;
    // Stitches on the profiles the two size limits select.
    int32_t AutoStitch = 0;
    double StitchLength = 1.0;
    int32_t StitchCount = 0;
    int32_t StitchOption3446 = 1;
    int32_t StitchBySpacing = 0;
    double StitchSpacing = 0;
    Size2D InnerStitchMinSize{0, 0};
    Size2D OuterStitchMaxSize{2147483647.0, 2147483647.0};
    int32_t UseFlangedSheets = 0;
    AutoNestingOptions AutoOptions;
    MultiTorchOptions MultiTorch;
    FlangedSheetInfo FlangedSheet;
    FlangedPartOptions FlangedParts;

    // Multi-torch cutting with a torch count per placed part.
    bool PerPartTorches() const { return MultiTorch.Mode == 2; }
};

namespace nestingoptions {
// The database's options, or the defaults when it has none.
const NestingOptions& Current();
}

#endif
