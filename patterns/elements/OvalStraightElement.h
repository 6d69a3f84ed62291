// OvalStraightElement: the flat-oval (or, with a corner radius, rounded
// rectangular) body of a fitting, developed as one wrap (or stock lengths)
// whose end edges carry notches where the girth runs change from flat to
// arc, with openings cut into it and split into two or four panels.
//
// Girth coordinates run from the seam: the seam codes 1000 to 1005 put it at
// a flat corner (1000), the middle of a major flat (1001, 1005) or the middle
// of a minor flat (1002, 1004); any other value is an angle.
#ifndef VOK_PATTERNS_ELEMENTS_OVALSTRAIGHTELEMENT_H
#define VOK_PATTERNS_ELEMENTS_OVALSTRAIGHTELEMENT_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/elements/StraightElement.h"

class DuctEnd;
class EndDeveloper2;

class OvalStraightElement : public StraightElement
{
public:
    // A length of -1 asks for the stock length of the passer's connectors;
    // cornerRadius -1 is half the smaller size. keepOrientation keeps width
    // and depth as given instead of larger and smaller.
    OvalStraightElement(Pattern* owner, double width, double depth, double length,
                        double startExtension, double endExtension, const DevelopPasser* passer,
                        double cornerRadius, const Point3D* startPoint, int32_t keepOrientation);
    ~OvalStraightElement() override;

    bool IsDeeperThanWide() override;
    bool IsWiderThanDeep() override;
    // seam: a seam code or an angle; flip puts code 1001 at 180 when
    // converted; alternative takes the second run table for angles.
    void DevelopStraight(const DevelopPasser* passer, double seam, int32_t panelCount,
                         int32_t flip, int32_t alternative, int32_t convert) override;
    void BuildStraight3D() override;
    void CutHole(Island* island, double x, double lateralOffset, double angle) override;
    void SplitAtSeams() override;

    int32_t GetNSC();
    static int32_t GetPieceTextId() { return 182; }
    void AddRunNotch();
    int32_t GetCircleSegments() { return Pattern::GetCircleSegments(); }
    // The run table of the seam position as an angle.
    void SetUpGirthRuns(int32_t alternative);
    // The start and farEnd ends of the body from origin along +X, n segments
    // per circle, the width along +Y; the caller owns them.
    void MakeEnds(const Point3D& origin, int32_t n, DuctEnd** start, DuctEnd** farEnd) const;
    // Develops the body through the second end developer between its two
    // ends; with out the developer goes to the caller, else it is deleted.
    void DevelopWithEndDeveloper(int32_t panelCount, int32_t seam, const DevelopPasser* given,
                                 const DynArray<int32_t>* seamPoints, EndDeveloper2** out);
    // Code 1001 becomes 180 (flip) or 0, 1002 90, 1000 0 (a flat corner).
    double SeamCodeToAngle(double seam, int32_t flip);

    Point3D startPoint;
    double profileWidth;
    double profileDepth;
    double quarterArc;
    double seamPosition;
    double seamOffset;
    double runs[8];
    double lastRun;
    int32_t notchAfterRun[8];
    int32_t panelCount;
    int32_t seamAtFlatCorner;
    int32_t hasCornerRadius;

private:
    void DevelopWrap();
    bool IsPlainCircle() const;
    void SetRuns(const double table[8], double last);
};

// A round body for equal sizes (unless forced oval), else an oval one;
// isOval tells which.
StraightElement* MakeStraightElementForProfile(Pattern* owner, double width, double depth,
                                               double length, double startExtension,
                                               double endExtension, int32_t forceOval,
                                               int32_t* isOval);

#endif
