// HoleOnFlat: one hole (a branch opening, spigot, grille or door) cut into a
// flat panel of a fitting: a circle, a rounded or a sharp rectangle, whose
// outline it builds as a closed Island centred on (0, 0).
#ifndef VOK_PATTERNS_ELEMENTS_HOLEONFLAT_H
#define VOK_PATTERNS_ELEMENTS_HOLEONFLAT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class Box2D;
class DuctEnd;
class EndPlacement;
class Island;
class Point2D;

// The sizes a fitting gives for one of its holes.
struct HoleRecord
{
    double width = 0;
    double depth = 0;
    double cornerRadius = 0;
    double x = 0;
    double y = 0;
    double cutDepth = -1;
    double turn = 0;
};

class HoleOnFlat : public PatternElement
{
public:
    HoleOnFlat(Pattern* owner, double width, double depth, double cornerRadius, double rotation,
               double x, double y, int32_t side, double cutDepth, double slope, double turn);
    // Rounded: corner radius half the smaller size. Not on a side.
    HoleOnFlat(Pattern* owner, double width, double depth, int32_t rounded, double slope);
    // The turn given wins over the record's unless it is 0.
    HoleOnFlat(Pattern* owner, const HoleRecord& record, int32_t side, double slope, double turn);
    ~HoleOnFlat() override;

    bool IsValid() const;
    bool IsCircle() const;
    bool IsRoundedRect() const;
    bool IsSharpRect() const;
    // The ellipse of a sloped circle: first along X, second along Y.
    bool GetSlopedAxes(double* first, double* second) const;
    // The outline centred on (0, 0); null for an invalid hole. Caller owns.
    Island* BuildIsland(int32_t mark);
    // x +- width/2, y +- depth/2; false (box untouched) without both sizes.
    bool GetBox(Box2D& box) const;
    // A copy at the same place with copies of the end profiles.
    HoleOnFlat* Clone();
    void DeleteEnds();
    // Replaces the end profiles by the two that the record kept, which it
    // then no longer holds. Null: the profiles are only deleted.
    void TakeEnds(EndPlacement* placement);

    // Copies of this hole at further positions, appended to out (caller
    // owns). Counts above the hole limit make nothing.
    void MakeRow(const Point2D& start, double step, double angle, int32_t count,
                 DynPtrArray<HoleOnFlat>& out);
    void MakeGrid(const Point2D& start, double stepAlong, double stepAcross, int32_t countAlong,
                  int32_t rows, DynPtrArray<HoleOnFlat>& out);
    void MakeCircle(const Point2D& centre, double radius, double startAngle, double angleStep,
                    int32_t count, DynPtrArray<HoleOnFlat>& out);

    double cornerRadius;
    double straightWidth;
    double straightDepth;
    double rotation;
    double turn;
    double posX;
    double posY;
    double depth;
    double width;
    double cutDepth;
    double slope;
    int32_t side;
    int32_t ownerMark;
    Point3D anchor;
    Point3D point2;
    DuctEnd* innerEnd;   // owned, may be null
    DuctEnd* outerEnd;   // owned, may be null

private:
    void SetUp(double slopeGiven, double turnGiven);
    HoleOnFlat* CopyAt(double x, double y, int32_t onSide);
};

#endif
