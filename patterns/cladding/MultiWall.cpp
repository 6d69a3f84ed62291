/*
 * Models a straight wall pattern in plain, gable and profiled forms: its parameters, elevation
 * corners, cut-outs and links to other patterns. The constructor declares a base set of dims and
 * options, and SetUpParameters raises it step by step to the current layout. Calculate reads those
 * values into the fields, then derives the corners and, for a gable, the apex. Other methods use
 * these fields, so they either call Calculate first or depend on it having run. Elevation
 * coordinates put x = 0 at mid-length and y = 0 at the base, with the second end on the negative
 * side.
 */
#include "patterns/cladding/MultiWall.h"

#include <cmath>
#include <memory>
#include <new>

#include "app/TextHolder.h"
#include "core/VokMath.h"
#include "database/CutoutDatabase.h"
#include "database/CutoutInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

const double kMwPi = 3.14159265358979323846;
// Each list in this group ends with -1. The code tests option values by number, as with upright
// being 0, so entries must keep their order.
const int32_t kMwUpright[] = {2592, 2593, -1};
const int32_t kMwOption1[] = {7061, 7062, 7053, -1};
const int32_t kMwOption1Single[] = {7061, -1};
const int32_t kMwOption2[] = {7058, 7055, 7056, 1190, -1};
const int32_t kMwEndAngles[] = {7063, 7064, -1};
const int32_t kMwMiddle[] = {1190, -1};
const int32_t kMwSameThickness[] = {3973, -1};
const int32_t kMwSameHeight[] = {7626, -1};
const int32_t kMwApexModes[] = {8641, 8640, 38, -1};
const int32_t kMwYesNo[] = {65, 66, -1};
const int32_t kMwCutFrom[] = {7092, 7093, -1};

// Returns the angle between two vectors in degrees, from 0 to 180 and without a sign: (1, 1) and
// (1, 0) give 45. A vector of zero length gives 0.
double MwAngle(double x0, double y0, double x1, double y1)
{
    const double l0 = std::hypot(x0, y0), l1 = std::hypot(x1, y1);
    if (l0 == 0 || l1 == 0)
        return 0;
    double c = (x0 * x1 + y0 * y1) / (l0 * l1);
    // Rounding can push the cosine just past 1 or -1, where acos returns NaN.
    c = c > 1 ? 1 : c < -1 ? -1 : c;
    return std::acos(c) * 180 / kMwPi;
}

} // namespace

// Pattern number 0 leaves the wall without dims or options, and SetUpParameters then returns at
// once.
MultiWall::MultiWall(int32_t patternNumber)
    : bottomSecond(0, 0, 0), topSecond(0, 0, 0), bottomFirst(0, 0, 0), topFirst(0, 0, 0),
      apex(0, 0, 0)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
}

void MultiWall::DeclareParameters()
{
    struct Row
    {
        double value;
        int32_t caption;
        int32_t unit;
    };
    // The row index is also the dim number. The second thickness starts as ChoiceBase, which
    // Calculate reads as "same as the thickness".
    const Row rows[9] = {{2500, 1184, 1}, {2500, 1185, 1}, {5000, 120, 1},
                         {100, 7051, 1},  {PatternDim::ChoiceBase, 7052, 1}, {50, 7053, 1},
                         {0, 1091, 0},    {0, 1183, 0},    {0, 1182, 0}};
    for (int32_t i = 0; i < 9; ++i)
        AddDim(new (std::nothrow) PatternDim(i, rows[i].value, rows[i].caption,
                                             rows[i].unit ? PatternDim::UnitLength : PatternDim::UnitNone),
               0);
    SetDimChoices(DimSecondThickness, kMwSameThickness, false);
    SetDimChoices(7, kMwEndAngles, false);
    SetDimChoices(8, kMwEndAngles, false);
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 7032, kMwUpright), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 0, 7054, kMwOption1), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 7054, kMwOption2), 0);
    // Step 3 of SetUpParameters takes 180 off this value, so a new wall that passes through that
    // step ends up with a turn of 0.
    GetDimValue(DimTurn) = 180;
}

int32_t MultiWall::CutoutCount() const
{
    // A cut-out group is three dims and two options; AddCutout and MakeCutoutIsland use the same
    // strides.
    return HeldEndGroupCount(FirstCutoutDim, 3, FirstCutoutOption, 2, MaxCutouts);
}

// Brings the parameters up to the current layout. Each numbered step runs once and records its
// version, so a wall at version 4 starts with step 5. Steps build on the numbering left by earlier
// ones and must keep their order.
void MultiWall::SetUpParameters()
{
    if (GetDimCount() == 0)
        return;
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    if (paramVersion < 2) {
        paramVersion = 2;
        PatternRealOption* mark = new (std::nothrow) PatternRealOption(3, 0, 0, 1000000, 8305);
        AddOption(mark, 0);
        if (PatternOption* o = GetOption(OptionMarkHeight))
            o->SetValueList(kMwMiddle, false, 0, true);
        // Of the group counts, just the first is kept; it is the one AddCutout maintains.
        if (endGroupCounts.Count() > 1) {
            const int32_t first = endGroupCounts.At(0);
            endGroupCounts.RemoveAll();
            endGroupCounts.InsertAt(first, -1);
        }
    }
    if (paramVersion < 3) {
        paramVersion = 3;
        GetDimValue(DimTurn) -= 180;
    }
    if (paramVersion < 4) {
        paramVersion = 4;
        // Until the apex dims and the later options come (steps 5 to 7) the
        // groups start at dim 9 and option 4.
        const int32_t first = 9;
        const int32_t count = HeldEndGroupCount(first, 3, 4, 2, MaxCutouts);
        const double wall = GetDimValue(DimLength);
        for (int32_t k = 0; k < count; ++k) {
            double& x = GetDimValue(first + 3 * k);
            // Changes the position from an offset about the middle to a distance from the first
            // end: in a wall of 5000, 1000 becomes 5000 - (2500 + 1000) = 1500. MakeCutoutIsland
            // turns that back into 2500 - 1500 = 1000. ChoiceBase means the middle in both schemes
            // and stays as it is.
            if (x != PatternDim::ChoiceBase)
                x = wall - (wall / 2 + x);
        }
    }
    // Takes over dims 9 to 12 and option 4, where the cut-out groups used to begin; step 4 must
    // therefore have finished with the old numbers.
    if (paramVersion < 5) {
        paramVersion = 5;
        AddDim(new (std::nothrow) PatternDim(9, 3000, 8635, PatternDim::UnitLength), 0);
        AddDim(new (std::nothrow) PatternDim(10, 2500, 8636, PatternDim::UnitLength), 0);
        AddDim(new (std::nothrow) PatternDim(11, 0, 8637, PatternDim::UnitNone), 0);
        AddDim(new (std::nothrow) PatternDim(12, 0, 8638, PatternDim::UnitNone), 0);
        AddOption(new (std::nothrow) PatternSelectOption(4, 0, 8639, kMwApexModes), 0);
        SetDimChoices(DimApexPosition, kMwMiddle, true);
    }
    if (paramVersion < 6) {
        paramVersion = 6;
        AddOption(new (std::nothrow) PatternCutoutOption(5, 0, 158), 0);
        AddOption(new (std::nothrow) PatternSelectOption(6, 0, 8648, kMwYesNo), 0);
        AddOption(new (std::nothrow) PatternRealOption(7, 45, -80, 80, 8654), 0);
        AddOption(new (std::nothrow) PatternRealOption(8, 45, -80, 80, 8655), 0);
        SetDimChoices(DimSecondHeight, kMwSameHeight, false);
    }
    if (paramVersion < 7) {
        paramVersion = 7;
        const int32_t square[] = {65, 66, -1}, mode[] = {8662, 8663, -1};
        AddOption(new (std::nothrow) PatternSelectOption(9, 1, 8660, square), 0);
        AddOption(new (std::nothrow) PatternSelectOption(10, 1, 8661, mode), 0);
    }
    if (paramVersion < 8) {
        paramVersion = 8;
        SetOptionCaption(7, 1183);
        SetOptionCaption(8, 1182);
    }
    // This step and the next replace captions and choice lists only; the stored option values
    // stay.
    if (paramVersion < 9) {
        paramVersion = 9;
        const int32_t list[] = {8665, 8666, -1};
        SetOptionCaption(9, 8664);
        if (PatternOption* o = GetOption(9))
            o->SetChoices(list);
    }
    if (paramVersion < 10) {
        paramVersion = 10;
        const int32_t list[] = {8669, 8668, -1};
        SetOptionCaption(10, 8667);
        if (PatternOption* o = GetOption(10))
            o->SetChoices(list);
    }
    // From here on the code depends on the pattern number and not on the version, so it also
    // applies to walls that are already up to date.
    if (number != NumberGable) {
        SetDimsNotUsed(9, 12);
        FixOption(OptionApexMode, true);
    }
    if (number != NumberProfiled) {
        FixOptions(5, 10);
    } else {
        // ChoiceBase makes Calculate copy the first height, so a profiled wall is equally high at
        // both ends.
        SetDimFixedValue(DimSecondHeight, PatternDim::ChoiceBase);
        SetDimCaption(DimFirstHeight, 197);
    }
}

void MultiWall::SetUpConnectors()
{
    const int32_t widths[7] = {0, 1, 0, 1, 0, 1, 3};
    for (int32_t w : widths)
        AddConnector(w, 3, 0, -1, nullptr, 1);
}

bool MultiWall::SetStraightLength(double value)
{
    // GetDimValue returns a reference, so this writes the dim itself. The length field follows at
    // the next Calculate.
    GetDimValue(DimLength) = value;
    return true;
}

double MultiWall::GetLength()
{
    // Reads the dim, not the length field, so the result is right even before Calculate has run.
    return GetDimValue(DimLength);
}

int32_t MultiWall::GetEndCode(int32_t)
{
    return 2;
}

int32_t MultiWall::ConvertEndShape(int32_t)
{
    return 3;
}

bool MultiWall::GetCaption(VokText& caption)
{
    const char16_t* text = TextHolder::GetText(2140);
    caption = text ? text : u"";
    return true;
}

bool MultiWall::GetSecondCaption(VokText& caption)
{
    const char16_t* text = TextHolder::GetText(553);
    caption = text ? text : u"";
    return true;
}

void MultiWall::EditOptions(Window*)
{
    // Adds an empty group placed at the middle both ways. Cut-out index 0 draws nothing until an
    // entry is chosen.
    AddCutout(0, PatternDim::ChoiceBase, PatternDim::ChoiceBase);
}

void MultiWall::AddCutout(int32_t cutoutIndex, double x, double y)
{
    // The parameters must have their current layout before the group's dim and option numbers are
    // worked out.
    EnsureSetUp();
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    // A count read from a file may claim groups it does not hold.
    const int32_t n = CutoutCount();
    if (n >= MaxCutouts)
        return;
    // Groups follow each other without gaps: with two held already, the third starts 6 dims and 4
    // options after the first.
    const int32_t d = FirstCutoutDim + 3 * n, o = FirstCutoutOption + 2 * n;
    AddDim(new (std::nothrow) PatternDim(d, x, 8484, PatternDim::UnitLength), n + 1);
    AddDim(new (std::nothrow) PatternDim(d + 1, y, 8485, PatternDim::UnitLength), n + 1);
    AddDim(new (std::nothrow) PatternDim(d + 2, 0, 2868, PatternDim::UnitLength), n + 1);
    SetDimChoices(d, kMwMiddle, false);
    SetDimChoices(d + 1, kMwMiddle, false);
    SetDimFixed(d + 2, false);
    AddOption(new (std::nothrow) PatternCutoutOption(o, cutoutIndex, 2140), n + 1);
    AddOption(new (std::nothrow) PatternSelectOption(o + 1, 0, 7095, kMwCutFrom), n + 1);
    // Written last and from the groups really held, so it also corrects a stored count that was
    // too high.
    endGroupCounts.At(0) = n + 1;
}

// Needs length and both heights from Calculate. A length of 5000 puts the second end at x = -2500
// and the first at 2500.
void MultiWall::SetCorners()
{
    bottomSecond = Point3D(-length / 2, 0, 0);
    topSecond = bottomSecond.PlusY(secondHeight);
    bottomFirst = bottomSecond.PlusX(length);
    topFirst = bottomFirst.PlusY(firstHeight);
}

void MultiWall::Calculate(int32_t)
{
    // Cleared on each run, so CheckDims does not see a failure left by an earlier calculation.
    apexStatus = 0;
    SetDimFixedValue(7, 0);
    SetDimFixedValue(8, 0);
    EnsureSetUp();
    // A wall without an item counts as single-walled.
    if (item && IsItemDoubleWalled()) {
        MakeDimInput(DimSecondThickness, false);
        MakeDimInput(DimSkinGap, false);
        SetDimCaption(DimThickness, 7486);
        SetDimCaption(DimSecondThickness, 7487);
        if (PatternOption* o = GetOption(1))
            o->SetChoices(kMwOption1);
    } else {
        SetDimFixed(DimSecondThickness, false);
        SetDimFixed(DimSkinGap, false);
        SetDimCaption(DimThickness, 10);
        // The single-wall list has one entry, so a value chosen for a double wall is reset to it.
        GetOptionValue(1) = 0;
        if (PatternOption* o = GetOption(1))
            o->SetChoices(kMwOption1Single);
    }
    HideOption(1, 3);
    HideOption(2, 3);
    firstHeight = GetDimValue(DimFirstHeight);
    // The raw dim value is needed here to recognise ChoiceBase, which stands for "same as the
    // first height".
    const PatternDim* second = GetDim(DimSecondHeight);
    secondHeight = second && second->value == PatternDim::ChoiceBase ? firstHeight
                                                                      : GetDimValue(DimSecondHeight);
    length = GetDimValue(DimLength);
    thickness = GetDimValue(DimThickness);
    const PatternDim* secondSkin = GetDim(DimSecondThickness);
    secondThickness = secondSkin && std::fabs(secondSkin->value - PatternDim::ChoiceBase) <= 0.5
                          ? thickness
                          : GetDimValue(DimSecondThickness);
    skinGap = GetDimValue(DimSkinGap);
    turnAngle = GetDimValue(DimTurn);
    firstEndAngle = GetDimValue(7);
    secondEndAngle = GetDimValue(8);
    upright = GetOptionValue(OptionUpright) == 0;
    hidden1 = TruncInt32(GetOptionValue(1));
    hidden2 = TruncInt32(GetOptionValue(2));
    markHeight = GetOptionValue(OptionMarkHeight);
    baseMarkHeight = 0;
    // 1000000 stands for the turn angle and 1000001 for its negative. The remainder keeps its sign
    // and stays within 90 degrees: 135 becomes 45 and -135 becomes -45.
    for (double* angle : {&firstEndAngle, &secondEndAngle}) {
        if (*angle == 1000000)
            *angle = turnAngle;
        else if (*angle == 1000001)
            *angle = -turnAngle;
        *angle = std::fmod(*angle, 90.0);
    }
    if (upright) {
        MakeDimInput(7, false);
        MakeDimInput(8, false);
    } else {
        SetDimFixed(7, false);
        SetDimFixed(8, false);
        // A wall that is not upright has no end angles, whatever the loop above worked out.
        firstEndAngle = secondEndAngle = 0;
    }
    // Group numbers start at 1 here as in AddCutout, so options land in the same group as their
    // dims.
    const int32_t count = CutoutCount();
    for (int32_t k = 0; k < count; ++k) {
        SetDimCaption(FirstCutoutDim + 3 * k, 8484);
        SetDimCaption(FirstCutoutDim + 3 * k + 1, 8485);
        SetOptionValueHidden(FirstCutoutOption + 2 * k + 1, 0);
        if (PatternOption* o = GetOption(FirstCutoutOption + 2 * k))
            o->group = k + 1;
    }
    // Comes after the thickness dim has been read, because a usable profile replaces that
    // thickness.
    if (number == NumberProfiled)
        CalculateProfileTop();
    for (int32_t i : {6, 7, 8})
        SetDimFixed(i, false);
    // The apex is worked out from the end corners, so they must be set first.
    SetCorners();
    if (number == NumberGable)
        apexStatus = CalculateApex();
}

// Works out whichever pair of apex values is not entered: mode 0 derives the pitches from height
// and position, mode 1 the reverse. Returns 1 if the roof lines do not meet, otherwise 0.
int32_t MultiWall::CalculateApex()
{
    apexHeight = GetDimValue(DimApexHeight);
    const PatternDim* position = GetDim(DimApexPosition);
    apexPosition = position ? position->value : 0;
    firstPitch = GetDimValue(DimFirstPitch);
    secondPitch = GetDimValue(DimSecondPitch);
    apexMode = TruncInt32(GetOptionValue(OptionApexMode));
    if (apexMode == 0) {
        if (apexPosition == PatternDim::ChoiceBase)
            apexPosition = length / 2;
        // The position counts from the first end towards the second, so 0 puts the apex above the
        // first end and the full length above the second.
        apex = bottomFirst.MinusX(apexPosition).PlusY(apexHeight);
        // Each pitch is measured from the horizontal that points into the wall. An apex 500 above
        // the end top and 2500 along gives about 11.3 degrees.
        firstPitch = MwAngle(apex.x - topFirst.x, apex.y - topFirst.y, -1, 0);
        secondPitch = MwAngle(apex.x - topSecond.x, apex.y - topSecond.y, 1, 0);
        MakeDimInput(DimApexHeight, false);
        MakeDimInput(DimApexPosition, false);
        SetDimDisplayValue(DimFirstPitch, firstPitch);
        SetDimDisplayValue(DimSecondPitch, secondPitch);
        return 0;
    }
    if (apexMode == 1) {
        const double a1 = -firstPitch * kMwPi / 180, a2 = secondPitch * kMwPi / 180;
        // The roof lines leave the end tops towards each other.
        const double ax = -std::cos(a1), ay = -std::sin(a1);
        const double bx = std::cos(a2), by = std::sin(a2);
        // Solves topFirst + t * a = topSecond + s * b by Cramer's rule. The determinant equals the
        // sine of the two pitches' sum, so pitches of 30 and -30 give parallel lines and no apex.
        const double det = ax * (-by) - ay * (-bx);
        if (std::fabs(det) < 1e-12)
            return 1;
        const double dx = topSecond.x - topFirst.x, dy = topSecond.y - topFirst.y;
        const double t = (dx * (-by) - dy * (-bx)) / det;
        // With a length of 5000, both heights 2500 and both pitches 45, t is about 3535.5 and the
        // apex is (0, 5000), at position 2500.
        apex = Point3D(topFirst.x + t * ax, topFirst.y + t * ay, 0);
        apexHeight = apex.y;
        apexPosition = topFirst.x - apex.x;
        SetDimDisplayValue(DimApexHeight, apexHeight);
        SetDimDisplayValue(DimApexPosition, apexPosition);
        MakeDimInput(DimFirstPitch, false);
        MakeDimInput(DimSecondPitch, false);
        return 0;
    }
    // In any other mode the dims are fixed and the apex point is left as it was.
    SetDimsFixed(9, 12, false);
    return 0;
}

// Builds the chosen top profile in a standard position, or returns null if there is none to use.
// The caller owns the island.
Island* MultiWall::MakeTopProfile()
{
    const int32_t index = TruncInt32(GetOptionValue(OptionTopProfile));
    VokDatabase* db = VokDatabase::Get();
    if (index <= 0 || !db)
        return nullptr;
    CutoutInfo* entry = db->cutouts.GetCutout(index, true);
    if (!entry)
        return nullptr;
    Island* island = entry->MakeIsland(Point2D(0, 0));
    Section* first = island && island->Count() ? island->SectionAt(0) : nullptr;
    // A profile without elements in its first section is useless here, so the island is freed
    // before returning.
    if (!first || first->Count() == 0) {
        delete island;
        return nullptr;
    }
    const int32_t n = first->Count();
    Def* head = first->elements.Items()[0];
    Def* tail = first->elements.Items()[n - 1];
    Point2D start = head->StartPoint(), end = tail->EndPoint();
    const double sx = start.X() - end.X(), sy = start.Y() - end.Y();
    const double d = MwAngle(sx, sy, 0, 1);
    // Turns the profile about its end until its start lies straight above. MwAngle gives no sign,
    // so the side the start leans to decides the direction: a start to the right turns by +d, to
    // the left by -d.
    island->Rotate(end, sx < 0 ? -d : d);
    // The first pass settles left and right, the second up and down. In each, the first element
    // that moves along that axis decides, and the profile is mirrored if it moves in the positive
    // direction. The last element is not consulted, so a profile of one element is never mirrored.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i + 1 < n; ++i) {
            Def* element = first->elements.Items()[i];
            const Point2D a = element->StartPoint(), b = element->EndPoint();
            const double change = pass == 0 ? Point2D(b).X() - Point2D(a).X()
                                            : Point2D(b).Y() - Point2D(a).Y();
            if (change == 0)
                continue;
            if (change > 0) {
                const Point2D at = head->StartPoint();
                if (pass == 0)
                    island->MirrorX(at);
                else
                    island->MirrorY(at);
            }
            break;
        }
    }
    return island;
}

void MultiWall::CalculateProfileTop()
{
    openTop = GetOptionValue(OptionOpenTop) == 1;
    firstBevel = GetOptionValue(7);
    secondBevel = GetOptionValue(8);
    squareBodyEnds = TruncInt32(GetOptionValue(9));
    bevelMode = TruncInt32(GetOptionValue(10));
    ShowOrHideOption(9, bevelMode != 0, false, 3);
    // Built here just to be measured; the unique_ptr frees it on return.
    std::unique_ptr<Island> profile(MakeTopProfile());
    Section* first = profile && profile->Count() ? profile->SectionAt(0) : nullptr;
    if (first && first->Count()) {
        Def* head = first->elements.Items()[0];
        Def* tail = first->elements.Items()[first->Count() - 1];
        const auto lineOrArc = [](const Def* e) {
            return e->kind == Def::KindLine || e->kind == Def::KindArc;
        };
        if (lineOrArc(head) && lineOrArc(tail)) {
            const Point2D a = head->StartPoint(), b = tail->EndPoint();
            // The wall is as thick as the gap between the profile's two ends: (0, 100) and (0, 0)
            // give 100. Without a profile, or if an end element is neither line nor arc, the dim's
            // thickness stands.
            thickness = std::hypot(Point2D(a).X() - Point2D(b).X(), Point2D(a).Y() - Point2D(b).Y());
        }
    }
    SetDimDisplayValue(DimThickness, thickness);
    SetOptionValueHidden(OptionOpenTop, 1);
}

// Returns cut-out k placed in the elevation, owned by the caller. Needs length and heights from
// Calculate. Counting starts at 0, unlike the group numbers.
Island* MultiWall::MakeCutoutIsland(int32_t k, double* x, double* y)
{
    const int32_t index = TruncInt32(GetOptionValue(FirstCutoutOption + 2 * k));
    VokDatabase* db = VokDatabase::Get();
    if (index <= 0 || !db)
        return nullptr;
    CutoutInfo* entry = db->cutouts.GetCutout(index, true);
    if (!entry || !entry->outline)
        return nullptr;
    Island* island = entry->MakeIsland(Point2D(0, 0));
    // An outline without elements is returned unmoved, and x and y are then not written.
    if (!island || !island->HasElements(0))
        return island;
    const PatternDim* dx = GetDim(FirstCutoutDim + 3 * k);
    const PatternDim* dy = GetDim(FirstCutoutDim + 3 * k + 1);
    // Positions count from the first end, at x = length / 2: 1500 in a wall of 5000 gives 1000,
    // and ChoiceBase gives 0, the middle.
    double px = dx && std::fabs(dx->value - PatternDim::ChoiceBase) <= 0.5
                    ? 0
                    : length / 2 - GetDimValue(FirstCutoutDim + 3 * k);
    if (GetOptionValue(FirstCutoutOption + 2 * k + 1) != 0)
        px = -px;
    // The default is half the average height: ends of 2500 and 3000 give 5500 / 4 = 1375.
    const double py = dy && std::fabs(dy->value - PatternDim::ChoiceBase) <= 0.5
                          ? (firstHeight + secondHeight) / 4
                          : GetDimValue(FirstCutoutDim + 3 * k + 1);
    island->Move(Point2D(px, py));
    if (x)
        *x = px;
    if (y)
        *y = py;
    return island;
}

bool MultiWall::ApplyJoin(ItemStruct* partner, int32_t mode)
{
    if (number != NumberPanel || !partner || !partner->pattern || partner->pattern->number != 1152)
        return false;
    Pattern* arch = partner->pattern;
    if (mode == 0) {
        // Refreshes the thicknesses and the gap before the depth is taken from them.
        Calculate(0);
        // A double wall counts both skins and the gap: 100 + 100 + 50 gives 250.
        const double depth = item && IsItemDoubleWalled() ? thickness + secondThickness + skinGap
                                                          : thickness;
        // The arch's depth and its turns about X, Y and Z.
        arch->SetInputDimValue(7, depth);
        arch->GetOptionValue(6) = 90;
        arch->GetOptionValue(7) = 0;
        arch->GetOptionValue(8) = 0;
    }
    // Placing the arch's opening needs both items' placements, which the
    // item record does not give the pattern: nothing is placed.
    return false;
}

bool MultiWall::GetJoinDims(int32_t* first, int32_t* second)
{
    // Without a link the outputs stay untouched. Either pointer may be null if the caller needs
    // only one dim.
    if (linkedNumber == 0 && linkedFlag == 0)
        return false;
    const bool arch = number == NumberPanel && linkedNumber == 1152;
    if (first)
        *first = arch ? 4 : 2;
    if (second)
        *second = arch ? 5 : 3;
    return true;
}

void MultiWall::GetOpeningSize(int32_t, double* width, double* height)
{
    Calculate(0);
    if (width)
        *width = length;
    // Where the ends differ, the higher one sets the height.
    if (height)
        *height = firstHeight > secondHeight ? firstHeight : secondHeight;
}

// Returns the number of the first dim that fails, or -1 if all pass. The order of the tests
// therefore decides which dim is reported when several are wrong.
int32_t MultiWall::CheckDims(int32_t)
{
    Calculate(0);
    // A wall needs a length, a thickness and a height at its first end.
    if (!(firstHeight > 0))
        return DimFirstHeight;
    if (!(secondHeight > 0))
        return DimSecondHeight;
    if (!(length > 0))
        return DimLength;
    if (!(thickness > 0))
        return DimThickness;
    // Apex tests apply to gables in modes 0 and 1; from mode 2 on the apex is not calculated.
    if (number != NumberGable || GetOptionValue(OptionApexMode) >= 2)
        return -1;
    if (!(apexHeight > 0))
        return DimApexHeight;
    // The apex may stand directly above either end but not beyond it. In mode 1 this also catches
    // pitches whose roof lines meet outside the wall.
    if (apexPosition < 0 || apexPosition > length)
        return DimApexPosition;
    // The roof lines are parallel, so no apex was found; the first pitch is reported for the pair.
    if (apexStatus == 1)
        return DimFirstPitch;
    return -1;
}
