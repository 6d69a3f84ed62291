// OvalBranchOnStraight: the intersection development. The body is always
// flat oval; each branch's profiles along its true intersection with the
// body are made once and give both the branch piece and the body's hole.
#include "patterns/ovals/OvalBranchOnStraight.h"

#include <cmath>
#include <memory>

#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/BranchOnOval.h"
#include "patterns/elements/StraightElement.h"

namespace {

// One branch's foot and free-end profiles.
struct OiProfiles
{
    std::unique_ptr<DuctEnd> foot, free;
    int32_t segments = 0;
};

} // namespace

int32_t OvalBranchOnStraight::IntersectionSegments(int32_t i)
{
    BranchOnOvalBaseElement* branch = branchElements[i];
    if (!branch)
        return 0;
    return branch->GetBranchSegments() * (branch->IsFlatOval() ? 2 : 1);
}

namespace {

bool OiMakeProfiles(BranchOnOvalBaseElement* branch, int32_t segments, OiProfiles& out)
{
    if (!branch || segments < 3)
        return false;
    DuctEnd* foot = nullptr;
    DuctEnd* free = nullptr;
    if (!branch->BuildEnds(&foot, &free, segments))
        return false;
    out.foot.reset(foot);
    out.free.reset(free);
    out.segments = segments;
    return true;
}

} // namespace

void OvalBranchOnStraight::DevelopIntersection()
{
    OiProfiles profiles[BranchPlaces];
    for (int32_t i = 0; i < BranchPlaces; ++i)
        OiMakeProfiles(branchElements[i], IntersectionSegments(i), profiles[i]);
    const bool body = IncludesBody() && bodyPieces > 0 && L > 0;
    if (body)
        DevelopBody();
    // The first round and the first flat-oval branch are split into the
    // branch pieces; a later branch of the same kind stays in one piece.
    bool roundSplit = false, ovalSplit = false;
    for (int32_t i = 0; i < BranchPlaces; ++i) {
        BranchOnOvalBaseElement* branch = branchElements[i];
        OiProfiles& p = profiles[i];
        if (!branch || !p.foot)
            continue;
        if (body)
            branch->CutHoleFromFoot(*p.foot, intersectionOffset);
        if (branchPieces <= 0)
            continue;
        bool& split = branch->IsFlatOval() ? ovalSplit : roundSplit;
        branch->SetSeamPositions(270, split ? 1 : branchPieces, p.segments);
        split = true;
        DevelopPasser passer;
        passer.AddEndNumber(i + 3);
        passer.AddEndNumber(0);
        passer.AddEdgeCode(i + 2);
        passer.AddReal(developReal);
        if (branch->DevelopBranchOn(&passer, *p.foot, *p.free))
            branch->OutputParts(-1, nullptr, 0, 0);
    }
    if (body) {
        straight->SplitAtSeams();
        straight->OutputParts(-1, nullptr, 0, 0);
    }
}

double OvalBranchOnStraight::IntersectionSurfaceArea()
{
    double area = 0;
    OiProfiles profiles[BranchPlaces];
    for (int32_t i = 0; i < BranchPlaces; ++i)
        OiMakeProfiles(branchElements[i], IntersectionSegments(i), profiles[i]);
    if (IncludesBody() && bodyPieces > 0 && L > 0) {
        area += straight->girth * L;
        // Each hole takes its area once for every copy cut: a hole across
        // the wrap's seam edge is cut whole at both edges.
        DevelopBody();
        auto islands = [&]() {
            int32_t count = 0;
            for (int32_t k = 0; straight->parts && k < straight->parts->Count(); ++k)
                count += straight->parts->At(k)->Count();
            return count;
        };
        for (int32_t i = 0; i < BranchPlaces; ++i) {
            BranchOnOvalBaseElement* branch = branchElements[i];
            if (!branch || !profiles[i].foot)
                continue;
            std::unique_ptr<Island> hole(branch->HoleIslandFromFoot(*profiles[i].foot));
            const int32_t before = islands();
            branch->CutHoleFromFoot(*profiles[i].foot, intersectionOffset);
            if (hole) {
                hole->ClearBoxCache(1);
                area -= std::fabs(hole->GetArea()) * (islands() - before);
            }
        }
    }
    if (branchPieces > 0)
        for (const OiProfiles& p : profiles)
            if (p.foot)
                area += BranchOnOvalBaseElement::SurfaceBetween(*p.foot, *p.free);
    return area;
}
