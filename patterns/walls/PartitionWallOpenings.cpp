// The partition wall's openings: adding and removing them, taking door sets
// and windows in as openings, and the wall's flat elevation.
#include "patterns/walls/PartitionWall.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "geometry/flat/Island.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/walls/RectWindows.h"

namespace {

// Widths and heights up to this size count as nothing, which absorbs rounding.
constexpr double kPwTiny = 1e-6;
const int32_t kPwFromEnd[] = {7092, 7093, -1};
const int32_t kPwWallAlong[] = {1190, 1189, 1191, -1};
const int32_t kPwWallUp[] = {1190, 1352, 1353, -1};
const int32_t kPwDoorAlong[] = {1190, -1};
const int32_t kPwDoorUp[] = {1190, 7492, -1};

} // namespace

// The new opening takes the index equal to the old count. At MaxOpenings the call does nothing, so
// callers that go on to fill in its values must test the limit themselves, as AddOpeningAt does.
void PartitionWall::AddOpening()
{
    const int32_t n = OpeningCount();
    if (n >= MaxOpenings)
        return;
    SetOpeningCount(n + 1);
    MakeOpeningDims(n);
    MakeOpeningOptions(n);
}

// Each opening owns four consecutive dims: width, height, position along and position up. All code
// that reaches an opening relies on this order and on the stride of 4.
void PartitionWall::MakeOpeningDims(int32_t k)
{
    const bool door = IsDoorSet();
    const int32_t d = FirstOpeningDim + 4 * k;
    const int32_t group = door ? 0 : k + 1;
    const int32_t captions[4] = {door ? 7508 : 50, door ? 7509 : 197, door ? 7493 : 7033, door ? 7507 : 7034};
    const double values[4] = {100, 50, PatternDim::ChoiceBase, door ? PatternDim::ChoiceBase + 1 : PatternDim::ChoiceBase};
    // Dims left beyond the count by a removal are taken up again.
    while (GetDimCount() < d)
        AddDim(new (std::nothrow) PatternDim(GetDimCount(), 0, 0, PatternDim::UnitLength, PatternDim::Fixed), 0);
    // A missing dim is appended; one that is still there from a removed opening loses its value
    // list and old value, so nothing of the former opening shows through.
    for (int32_t j = 0; j < 4; ++j) {
        if (GetDimCount() == d + j) {
            AddDim(new (std::nothrow) PatternDim(d + j, values[j], captions[j], PatternDim::UnitLength), group);
        } else if (PatternDim* dim = GetDim(d + j)) {
            dim->ClearValueList(true);
            dim->SetDefaults(values[j], captions[j], group);
            dim->value = values[j];
            SetDimInput(d + j);
        }
    }
    if (door) {
        SetDimChoices(d + 2, kPwDoorAlong, false);
        SetDimChoices(d + 3, kPwDoorUp, false);
        GetDimValue(d + 3) = PatternDim::ChoiceBase + 1;
        SetDimSingleChoice(d, true);
        SetDimSingleChoice(d + 1, true);
    } else {
        SetDimChoices(d + 2, kPwWallAlong, false);
        SetDimChoices(d + 3, kPwWallUp, false);
        GetDimValue(d + 2) = PatternDim::ChoiceBase;
        GetDimValue(d + 3) = PatternDim::ChoiceBase;
    }
}

void PartitionWall::MakeOpeningOptions(int32_t k)
{
    const int32_t o = FirstOpeningOption + 2 * k;
    const int32_t caption = IsDoorSet() ? 7495 : 7095;
    // Fills the list up to index o with placeholders, because an option is addressed by its
    // position.
    while (GetOptionCount() < o)
        AddOption(new (std::nothrow) PatternRealOption(GetOptionCount(), 0, 0, 0, 0), 0);
    if (GetOptionCount() == o)
        AddOption(new (std::nothrow) PatternSelectOption(o, 0, caption, kPwFromEnd), k + 1);
    // The upper bound is the largest int32_t, matching the cast with which ResolveOpening reads
    // this value into openingTag.
    if (GetOptionCount() == o + 1)
        AddOption(new (std::nothrow) PatternIntegerOption(o + 1, 0, 0, 2147483647.0, 8310), k + 1);
    for (int32_t j = 0; j < 2; ++j) {
        PatternOption* option = GetOption(o + j);
        if (!option)
            continue;
        // Options left from a removed opening are reset as well, not just new ones.
        option->value = 0;
        option->captionTextId = j == 0 ? caption : 8310;
        option->group = k + 1;
        ShowOption(o + j, 3);
    }
}

// Closes the gap by moving values down and lowers the count. No dim or option is deleted;
// MakeOpeningDims and MakeOpeningOptions take the spare ones up again.
bool PartitionWall::RemoveOpening(int32_t k)
{
    const int32_t n = OpeningCount();
    if (k < 0 || k >= n)
        return false;
    // Going upwards, each set is copied before it is overwritten: removing opening 0 of 3 moves 1
    // to 0, then 2 to 1.
    for (int32_t j = k + 1; j < n; ++j) {
        for (int32_t i = 0; i < 4; ++i)
            GetDimValue(FirstOpeningDim + 4 * (j - 1) + i) = GetDimValue(FirstOpeningDim + 4 * j + i);
        for (int32_t i = 0; i < 2; ++i)
            GetOptionValue(FirstOpeningOption + 2 * (j - 1) + i) = GetOptionValue(FirstOpeningOption + 2 * j + i);
    }
    SetOpeningCount(n - 1);
    return true;
}

void PartitionWall::AddOpeningAt(double width, double height, double x, double y, bool fromStart,
                                 int32_t closers)
{
    // Tested before AddOpening, which gives no sign of a full wall; without this the writes below
    // would go to dims that were never made.
    const int32_t k = OpeningCount();
    if (k >= MaxOpenings)
        return;
    AddOpening();
    const int32_t d = FirstOpeningDim + 4 * k;
    GetDimValue(d) = width;
    GetDimValue(d + 1) = height;
    GetDimValue(d + 2) = x;
    GetDimValue(d + 3) = y;
    GetOptionValue(FirstOpeningOption + 2 * k) = fromStart ? 0 : 1;
    GetOptionValue(FirstOpeningOption + 2 * k + 1) = closers;
}

// Returns the lowest index whose rectangle holds the point, or -1. The point's x counts from the
// wall's middle, as in GetOpeningRect, and the sizes are those of the last Calculate.
int32_t PartitionWall::FindOpeningAt(const Point3D& point)
{
    const int32_t n = OpeningCount();
    for (int32_t k = 0; k < n; ++k) {
        Rect2D* r = GetOpeningRect(k);
        const bool holds = r && r->Holds(point.x, point.y);
        delete r;
        if (holds)
            return k;
    }
    return -1;
}

// Mode 1 changes no opening and returns true if the other pattern overlaps the wall's length. Mode
// 2 adds the openings and ends with false. along is the centre of the other pattern, counted from
// the wall's start.
bool PartitionWall::FitOpeningFrom(Pattern* other, double along, double base, int32_t mode)
{
    if (!other || number != WallNumber || (mode != 1 && mode != 2))
        return false;
    // Brings length up to date before the extent is limited to it.
    Calculate(0);
    const int32_t kind = other->number;
    if (kind != DoorSetNumber && kind != RectWindows::PatternNumber)
        return false;
    // The other's opening (part 0), and a window's sill (part 1) below it:
    // the sill's centre lies its thickness below where it would stand.
    for (int32_t part = 0; part < 2; ++part) {
        if (part == 1 && (kind != RectWindows::PatternNumber ||
                          !static_cast<RectWindows*>(other)->HasSill()))
            break;
        double w = 0, h = 0;
        other->GetOpeningSize(part, &w, &h);
        if (!(w > 0 && h > 0))
            continue;
        // The other's extent along the wall, limited to the wall.
        const double a = std::max(along - w / 2, 0.0);
        // With along 200 and a width of 1000, the extent is cut from -300 to 700 down to 0 to 700,
        // and the opening is stored 700 wide around 350.
        const double b = std::min(along + w / 2, length);
        if (b - a <= kPwTiny)
            continue;
        if (mode == 1)
            return true;
        int32_t closers = 0;
        if (kind == RectWindows::PatternNumber && part == 0)
            closers = static_cast<RectWindows*>(other)->HasSill() ? 13 : 15;
        const double centre = part == 0 ? base + h / 2 : base + h / 2 - h;
        AddOpeningAt(b - a, h, (a + b) / 2, centre, true, closers);
    }
    return false;
}

// Places the partner by its transform and hands over to FitOpeningFrom. A missing pattern, item or
// transform gives false.
bool PartitionWall::ApplyJoin(ItemStruct* partner, int32_t mode)
{
    if (number != WallNumber || !partner || !partner->pattern || !GetItem())
        return false;
    Matrix3D wall, other;
    if (!GetItem()->GetTransform(wall) || !partner->GetTransform(other))
        return false;
    // The other's origin in the wall's own axes: x along the wall from its
    // start, z up from its base.
    Point3D at = other.GetOrigin();
    wall.ToLocal(at);
    // Dim 2 is read directly, as length is not refreshed until FitOpeningFrom calls Calculate. For
    // 4000 and a local x of 500, the distance from the start is 2500.
    const double start = startAtOrigin ? 0 : -GetDimValue(2) / 2;
    return FitOpeningFrom(partner->pattern, at.x - start, at.z, mode);
}

// Fills out and touchesBottom in step, so one index serves both. It needs a fresh Calculate, which
// ElevationArea and Develop run first.
int32_t PartitionWall::DevelopedOpenings(DynPtrArray<Rect2D>& out, DynArray<int32_t>& touchesBottom)
{
    const int32_t n = OpeningCount();
    const double c = length / 2;
    for (int32_t k = 0; k < n; ++k) {
        Rect2D* r = GetOpeningRect(k);
        if (!r)
            continue;
        // Developed x runs from the start end; the opening never reaches
        // beyond the wall's outline.
        double a = std::max(c - r->x1, 0.0), b = std::min(c - r->x0, length);
        double y0 = std::max(r->y0, 0.0);
        // The top edge is straight, so its lowest point over the opening lies at one of the two
        // sides, and limiting to both is enough.
        const double topA = TopHeightAt(c - a), topB = TopHeightAt(c - b);
        double y1 = std::min(r->y1, std::min(topA, topB));
        delete r;
        if (b - a <= kPwTiny || y1 - y0 <= kPwTiny)
            continue;
        const bool bottom = y0 <= kPwTiny;
        if (bottom) {
            // A notch in the bottom edge keeps some wall above it.
            const double limit = 0.99 * std::min(topA, topB);
            y1 = std::min(y1, limit);
            y0 = 0;
        }
        out.InsertAt(new (std::nothrow) Rect2D(a, y0, b, y1), -1);
        touchesBottom.InsertAt(bottom ? 1 : 0, -1);
    }
    return out.Count();
}

// Takes the trapezoid under the top edge and subtracts the openings. Those clear of the bottom go
// one by one; bottom notches are gathered and measured in slices.
double PartitionWall::ElevationArea()
{
    Calculate(0);
    double area = length * (startHeight + finishHeight) / 2;
    DynPtrArray<Rect2D> openings(true);
    DynArray<int32_t> bottom;
    DevelopedOpenings(openings, bottom);
    // Bottom notches that overlap take the larger height where they meet.
    std::vector<double> xs;
    for (int32_t i = 0; i < openings.Count(); ++i) {
        const Rect2D* r = openings.At(i);
        if (bottom.At(i)) {
            xs.push_back(r->x0);
            xs.push_back(r->x1);
        } else {
            area -= r->Width() * r->Height();
        }
    }
    std::sort(xs.begin(), xs.end());
    // Between neighbouring edges the notch height is constant, so the midpoint decides it. Notches
    // from 0 to 1000 at height 500 and from 600 to 1400 at height 800 take 600 x 500 + 400 x 800 +
    // 400 x 800 = 940000. Repeated edges give slices of no width.
    for (size_t j = 0; j + 1 < xs.size(); ++j) {
        double h = 0;
        const double m = (xs[j] + xs[j + 1]) / 2;
        for (int32_t i = 0; i < openings.Count(); ++i)
            if (bottom.At(i) && openings.At(i)->x0 <= m && openings.At(i)->x1 >= m)
                h = std::max(h, openings.At(i)->y1);
        area -= h * (xs[j + 1] - xs[j]);
    }
    return area;
}

// Draws the wall as one outer island whose bottom edge follows the notches, with an inner island
// for each remaining opening. Anything but a wall ends with no part drawn.
void PartitionWall::Develop()
{
    ResetParts(1, 0);
    if (number != WallNumber)
        return;
    Calculate(0);
    DynPtrArray<Rect2D> openings(true);
    DynArray<int32_t> bottom;
    DevelopedOpenings(openings, bottom);
    // The bottom edge's profile from the finish end back to the start.
    std::vector<double> xs = {0, length};
    for (int32_t i = 0; i < openings.Count(); ++i)
        if (bottom.At(i)) {
            xs.push_back(openings.At(i)->x0);
            xs.push_back(openings.At(i)->x1);
        }
    std::sort(xs.begin(), xs.end());
    std::vector<double> steps;
    for (double x : xs)
        if (steps.empty() || x - steps.back() > kPwTiny)
            steps.push_back(x);
    // Gives the bottom edge's height over a slice. Callers pass a slice's midpoint, which avoids
    // deciding to which side a shared edge belongs.
    auto notchAt = [&](double m) {
        double h = 0;
        for (int32_t i = 0; i < openings.Count(); ++i)
            if (bottom.At(i) && openings.At(i)->x0 <= m && openings.At(i)->x1 >= m)
                h = std::max(h, openings.At(i)->y1);
        return h;
    };

    SetPieceName(8860);
    StartPart();
    ResetPen();
    // The pen must start at the height where the loop below ends, or the outline would not close.
    const double firstHeight = steps.size() > 1 ? notchAt((steps[0] + steps[1]) / 2) : 0;
    MoveTo(0, firstHeight);
    StartIsland(Island::Outer, 1);
    auto line = [this](double x, double y) {
        StartSection(1, 0);
        DrawLineTo(x, y);
        EndSection();
    };
    line(0, startHeight);
    line(length, finishHeight);
    double level = steps.size() > 1 ? notchAt((steps[steps.size() - 2] + steps.back()) / 2) : 0;
    line(length, level);
    // For length 4000 and a notch from 600 to 1400 at height 500, this runs from (4000, 0) to
    // (1400, 0), up to 500, across to 600, down to 0 and on to (0, 0). The upright is drawn just
    // where the height changes.
    for (size_t j = steps.size() - 1; j > 0; --j) {
        const double h = notchAt((steps[j - 1] + steps[j]) / 2);
        if (std::fabs(h - level) > kPwTiny)
            line(steps[j], h);
        line(steps[j - 1], h);
        level = h;
    }
    EndIsland(1, 0, 0);
    // Bottom notches are already part of the outer outline. The inner loops run the opposite way
    // round to it.
    for (int32_t i = 0; i < openings.Count(); ++i) {
        if (bottom.At(i))
            continue;
        const Rect2D* r = openings.At(i);
        MoveTo(r->x0, r->y0);
        StartIsland(Island::Inner, 1);
        line(r->x1, r->y0);
        line(r->x1, r->y1);
        line(r->x0, r->y1);
        line(r->x0, r->y0);
        EndIsland(1, 0, 0);
    }
    EndPart(0, 0, 1, -1);
}
