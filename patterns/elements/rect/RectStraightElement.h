// RectStraightElement: the sheet-metal pieces of a straight rectangular duct:
// four sides round width x depth over a length, grouped by the owner's
// construction into one wrap, two L pieces, a flat and a U, or four flats,
// with the holes the owner places on them and the straight's 3D box.
#ifndef VOK_PATTERNS_ELEMENTS_RECT_RECTSTRAIGHTELEMENT_H
#define VOK_PATTERNS_ELEMENTS_RECT_RECTSTRAIGHTELEMENT_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class DecoilerInfo;
class Def;
class DevelopPasser;
class Island;
struct EndSeamRecord;

class RectStraightElement : public PatternElement
{
public:
    // Constructions: how the four sides are grouped into pieces.
    enum
    {
        OneWrap = 0,
        TwoLs = 1,
        FlatAndU = 2,
        FourFlats = 3,
        FourPlainFlats = 4,
        TwoLsByForm = 5
    };

    // length -1: the stock straight length less the allowances of ends A
    // and B. The passer is read, not kept; setting is unused.
    RectStraightElement(Pattern* owner, double width, double depth, double length,
                        const DevelopPasser* passer, int32_t construction, int32_t startSide,
                        double setting, int32_t withExtensions, double extensionA,
                        double extensionB);
    ~RectStraightElement() override;
    RectStraightElement(const RectStraightElement&) = delete;
    RectStraightElement& operator=(const RectStraightElement&) = delete;

    // Develops every piece into the element's parts; the override marks end
    // edges of given panels as seams.
    void DevelopStraight(const EndSeamRecord* edgeOverride, int32_t splitIntoSections);
    // A hole island (kept by the caller) on the piece that carries side:
    // along from end A, across from the side's first edge.
    void AddHole(Island* island, int32_t side, double along, double across);
    // The developed piece that holds the side.
    int32_t GetPieceOfSide(int32_t side) const;
    // Where the side's panel starts across its piece.
    double GetSideOffset(int32_t side);
    // Width for even sides, depth for odd ones.
    double SideSize(int32_t side) const;
    // The box into the owner's model, with the extensions when asked.
    void BuildSolid(const Point3D& origin, int32_t sideSelector, int32_t outline,
                    int32_t connectorB, int32_t connectorA, int32_t extensionFlag,
                    int32_t labelEnds);

    // A passer for a piece of the seam-form kind (0-4).
    DevelopPasser* MakePasser(int32_t kind) const;
    // The seam-form kind of a piece starting at side s (the U: its middle).
    int32_t WrapKind(int32_t s) const;
    int32_t FlatKind(int32_t s) const;
    int32_t UKind(int32_t s) const;
    // The panel of s is larger than that of the side before it, or equal
    // and s even.
    bool IsSideLarger(int32_t s) const;
    // The sides of every piece, in development order.
    int32_t PieceSides(int32_t piece, int32_t* sides) const;
    int32_t PieceCount() const;
    int32_t EffectiveStartSide() const;
    // The item's coil record of the skin being developed; null when none.
    DecoilerInfo* DecoilerRecord() const;
    // The fold records of the pieces of the construction.
    void RecordDecoilerFolds();
    // The coil-line layout of long-panel channels and short-side strips;
    // false (nothing developed) when the coil is too narrow for it.
    bool DevelopForCoilLine();
    // Cuts the piece just developed into strips no wider than the coil,
    // recording each strip's folds.
    void SplitToCoilWidth(const DynArray<double>& panels, int32_t firstForm, int32_t secondForm);
    // Strips cut from one piece at most.
    static constexpr int32_t MaxStrips = 1000;

    double width;
    double depth;
    double length;
    double extensionA;
    double extensionB;
    int32_t withExtensions;
    int32_t construction;
    int32_t startSide;
    int32_t endA;
    int32_t endB;
    int32_t sideEnd;
    int32_t seams[4];
    Def* notchA;   // owned copies, may be null
    Def* notchB;
    int32_t seamCornerMode;
    double coilWidth;
    double minimumStrip;
    int32_t seamArrangement;
    int32_t flatAndURule;
    int32_t splitToCoilWidth;
    int32_t threeSided;
    int32_t lengthFromStandard;
    int32_t decoiler;
    int32_t recordFolds = 0;
    int32_t foldCounter = 1;
    int32_t cutCounter = 1;
    DynArray<int32_t> cutList;
    int32_t sectionsInUse;
    int32_t sectionCount;
    double sectionLength;
    double remainderLength;
    int32_t splitIntoSections;
    // Set by an owner developing insulation wraps: the U keeps its kind.
    int32_t insulationPass = 0;
    Point3D corners[16];

private:
    void DevelopPieces(double pieceLength, const EndSeamRecord* edgeOverride);
    void DevelopPiece(const int32_t* sides, int32_t count, int32_t kind, double pieceLength,
                      const EndSeamRecord* edgeOverride, int32_t textId);
};

#endif
