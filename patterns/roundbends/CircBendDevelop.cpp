// The round segmented bend's development (joined or separate gores, split
// when they do not fit the sheet), its insulation pieces and its 3D model
// with annotations, all through its segment bend element.
#include "patterns/roundbends/CircBend.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/Box2D.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/SegmentBend.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

constexpr double kCbdPi = 3.14159265358979323846;

double CbdTan(double degrees)
{
    return std::tan(degrees * kCbdPi / 180);
}

} // namespace

// Places the element's bend at arcStart and builds it into the model. Without a main element or a
// model nothing is built, and endPoint keeps the value it had.
void CircBend::BuildGores(Point3D* endPoint, int32_t facets, Pattern3D* model)
{
    if (!mainElement)
        return;
    BendModelArgs args;
    args.origin = arcStart;
    args.facetCount = facets;
    // For 231 the joint count stops one short of the gores, so five gores give 4 and a single gore
    // still gives 1. Other numbers pass -1.
    args.lastJoint = number == 231 ? std::max(1, mainElement->Gores() - 1) : -1;
    // Markers only for the ends the item declares (joint, end 1, end 2).
    if (endCodes.Count() >= 3) {
        args.startCode = 2;
        args.endCode = 3;
    }
    // BuildInto fills this through the pointer in args, so it has to live until the call returns
    // and can be copied to endPoint only afterwards.
    Point3D centre;
    args.centreOut = &centre;
    if (model) {
        mainElement->BuildInto(model, args);
        if (endPoint)
            *endPoint = centre;
    }
}

// Compares the bounding box of each developed part with the sheet of the item's material and
// gauge. If the database, the parts or a positive sheet size is missing the answer is false, so
// AutoSplit then leaves the development as it is.
bool CircBend::HasOversizedParts()
{
    VokDatabase* db = VokDatabase::Get();
    if (!db || !parts)
        return false;
    const Size2D sheet =
        db->materials.GetSheetSize(GetItemMaterialIndex(), GetItemGaugeIndex(), 0, nullptr,
                                   false, nullptr);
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
        // A part fits if it goes on the sheet either way round. On a sheet of 2000 by 1000 a part
        // of 900 by 1500 fits when turned, while 1100 by 1500 fits neither way.
        if (!((a <= w && b <= h) || (a <= h && b <= w)))
            return true;
    }
    return false;
}

// Picks the next range of gores to try when the last development did not fit, and returns true
// when Develop has to go round again. Options 14 and 15 hold the first and last gore of the range,
// and autoSplitState remembers how far the search has come between calls.
bool CircBend::AutoSplit()
{
    if (developMode != 0 || GetOptionValue(9) == 0 || !mainElement)
        return false;
    if (!HasOversizedParts())
        return false;
    const int32_t n = mainElement->Gores();
    const int32_t limit = number == 231 ? n - 1 : n;
    switch (autoSplitState) {
    case 0:
        GetOptionValue(14) = 1;
        GetOptionValue(15) = 0;
        autoSplitState = 1;
        // fall through
    case 1:
        // With a limit of 3 the ranges run 1-1, 1-2, 1-3, 2-2, 2-3, 3-3. The search stops at the
        // first one whose parts all fit, which leaves that range in the options.
        GetOptionValue(15) += 1;
        if (GetOptionValue(15) > limit) {
            GetOptionValue(14) += 1;
            if (GetOptionValue(14) > limit) {
                // No range is left, so the range options go back to 0 and the next round develops
                // gore by gore. In that round developMode is no longer 0, which makes AutoSplit
                // return false and ends the loop.
                autoSplitState = 2;
                developMode = 1;
                GetOptionValue(14) = 0;
                GetOptionValue(15) = 0;
            } else {
                GetOptionValue(15) = GetOptionValue(14);
            }
        }
        return true;
    default:
        return false;
    }
}

// Develops the bend into the item's parts, repeating while AutoSplit asks for another range. The
// notch override set at the start has to be cleared on both ways out, or it would stay in force
// after this development.
void CircBend::Develop()
{
    const bool notch = IsOptionUsed(19) && GetOptionValue(19) < PatternOption::ChoiceBase;
    if (notch)
        SetNotchSizeOverride(GetOptionValue(19));
    // Option 47 decides when it is in use; otherwise the pipework numbers are not developed. The
    // old parts are dropped in that case too.
    const bool develops = IsOptionUsed(47) ? GetOptionValue(47) == 1 : !IsPipeworkNumber();
    if (!develops) {
        ResetParts(1, 0);
        ClearNotchSizeOverride();
        return;
    }
    autoSplitState = 0;
    autoSplitRounds = 0;
    // Every range of gores once, then the separate gores: never more.
    const int32_t bound = (MaxSegments + 1) * (MaxSegments + 1) + 2;
    // The bound is 10203 rounds. A bend of 100 gores has 5050 ranges, which with the first and the
    // separate development makes 5052, so a search in progress ends by itself before the bound.
    for (;;) {
        // AutoSplit changes options between rounds, so the geometry is worked out again and the
        // parts of the last try are dropped before new ones are made.
        Calculate(0);
        ResetParts(1, 0);
        if (!mainElement)
            break;
        // The ranges ran out: the gores go separately.
        if (autoSplitState == 2)
            developMode = 1;
        const int32_t n = mainElement->Gores();
        // Without a usable last gore the range ends at n - 1, which is 4 for five gores. For 231
        // that is also the upper limit, and its range starts no lower than 1.
        if (rangeLast < 1 || (number == 231 && rangeLast > n - 1))
            rangeLast = n - 1;
        if (number == 231 && rangeFirst == 0)
            rangeFirst = 1;
        // The passer is handed over by pointer and must outlive the Develop call below.
        DevelopPasser passer;
        passer.AddEndNumber(1);
        passer.AddEndNumber(2);
        passer.AddEndNumber(3);
        passer.AddEdgeCode(1);
        if (IsDimUsed(10))
            passer.AddEdgeCode(2);
        // The tab options and the end transition are settings of the element, so they have to be
        // in place before it develops.
        if (number == 1141) {
            mainElement->SetConnectorTabOptions(GetOptionValue(32), GetOptionValue(33),
                                                int32_t(GetOptionValue(34)), GetOptionValue(35),
                                                GetOptionValue(36));
            mainElement->SetSeamTabOptions(GetOptionValue(37), GetOptionValue(38),
                                           int32_t(GetOptionValue(39)), GetOptionValue(40),
                                           GetOptionValue(41));
        }
        // 231: the piece from the last joint to the second diameter.
        if (number == 231 && GetDimValue(7) > 0)
            mainElement->SetEndTransition(1, diameter2, GetDimValue(7));
        BendDevelopArgs args;
        args.passer = &passer;
        args.pieceCount = piecesPerGore;
        args.goreByGore = developMode;
        args.seamAngle = developAngle;
        args.groupFirst = rangeFirst;
        args.groupLast = rangeLast;
        args.markKind = option16Code;
        args.tabValue = developValue10;
        args.stitchLength = developValue11;
        args.stitchCount = option12Code;
        args.firstGore = developFlag1;
        // The last gore is held between 1 and n: with five gores a stored 0 becomes 1 and a stored
        // 12 becomes 5.
        args.lastGore = std::max(1, std::min(developSegments, n));
        args.stripSideShift = wholePieceValue;
        args.seamFlag = 0;
        args.useFixedAllowance = isStandard61 ? 1 : 0;
        mainElement->Develop(args);
        mainElement->OutputParts(-1, nullptr, 0, 0);
        // Mode 2 keeps only the first part. Mode 3 drops that one and keeps the part that followed
        // it. Deleting from the back leaves the index of the kept part unchanged.
        if (developMode == 2)
            while (GetPartCount() > 1)
                DeletePart(GetPartCount() - 1);
        if (developMode == 3) {
            if (GetPartCount() > 0)
                DeletePart(0);
            while (GetPartCount() > 1)
                DeletePart(GetPartCount() - 1);
        }
        ++autoSplitRounds;
        if (autoSplitRounds < bound && AutoSplit())
            continue;
        // The collar comes after the split search has ended, so it is added once and is not
        // measured against the sheet.
        if (number == 231)
            AddCollar(diameter2, diameter2, GetDimValue(4), collarEnd, u"Collar", 0, 0, 0, 0, 0);
        break;
    }
    ClearNotchSizeOverride();
    if (!(number == 523 && IsOptionUsed(47)))
        DevelopDamperBlades();
}

// Makes the insulation pieces from a temporary bend that encloses this one. Calculate has to run
// first because the throat, diameters and extensions used here come from it. A bend of fewer than
// two gores gets no pieces.
void CircBend::DevelopInsulation(int32_t nsc)
{
    Calculate(0);
    ResetParts(1, 0);
    if (!mainElement || mainElement->Gores() < 2)
        return;
    const double t = GetItemInsulationThickness();
    // The negated test turns away a thickness that is not a number as well as zero and negative
    // ones.
    if (!(t > 0) || !std::isfinite(t))
        return;
    // The insulation of each gore: a gore of the bend grown by the
    // thickness, developed on its own.
    const bool extensionsInGores = (number == 523 || number == 2523) && angle == 90;
    // The diameter grows by twice the thickness and the throat shrinks by one, which keeps the
    // centre line in place. Diameter 300, throat 150 and thickness 25 give 350 and 125, a centre
    // radius of 300 both times. A throat thinner than the insulation stops at 0.
    const double throat = std::max(0.0, throatRadius - t);
    const double d1 = diameter1 + 2 * t;
    OwnedElement<CircSegmentBend> cover(new (std::nothrow) CircSegmentBend(
        this, d1, d1, throat, angle, extensionsInGores ? extension1 : 0,
        extensionsInGores ? extension2 : 0, 0, mainElement->Gores(), 0, 0, 0));
    if (!cover)
        return;
    (void)nsc;
    DevelopPasser passer;
    passer.AddEndNumber(0);
    passer.AddEndNumber(0);
    passer.AddEndNumber(0);
    BendDevelopArgs args;
    args.passer = &passer;
    args.goreByGore = 1;
    args.seamAngle = GetOptionValue(1) - 90;
    cover->Develop(args);
    const int32_t n = cover->GetPartCount();
    for (int32_t i = 0; i < n; ++i) {
        Part* part = cover->GetPart(i);
        if (!part)
            continue;
        // Four pieces are named Bottom Segment 1, Segment 2, Segment 3 and Top Segment 4. A lone
        // piece counts as the bottom one.
        VokText name;
        if (i == 0)
            name.AppendFormat(u"Bottom Segment %i Insulation", 1);
        else if (i == n - 1)
            name.AppendFormat(u"Top Segment %i Insulation", i + 1);
        else
            name.AppendFormat(u"Segment %i Insulation", i + 1);
        part->name = name;
    }
    cover.Output();
    // Extensions that were not passed to the gores above get flat panels of their own, as long as
    // the insulated girth. The top panel takes its girth from the second diameter, which may
    // differ from the first.
    if (number == 2097 || ((number == 523 || number == 2523) && angle != 90)) {
        DevelopNamedPanel(extension1, d1 * kCbdPi, VokText(u"Bottom Extension Insulation"));
        DevelopNamedPanel(extension2, (diameter2 + 2 * t) * kCbdPi,
                          VokText(u"Top Extension Insulation"));
    }
}

void CircBend::Build3D(Pattern3D* model)
{
    Calculate(1);
    Pattern3D* target = model ? model : model3D;
    if (!mainElement || !target || mainElement->Gores() < 2)
        return;
    const double big = mainElement->centreRadius;
    const double theta = mainElement->angle;
    // The centre lies to the right of arcStart, so the arc starts at 180 degrees and ends at 180 -
    // theta. For 90 degrees and a radius of 300 the end stands at (300, 300) from arcStart, and
    // dim 7 moves it further along its outward direction.
    modelStartAngle = 180 - theta;
    const Point3D c = arcStart + Point3D(big, 0, 0);
    const Point3D e = c.PolarXY(big, modelStartAngle).PolarXY(GetDimValueOrZero(7),
                                                               modelStartAngle - 90);
    // The second skin leaves these values alone, so they go on describing the first skin.
    if (!secondSkinPass) {
        modelOrigin = arcStart;
        modelDiameter = mainElement->width1;
        modelCentreRadius = big;
        modelExtension2 = mainElement->endExtension;
        modelExtension1 = mainElement->startExtension;
    }
    BuildGores(&arcEnd, GetCircleSegments(), target);
    // arcEnd is valid only after BuildGores, so the reference points are taken here, and only
    // while the sizes are unadjusted.
    if (!sizesAdjusted) {
        end1Reference = arcStart;
        end2Reference = arcEnd;
    }
    Add3DAnnotations(target, c, e);
}

void CircBend::Add3DAnnotations(Pattern3D* model, const Point3D& c, const Point3D& e)
{
    if (!model || !mainElement || !WantsDimAnnotations())
        return;
    const double big = mainElement->centreRadius, r1 = diameter1 / 2,
                 r2 = (number == 231 ? diameter1 : diameter2) / 2, t = throatRadius,
                 x1 = mainElement->startExtension, x2 = mainElement->endExtension,
                 theta = mainElement->angle;
    const Point3D o = arcStart;
    if (IsDimAnnotated(0, false))
        model->AddDimension(0, o + Point3D(-r1, -x1, 0), o + Point3D(r1, -x1, 0), 27, 1);
    if (IsDimAnnotated(1, false)) {
        // Dim 1 is drawn from the centre to the throat, or to the centre line where the radius is
        // measured there.
        const double g =
            t + (UsesCentreLineConvention() || number == 97 || number == 142 ? r1 : 0);
        model->AddDimension(1, c - Point3D(g, 0, 0), c, 9);
    }
    if (IsDimAnnotated(2, false)) {
        model->AddArc(c, big - r1, 180 - theta, 180);
        model->AddDimValueText(2, c.PolarXY(big - r1, 180 - theta / 2), 9, 0, 0, theta,
                               Pattern3D::DimValueAngle, c, c);
    }
    if (IsDimAnnotated(3, false) && x1 > 0)
        model->AddDimension(3, o + Point3D(-r1, -x1, 0), o + Point3D(-r1, 0, 0), 9);
    if (IsDimAnnotated(4, false) && !IsDimUsed(10) && x2 > 0) {
        const Point3D drop(0, number == 2097 ? r1 - r2 : 0, 0);
        const Point3D a = e.PolarXY(halfDiameter2, 180 - theta) - drop;
        model->AddDimension(4, a, a.PolarXY(x2, 90 - theta), 9);
    }
    model->AddEndLabels(0, -1, 0, 0, nullptr, 73);
    const double half = mainElement->halfGoreAngle * kCbdPi / 180;
    // The outer corner of a mitre lies at (big + r1) / cos(half). With radius 300, r1 150 and a
    // half angle of 11.25 degrees that is about 458.8. For 2097 the label moves halfway towards q
    // / 2 + diameter2.
    const double q = big / std::cos(half);
    double h = r1 / std::cos(half) + q;
    if (number == 2097)
        h += (q / 2 + diameter2 - h) / 2;
    model->AddSeamLabel(c.PolarXY(h, 180 - theta / 2), 9, 0, 0, -1);
    if (!secondSkinPass) {
        model->AddArc(c, big, 180 - theta, 180);
        model->AddLine(o, o - Point3D(0, x1, 0), 63, 4);
        model->AddLine(e, e.PolarXY(x2, 90 - theta), 63, 4);
        if (HasInsertPoint()) {
            KeyPoint3D insert;
            insert.x = o.x;
            // The two end directions meet big * tan(theta / 2) above the start, which is 300 for
            // radius 300 at 90 degrees. The height grows without limit towards 180 degrees, hence
            // the test on the angle.
            insert.y = o.y + big * CbdTan(theta / 2);
            insert.z = o.z;
            keyPoints.InsertAt(insert, -1);
        }
    }
    if (sizeByDistances) {
        // This is the same meeting point, reached backwards from the far end. Dims 8 and 9 run to
        // it from the outer ends of the extensions.
        const Point3D k = c.PolarXY(big, 180 - theta).PolarXY(big * CbdTan(theta / 2), 270 - theta);
        if (IsDimAnnotated(8, false))
            model->AddDimension(8, o - Point3D(0, x1, 0), k, 9);
        if (IsDimAnnotated(9, false))
            model->AddDimension(9, k, e.PolarXY(x2, 90 - theta), 9);
    }
}
