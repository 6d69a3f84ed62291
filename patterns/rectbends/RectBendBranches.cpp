// Branch outlets on a rectangular bend: adding one, the sizes and automatic
// positions of its hole, its place on the developed face and its end in
// the 3D model.
#include "patterns/rectbends/RectBend.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "core/VokMath.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectBendElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Turns the branch outlets held in a bend's dims and options into holes on its developed faces,
// and those holes into end markers in the 3D model. Adding a branch only writes its block of dims
// and options, a connector and a seam; BuildBranches later reads each block back, lets
// GetExtraEndHole fill the automatic positions and keeps the resulting holes in branches.
// Positions are measured from points that BuildCentreLine and the geometry record supply, so that
// record must be filled first. PlaceBranches3D then walks the same holes, so BuildBranches has to
// run before it whenever the geometry changes.
constexpr double kRbbPi = 3.14159265358979323846;

// Steps from a point by a length in a direction given in degrees, counterclockwise from +x; z is
// carried over unchanged.
Point3D RbbPolar(const Point3D& from, double length, double angle)
{
    return Point3D(from.x + length * CosDeg(angle), from.y + length * SinDeg(angle), from.z);
}

} // namespace

bool (*RectBend::chooseBranchFace)(Window* parent, int32_t& choice) = nullptr;

int32_t RectBend::BranchCount() const
{
    // Branch dims start at 13, seven each, and branch options at 30, four each. These numbers must
    // agree with what BoundStoredBranchCount picks for the current version.
    return HeldEndGroupCount(13, 7, 30, 4, INT32_MAX);
}

int32_t RectBend::BoundStoredBranchCount()
{
    if (endGroupCounts.Count() == 0)
        return 0;
    // Where the branch blocks lay in the stored version.
    const int32_t v = paramVersion;
    // The three choices belong together as one layout per version: version 19 has six dims and
    // five options per branch from option 29, version 20 has seven dims and four options from 29,
    // and version 21 on has seven and four from 30.
    const int32_t dimsEach = v >= 20 ? 7 : 6;
    const int32_t firstOption = v >= 21 ? 30 : v >= 18 ? 29 : 26;
    const int32_t optionsEach = v == 19 ? 5 : v >= 17 ? 4 : 3;
    const int32_t most = HeldBlocks(13, dimsEach, firstOption, optionsEach);
    // A reference, so the bounded value is stored as well as returned.
    int32_t& n = endGroupCounts.At(0);
    if (n < 0)
        n = 0;
    if (n > most)
        n = most;
    return n;
}

void RectBend::ClearAutoBranchPositions(int32_t face, int32_t kind, int32_t firstDim)
{
    PatternDim* p1 = GetDim(firstDim + 3);
    PatternDim* p2 = GetDim(firstDim + 4);
    // This case mirrors GetExtraEndHole: on a cheek of pattern 3 measured from end 2, the second
    // position is the one with a computed automatic value, so it is cleared and the first is left
    // alone.
    if (number == 3 && (face == 0 || face == 2) && kind == 0) {
        if (p2 && p2->value == PatternDim::ChoiceBase)
            p2->value = 0;
        return;
    }
    if (face < 0 || face > 3)
        return;
    if (kind >= 0 && kind <= 2 && p1 && p1->value == PatternDim::ChoiceBase)
        p1->value = 0;
}

void RectBend::EditOptions(Window* parent)
{
    int32_t choice = 0;
    if (chooseBranchFace && chooseBranchFace(parent, choice))
        AddBranchByChoice(choice);
}

bool RectBend::AddBranchByChoice(int32_t faceChoice)
{
    if (faceChoice < 0 || faceChoice > 3)
        return false;
    AddBranch(faceChoice);
    AssignDimLetters(false);
    return true;
}

int32_t RectBend::BranchFace(double value)
{
    // Choices and face codes are numbered differently: choices 0, 1, 2, 3 become faces 2, 0, 1, 3.
    // Any other stored value falls back to face 2.
    if (value == 1)
        return 0;
    if (value == 2)
        return 1;
    if (value == 3)
        return 3;
    return 2;
}

void RectBend::AddBranch(int32_t faceChoice)
{
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    // The new branch follows the last whole one.
    const int32_t n = BranchCount();
    // The count is overwritten, not incremented, so a stored count larger than the blocks really
    // present is corrected here before the new block is added.
    endGroupCounts.At(0) = n + 1;
    AddEndDims(endLayout, n, 527, 90.0, 1.0);
    AddBranchOptions(n, faceChoice);
    AddNumberedConnector(endLayout, n, 0, 1);
    AddNumberedSeam(endLayout, n, 0);
}

void RectBend::AddBranchOptions(int32_t n, int32_t faceChoice)
{
    static const int32_t faces[] = {1353, 1352, 1694, 1108, -1};
    static const int32_t kinds[] = {113, 114, 115, -1};
    static const int32_t references[] = {980, 979, 1190, -1};
    // Blocks lie end to end: with a first option of 30 and four per branch, n = 2 starts at 38.
    // BuildBranches uses the same sum to read them back.
    const int32_t first = endLayout.firstOption + n * endLayout.optionsPerEnd;
    const int32_t group = n + 1;
    auto add = [this, group](PatternOption* option) {
        if (option)
            AddOption(option, group);
    };
    // The order is fixed by BuildBranches, which takes the face from the first option of the block
    // and the reference from the third.
    add(new (std::nothrow) PatternSelectOption(first, faceChoice, 2438, faces));
    add(new (std::nothrow) PatternSelectOption(first + 1, 0, 112, kinds));
    add(new (std::nothrow) PatternSelectOption(first + 2, 1, 2167, references));
    add(new (std::nothrow) PatternRealOption(first + 3, 0, 0, 100000, 1160));
}

int32_t RectBend::GetExtraEndHole(RectBendBranch& record, int32_t i)
{
    const int32_t face = record.face, kind = record.kind;
    // Face and kind are saved before this call and put back after it, so the caller's values stand
    // whatever it does to the record.
    ResolveEndSizes(endLayout, record, i, 8);
    record.face = face;
    record.kind = kind;
    const bool auto1 = record.offset1IsChoice != 0, auto2 = record.offset2IsChoice != 0;
    const double w1 = width1, w2 = width2, e1 = throatExt1, e2 = throatExt2;
    bool done = false;
    if (number == 3) {
        if (face == 0 || face == 2) {
            // With a mitred heel, 90 degrees and no throat radius, the automatic values for end 2
            // and end 1 meet where the legs cross. For w1 = 400, w2 = 300, e1 = 50, e2 = 100, end
            // 1 lies at (-200, 300): offset2 = 300 from end 2 and offset1 = 200 from end 1 both
            // give (0, 300).
            if (kind == 0) {
                if (auto1)
                    record.offset1 = 0;
                if (auto2)
                    record.offset2 = w1 / 2 + e2;
                // Keeps the closing step from resetting the second offset just computed.
                done = true;
            } else if (kind == 1) {
                if (auto1)
                    record.offset1 = w2 / 2 + e1;
            } else if (kind == 2) {
                if (auto1)
                    record.offset1 = 0;
            } else {
                done = true;
            }
        } else if (face == 1 || face == 3) {
            // Half the straight run of the face, so that measuring from either end reaches its
            // middle; the heel run is longer by both widths.
            const double middle = face == 1 ? (e2 + e1) / 2 : (e2 + e1 + w1 + w2) / 2;
            if (kind == 0 || kind == 1) {
                if (auto1)
                    record.offset1 = middle;
            } else if (kind == 2) {
                if (auto1)
                    record.offset1 = 0;
            } else {
                done = true;
            }
        } else {
            done = true;
        }
    } else if (number == 4 || number == 17 || number == 20 || number == 22 || number == 23) {
        if ((kind == 0 || kind == 1) && auto1) {
            // An automatic first position on these patterns changes the reference to the middle.
            // BuildBranches must therefore read record.kind after this call, not the option value.
            record.kind = 2;
            record.offset1 = 0;
        } else if (kind == 2) {
            if (auto1)
                record.offset1 = 0;
        } else if (kind != 0 && kind != 1) {
            done = true;
        }
    } else if (auto1) {
        record.offset1 = 0;
    }
    if (!done && auto2)
        record.offset2 = 0;
    return 1;
}

double RectBend::BuildCentreLine(Point2D* start, Point2D* end, Point2D* middle)
{
    const double e1 = throatExt1, e2 = throatExt2, h1 = heelExt1, h2 = heelExt2;
    // The centre line's straight legs are the mean of the throat and heel extensions at each end.
    const double lead2 = (h2 + e2) / 2, lead1 = (h1 + e1) / 2;
    // From end 2's centre up its leg, round the turn, out along end 1's leg.
    const Point3D p0(0, 0, 0);
    const Point3D p1 = p0 + Point3D(0, lead2, 0);
    double turn;
    Point3D p2;
    if (isMitredHeel) {
        // A mitred heel has no common arc, so the turn is one straight step between the two legs.
        const Point3D step(-(width2 / 2 - (lead1 - e1) + throatRadius),
                           width1 / 2 - (lead2 - e2) + throatRadius, 0);
        p2 = p1 + step;
        turn = std::hypot(step.x, step.y);
    } else {
        // The arc runs midway between throat and heel: radii 100 and 500 give r = 300, and at 90
        // degrees a turn of about 471.2.
        const double r = (heelRadius + throatRadius) / 2;
        const Point3D centre = p1 - Point3D(r, 0, 0);
        p2 = RbbPolar(centre, r, angle);
        turn = r * angle * kRbbPi / 180.0;
    }
    const Point3D p3 = RbbPolar(p2, lead1, angle + 90);
    const double length = lead2 + turn + lead1;
    if (start)
        *start = Point2D(0, 0);
    if (end)
        *end = Point2D(p3.x, p3.y);
    if (middle) {
        // The point half way along the line.
        const double half = length / 2;
        if (half <= lead2) {
            *middle = Point2D(0, half);
        } else if (half <= lead2 + turn) {
            // The share of the turn already covered; a turn of zero length would otherwise divide
            // by zero.
            const double along = turn > 0 ? (half - lead2) / turn : 0;
            if (isMitredHeel) {
                *middle = Point2D(p1.x + (p2.x - p1.x) * along, p1.y + (p2.y - p1.y) * along);
            } else {
                const double r = (heelRadius + throatRadius) / 2;
                const Point3D q = RbbPolar(p1 - Point3D(r, 0, 0), r, angle * along);
                *middle = Point2D(q.x, q.y);
            }
        } else {
            const Point3D q = RbbPolar(p2, half - lead2 - turn, angle + 90);
            *middle = Point2D(q.x, q.y);
        }
    }
    return length;
}

void RectBend::BuildBranches()
{
    branches.DeleteAll();
    const int32_t n = BranchCount();
    if (n <= 0)
        return;
    Point2D start, end, middle;
    BuildCentreLine(&start, &end, &middle);
    const double throat = throatExt1 + throatLength + throatExt2;
    const double heel = heelExt1 + endOffset + heelLength + heelExt2;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t m = endLayout.firstOption + k * endLayout.optionsPerEnd;
        // Stops at the first block whose reference option is absent, since later blocks lie
        // further on still.
        if (m + 2 >= GetOptionCount())
            break;
        RectBendBranch record;
        record.face = BranchFace(GetOptionValue(m));
        const double reference = GetOptionValue(m + 2);
        record.kind = reference >= 0 && reference <= 2 ? int32_t(reference) : 1;
        GetExtraEndHole(record, k);
        // The face's start (end 2), end (end 1) and middle.
        Point2D p0, p1, pm;
        if (record.face == 0 || record.face == 2) {
            p0 = start;
            p1 = end;
            pm = middle;
        } else {
            // On throat and heel strips x runs from end 1 at 0 to end 2 at the full run, with y at
            // mid depth.
            const double run = record.face == 1 ? throat : heel;
            p0 = Point2D(run, depth / 2);
            p1 = Point2D(0, depth / 2);
            pm = Point2D(run / 2, depth / 2);
        }
        double ox = record.offset1;
        const double oy = record.offset2;
        // Going inward from end 2 means decreasing x here. With a run of 500 and an offset of 120,
        // x relative to end 2 becomes -120 from end 2, -380 from end 1 and -130 from the middle.
        if ((record.face == 1 || record.face == 3) && record.kind == 0)
            ox = -ox;
        const Point2D& from = record.kind == 0 ? p0 : record.kind == 1 ? p1 : pm;
        record.x = from.X() + ox - p0.X();
        record.y = from.Y() + oy - p0.Y();
        HoleOnFlat* hole = new (std::nothrow)
            HoleOnFlat(this, record.width, record.depth, record.radius, record.extraDim, record.x,
                       record.y, record.face, -1, 0, 0);
        if (hole)
            branches.InsertAt(hole, -1);
    }
}

void RectBend::PlaceThroatBranch(const HoleOnFlat& branch, Point3D& at, double& direction)
{
    // Hole positions are relative to end 2 and negative along the strip, so the sign is turned to
    // get the distance from end 2.
    const double s = -branch.posX, e1 = throatExt1, e2 = throatExt2;
    const double e2n = number == 3 ? GetDimValue(5) : e2;
    const double l = throatLength, r = throatRadius;
    const Point3D ct = element ? element->throatCentre : Point3D();
    // Across the strip from its middle: up the throat, down the heel.
    const double z = origin.z + branch.posY;
    if (s >= l + e2n) {
        direction = angle + 90;
        // Goes to the far end of end 1's extension and comes back by what is left of the strip,
        // which lands s - e2 - l beyond the curve.
        at = RbbPolar(RbbPolar(RbbPolar(ct, r, angle), e1, angle + 90), e2 + l + e1 - s,
                      angle - 90);
    } else if (s > e2 && l > 0) {
        if (segmentedThroat) {
            // A chord throat is straight and leans by half the bend angle.
            direction = angle / 2 + 90;
            at = RbbPolar(origin + Point3D(-width2 / 2, e2, 0), s - e2, direction);
        } else {
            // Arc length turned into angle in proportion: e2 = 100, l = 160, angle = 90 and s =
            // 180 give 45 degrees.
            const double phi = (s - e2) * angle / l;
            direction = phi + 90;
            at = RbbPolar(ct, r, phi);
        }
    } else {
        direction = 90;
        at = ct + Point3D(r, s - e2, 0);
    }
    // Set last because the points above carry the z of the centre or origin they started from.
    at.z = z;
}

void RectBend::PlaceHeelBranch(const HoleOnFlat& branch, Point3D& at, double& direction)
{
    const double s = -branch.posX, h2 = heelExt2, h = heelLength, r = heelRadius;
    const Point3D d = element ? element->heelCentre : Point3D();
    const double z = origin.z - branch.posY;
    // The heel is walked from end 2 as well, but its directions are turned by 180 degrees against
    // the throat's, so that the normal taken in PlaceBranches3D points outward on both.
    if (s > h2 + h) {
        direction = angle + 270;
        if (isMitredHeel && element)
            at = RbbPolar(element->A[5], s - (h2 + h), angle + 90);
        else
            at = RbbPolar(RbbPolar(d, r, angle), s - (h2 + h), angle + 90);
    } else if (s <= h2 + 0.00001) {
        // The small tolerance keeps a hole right at the end of the extension on the straight leg.
        direction = 270;
        at = origin + Point3D(width2 / 2, s, 0);
    } else if (isMitredHeel && element) {
        const Point3D& a6 = element->A[6];
        const Point3D& a5 = element->A[5];
        const double along = h > 0 ? (s - h2) / h : 0;
        at = a6 + (a5 - a6) * along;
        direction = RadToDeg(std::atan2(a5.y - a6.y, a5.x - a6.x)) + 270;
    } else {
        const double phi = h > 0 ? (s - h2) * angle / h : 0;
        direction = phi + 270;
        at = RbbPolar(d, r, phi);
    }
    at.z = z;
}

void RectBend::PlaceBranches3D(Pattern3D* model)
{
    if (!model)
        return;
    for (int32_t k = 0; k < branches.Count(); ++k) {
        HoleOnFlat* branch = branches.At(k);
        if (!branch)
            continue;
        Point3D at = origin;
        Point3D outward(0, 0, 1);
        double direction = 0;
        switch (branch->side) {
        case 0:
            // Cheek positions are already offsets from end 2's centre, so they add directly to the
            // origin; only the side of the depth differs between the two cheeks.
            at = origin + Point3D(branch->posX, branch->posY, depth / 2);
            break;
        case 2:
            at = origin + Point3D(branch->posX, branch->posY, -depth / 2);
            outward = Point3D(0, 0, -1);
            break;
        case 1:
        case 3:
            if (branch->side == 1)
                PlaceThroatBranch(*branch, at, direction);
            else
                PlaceHeelBranch(*branch, at, direction);
            // The face's normal, away from the bend: left of the direction.
            outward = Point3D(CosDeg(direction + 90), SinDeg(direction + 90), 0);
            break;
        default:
            break;
        }
        branch->anchor = at;
        model->AddEndMarker(new (std::nothrow) CADEndInfo3D(2 + k, at, outward));
    }
}
