// RectStraight: the parametric straight rectangular duct (plain, area-class,
// inner-duct, side-opening, four-end and coil-line forms by pattern number):
// its dims, options, outlets and the RectStraightElement that develops and
// models its body. RectStraightKD is the same straight made from duct board.
#ifndef VOK_PATTERNS_RECTBRANCHES_RECTSTRAIGHT_H
#define VOK_PATTERNS_RECTBRANCHES_RECTSTRAIGHT_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/ResolvedEnd.h"

class HoleOnFlat;
class RectStraightElement;

// The sizes and place of one outlet's hole, as its end group resolves them.
struct RectStraightOutlet : ResolvedEnd
{
    int32_t face = 0;   // 0-3, the side of the body
};

class RectStraight : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1223;
    // The parameter version of the current dims and options.
    static constexpr int32_t CurrentVersion = 31;
    // Dims and options of the first outlet; each outlet has 7 and 4.
    static constexpr int32_t FirstOutletDim = 22;
    static constexpr int32_t FirstOutletOption = 30;
    // Constructions: -1 none fits the width limit, 5 chosen by the limit.
    enum { NoConstruction = -1, AutomaticConstruction = 5 };

    // The coil line and sheet settings the construction choice reads; 0
    // takes the default of the set-up's units where one is named.
    struct CoilLineSettings
    {
        double coilWidth1 = 0;          // first coil width (4000 / 160)
        double coilWidth2 = 0;          // second coil width (4000 / 160)
        double lineCoilWidth = 0;       // coil record width (1430 / 56)
        double maxBlank1 = 0;           // first maximum blank width (4000 / 160)
        double maxBlank2 = 0;           // second maximum blank width (4000 / 160)
        DynArray<double> standardLengths;
        double minimumLength = 0;
        double minLargerSide = 0;
        double minSmallerSide = 0;
        double maxLargerSide = 2147483647.0;
        int32_t option12Value = 0;
        int32_t fittingConstruction = 0;
        int32_t option5Value = 0;
        int32_t option6Value = 0;
        int32_t anyLength = 0;
        double minimumSide = 0;
        double narrowLimit = 0;
        double wideLimit = 0;
        int32_t fallBackStandard = 1;
        int32_t fallBackOther = 1;
        int32_t splitConstruction3 = 0;
        int32_t allow2Standard = 1;
        int32_t allow2Other = 1;
        int32_t allow34Standard = 1;
        int32_t allow34Other = 1;
        int32_t construction3As4 = 0;
        int32_t automaticCoilLengths = 0;
        // The sheet a developed part must fit on; 0: any size fits.
        double sheetWidth = 0;
        double sheetLength = 0;
    };
    static CoilLineSettings coilLine;

    explicit RectStraight(int32_t patternNumber = 0);
    ~RectStraight() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    bool SetStraightLength(double length) override;
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override;
    int32_t GetItemKind() override;
    void SetUpDimNames() override;
    double GetArea() override;
    bool ExceedsLengthLimit() override;
    double GetSize(int32_t code) override;
    const char16_t* GetShortName() override { return u"KG"; }
    double GetArea2() override;
    double GetSize2(int32_t code) override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    bool IsDimInLongUnit(int32_t dim) override;
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override;
    void SetUpConnectors() override;
    bool IsStandardGeometry() override { return number == 340; }
    bool HasStandardLength() override;
    double GetLength() override;
    int32_t GetEndCode(int32_t end) override { return end == 0 || end == 1 ? 2 : -1; }
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    bool CheckAfterDevelop() override { return IsStraightDuct(); }
    bool GetCaption(VokText& caption) override;
    bool GetSecondCaption(VokText& caption) override;
    bool IsSecondActionEnabled() override { return holes.Count() > 0; }
    void RunSecondAction(Window*) override { RemoveHoles(); }
    bool RemoveHoles() override;
    bool CanDoubleWall() override { return true; }
    bool CanHaveSupport() override { return number == 340; }
    const char16_t* GetHelpPage() override;
    bool CanHaveSilencer() override { return true; }
    bool CountsAsStraightArea() override { return IsStraightDuct(); }
    bool CountsAsFittingArea() override { return !IsStraightDuct(); }
    double GetReportArea() override;
    // The surface of part n (-1 both, 0 outer, 1 the inner duct of 412).
    double GetMeasuredArea(int32_t part) override;
    int32_t GetMeasuredPartCount() override { return number == 412 ? 2 : 1; }
    int32_t GetEndGroupIndex(const EndLayout&) override { return 1; }
    int32_t ResolveEnd(ResolvedEnd* end, int32_t n) override;

    // ---- the straight's own queries ---------------------------------------
    // The object counts as straight duct: never number 36, always 35, else
    // entry 0 of the count list.
    bool IsStraightDuct() const;
    bool IsLengthAutomatic();
    int32_t OutletCount() const;
    bool CanHaveInsulationPieces() const;
    bool HasInsulationPieces();
    int32_t GetInsulationPassCount();

    // ---- calculation -------------------------------------------------------
    void ChooseConstruction();
    // The coil-line decision of numbers 866 and 924.
    void ChooseCoilLine866();
    void ChooseCoilLine924();
    double GetBlankWidth(int32_t c);
    double GetCoilWidth(int32_t flag);
    void BuildElements(int32_t flag);
    void BuildOutletHoles();
    // The outlet's sizes, face and positions with the automatic ones filled in.
    void ResolveOutlet(RectStraightOutlet& record, int32_t n);
    // The construction handed to the elements.
    static int32_t ElementConstructionOf(int32_t construction);
    // Two holes of a face whose outlines meet.
    bool OpeningsOverlap();
    void BuildPoints();

    // ---- outlets -------------------------------------------------------------
    // Adds an outlet on the face choice (0-3): 7 dims, 4 options, an end
    // and a seam.
    void AddOutlet(int32_t faceChoice);
    void AddOutletOptions(int32_t n, int32_t faceChoice);
    // The face code of a face choice.
    static int32_t FaceOfChoice(double choice);

    // ---- development -------------------------------------------------------
    // Whether the parts developed fit the sheet; then the next construction
    // to try. True when another attempt is asked for.
    bool NextConstruction();
    bool PartsFitSheet();

    // ---- 3D ------------------------------------------------------------------
    void Build3DHoles(Pattern3D* model, const Point3D& origin);

    RectStraightElement* element = nullptr;        // owned
    RectStraightElement* innerElement = nullptr;   // owned, number 412 only
    DynPtrArray<HoleOnFlat> holes{true};
    Point3D points[32];
    int32_t elementConstruction = 0;
    double width = 0;
    double depth = 0;
    double length = 0;            // -1 while the length is automatic
    double innerLength = 0;
    double sheetWidthLimit = -1;  // -1 no limit
    double nominalWidth = 0;
    double nominalDepth = 0;
    int32_t constructionSearch = 0;
    int32_t construction = 0;
    int32_t ignoreWidthLimit = 0;
    int32_t lengthOverConnectors = 0;
    int32_t calculating = 0;
    int32_t constructionFixed = 0;
    int32_t insulationStyle = 0;
    int32_t insulationOnWidth = 0;
    int32_t areaClass = 0;
    // Set by the coil-line decision of 866 and 924: 0 none.
    int32_t itemKindOverride = 0;
    // The constructions Develop tried, in order (the last Develop's).
    DynArray<int32_t> triedConstructions;

protected:
    // Adds the option at its place; false when it could not be made.
    bool AddStraightOption(PatternOption* option, int32_t group = 0);
    // Paramversion step: true (and the version raised) when below n.
    bool Step(int32_t n);
};

class RectStraightKD : public RectStraight
{
public:
    static constexpr uint32_t ClassIdValue = 1399;

    explicit RectStraightKD(int32_t patternNumber = 0);

    uint32_t ClassId() const override { return ClassIdValue; }
    bool IsKD() override { return true; }
    int32_t GetCategory() override { return CategoryRectangular | CategoryKD; }
    int32_t GetCategory2() override { return CategoryKD; }
};

#endif
