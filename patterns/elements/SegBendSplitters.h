// SegBendSplitters: all the splitters (turning vanes) of one segmented bend:
// flat strips through the bend at fixed fractions of its width, folded at
// every mitre joint (or rolled to an arc when smooth), built into a 3D model
// and developed each as one Part named "Splitter %i".
//
// Co-ordinates are those of the bend element; fraction -1 is the throat,
// +1 the heel.
#ifndef VOK_PATTERNS_ELEMENTS_SEGBENDSPLITTERS_H
#define VOK_PATTERNS_ELEMENTS_SEGBENDSPLITTERS_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class Pattern3D;
class SegmentBendBaseElement;

class SegBendSplitters : public PatternElement
{
public:
    // The bend keeps its joint profiles and outlives this element.
    SegBendSplitters(Pattern* owner, SegmentBendBaseElement* bend, int32_t count,
                     double edgeAllowance, int32_t smooth);
    ~SegBendSplitters() override;

    static double Fraction(int32_t i, int32_t count) { return 2.0 / (count + 1) * i - 1; }
    // Every splitter into the model.
    void AddAll3D(Pattern3D* model);
    // Every splitter developed into this element's parts.
    void DevelopAll();
    // Upper edge first joint to last, then the lower edge back; false when
    // a smooth splitter leaves the bend's section.
    bool CollectOutline(double fraction, DynArray<Point3D>& outline, int32_t developing);
    // The point of joint j's profile at fraction across it, on the upper
    // (+Z) or lower side; at keeps its value when no point is found.
    void PointOnJointProfile(int32_t joint, double fraction, bool upper, Point3D& at);
    // Flattens the outline in place; the fold angles of its joints.
    static void UnfoldOutline(DynArray<Point3D>& outline, DynArray<double>* foldAngles);
    // The splitters' area between their edges.
    double SurfaceArea();

    SegmentBendBaseElement* bend;   // not owned
    double edgeAllowance;
    int32_t smooth;
    int32_t count;

private:
    double JointAngle(int32_t joint) const;
    bool CollectSmoothOutline(double fraction, DynArray<Point3D>& outline, int32_t developing);
    void AddSplitter3D(Pattern3D* model, const DynArray<Point3D>& outline);
    void DevelopSplitter(DynArray<Point3D>& outline, int32_t number, double rollRadius);
};

#endif
