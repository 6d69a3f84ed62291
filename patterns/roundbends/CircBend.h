// CircBend: the parametric round bend of mitred gores, with straight
// extensions at both ends: its dims and options for every variant (duct and
// pipework, sized by radius or by corner-to-end distances, with a second
// diameter or an end collar), the geometry it hands to its segment bend
// element, its checks, development and 3D model.
#ifndef VOK_PATTERNS_ROUNDBENDS_CIRCBEND_H
#define VOK_PATTERNS_ROUNDBENDS_CIRCBEND_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class CircSegmentBend;
class Pattern3D;

class CircBend : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1009;
    static constexpr int32_t CurrentVersion = 26;
    // The most gores a bend takes, however its option was stored.
    static constexpr int32_t MaxSegments = 100;

    explicit CircBend(int32_t patternNumber = 0);
    ~CircBend() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    bool HasPressureLoss() override { return true; }
    double GetPressureLoss(VokText& code, double flow) override;
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override;
    int32_t GetItemKind() override;
    int32_t GetCategory2() override;
    void Calculate(int32_t pass) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    int32_t DumpDims() override { return 0; }
    void SetUpParameters() override;
    void SetUpConnectors() override;
    int32_t GetSecondRunEnd() override;
    int32_t GetFirstRunEnd() override;
    double GetCentreLineLength() override;
    double GetAngle() override { return GetDimValue(2); }
    int32_t GetEndCode(int32_t end) override;
    int32_t GetAngleDim(int32_t) override { return 2; }
    bool GetOffsetDims(int32_t* first, int32_t* second) override;
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    void ToAlternateDims() override;
    void FromAlternateDims() override;
    bool GetCaption(VokText&) override { return false; }
    void EditOptions(Window* parent) override;
    bool CanDoubleWall() override { return true; }
    bool CanRotary() override { return number == 61; }
    const char16_t* GetHelpPage() override { return u"epattern_segbend.htm"; }
    double GetVolume() override;

    double GetMatchTolerance();
    bool CanUseCentreLineDims() const;
    // The item's centre-line dimensioning switch.
    bool UsesCentreLineConvention() const;
    bool HasInsertPoint() { return GetDimValue(2) < 150; }
    bool HasInsulationPass();
    bool DevelopsWithoutStripEnds() const { return number == 231; }
    void DevelopInsulation(int32_t nsc);

    // Number groups.
    bool IsCentreLineNumber() const;
    bool IsPipeworkNumber() const;
    // Two gores, a radius of 0 outside the centre-line numbers and 231.
    bool IsMitredElbow();
    // The gores' surface: girth times the centre line, mitre to mitre, and
    // the extensions (231 without its last gore and extension); 0 (unknown)
    // when the two diameters differ.
    double SurfaceArea();

    CircSegmentBend* mainElement = nullptr;   // owned
    Point3D modelOrigin, arcStart, arcEnd, end1Position, end2Position, end1Reference,
        end2Reference;
    double diameter2 = 0, halfDiameter2 = 0, extension1 = 0, extension2 = 0,
           halfDiameter1 = 0, wholePieceValue = 0, throatRadius = 0, extraExtension1 = 0,
           extraExtension2 = 0, diameter1 = 0, angle = 0;
    double modelStartAngle = 0, modelDiameter = 0, modelCentreRadius = 0, modelExtension2 = 0,
           modelExtension1 = 0;
    double end10Value = 0, end11Value = 0;
    double splitterOffset = 0, splitterValue = 0, developAngle = 0, developValue10 = 0,
           developValue11 = 0;
    bool splitterFlag = false, useSplitterSet = false;
    bool sizeByDistances = false, distancesIncludeExtensions = false, isStandard61 = false;
    int32_t autoSplitState = 0, end11Geometry = 0, splitterCount = 0, piecesPerGore = 1,
            developMode = 0, segments = 0, developFlag1 = 1, developSegments = 0,
            rangeFirst = 0, rangeLast = 0, option16Code = 0, option12Code = 0;
    int32_t collarEnd = 2;
    bool throatInsideInsulation = false, insulationFits = false;
    // Developments the auto-split tried in the last development.
    int32_t autoSplitRounds = 0;

private:
    void DeclareParameters();
    void SizeByDistances();
    void SetUpSplitters();
    void BuildGores(Point3D* endPoint, int32_t facets, Pattern3D* model);
    bool AutoSplit();
    bool HasOversizedParts();
    void Add3DAnnotations(Pattern3D* model, const Point3D& c, const Point3D& e);
    bool InsulationFits();
};

#endif
