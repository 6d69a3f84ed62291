/*
 * Fits one or two round saddles to a straight round body, or to an existing duct when the fitting
 * has no body. The fitting number decides which sizes are entered, fixed or derived. Calculate
 * drops the earlier elements, resolves the body and then the saddles, and leaves both in fields
 * that checks, development, area and model read after calling it. The saddle list has fixed places
 * and may hold nulls, so its readers test the entries. Development either makes body and branches
 * separately, with holes cut in the body, or unrolls saddles and body together as wrapped sheets.
 */
#include "patterns/roundsaddles/CircSaddleOnStraight.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "app/TextHolder.h"
#include "geometry/flat/Island.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/CircSaddle.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

constexpr int32_t kCSOSLen = PatternDim::UnitLength;
constexpr int32_t kCSOSAng = PatternDim::UnitNone;
constexpr double kCSOSChoice = PatternDim::ChoiceBase;
// Goes to CircSaddleElement in place of h1 or h2 when the fitting number leaves that size unused,
// so it must not enter a sum as a length.
constexpr double kNotGiven = 2147483647.0;

bool CSOSIsOneOf(int32_t n, std::initializer_list<int32_t> list)
{
    for (int32_t v : list)
        if (v == n)
            return true;
    return false;
}

} // namespace

CircSaddleOnStraight::CircSaddleOnStraight(int32_t patternNumber) : saddleElements(true)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    // The sizes must exist before the tests below can switch them off or fix them by fitting
    // number. The first saddle owns 4 to 14 and the second 15 to 25, the same layout 11 places
    // higher.
    DeclareParameters();
    paramVersion = CurrentVersion;
    const int32_t n = number;
    if (n == 81)
        SetDimNotUsed(1, true);
    if (CSOSIsOneOf(n, {379, 383, 384}))
        SetDimNotUsed(3, true);
    if (n != 311)
        for (int32_t i : {6, 9, 10})
            SetDimNotUsed(i, true);
    if (CSOSIsOneOf(n, {311, 379, 383, 384}))
        SetDimNotUsed(7, true);
    if (n == 311)
        SetDimNotUsed(8, true);
    if (CSOSIsOneOf(n, {81, 311, 379, 383, 384}))
        SetDimNotUsed(11, true);
    if (CSOSIsOneOf(n, {81, 379, 886}))
        SetDimFixedValue(12, 0);
    if (CSOSIsOneOf(n, {63, 98, 383, 384}))
        SetDimNotUsed(12, true);
    // 832 alone has a second saddle with sizes of its own. For the other numbers the first saddle
    // is fixed at 90 degrees and the second saddle's sizes go out of use.
    if (n != 832) {
        SetDimFixedValue(13, 90);
        SetDimFixedValue(24, 270);
        for (int32_t i = 15; i <= 25; ++i)
            SetDimNotUsed(i, true);
    }
    if (n == 379 || n == 383)
        SetDimFixedValue(24, 270);
}

CircSaddleOnStraight::~CircSaddleOnStraight()
{
    DeleteElements();
}

void CircSaddleOnStraight::DeleteElements()
{
    keyPoints.RemoveAll();
    saddleElements.DeleteAll();
    // Clearing the pointer matters beyond the delete: Calculate can return before making a new
    // body, and Develop, SurfaceArea and Build3D recognise that by the null.
    delete bodyElement;
    bodyElement = nullptr;
}

void CircSaddleOnStraight::DeclareParameters()
{
    // Each parameter step appended its options in index order: an older item
    // gains the ones it lacks, at their defaults.
    const int32_t haveDims = GetDimCount(), haveOptions = GetOptionCount();
    // Both counts were taken before anything was added, so a size that an older item already has
    // is skipped and keeps its value.
    auto dim = [&](int32_t i, double v, int32_t caption, int32_t unit) {
        if (i >= haveDims)
            if (PatternDim* d = new (std::nothrow) PatternDim(i, v, caption, unit))
                AddDim(d, 0);
    };
    auto option = [&](PatternOption* o) {
        // The option was created before this test, so one that is not needed must be deleted here.
        if (o && o->position >= haveOptions)
            AddOption(o, 0);
        else
            delete o;
    };
    const int32_t n = number;
    dim(0, 300, 1087, kCSOSLen);
    dim(1, n == 62 || n == 63 ? 800 : 500, 1089, kCSOSLen);
    dim(2, 50, 119, kCSOSLen);
    dim(3, 50, 77, kCSOSLen);
    for (int32_t slot = 0; slot < 2; ++slot) {
        // Within a slot, counted from b: 0 outlet diameter, 1 height, 2 large end, 3 flare angle,
        // 4 second angle, 7 position along the body, 8 sideways offset, 9 angle round the body, 10
        // collar. MakeSaddleElements reads both slots by these steps.
        const int32_t b = slot == 0 ? 4 : 15;
        dim(b, 200, 1088, kCSOSLen);
        dim(b + 1, n == 311 ? 200 : 100, 1090, kCSOSLen);
        dim(b + 2, 400, 1118, kCSOSLen);
        dim(b + 3, 45, 3, kCSOSAng);
        dim(b + 4, 45, 3, kCSOSAng);
        dim(b + 5, 125, 1014, kCSOSLen);
        dim(b + 6, 125, 1014, kCSOSLen);
        // 98 has the foot centred: at 200 it would run off its shorter body.
        dim(b + 7, n == 832 ? 50 : n == 98 ? kCSOSChoice : 200, 1048, kCSOSLen);
        dim(b + 8, 0, 967, kCSOSLen);
        dim(b + 9, slot == 0 ? 90 : 270, 1091, kCSOSAng);
        dim(b + 10, 50, 1380, kCSOSLen);
    }
    static const int32_t sizes[] = {113, 114, 115, -1};
    static const int32_t bodyPieces[] = {1131, 990, 991, -1};
    static const int32_t saddlePieces[] = {1132, 990, 991, -1};
    static const int32_t seamPlaces[] = {193, 1709, -1};
    static const int32_t marks[] = {1148, 3748, 3646, 38, -1};
    static const int32_t yesNo[] = {65, 66, -1};
    option(new (std::nothrow) PatternSelectOption(0, 0, 1506, sizes));
    option(new (std::nothrow) PatternSelectOption(1, 0, 1507, sizes));
    option(new (std::nothrow) PatternSelectOption(2, 0, 1507, sizes));
    option(new (std::nothrow) PatternRealOption(3, 0, -100, 100, 1733, kCSOSLen));
    option(new (std::nothrow) PatternRealOption(4, 0, 0, 100, 2307, kCSOSLen));
    option(new (std::nothrow) PatternRealOption(5, 0, 0, 100, 2306, kCSOSLen));
    option(new (std::nothrow) PatternRealOption(6, 0, 0, 360, 98, kCSOSAng));
    option(new (std::nothrow) PatternSelectOption(7, 1, 1127, bodyPieces));
    option(new (std::nothrow) PatternSelectOption(8, 2, 1126, saddlePieces));
    option(new (std::nothrow) PatternSelectOption(9, 0, 1693, seamPlaces));
    option(new (std::nothrow) PatternSelectOption(10, 0, 3859, marks));
    option(new (std::nothrow) PatternSelectOption(11, 0, 1123, yesNo));
    option(new (std::nothrow) PatternIntegerOption(12, 1, 1, 3, 4606, kCSOSAng));
    option(new (std::nothrow) PatternIntegerOption(13, 2, 1, 3, 4607, kCSOSAng));
}

void CircSaddleOnStraight::SetUpParameters()
{
    // A fitting read from a stream without its parameters has nothing to
    // set up.
    if (GetDimCount() == 0)
        return;
    if (GetDimCount() < DimCount || GetOptionCount() < OptionCount)
        DeclareParameters();
    paramVersion = CurrentVersion;
    const int32_t n = number;
    SetDimSingleChoice837(11, false);
    SetDimSingleChoice837(22, false);
    SetOptionCaption(4, 2307);
    SetOptionCaption(5, 2306);
    static const int32_t firstSeam[] = {1471, 1472, -1};
    if (PatternOption* o = GetOption(6))
        o->SetValueList(firstSeam, false, 0, false);
    // An option the fitting does not use still gets a value: one body piece here, two saddle
    // pieces below, the same counts BodyPieces and SaddlePieces fall back on.
    if (!IsOptionUsed(7))
        SetOptionKindValue(7, PatternOption::KindSelect, 1);
    if (!IsOptionUsed(8))
        SetOptionKindValue(8, PatternOption::KindSelect, 2);
    if (n == 832) {
        MakeDimInput(12, false);
        MakeDimInput(23, false);
        SetDimFixedValue(13, 90);
        SetDimFixedValue(24, 270);
        for (int32_t i : {17, 20, 21})
            SetDimNotUsed(i, true);
    }
    if (n == 62)
        MakeDimInput(12, false);
    // Four numbers unroll saddle and body as one sheet. The choice of marks (option 10) matters to
    // them alone, while the one-sided flare (option 11) is fixed for them.
    developsWrapped = CSOSIsOneOf(n, {81, 379, 383, 384}) ? 1 : 0;
    if (n != 311 && n != 832)
        FixOption(9, true);
    if (!developsWrapped)
        FixOption(10, true);
    if (developsWrapped)
        FixOption(11, true);
    for (int32_t i : {2, 3, 14, 25})
        SetDimSingleChoice(i, false);
    // Without a body its length and extensions have no use, the saddle's position is fixed to the
    // choice value, and the options for body pieces and run ends are fixed. The order lists what
    // is left to enter.
    if (!HasBody()) {
        for (int32_t i : {1, 2, 3})
            SetDimNotUsed(i, true);
        SetDimFixedValue(11, kCSOSChoice);
        for (int32_t i : {7, 12, 13})
            FixOption(i, true);
        MakeDimInput(12, false);
        static const int32_t order[] = {0, 4, 5, 7, 8, 14, 12, ListEnd};
        SetDimOrder(order, true);
    }
}

void CircSaddleOnStraight::SetUpConnectors()
{
    // Development relies on this order: connectors 1 and 2 are the body's ends and 3 the saddle
    // outlet, while seam 1 belongs to the body and seam 2 to the branch.
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
    AddConnector(4, 4, 2, -1, u"#1", 1);
    AddSeam(2, 2, u"#1", -1);
}

bool CircSaddleOnStraight::CanDoubleWall()
{
    return CSOSIsOneOf(number, {62, 311, 379, 832, 886});
}

CircSaddleElement* CircSaddleOnStraight::FirstSaddle() const
{
    return saddleElements.Count() > 0 ? saddleElements.Items()[0] : nullptr;
}

// ---- the saddles ------------------------------------------------------------------------

void CircSaddleOnStraight::MakeSaddleElements()
{
    flareAngle = skinOffsetA = skinOffsetB = 0;
    const int32_t n = number;
    const bool inner = false;   // the inner skin pass keeps the outer sizes here
    for (int32_t slot = 1; slot <= 2; ++slot) {
        const int32_t b = slot == 1 ? 4 : 15;
        const bool inUse = slot == 1 || n == 832;
        const int32_t u = GetOptionValue(11) == 1 ? 1 : 0;
        // The second slot gets diameter 0 unless the number is 832, and the test on e further down
        // then makes no element for it.
        const double e =
            inUse && IsDimUsed(b) ? AdjustSizeForConnector(GetDimValue(b), 2, slot, 3, 0) : 0;
        double f = GetDimValue(b + 1);
        // Here the entered height counts from the body's axis, but the element needs it from the
        // surface: for 311 the defaults give 200 - 150 = 50.
        if (n == 311 || UsesCentreLineDims())
            f -= bodyDiameter / 2;
        double o = 0;
        // The flare comes from the first source in use: the entered angle, else the large end,
        // else the body length, which spreads the foot over the whole body. For 311 the defaults
        // give (400 - 200) / 2 = 100 over 50, about 63.4 degrees; for 379 they give (500 - 200) /
        // 2 = 150 over 100, about 56.3.
        if (IsDimUsed(b + 3)) {
            o = GetDimValue(b + 3);
            flareAngle = o;
        } else if (IsDimUsed(b + 2)) {
            const double big = GetDimValue(b + 2);
            flareAngle = AngleOf((big - e) / 2, f, false, 0.01);
            o = flareAngle;
        } else {
            o = AngleOf((bodyLength - e) / 2, f, false, 0.01);
            flareAngle = o;
        }
        // A foot narrower than the outlet flares inwards, so 350 becomes -10 and the spread below
        // comes out negative.
        if (o > 180)
            o -= 360;
        const double beta = IsDimUsed(b + 4) ? GetDimValue(b + 4) : 0;
        double h1 = IsDimUsed(b + 5) ? GetDimValue(b + 5) : kNotGiven;
        double h2 = IsDimUsed(b + 6) ? GetDimValue(b + 6) : kNotGiven;
        double d = IsDimUsed(b + 8) ? GetDimValue(b + 8) : 0;
        // These numbers set the outlet flush with one side of the body: for diameters 300 and 200
        // the offset is -(150 - 100) = -50, which puts the outlet's edge at 150, the body's
        // radius.
        if (CSOSIsOneOf(n, {63, 383, 384})) {
            h2 = bodyDiameter / 2;
            d = -(bodyDiameter / 2 - e / 2);
        }
        const double r = GetDimValue(b + 9);
        const double g = GetEndSize(b + 10, 3, 0, 0);
        double p = 0, j = 0;
        const double spread = TanDeg(o) * f;
        // A negative choice means a typed position. If it was given to the outlet's centre, j
        // takes it back to the start of the foot; adding j again for the resolved value shows the
        // position as it was typed.
        if (IsDimUsed(b + 7) && GetDimChoice(b + 7) < 0) {
            p = GetDimValue(b + 7);
            if (UsesCentreLineDims()) {
                j = spread + e / 2;
                p -= j;
            }
        } else {
            // Centres the foot on the body. With length 500, outlet 200 and a spread of 100 it
            // starts at (500 - 200 - 200) / 2 = 50, or at 100 when option 11 leaves one side
            // straight.
            p = (bodyLength - e - (u ? 1 : 2) * spread) / 2;
        }
        SetDimResolvedValue(b + 7, p + j);
        (void)inner;
        CircSaddleElement* made = nullptr;
        CircSaddleElement* mirror = nullptr;
        if (e > 0 && f > 0 && std::isfinite(f) && std::isfinite(p)) {
            made = new (std::nothrow) CircSaddleElement(this, bodyDiameter, e, f, o, beta, p, d, r,
                                                        g, h1, h2, u);
            if (made)
                made->rectangularFoot = developsWrapped;
            // A refused element is dropped here, so a null in the list is how CheckDims learns
            // that the saddle cannot be made.
            if (made && made->IsRefused()) {
                delete made;
                made = nullptr;
            }
            // The mirror shares the sizes but stands at 270 degrees with the offset negated, so
            // that both saddles lean to the same side of the body.
            if (made && isMirrored) {
                mirror = new (std::nothrow) CircSaddleElement(this, bodyDiameter, e, f, o, beta, p,
                                                              -d, 270, g, h1, h2, u);
                if (mirror)
                    mirror->rectangularFoot = developsWrapped;
                if (mirror && mirror->IsRefused()) {
                    delete mirror;
                    mirror = nullptr;
                }
            }
        }
        // Both entries go in even when null, because places carry meaning: 0 is the first saddle,
        // 1 its mirror and 2 the second saddle of 832. Skipping a null would shift them for
        // CheckDims, DevelopWrapped and the branch names.
        saddleElements.InsertAt(made, -1);
        saddleElements.InsertAt(mirror, -1);
    }
}

void CircSaddleOnStraight::Calculate(int32_t)
{
    DeleteElements();
    EnsureSetUp();
    if (GetDimCount() < DimCount || GetOptionCount() < OptionCount)
        return;
    bodyDiameter = AdjustSizeForConnector(GetDimValue(0), 0, 0, 1, 0);
    // Without an entered length the body is as long as the saddle's foot: for the defaults tan 45
    // * 2 * 100 + 200 = 400.
    bodyLength = IsDimUsed(1) ? GetDimValue(1)
                              : TanDeg(GetDimValue(7)) * 2 * GetDimValue(5) + GetDimValue(4);
    if (!HasBody())
        bodyLength = 0;
    extension1 = HasBody() ? GetEndSize(2, 1, 0, 0) : 0;
    extension2 = HasBody() ? (IsDimUsed(3) ? GetEndSize(3, 2, 0, 0) : extension1) : 0;
    hasTwoElements = CSOSIsOneOf(number, {379, 383, 832}) ? 1 : 0;
    isMirrored = number == 379 || number == 383 ? 1 : 0;
    if (!std::isfinite(bodyDiameter) || !std::isfinite(bodyLength))
        return;
    // The saddles read the diameter and length set above, and the seam below takes its angle from
    // the first saddle, so this call has to stand between them.
    MakeSaddleElements();
    bodyElement = new (std::nothrow)
        CircStraightElement(this, bodyDiameter, bodyLength, extension1, extension2, nullptr);
    if (!bodyElement)
        return;
    const int32_t pieces = BodyPieces();
    if (pieces == 0)
        return;
    double s = 0;
    if (CircSaddleElement* first = FirstSaddle())
        s = first->aroundAngle;
    // By choice the seam lies at the first saddle's angle or opposite it; a negative choice means
    // a typed angle, which replaces the saddle's. For a saddle at 90 the results are 90 or 270,
    // and two pieces add the opposite seam.
    const int32_t choice = GetOptionChoice(6);
    if (choice == 1)
        s += 180;
    else if (choice < 0)
        s = GetOptionValue(6);
    s = NormaliseAngle(s);
    bodyElement->seamAngles.RemoveAll();
    bodyElement->seamAngles.InsertAt(s, -1);
    if (pieces == 2)
        bodyElement->seamAngles.InsertAt(NormaliseAngle(s + 180), -1);
}

int32_t CircSaddleOnStraight::BodyPieces()
{
    if (!HasBody())
        return 0;
    const double v = IsOptionUsed(7) ? GetOptionValue(7) : 1;
    return v >= 2 ? 2 : v >= 1 ? 1 : 0;
}

int32_t CircSaddleOnStraight::SaddlePieces()
{
    const double v = IsOptionUsed(8) ? GetOptionValue(8) : 2;
    return v >= 2 ? 2 : v >= 1 ? 1 : 0;
}

// Returns the index of the size to correct, -1 when the fitting can be made and -2 when a needed
// saddle is missing or the parameters are incomplete.
int32_t CircSaddleOnStraight::CheckDims(int32_t)
{
    EnsureSetUp();
    if (GetDimCount() < DimCount || GetOptionCount() < OptionCount)
        return -2;
    const double most = GetMaxDimValue();
    if (HasBody()) {
        if (!IsDimInRange(0, GetUnitScale(), most))
            return 0;
        if (!IsDimInRange(1, GetUnitScale(), most))
            return 1;
    }
    for (int32_t i : {2, 3})
        if (!IsDimInRange(i, 0, most))
            return i;
    // Angles the saddle cannot stand at, before anything divides by them.
    for (int32_t b : {4, 15}) {
        if (b == 15 && number != 832)
            break;
        // The limits of 89 keep the tangents in Calculate finite, so these tests have to precede
        // it.
        if (!IsDimInRange(b + 3, 0, 89))
            return b + 3;
        if (!IsDimInRange(b + 4, -89, 89))
            return b + 4;
    }
    Calculate(0);
    const int32_t count = saddleElements.Count();
    if (count < 1 || !saddleElements.At(0))
        return -2;
    if (hasTwoElements) {
        // The second saddle sits in place 2 when it has its own sizes and in place 1 when it
        // mirrors the first.
        const int32_t second = number == 832 ? 2 : 1;
        if (count <= second || !saddleElements.At(second))
            return -2;
    }
    // A foot off the body's length: its position, else what sizes the foot.
    if (HasBody())
        for (int32_t i = 0; i < count; ++i) {
            CircSaddleElement* s = saddleElements.At(i);
            const double slack = GetShortestLine();
            // Both ends of the foot must lie on the body, within the shortest line: a foot of 400
            // at 200 ends at 600 and fails on a body of 500. The index returned is the position if
            // it can be entered, else the large end, the flare angle or the body length.
            if (!s || (s->position >= -slack && s->position + s->footprint <= bodyLength + slack))
                continue;
            const int32_t b = i < 2 ? 4 : 15;
            return IsDimInput(b + 7) ? b + 7 : IsDimUsed(b + 2) ? b + 2 : IsDimUsed(b + 3) ? b + 3 : 1;
        }
    return -1;
}

// ---- development -----------------------------------------------------------------------

namespace {

// One half of a saddle's surface, unfolded and laid against its straight
// foot edge along v = base (u along the body), on the side asked.
struct WrapHalf
{
    DynArray<Point2D> outlet, foot;
    int32_t first = 0;            // profile index of point 0 of the lists
    int32_t lineFrom = -1, lineTo = -1;   // list indexes of the straight foot edge
};

// Unfolds half of the saddle, finds the part of its foot that runs straight along the body and
// moves the flat half so that this part lies on v = base at its true place along the body. Returns
// false when there is no such edge, and the sheet cannot be made then.
bool LayHalf(CircSaddleElement& saddle, bool firstHalf, double base, bool above, WrapHalf& half)
{
    DuctEnd* footMade = nullptr;
    DuctEnd* outletMade = nullptr;
    // The ends are made just to learn the point count, which fixes where the halves meet;
    // ownership comes with them, so they are deleted at once.
    if (!saddle.MakeEnds(&footMade, &outletMade, Point3D()))
        return false;
    const int32_t last = outletMade->Count() - 1;
    delete footMade;
    delete outletMade;
    const int32_t middle = last / 2;
    half.first = firstHalf ? 0 : middle;
    DynArray<Point3D> foot3D;
    if (!saddle.UnfoldRange(half.first, firstHalf ? middle : last, half.outlet, half.foot, foot3D))
        return false;
    // The straight edge: the foot points at the half's side angle.
    const double side = firstHalf ? saddle.footEnd : saddle.footStart;
    const double r = saddle.bodyDiameter / 2;
    for (int32_t i = 0; i < foot3D.Count(); ++i) {
        const Point3D p = foot3D.At(i);
        // A foot point belongs to the straight edge when it lies on the body's surface at the
        // half's limiting angle, both within 1e-6. The first and last such points span the edge,
        // and they must differ to give it a direction.
        if (std::fabs(RadToDeg(std::atan2(p.z, p.y)) - side) > 1e-6 || std::fabs(std::hypot(p.y, p.z) - r) > 1e-6)
            continue;
        if (half.lineFrom < 0)
            half.lineFrom = i;
        half.lineTo = i;
    }
    if (half.lineFrom < 0 || half.lineFrom == half.lineTo)
        return false;
    const Point2D a = half.foot.At(half.lineFrom), b = half.foot.At(half.lineTo);
    const double ua = foot3D.At(half.lineFrom).x, ub = foot3D.At(half.lineTo).x;
    if (!(std::fabs(ub - ua) > 0))
        return false;
    // The turn and shift that put a at (ua, base) and b at (ub, base).
    const double turn = std::atan2(0.0, ub - ua) - std::atan2(b.Y() - a.Y(), b.X() - a.X());
    const double c = std::cos(turn), s = std::sin(turn);
    // A turn and a shift keep all lengths, so the flat half stays a true development; outlet and
    // foot go through the same move to stay matched.
    auto place = [&](Point2D& p) {
        const double x = p.X() - a.X(), y = p.Y() - a.Y();
        p = Point2D(ua + x * c - y * s, base + x * s + y * c);
    };
    for (int32_t i = 0; i < half.outlet.Count(); ++i) {
        place(half.outlet.At(i));
        place(half.foot.At(i));
    }
    // The half stands on the side asked of its edge.
    const Point2D probe = half.outlet.At(half.outlet.Count() / 2);
    // One probe point in the middle of the outlet tells the side. Reflecting in v = base leaves
    // the straight edge where it is, since its points lie on that line.
    if ((probe.Y() > base) != above)
        for (int32_t i = 0; i < half.outlet.Count(); ++i) {
            half.outlet.At(i).Y() = 2 * base - half.outlet.At(i).Y();
            half.foot.At(i).Y() = 2 * base - half.foot.At(i).Y();
        }
    return true;
}

} // namespace

void CircSaddleOnStraight::DrawWrapMark()
{
    const int32_t mark = int32_t(GetOptionValue(10));
    if (mark >= 0 && mark <= 2)
        AddNotch(mark == 0 ? 0 : mark, 0);
}

// Makes one closed sheet from the first half of one saddle, a bare strip of body and the second
// half of a saddle below it. The upper half stands on v = 0 and the lower hangs from v = -strip,
// so the strip's width is the body's girth between the two feet.
bool CircSaddleOnStraight::DevelopWrapPiece(CircSaddleElement& topSaddle,
                                            CircSaddleElement& bottomSaddle, double strip,
                                            int32_t piece)
{
    WrapHalf top, bottom;
    if (!LayHalf(topSaddle, true, 0, true, top) || !LayHalf(bottomSaddle, false, -strip, false, bottom))
        return false;
    const int32_t ti = top.outlet.Count() - 1, bi = bottom.outlet.Count() - 1;
    const int32_t topSeam = 0, bottomSeam = 1;
    (void)piece;
    auto lineTo = [this](const Point2D& p) { DrawLineTo(p.X(), p.Y()); };
    StartPart();
    StartIsland(Island::Outer, 1);
    // Along the top, the first half's outlet edge from its heel to its toe.
    MoveTo(top.outlet.At(ti).X(), top.outlet.At(ti).Y());
    UseConnector(3, 0, 1, 0);
    StartConnectorSection();
    for (int32_t i = ti - 1; i >= 0; --i)
        lineTo(top.outlet.At(i));
    EndSection();
    UseSeam(1, topSeam, 1, 0);
    StartSeamSection();
    lineTo(top.foot.At(0));
    EndSection();
    // Down the far end: the first half's foot to its straight edge, the
    // bare strip, the second half's foot from its straight edge.
    UseConnector(2, 0, 1, 0);
    StartConnectorSection();
    // The straight edges are not drawn, as they lie inside the sheet where saddle and body run on
    // into each other. The outline leaves the upper foot at lineFrom and takes up the lower one at
    // lineTo; the near end does the reverse.
    for (int32_t i = 1; i <= top.lineFrom; ++i)
        lineTo(top.foot.At(i));
    DrawWrapMark();
    // When the feet meet there is no strip: the two edge points fall together, so the line and its
    // second mark are left out.
    if (strip > GetShortestLine()) {
        lineTo(bottom.foot.At(bottom.lineTo));
        DrawWrapMark();
    }
    for (int32_t i = bottom.lineTo + 1; i <= bi; ++i)
        lineTo(bottom.foot.At(i));
    EndSection();
    UseSeam(1, bottomSeam, 1, 0);
    StartSeamSection();
    lineTo(bottom.outlet.At(bi));
    EndSection();
    // Along the bottom, the second half's outlet edge back to its heel.
    UseConnector(3, 0, 1, 0);
    StartConnectorSection();
    for (int32_t i = bi - 1; i >= 0; --i)
        lineTo(bottom.outlet.At(i));
    EndSection();
    UseSeam(1, bottomSeam, 1, 0);
    StartSeamSection();
    lineTo(bottom.foot.At(0));
    EndSection();
    // Up the near end.
    UseConnector(1, 0, 1, 0);
    StartConnectorSection();
    for (int32_t i = 1; i <= bottom.lineFrom; ++i)
        lineTo(bottom.foot.At(i));
    DrawWrapMark();
    if (strip > GetShortestLine()) {
        lineTo(top.foot.At(top.lineTo));
        DrawWrapMark();
    }
    for (int32_t i = top.lineTo + 1; i <= ti; ++i)
        lineTo(top.foot.At(i));
    EndSection();
    UseSeam(1, topSeam, 1, 0);
    StartSeamSection();
    lineTo(top.outlet.At(ti));
    EndSection();
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
    return true;
}

void CircSaddleOnStraight::DevelopWrapped()
{
    CircSaddleElement* e1 = FirstSaddle();
    CircSaddleElement* e2 = saddleElements.Count() > 1 ? saddleElements.Items()[1] : nullptr;
    if (!e1 || (hasTwoElements && !e2))
        return;
    const double r = bodyDiameter / 2, toLength = MathPi * r / 180;
    bool made;
    if (!hasTwoElements) {
        // The strip is the girth the foot leaves free. At radius 150 a degree is 2.618 long, so a
        // foot from 30 to 150 degrees leaves 240 degrees, or about 628.
        made = DevelopWrapPiece(*e1, *e1, (360 - (e1->footEnd - e1->footStart)) * toLength, 1);
    } else {
        // The mirrored saddle stands on the far side: its own angles turn by 180.
        made = DevelopWrapPiece(*e1, *e2, (180 + e2->footStart - e1->footEnd) * toLength, 1) &&
               DevelopWrapPiece(*e2, *e1, (180 + e1->footStart - e2->footEnd) * toLength, 2);
    }
    // The first sheet may already be drawn when the second fails, so the parts are reset and no
    // partial set remains.
    if (!made) {
        ResetParts(1, 0);
        return;
    }
    // The body's extensions and the outlet collars as the item's collars,
    // those of this development only.
    DeleteCollars();
    AddRoundCollar(bodyDiameter, extension1, 1, TextHolder::GetText(1715), 0, 2);
    AddRoundCollar(bodyDiameter, extension2, 2, TextHolder::GetText(1714), 0, 2);
    AddRoundCollar(e1->outletDiameter, e1->collarLength, 3, TextHolder::GetText(1380), 0, 2);
    if (hasTwoElements)
        AddRoundCollar(e2->outletDiameter, e2->collarLength, 3, TextHolder::GetText(1380), 0, 2);
}

void CircSaddleOnStraight::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (!bodyElement)
        return;
    if (DevelopsWrapped()) {
        DevelopWrapped();
        return;
    }
    const int32_t n = DevelopsWrapped() ? 0 : BodyPieces();
    const int32_t m = SaddlePieces();
    DevelopPasser bodyPasser;
    bodyPasser.AddEndNumber(1);
    bodyPasser.AddEndNumber(2);
    bodyPasser.AddEdgeCode(1);
    // The body is unrolled first, so that the saddles can cut their holes into it; splitting at
    // the seams and output wait until the loop is done.
    if (n > 0)
        bodyElement->DevelopStraight(&bodyPasser, 0, 0, 0, 0, 0);
    for (int32_t i = 0; i < saddleElements.Count(); ++i) {
        CircSaddleElement* saddle = saddleElements.At(i);
        if (!saddle)
            continue;
        if (n > 0)
            saddle->CutHoleInBody(bodyElement, GetOptionValue(3), 0);
        if (m > 0) {
            // Seams are given as point numbers. With 32 segments points is 40, so option 9 at 1
            // puts them at 10 and 30, otherwise at 0 and 20. A one-piece saddle gets the first of
            // the pair.
            const int32_t points = GetNSCForDiameter(saddle->outletDiameter) + 8;
            saddle->seamPoints.RemoveAll();
            if (GetOptionValue(9) == 1) {
                saddle->seamPoints.InsertAt(points / 4, -1);
                if (m == 2)
                    saddle->seamPoints.InsertAt((3 * points) / 4, -1);
            } else {
                saddle->seamPoints.InsertAt(0, -1);
                if (m == 2)
                    saddle->seamPoints.InsertAt(points / 2, -1);
            }
            DevelopPasser passer;
            passer.AddEndNumber(3);
            passer.AddEndNumber(0);
            passer.AddEdgeCode(2);
            passer.AddReal(GetOptionValue(4));
            passer.AddReal(GetOptionValue(5));
            saddle->DevelopBranch(&passer, nullptr);
            VokText name;
            // List places 0, 1 and 2 give branch numbers 1, 2 and 2. A mirror and a second saddle
            // never occur together, so no number comes twice.
            name.Format(u"Branch %i", int(i / 2 + (i % 2) + 1));
            saddle->OutputParts(-1, &name, 0, 0);
        }
    }
    if (n > 0) {
        bodyElement->SplitAtSeams();
        bodyElement->OutputParts(-1, nullptr, 0, 0);
    }
}

double CircSaddleOnStraight::SurfaceArea()
{
    Calculate(0);
    if (!bodyElement)
        return 0;
    if (DevelopsWrapped()) {
        // The saddles and the body their feet leave bare.
        double area = MathPi * bodyDiameter * bodyLength;
        for (int32_t i = 0; i < saddleElements.Count(); ++i)
            if (CircSaddleElement* saddle = saddleElements.At(i))
                area += saddle->OutletSurfaceArea() -
                        bodyLength * (saddle->footEnd - saddle->footStart) * MathPi *
                            bodyDiameter / 360;
        return area;
    }
    const int32_t n = BodyPieces();
    double area = n > 0 ? MathPi * bodyDiameter * bodyLength : 0;
    for (int32_t i = 0; i < saddleElements.Count(); ++i) {
        CircSaddleElement* saddle = saddleElements.At(i);
        if (!saddle)
            continue;
        if (n > 0) {
            std::unique_ptr<Island> hole(saddle->MakeHoleIsland(bodyElement, 0, 0));
            if (hole) {
                hole->ClearBoxCache(1);
                // The sign of an outline's area follows the direction it is drawn in, hence the
                // absolute value.
                area -= std::fabs(hole->GetArea());
            }
        }
        if (SaddlePieces() > 0)
            area += saddle->OutletSurfaceArea();
    }
    return area;
}

// ---- queries ---------------------------------------------------------------------------

int32_t CircSaddleOnStraight::GetSecondRunEnd()
{
    if (paramVersion < 8)
        EnsureSetUp();
    // The option counts ends from 1 and callers get them from 0. Without a body the run goes from
    // end 0 to the saddle outlet, end 2.
    return HasBody() ? int32_t(GetOptionValue(13)) - 1 : 2;
}

int32_t CircSaddleOnStraight::GetFirstRunEnd()
{
    if (paramVersion < 8)
        EnsureSetUp();
    return HasBody() ? int32_t(GetOptionValue(12)) - 1 : 0;
}

double CircSaddleOnStraight::GetLength()
{
    return HasBody() ? GetDimValue(1) : GetDimValue(5);
}

double CircSaddleOnStraight::GetCentreLineLength()
{
    return GetOptionValue(7) != 0 && HasBody() ? GetDimValue(1) : GetDimValue(5);
}

int32_t CircSaddleOnStraight::GetEndCode(int32_t end)
{
    // Gives the size that holds the straight at each end: the two body extensions, then the
    // collars of the first and second saddle.
    switch (end) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 14;
    case 3: return 25;
    default: return Pattern::GetEndCode(end);
    }
}

int32_t CircSaddleOnStraight::GetLengthDim(double* value)
{
    if (number != 886)
        return -1;
    if (value)
        *value = GetDimNumber(12);
    return 12;
}

bool CircSaddleOnStraight::SetSizeByRole(int32_t role, double value, int32_t group,
                                         int32_t member)
{
    // Group 0 is the body and group 1 the saddles, with member 1 or 2 naming the saddle. Role 0
    // sets a diameter and role 3 a length or height; other combinations leave dim at -1 and change
    // nothing.
    int32_t dim = -1;
    if (group == 0 && member == 1)
        dim = role == 0 ? 0 : role == 3 ? 1 : -1;
    else if (group == 1 && member == 1)
        dim = role == 0 ? 4 : role == 3 ? 5 : -1;
    else if (group == 1 && member == 2)
        dim = role == 0 ? 15 : role == 3 ? 16 : -1;
    if (dim < 0)
        return false;
    return SetInputDimValue(dim, value) == 1;
}

bool CircSaddleOnStraight::SetFromValueList(const double* values)
{
    EnsureSetUp();
    if (!values || GetDimCount() < DimCount || GetOptionCount() < OptionCount)
        return false;
    // Entry i names the place in the list that feeds size i. Both saddles draw on shared places,
    // such as 4 for either outlet diameter, and the highest index read is 22, for number 62 below.
    static const int32_t places[26] = {1,  5,  17, 18, 4,  11, 12, 14, 12, 8,  19, 6, 13,
                                       14, 19, 4,  11, 12, 6,  8,  8,  19, 16, 13, 14, 7};
    for (int32_t i = 0; i < 26; ++i)
        SetDimFromList(places[i], i, values);
    if (number == 62 && values[22] != kCSOSChoice && values[22] != 0 && IsDimInput(11))
        GetDimValue(11) = kCSOSChoice;
    SetOptionFromList(1, 0, values);
    SetOptionFromList(2, 1, values);
    SetOptionFromList(2, 2, values);
    SetOptionFromList(3, 3, values);
    SetOptionFromList(4, 4, values);
    SetOptionFromList(5, 5, values);
    SetOptionFromList(8, 6, values);
    return true;
}

void CircSaddleOnStraight::AdjustSizesForThickness()
{
    // Diameters take the thickness on both sides, while the four sizes below take it once, and
    // then just when in use with a typed value rather than a choice.
    for (int32_t i : {0, 4, 15})
        AdjustDimByDoubleThickness(i, false);
    const double t = GetSkinThickness();
    for (int32_t i : {9, 10, 20, 21})
        if (IsDimUsed(i) && GetDimChoice(i) < 0)
            GetDimValue(i) += t;
}

void CircSaddleOnStraight::FromAlternateDims()
{
    // Turns heights from the surface into heights from the axis, and positions of the foot's start
    // into positions of the outlet's centre. Body 300, outlet 200, height 100, 45 degrees and
    // position 50 give height 250 and position 50 + 100 + 100 = 250. A position given by choice
    // stays as it is.
    const double big = GetDimValue(0);
    for (int32_t s : {5, 16}) {
        const double s0 = GetDimValue(s);
        GetDimValue(s) = s0 + big / 2;
        if (GetDimValue(s + 6) < kCSOSChoice)
            GetDimValue(s + 6) += s0 * TanDeg(GetDimValue(s + 2)) + GetDimValue(s - 1) / 2;
    }
}

void CircSaddleOnStraight::ToAlternateDims()
{
    const double big = GetDimValue(0);
    for (int32_t s : {5, 16}) {
        // Undoes FromAlternateDims. The height must be reduced first, because the position's shift
        // is worked out from the height above the surface: 250 - 150 = 100, then 250 - 100 - 100 =
        // 50.
        GetDimValue(s) -= big / 2;
        if (GetDimValue(s + 6) < kCSOSChoice)
            GetDimValue(s + 6) -= GetDimValue(s) * TanDeg(GetDimValue(s + 2)) + GetDimValue(s - 1) / 2;
    }
}

// ---- the model -------------------------------------------------------------------------

void CircSaddleOnStraight::AddAnnotations(Pattern3D& model, const Point3D& o)
{
    const double r = bodyDiameter / 2, l = bodyLength, x1 = extension1, x2 = extension2;
    if (HasBody()) {
        if (IsDimAnnotated(0, false))
            model.AddDimension(0, o + Point3D(-x1, r, 0), o + Point3D(-x1, -r, 0), 9);
        if (IsDimAnnotated(1, false))
            model.AddDimension(1, o + Point3D(0, -r, 0), o + Point3D(l, -r, 0), 9);
        if (IsDimAnnotated(2, false))
            model.AddDimension(2, o + Point3D(0, -r, 0), o + Point3D(-x1, -r, 0), 9);
        if (IsDimAnnotated(3, false))
            model.AddDimension(3, o + Point3D(l, -r, 0), o + Point3D(l + x2, -r, 0), 9);
    }
    CircSaddleElement* e1 = FirstSaddle();
    if (!e1)
        return;
    const double len = e1->length, g = e1->collarLength, p = e1->position, c = e1->outletDiameter / 2;
    const double d = e1->offset, w = e1->footprint;
    const Point3D top = o + Point3D(e1->outletX, r + len, 0);
    if (IsDimAnnotated(4, false))
        model.AddDimension(4, top + Point3D(-c, g, d), top + Point3D(c, g, d), 9);
    if (IsDimAnnotated(5, false))
        model.AddDimension(5, o + Point3D(-x1, r, 0), o + Point3D(-x1, r + len, 0), 9);
    if (IsDimAnnotated(6, false)) {
        // The large end is shown at the level of the foot's side edge, centred on the body's
        // length.
        const Point3D mid = o + Point3D(l / 2, r * SinDeg(e1->footStart), 0);
        model.AddDimension(6, mid + Point3D(-w / 2, 0, 0), mid + Point3D(w / 2, 0, 0), 9);
    }
    if (IsDimAnnotated(11, false))
        model.AddDimension(11, o + Point3D(0, r, 0), o + Point3D(p, r, 0), 9);
    if (IsDimAnnotated(14, false))
        model.AddDimension(14, top + Point3D(c, 0, d), top + Point3D(c, g, d), 9);
}

void CircSaddleOnStraight::Build3D(Pattern3D* given)
{
    Calculate(1);
    Pattern3D* target = given ? given : model3D;
    if (!target)
        return;
    Pattern3D& model = *target;
    const Point3D o(0, 0, -skinOffsetB);
    if (HasBody() && bodyElement && bodyLength > 0 && std::isfinite(bodyLength)) {
        const int32_t n = GetCircleSegments();
        // The extensions are part of the same cylinder, so the body is drawn as one skin from the
        // start of the first to the end of the second.
        const Point3D start = o - Point3D(extension1, 0, 0);
        const Point3D finish = o + Point3D(bodyLength + extension2, 0, 0);
        std::unique_ptr<DuctEnd> a(new (std::nothrow) CircEnd(start, bodyDiameter, 90, n));
        std::unique_ptr<DuctEnd> b(new (std::nothrow) CircEnd(finish, bodyDiameter, 90, n));
        if (a && b)
            model.AddSkinBetweenEnds(a.get(), b.get(), Pattern3D::SkinOptions());
        if (endCodes.Count() > 0)
            model.AddEndMarker(new (std::nothrow) CADEndInfo3D(0, start, Point3D(-1, 0, 0)));
        if (endCodes.Count() > 1)
            model.AddEndMarker(new (std::nothrow) CADEndInfo3D(1, finish, Point3D(1, 0, 0)));
    }
    bool outletMarked = false;
    for (int32_t i = 0; i < saddleElements.Count(); ++i) {
        CircSaddleElement* saddle = saddleElements.At(i);
        if (!saddle)
            continue;
        BuildBranchArgs args;
        args.origin = o;
        // Every saddle builds, the first alone marks end 3.
        args.connector = !outletMarked && endCodes.Count() > 2 ? 3 : 0;
        outletMarked = true;
        args.model = &model;
        saddle->BuildBranch(args);
    }
    CircSaddleElement* e1 = FirstSaddle();
    // With no body to carry them, ends 0 and 1 share one point on the duct's axis below the outlet
    // and face opposite ways along it.
    if (!HasBody() && e1 && endCodes.Count() > 1) {
        // Where the saddle meets the existing duct's axis.
        const Point3D at = o + Point3D(e1->outletX, 0, 0);
        model.AddEndMarker(new (std::nothrow) CADEndInfo3D(0, at, Point3D(-1, 0, 0)));
        model.AddEndMarker(new (std::nothrow) CADEndInfo3D(1, at, Point3D(1, 0, 0)));
    }
    if (WantsDimAnnotations())
        AddAnnotations(model, o);
    model.AddEndLabels(0, -1, 0, 0, nullptr, 9);
}
