// RectDamperBox: a straight length of rectangular duct with a pocket pushed
// out of one width-side wall to take a damper. The plain walls develop as one
// wrap-around blank or three blanks; the pocket wall is a blank of its own
// with the pocket's four folds.
#ifndef VOK_PATTERNS_RECTBOXES_RECTDAMPERBOX_H
#define VOK_PATTERNS_RECTBOXES_RECTDAMPERBOX_H

#include <cstdint>

#include "patterns/base/Pattern.h"

class RectDamperBox : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1289;
    enum : int32_t { DimWidth = 0, DimDepth = 1, DimLength = 2, DimPocketLength = 3,
                     DimPocketHeight = 4, DimPocketPosition = 5 };
    enum : int32_t { OptionThreeBlanks = 0 };

    explicit RectDamperBox(int32_t patternNumber);
    ~RectDamperBox() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override { return CategoryRectangular; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetLength() override;
    int32_t GetEndCode(int32_t end) override;

    // The area of the duct's walls and the pocket, as the model shows it.
    double SurfaceArea();

    double width = 0, depth = 0, length = 0, pocketLength = 0, pocketHeight = 0;
    double pocketCentre = 0;   // P
    double before = 0;         // A: length before the pocket
    double after = 0;          // E: length after the pocket

private:
    // The connector lengths come off the developed lengths along the duct.
    void ApplyConnectorLengths();
    void DevelopSides();
    void DevelopPocketWall();
    void DrawPocketEdge();
    void DrawPocketEdgeBack();
    // A V-notch marking a fold; depth below 0 takes the section's depth.
    void AddFoldVNotch(double depth);
    // The connector edge of an end with one of the three value sets.
    void DrawEndEdge(double edgeLength, double angle, int32_t end, int32_t set);
    double ConnectorLength(int32_t end) const;
};

#endif
