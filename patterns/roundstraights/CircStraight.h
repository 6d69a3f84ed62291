// CircStraight: the plain round duct or pipe length: one diameter between
// two round ends, with extensions beyond them and, for one number, one or
// two slot openings at mid-length; developed as one wrap through the round
// straight element and built as a cylinder.
#ifndef VOK_PATTERNS_ROUNDSTRAIGHTS_CIRCSTRAIGHT_H
#define VOK_PATTERNS_ROUNDSTRAIGHTS_CIRCSTRAIGHT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class CircStraightElement;

class CircStraight : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1010;
    static constexpr int32_t CurrentVersion = 14;
    // Dim 1 holding this takes the length from the item's ends.
    static constexpr double LengthFromEnds = 1000000.0;

    explicit CircStraight(int32_t patternNumber = 0);
    ~CircStraight() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    Pattern* GetMainElement() override;
    bool SetStraightLength(double length) override;
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override;
    int32_t GetItemKind() override;
    int32_t GetCategory2() override;
    void SetUpDimNames() override;
    double GetArea() override;
    double GetSize(int32_t code) override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void AddConnectorAllowances() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    int32_t DumpDims() override { return 0; }
    bool IsDimInLongUnit(int32_t dim) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetLength() override;
    double GetCentreLineLength() override;
    int32_t GetEndCode(int32_t) override { return 1; }
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    bool GetCaption(VokText& caption) override;
    bool CanDoubleWall() override { return true; }
    bool CanRotary() override;

    bool IsLengthFromEnds() { return GetDimValue(1) == LengthFromEnds; }
    bool NeedsDimCheckAfterBuild() const { return number == 40; }
    bool HasNoExtraEnds();
    bool HasInsulationPass() const { return false; }
    void DevelopInsulation();
    // The wrap's surface: the body less the openings.
    double SurfaceArea();
    // The straight element of the current sizes; with out given the caller
    // owns it, else it replaces straightElement.
    void MakeStraightElement(CircStraightElement** out);
    void SetSeamPositions(CircStraightElement* element);
    void ClearElements();

    Point3D origin;
    CircStraightElement* straightElement = nullptr;   // owned
    double diameter = 0;
    double length = 0;
    double extension1 = 0;
    double extension2 = 0;
    double seamAngle = 0;
    int32_t seamCount = 1;
    bool hasOpening1 = false;
    bool hasOpening2 = false;
    double openingWidth1 = 0, openingWidth2 = 0;
    double openingDepth1 = 0, openingDepth2 = 0;
    int32_t areaClass = 0;

private:
    // Adds the dims and options a stored older straight lacks (all of them
    // for a new one).
    void DeclareParameters();
    bool IsOpeningSized(int32_t which) const;
};

#endif
