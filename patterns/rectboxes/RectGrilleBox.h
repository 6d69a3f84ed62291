// RectGrilleBox: the plenum box behind a rectangular grille: a box open on
// its grille face with one to five built-in spigots on its other faces and
// spigots added one at a time. RectGrilleBoxKD is its knock-down variant,
// cut from board in one piece.
#ifndef VOK_PATTERNS_RECTBOXES_RECTGRILLEBOX_H
#define VOK_PATTERNS_RECTBOXES_RECTGRILLEBOX_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"

class HoleOnFlat;
class PatternOption;

class RectGrilleBox : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1231;
    static constexpr int32_t CurrentVersion = 34;
    static constexpr int32_t MaxAddedSpigots = 100;
    static constexpr int32_t FirstAddedDim = 38;
    static constexpr int32_t FirstAddedOption = 22;
    enum : int32_t { DimWidth = 0, DimDepth = 1, DimLength = 2, DimFirstSpigot = 3 };
    enum : int32_t { OptionSeams = 0, OptionCornerNotch = 1, OptionSpigotValue = 2,
                     OptionFlange = 3, OptionAltSeams = 4, OptionConnectorStyle = 5,
                     OptionHoleOffset = 6, OptionSpigotFace = 7, OptionNoBody = 8,
                     OptionBodyFlag = 9, OptionNotchDepth = 10, OptionInsertPoint = 11,
                     OptionHoleNotches = 12, OptionHoleNotchDepth = 13, OptionSwapSizes = 14,
                     OptionSupport = 16, OptionFirstSpigot = 17 };

    // A spigot as the box resolves it: its collar stands on a hole in a face.
    struct Spigot
    {
        double width = 0, depth = 0, radius = 0, x = 0, y = 0, length = 0, rotation = 0;
        int32_t face = 0;
        int32_t end = 0;      // item end number
        int32_t seam = 0;     // item seam number
        HoleOnFlat* hole = nullptr;   // owned
        bool HasSize() const { return width > 0 && depth > 0; }
    };

    explicit RectGrilleBox(int32_t patternNumber);
    ~RectGrilleBox() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    bool UsesElement() override { return true; }
    int32_t GetCategory() override { return CategoryRectangular; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t mode) override;
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D* model) override;
    bool SetFromValueList(const double* values) override;
    void AdjustSizesForThickness() override;
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    // Adds a spigot on the chosen face.
    void EditOptions(Window* parent) override;
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override;
    void SetUpConnectors() override;
    double GetLength() override;
    int32_t GetEndCode(int32_t end) override;
    bool GetCaption(VokText& caption) override;
    bool CanDoubleWall() override;
    bool CanHaveSupport() override;

    int32_t AddedSpigotCount();
    // A new added spigot on face 0 to 5.
    void AddSpigot(int32_t face);
    // The area of the pieces developed, holes taken out.
    double DevelopedSurfaceArea();
    // The flange length of the single flanged piece and its connector mode.
    double FlangeLength(int32_t* mode);

    int32_t endCount = 0, spigotCount = 0, grilleFace = 2;
    int32_t chosenFace = 0;   // face code of the next spigot added
    double width = 0, depth = 0, length = 0, holeOffset = 0;
    DynPtrArray<Spigot> spigots;        // owning: the built-in spigots in use
    DynPtrArray<Spigot> addedSpigots;   // owning
    EndLayout addedLayout;
    Point3D origin;   // of the last model built

protected:
    void SetCountsFromNumber();
    void ClearSpigots();
    void ResolveSpigots();
    void DevelopCollars(bool builtIn);
    void DevelopFlangedPiece();
    void DevelopBody();
    void DevelopPlates();
    void DevelopPlate(int32_t textId, bool withHole);
    // Half the flange option: what the back plates gain on every side.
    double PlateMargin();
    // The added spigots of 382 marked on the plates of their faces.
    void MarkAddedSpigots();
    // The piece and the place an added spigot of 382 is marked at.
    bool AddedSpigotMark(const Spigot& s, int32_t& piece, double& a, double& b) const;
    Island* HoleIsland(const Spigot& spigot, double offset);
    int32_t BodySeams() const;
    Point3D FaceCentre(int32_t face) const;
    void FaceAxes(int32_t face, Point3D& u, Point3D& v, Point3D& n) const;
    void AddSpigot3D(Pattern3D* model, const Spigot& spigot, bool added);
    Point3D ModelOrigin();

private:
    void DeclareLayout();
    // Captions, choices, groups and states of the built-in spigots' dims.
    void ApplySpigotDimSettings();
    // Brings a box stored at an older parameter version to the current one.
    void UpgradeLayout();
    PatternOption* MakeDefaultOption(int32_t i);
    void InsertDimAt(int32_t at, double value, int32_t caption, int32_t unit);
    void InsertOptionAt(int32_t at, PatternOption* option);
};

class RectGrilleBoxKD : public RectGrilleBox
{
public:
    static constexpr uint32_t ClassIdValue = 1406;
    explicit RectGrilleBoxKD(int32_t patternNumber) : RectGrilleBox(patternNumber) {}
    uint32_t ClassId() const override { return ClassIdValue; }
    bool IsKD() override { return true; }
    int32_t GetCategory() override { return 4098; }
    int32_t GetCategory2() override { return 4096; }
    void Develop() override;
};

#endif
