// CADDamper: the damper a design line carries: a casing with a duct end at
// each side (rectangular, round or flat oval by pattern number), extension
// pieces, sleeves, actuator and frame sizes, the connections the user adds
// on its faces and the loss code of its table. It develops no parts.
#ifndef VOK_PATTERNS_DESIGNITEMS_CADDAMPER_H
#define VOK_PATTERNS_DESIGNITEMS_CADDAMPER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class HoleOnFlat;
class Window;

class CADDamper : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1326;
    static constexpr int32_t CurrentVersion = 24;
    // Dims and options of the first added connection; each has 7 and 3.
    static constexpr int32_t FirstEndDim = 27;
    static constexpr int32_t DimsPerEnd = 7;
    static constexpr int32_t FirstEndOption = 20;
    static constexpr int32_t OptionsPerEnd = 3;

    explicit CADDamper(int32_t patternNumber = 0);
    ~CADDamper() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool HasPressureLoss() override { return number == 509 || number == 914; }
    double GetPressureLoss(VokText& code, double flow) override;
    int32_t GetCategory() override;
    int32_t GetItemKind() override { return 9; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t) override { return -1; }
    void AdjustSizesForThickness() override;
    // The casing box and its two end markers; pieces, sleeves, actuator,
    // frame and connection stubs are not drawn yet.
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override { return AddedEndCount() == 0; }
    void SetUpConnectors() override;
    double GetLength() override { return GetDimValue(2); }
    int32_t GetEndCode(int32_t) override { return 2; }
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    bool GetCaption(VokText& caption) override;
    void EditOptions(Window* parent) override;
    bool CanDoubleWall() override { return true; }
    bool CanHaveSupport() override;
    int32_t GetEndGroupIndex(const EndLayout&) override { return 0; }
    bool RecalculateOnAttach() override { return AddedEndCount() == 0; }

    // The kind of the connection to add, an index into the list given (ended
    // by -1); false on Cancel. Set by the user interface.
    static bool (*chooseConnectionKind)(Window* parent, const int32_t* kinds, int32_t& choice);

    // The number of added connections, no more than the stored dims and
    // options hold whole blocks for.
    int32_t AddedEndCount();
    // Adds a connection of the kind (0-5): 7 dims, 3 options, an end, a seam.
    bool AddConnection(int32_t kind);
    // The face code of a connection kind.
    static int32_t FaceOfKind(double kind);

    DynPtrArray<HoleOnFlat> holes{true};
    Point3D facePoints[6];
    Point3D origin;
    Point3D inletCentre;
    double faceWidth = 0;
    double faceHeight = 0;
    double casingLength = 0;
    double inletLength = 0;
    double frameWidth = 0;
    double topHeight = 0;
    double bottomHeight = 0;
    double endSize = 0;
    double outletLength = 0;
    double inletSleeveLength = 0;
    double casingWidth = 0;
    double casingHeight = 0;
    double sideExtra = 0;
    double bottomExtra = 0;
    double topExtra = 0;
    double outletSleeveLength = 0;
    int32_t chosenConnectionKind = 0;
    int32_t ovalEnds = 0;
    double frameDims[4] = {0, 0, 0, 0};

private:
    bool Step(int32_t n);
    void AddDimAt(int32_t i, double value, int32_t caption, int32_t group = 0);
    void AddOptionAt(PatternOption* option);
    bool UsesSizeKind() const;
};

#endif
