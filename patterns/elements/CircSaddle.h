// CircSaddleElement: a saddle outlet on a round body: a round outlet end
// above the body whose sides flare out to a wider foot on the body's
// surface, along the body by a flare angle (or on one side only) and round
// it by a second angle or by given half-widths. It makes the foot, the hole
// the foot cuts in the developed body, the outlet piece and its 3D model.
//
// Frame as for the branches on a round body (BranchOnCirc.h): the body axis
// is X from the body origin point, an outlet of rotation 90 stands on top
// (+Y), offsets lie along Z, and the build turns it by 90 - rotation about
// the body axis.
#ifndef VOK_PATTERNS_ELEMENTS_CIRCSADDLE_H
#define VOK_PATTERNS_ELEMENTS_CIRCSADDLE_H

#include <cstdint>

#include "core/Point2D.h"
#include "patterns/elements/BranchOnCirc.h"

class CircSaddleElement : public BranchOnCircBaseElement
{
public:
    // A half-width of 2147483647 is not given: the foot's angle on that side
    // then follows the flare round the body. oneSided: the flare along the
    // body on the far side only, the near side rising straight.
    CircSaddleElement(Pattern* owner, double bodyDiameter, double outletDiameter, double length,
                      double flareAlong, double flareRound, double position, double offset,
                      double rotation, double collar, double halfWidth1, double halfWidth2,
                      int32_t oneSided);
    ~CircSaddleElement() override;

    void BuildBranch(const BuildBranchArgs& args) override;
    void DevelopBranch(const DevelopPasser* passer, Pattern* tagPattern) override;
    Island* MakeHoleIsland(StraightElement* body, double allowance, int32_t extra) override;
    void CutHoleInBody(StraightElement* body, double allowance, int32_t extra) override;
    using BranchOnCircBaseElement::FitsOnBody;

    // The outlet end and the foot on the body from the body origin; the
    // caller owns them. False when the saddle cannot be made.
    bool MakeEnds(DuctEnd** footEnd, DuctEnd** outletEnd, Point3D from);
    // The foot's along-body middle, from the body origin.
    double FootMiddle() const { return position + footprint / 2; }
    bool IsRefused() const { return refused != 0; }
    // The saddle surface between profile points first and last unfolded
    // flat, strip by strip, each triangle keeping its sides: the outlet's
    // points and the foot's, in profile order. False without ends.
    bool UnfoldRange(int32_t first, int32_t last, DynArray<Point2D>& outlet2D,
                     DynArray<Point2D>& foot2D, DynArray<Point3D>& foot3D);
    // The surface between the outlet end and the foot (the collar is an
    // allowance of the piece).
    double OutletSurfaceArea();

    double bodyDiameter;
    double outletDiameter;
    double flareAlong;
    double flareRound;
    double footStart = 0;   // foot angles round the body, -Z side then +Z side
    double footEnd = 0;
    double outletX = 0;     // the outlet centre's x from the body origin
    int32_t oneSided;
    int32_t rectangularFoot = 0;   // the foot round its whole footprint rectangle

private:
    int32_t refused = 0;
};

#endif
