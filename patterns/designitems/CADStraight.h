// CADStraight: the box-section straight that design work places on its
// lines (plain with end extensions, with blades, with symbols, with face
// patterns, or a cable tray straight by pattern number), with the ends the
// user adds on its four long walls and the loss code of its table.
#ifndef VOK_PATTERNS_DESIGNITEMS_CADSTRAIGHT_H
#define VOK_PATTERNS_DESIGNITEMS_CADSTRAIGHT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class HoleForStraight;
class Window;

class CADStraight : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1325;
    // The parameter version of the current dims and options.
    static constexpr int32_t CurrentVersion = 28;
    // Dims and options of the first added end; each end has 7 and 2.
    static constexpr int32_t FirstEndDim = 22;
    static constexpr int32_t DimsPerEnd = 7;
    static constexpr int32_t FirstEndOption = 23;
    static constexpr int32_t OptionsPerEnd = 2;

    explicit CADStraight(int32_t patternNumber = 0);
    ~CADStraight() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool HasPressureLoss() override;
    double GetPressureLoss(VokText& code, double flow) override;
    bool SetStraightLength(double length) override;
    int32_t GetCategory() override;
    int32_t GetItemKind() override { return 9; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    // The body (or the end pieces alone), the end markers, the tray bodies,
    // floor and base, the symbols of its number, the side feature or access
    // door and the 3D dimensions.
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override;
    void SetUpConnectors() override;
    double GetLength() override;
    // The item calculates the fitting on every refresh.
    bool RecalculateOnAttach() override { return true; }
    int32_t GetEndCode(int32_t) override { return 2; }
    bool GetCaption(VokText& caption) override;
    void EditOptions(Window* parent) override;
    bool CanDoubleWall() override { return number != 877; }
    bool CanHaveSupport() override { return true; }
    int32_t GetEndGroupIndex(const EndLayout&) override { return 0; }

    // The side the user picks for a new end (0 bottom, 1 top, 2 -Y wall,
    // 3 +Y wall); false on Cancel. For 877 without a closed body only the
    // notice is shown (sides null). Set by the user interface.
    static bool (*chooseEndSide)(Window* parent, const int32_t* sides, int32_t& choice);

    // The number of added ends, no more than the stored dims and options
    // hold whole blocks for.
    int32_t AddedEndCount();
    // Adds an end on the side choice (0-3): 7 dims, 2 options and an end.
    bool AddEnd(int32_t sideChoice);
    // The wall code of a side choice: 0 top, 1 +Y, 2 bottom, 3 -Y.
    static int32_t SideOfChoice(double choice);

    double width = 0;       // W
    double depth = 0;       // D
    double length = 0;      // L
    double extension = 0;   // E, 166 only
    // Centres of the top, +Y, bottom and -Y walls.
    Point3D faceCentres[4];
    DynPtrArray<HoleForStraight> holes{true};

private:
    bool Step(int32_t n);
    void AddDimAt(int32_t i, double value, int32_t caption);
    void AddOptionAt(PatternOption* option);
    void BuildHoles();
    void BuildTrayBody(Pattern3D* model, int32_t body, double a1, double a2);
    void BuildFloorAndBase(Pattern3D* model, int32_t body);
    void BuildSymbols(Pattern3D* model);
    void BuildFaceHatch(Pattern3D* model);
    void BuildRings(Pattern3D* model);
    void BuildAccessDoor(Pattern3D* model);
    // The stub of each added end out of its wall, with the end's marker.
    void BuildAddedEnds(Pattern3D* model);
    // n when the item declares run end n (1 or 2), else 0: markers only
    // for the run ends the item has.
    int32_t DeclaredEnd(int32_t n) const;
    void BuildDimensions(Pattern3D* model);
};

#endif
