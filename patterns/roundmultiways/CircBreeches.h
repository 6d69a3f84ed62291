// CircBreeches: the round breeches (trousers piece): a round main end and a
// left and a right round leg, each leg the surface between the whole main
// circle and its leg circle, cut where the two legs meet at the crotch; six
// variants by how the legs are given, with a straight extension at each end.
#ifndef VOK_PATTERNS_ROUNDMULTIWAYS_CIRCBREECHES_H
#define VOK_PATTERNS_ROUNDMULTIWAYS_CIRCBREECHES_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class DuctEnd;

class CircBreeches : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1242;
    static constexpr int32_t CurrentVersion = 4;

    explicit CircBreeches(int32_t patternNumber = 0);
    ~CircBreeches() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override { return number == 863 ? 2052 : 4; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void AdjustSizesForThickness() override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    void SetUpParameters() override;
    void SetUpConnectors() override;
    double GetCentreLineLength() override;
    double GetAngle() override { return GetDimValue(2); }
    int32_t GetEndCode(int32_t end) override;
    int32_t GetAngleDim(int32_t end) override;
    void ToAlternateDims() override;
    void FromAlternateDims() override;
    bool CanDoubleWall() override { return number != 989; }

    bool UsesAlternateDims() const;
    // The area of the two legs between their ends (extensions and, for the
    // mitred legs, their straight pieces left out), from fine surfaces.
    double SurfaceArea();
    // The crotch profile with nsc segments; caller owns, null when the
    // geometry has none.
    DuctEnd* MakeCrotchProfile(int32_t nsc) const;

    double mainDiameter = 0, mainRadius = 0;
    double leftDiameter = 0, leftRadius = 0, leftAngle = 0, leftLength = 0;
    double leftRise = 0, leftOffset = 0;
    double rightDiameter = 0, rightRadius = 0, rightAngle = 0, rightLength = 0;
    double rightRise = 0, rightOffset = 0;
    double crotchHeight = 0, crotchShift = 0, crotchLength = 0, crotchAngle = 0;
    double crotchFlat = 0;
    double mainExtension = 0, leftExtension = 0, rightExtension = 0;
    double leftDepth = 0, rightDepth = 0;
    bool crotchByIntersection = false;
    Point3D leftEdge, leftCentre, leftInnerEdge;
    Point3D rightEdge, rightCentre, rightInnerEdge;
    Point3D leftMitreCentre, rightMitreCentre;
    double leftMitreAngle = 0, rightMitreAngle = 0;

private:
    // The owned ends of one development or build.
    struct Ends
    {
        DuctEnd* main = nullptr;
        DuctEnd* left = nullptr;
        DuctEnd* right = nullptr;
        DuctEnd* crotch = nullptr;
        DuctEnd* leftMitre = nullptr;    // 989 only
        DuctEnd* rightMitre = nullptr;   // 989 only
        ~Ends();
        bool Complete(bool mitred) const;
    };
    void BuildEnds(Ends& ends, int32_t nsc) const;
    void DeclareParameters();
    void BaseGeometry();
    void Crotch();
    bool GeometryUsable() const;
    void AddAnnotations(Pattern3D* model);
};

#endif
