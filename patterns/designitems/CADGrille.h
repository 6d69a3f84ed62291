// CADGrille: the air terminal a design line ends in: a grille face, a
// diffuser or a grille box with neck, plenum spigot, diffuser styles and
// extra round connections by pattern number, with the dim rules of the
// styles and the loss code of the box. It develops no parts.
#ifndef VOK_PATTERNS_DESIGNITEMS_CADGRILLE_H
#define VOK_PATTERNS_DESIGNITEMS_CADGRILLE_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class CADGrille : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1329;
    static constexpr int32_t CurrentVersion = 17;

    explicit CADGrille(int32_t patternNumber = 0);
    ~CADGrille() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool HasPressureLoss() override { return number == 996; }
    double GetPressureLoss(VokText& code, double flow) override;
    int32_t GetCategory() override { return IsDimUsed(3) ? 6 : 2; }
    int32_t GetItemKind() override { return 9; }
    int32_t GetCategory2() override { return IsDimUsed(3) ? 22 : 18; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    // The box of the face and depth with the markers of the face and the
    // neck side; faces, necks, plenums and styles are not drawn yet.
    void Build3D(Pattern3D* model) override;
    // The face, length and depth dims; the style annotations wait for the
    // model's reference points.
    void Add3DDimensions(Pattern3D* model) override;
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override { return true; }
    void SetUpConnectors() override;
    int32_t GetSecondRunEnd() override { return 1; }
    double GetLength() override { return GetDimValue(2); }
    // The item calculates the fitting on every refresh.
    bool RecalculateOnAttach() override { return true; }
    int32_t GetEndCode(int32_t) override { return 2; }
    bool CanHaveSupport() override;
    bool UsesModelReferencePoint() override;

    // The vane angle of "DESIGN.INI" in the configuration folder; missing
    // keys of its duct properties are written with their defaults.
    static double ReadDamperVaneAngle();

    Point3D points[9];
    double faceWidth = 0;
    double faceLength = 0;
    double boxDepth = 0;
    double neckSize = 0;
    double neckHeight = 0;
    double spigotLength = 0;
    double frameWidth = 0;
    double frameDepth = 0;
    int32_t divisionCount = 0;
    int32_t ovalFace = 0;
    int32_t curvedVanes = 0;

private:
    bool Step(int32_t n);
    void AddDimAt(int32_t i, double value, int32_t caption, int32_t group = 0,
                  int32_t unit = 1);
    void AddOptionAt(PatternOption* option);
    void CalculateBox();
    int32_t CheckBoxDims();
};

#endif
