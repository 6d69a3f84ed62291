// The oval segmented bend's development (joined, grouped or separate gores,
// grouped further when parts do not fit the sheet) and its 3D model with
// annotations, all through its segment bend element.
#include "patterns/ovaltransitions/OvalBend.h"

#include <algorithm>
#include <cmath>

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/OvalSplitter.h"
#include "patterns/elements/SegBendSplitters.h"
#include "patterns/elements/SegmentBend.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Develops the bend into flat parts and builds its 3D model, both from a fresh Calculate. Develop
// repeats the gores with another grouping while a part exceeds the sheet and the search is
// switched on; the grouping travels through options 4 and 5, which Calculate reads back. Splitters
// and the heel branch follow once the gores are settled. In both paths the vanes must be placed,
// and the joint profiles built, before the splitters that use them.
constexpr double kObdPi = 3.14159265358979323846;

} // namespace

// A part fits if it lies within the sheet either way round: on 2400 by 1200, a part of 1100 by
// 2300 fits when turned, one of 1300 by 1300 does not. An unknown sheet size counts as fitting, so
// that it starts no search.
bool OvalBend::HasOversizedParts()
{
    VokDatabase* db = VokDatabase::Get();
    if (!db || !parts)
        return false;
    const Size2D sheet = db->materials.GetSheetSize(GetItemMaterialIndex(), GetItemGaugeIndex(),
                                                    0, nullptr, false, nullptr);
    const double w = sheet.Width(), h = sheet.Height();
    if (!(w > 0) || !(h > 0))
        return false;
    for (int32_t i = 0; i < parts->Count(); ++i) {
        Part* part = parts->At(i);
        if (!part)
            continue;
        Box2D box;
        part->GetBounds(box, 0);
        const double a = box.MaxX() - box.MinX(), b = box.MaxY() - box.MinY();
        if (!((a <= w && b <= h) || (a <= h && b <= w)))
            return true;
    }
    return false;
}

// Walks through all runs of neighbouring gores. For three gores the order is 1-1, 1-2, 1-3, 2-2,
// 2-3, 3-3, and then state 2 asks for separate gores as the last resort. The search ends at the
// first grouping whose parts all fit, and that group stays in options 4 and 5.
bool OvalBend::NextSplitGroup()
{
    if (GetOptionValue(16) == 0 || separateGores || splitState == 2 || !element)
        return false;
    if (!HasOversizedParts())
        return false;
    const int32_t n = element->Gores();
    // The last gore starts at 0 because the step below raises it at once, making 1-1 the first
    // group.
    if (splitState == 0) {
        GetOptionValue(4) = 1;
        GetOptionValue(5) = 0;
        splitState = 1;
    }
    GetOptionValue(5) += 1;
    if (GetOptionValue(5) > n) {
        GetOptionValue(4) += 1;
        if (GetOptionValue(4) > n) {
            splitState = 2;
            GetOptionValue(4) = 0;
            GetOptionValue(5) = 0;
        } else {
            GetOptionValue(5) = GetOptionValue(4);
        }
    }
    return true;
}

void OvalBend::Develop()
{
    splitState = 0;
    // Every group of gores once, then the separate gores: never more.
    const int32_t bound = (MaxGores + 1) * (MaxGores + 1) + 2;
    for (int32_t round = 0; round < bound; ++round) {
        // Needed in every round: it picks up the group that NextSplitGroup wrote to the options
        // and makes a new element for it.
        Calculate(0);
        ResetParts(1, 0);
        if (!element)
            return;
        DevelopPasser passer;
        passer.AddEndNumber(1);
        passer.AddEndNumber(2);
        passer.AddEndNumber(3);
        passer.AddEdgeCode(1);
        BendDevelopArgs args;
        args.passer = &passer;
        // Four pieces from the seam on the cheek, whatever the options say
        // (a round section has no cheeks to develop apart).
        args.pieceCount = IsFourPiece() ? 4 : pieceCount;
        args.goreByGore = separateGores || splitState == 2 ? 1 : 0;
        args.seamAngle = IsFourPiece() ? 3 : seamCode;
        args.groupFirst = groupFirst;
        args.groupLast = groupLast;
        args.tabValue = option7Value;
        args.firstGore = 1;
        args.lastGore = element->Gores();
        args.seamFlag = 1;
        element->Develop(args);
        // The hole is cut while the parts still belong to the element, after they are developed
        // and before they are put out.
        heelHoleCopies = CutHeelBranchHole();
        element->OutputParts(-1, nullptr, 0, 0);
        if (!NextSplitGroup())
            break;
    }
    // Outside the loop, so these parts are made once and their size has no say in the grouping of
    // the gores.
    DevelopSplitters();
    DevelopHeelBranch();
}

void OvalBend::PlaceSplitters(Pattern3D* model)
{
    const int32_t q = splitters.Count() / 2;
    if (q == 0 || !element)
        return;
    // The centre of the middle joint: joint j lies at Rc / cos h from the
    // bend centre, at 180 - (2j - 1) h.
    const double h = element->halfGoreAngle, rc = element->centreRadius;
    const Point3D cn = origin + Point3D(rc, 0, 0);
    auto joint = [&](int32_t j) {
        return cn.PolarXY(rc / std::cos(h * kObdPi / 180), 180 - (2 * j - 1) * h);
    };
    const int32_t n = element->Gores();
    // With an even gore count a joint lies in the middle: number 2 of the three joints of four
    // gores. An odd count has a gore there, so the midpoint between its two joints is taken.
    Point3D m = joint(n / 2);
    if (n % 2 == 1) {
        const Point3D a = joint(n / 2 + 1), b = joint(n / 2);
        m = Point3D((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    }
    const double s = splitterDistance;
    // A single pair stands at the splitter distance; more are spread evenly from half the width
    // down to s - width / 2. Width 600, s 150 and three pairs give 300, 75 and -150.
    const double d = q > 1 ? width / 2 : s, e = q > 1 ? (width - s) / (q - 1) : 0;
    for (int32_t j = 0; j < q; ++j) {
        const Point3D at(m.x + d - j * e, m.y - d + j * e, m.z);
        const double v = (m.y - d + j * e) - (width / 2 + radius);
        OvalSplitter* first = splitters.At(2 * j);
        OvalSplitter* second = splitters.At(2 * j + 1);
        if (first)
            first->offset = v;
        if (second)
            second->offset = v;
        // The offsets above are set even without a model, since development and surface need them
        // too.
        if (!model)
            continue;
        if (first)
            first->Build3D(model, at, v, 0, 0, 90 - element->angle, 1, 0, 0);
        if (second)
            second->Build3D(model, at, v, 0, 0, 90, 0, 1, 0);
    }
}

void OvalBend::BuildJointsForSplitters()
{
    if (!element)
        return;
    BendModelArgs args;
    args.origin = origin;
    args.intoOwner = 0;
    args.facetCount = GetDefaultNSC();
    element->BuildBendModel(args);
}

// The segmented splitters take their shape from the bend's joints and the plain vanes from their
// offsets, so both are prepared first. The two halves of a pair are developed joined and put out
// as one named splitter, counted from 1.
void OvalBend::DevelopSplitters()
{
    if (segmented) {
        BuildJointsForSplitters();
        segmented->DevelopAll();
    }
    PlaceSplitters(nullptr);
    DevelopPasser passer;
    passer.AddReal(splitterShape);
    for (int32_t j = 0; 2 * j + 1 < splitters.Count(); ++j) {
        OvalSplitter* first = splitters.At(2 * j);
        OvalSplitter* second = splitters.At(2 * j + 1);
        if (!first || !second)
            continue;
        VokText name;
        name.Format(u"Splitter %i", j + 1);
        first->DevelopJoined(second, &passer, 0);
        first->OutputParts(-1, &name, 0, 0);
    }
}

void OvalBend::Add3DDimensions(Pattern3D*)
{
    // The annotations are made with the model.
}

void OvalBend::Build3D(Pattern3D* model)
{
    Calculate(0);
    // A null argument means the pattern's own model.
    Pattern3D* target = model ? model : model3D;
    if (!element || !target || element->Gores() < 2)
        return;
    BendModelArgs args;
    args.origin = origin;
    // Markers only for the ends the item declares (joint, end 2, end 3).
    if (endCodes.Count() >= 3) {
        args.startCode = 2;
        args.endCode = 3;
    }
    // The bend goes first, as the segmented splitters are added from the joints it leaves behind.
    element->BuildInto(target, args);
    if (segmented)
        segmented->AddAll3D(target);
    PlaceSplitters(target);
    BuildHeelBranch(target);
    if (!WantsDimAnnotations())
        return;
    const double w = width, d = depth, r = radius, a = angle;
    const double rc = element->centreRadius;
    // End 2 lies at the origin with its extension running down Y, and the bend centre is on the X
    // axis at the centre radius. End 3 is reached by turning through the bend angle, and its
    // extension runs on at 90 - a: along X for 90 degrees.
    const Point3D cn = origin + Point3D(rc, 0, 0);
    const Point3D p3 = cn.PolarXY(rc, 180 - a);
    const double e7 = GetDimValueOrZero(7);
    const Point3D q = p3.PolarXY(e7, 270 - a);
    if (IsDimAnnotated(0, false)) {
        // Steps back by e7 and forward by the extension plus e7, which lands on the outer end of
        // extension 3 whatever e7 is.
        const Point3D f = q.PolarXY(extension3 + e7, 90 - a);
        target->AddDimension(0, f.PolarXY(w / 2, 180 - a), f.PolarXY(w / 2, -a), 9);
    }
    if (IsDimAnnotated(1, false))
        target->AddDimension(1, origin + Point3D(0, -extension2, -d / 2),
                             origin + Point3D(0, -extension2, d / 2), 18);
    if (IsDimAnnotated(2, false))
        target->AddDimension(2, cn - Point3D(r, 0, 0), cn, 9);
    if (IsDimAnnotated(3, false)) {
        target->AddArc(cn, r, 180 - a, 180);
        target->AddDimValueText(3, cn.PolarXY(r, 180 - a / 2), 9, 0, 0, a,
                                Pattern3D::DimValueAngle, cn, cn);
    }
    if (IsDimAnnotated(4, false) && extension2 > 0)
        target->AddDimension(4, origin - Point3D(w / 2, 0, 0),
                             origin + Point3D(-w / 2, -extension2, 0), 9);
    if (IsDimAnnotated(5, false) && extension3 > 0) {
        const Point3D g = p3.PolarXY(e7, 90 - a).PolarXY(w / 2, 180 - a);
        target->AddDimension(5, g, g.PolarXY(extension3, 90 - a), 9);
    }
    const double half = element->halfGoreAngle * kObdPi / 180;
    // Joints lie farther from the bend centre than the centre line's radius: with four gores over
    // 90 degrees the half angle is 15, and a radius of 500 becomes about 517.6.
    const double h = rc / std::cos(half);
    target->AddConnectorLabel(cn.PolarXY(h, 180 - a / 2), 9, 0, 0, 0, 1, 0, 0);
    target->AddConnectorLabel(origin, 9, 0, 0, 0, 2, 0, 1);
    target->AddConnectorLabel(cn.PolarXY(rc, 180 - a), 9, 0, 0, 0, 3, 0, 1);
    target->AddSeamLabel(cn.PolarXY(h + w / 2, 180 - a / 2) + Point3D(0, 0, d / 4), 9, 0, 0, 1);
    AddHeelBranchDimensions(target);
}
