// StraightElement: the body of a straight piece of duct that a fitting
// develops through an element (a round or oval straight, the body of a
// branch, tap or lagging piece): its development, the openings cut into it
// and its split into panels at further seams.
#ifndef VOK_PATTERNS_ELEMENTS_STRAIGHTELEMENT_H
#define VOK_PATTERNS_ELEMENTS_STRAIGHTELEMENT_H

#include <cstdint>

#include "core/DynArray.h"
#include "patterns/elements/PatternElement.h"

class DevelopPasser;
class Island;
class RotaryPipe;

class StraightElement : public PatternElement
{
public:
    explicit StraightElement(Pattern* owner);
    ~StraightElement() override;

    virtual bool IsRound();
    virtual bool IsDeeperThanWide();
    virtual bool IsWiderThanDeep();
    // Develops the body into the element's parts; a passer given replaces
    // the element's copy.
    virtual void DevelopStraight(const DevelopPasser* passer, double value, int32_t a, int32_t b,
                                 int32_t c, int32_t d) = 0;
    virtual void BuildStraight3D() = 0;
    // Cuts the island (kept by the caller) into the last developed part at x
    // along the length, turned angle degrees round the body.
    virtual void CutHole(Island* island, double x, double lateralOffset, double angle) = 0;
    virtual void SplitAtSeams() = 0;

    // A hole of the size (rounded: corner radius half the smaller size).
    void CutHoleOfSize(double holeWidth, double holeDepth, double x, double angle,
                       int32_t rounded);
    void CutRoundHole(double holeRadius, double x, double angle);
    // An island already placed in development coordinates (x along the
    // whole body): it goes into the stock piece that holds x.
    void PlaceHoleIsland(Island* island, double x, double y);
    // An opening the owner makes itself; unless skipRotary it is recorded on
    // the piece's rotary pipe too, at its start point.
    void AddIslandAndRotaryHole(Island* island, double x, double y, int32_t skipRotary);
    // The rotary pipe of developed part piece; null when it has none.
    RotaryPipe* GetRotaryPipe(int32_t piece) const;
    // Cuts every developed part (each stock piece) along lines across the
    // girth at the angles (or at the lengths) and keeps the pieces of each
    // from the seam upwards.
    void SplitPartAlongLines(const DevelopPasser* passer, int32_t count,
                             const DynArray<double>* angles, double fullGirth,
                             const DynArray<double>* lengths);
    // The developed part that holds x along the body and where that part
    // starts; -1 without parts.
    int32_t FindStockPiece(double x, double* start) const;

    // Null leaves the copy as it is.
    void SetDevelopPasser(const DevelopPasser* given);
    // The body can be rotary cut and its item asks for it.
    bool IsRotaryCut();
    void SetGirthAllowancePercent(double percent) { girthAllowancePercent = percent; }

    DevelopPasser* passer;   // owned copy, may be null
    double width;
    double depth;
    double radius;
    double length;
    double startExtension;
    double endExtension;
    double majorFlat;
    double minorFlat;
    double girth;
    double girthAllowancePercent;
    // Where each developed stock piece starts along the body and its length.
    DynArray<double> pieceStarts;
    DynArray<double> pieceLengths;

protected:
    // Adds copies one girth up or down when the hole crosses the seam edge;
    // x is along the whole body.
    void AddWrappedIsland(Island* island, double x, double y, bool checkEnds);
    // Records a developed stock piece.
    void NotePiece(double start, double pieceLength);
};

#endif
