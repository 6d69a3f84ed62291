// Resizing an item from its ends: end sizes and end lengths set through the
// pattern's input dims, moving an end to a point, offsets, flexible duct
// paths and straights fitted between two points.
#include "item/ItemStruct.h"

#include <cmath>
#include <utility>

#include "core/UiText.h"
#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "database/cad/MelquorInfo.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "item/ConnDef.h"
#include "item/SubAssemblyDim.h"
#include "item/SubAssemblyInfo.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Reshapes an item by writing its pattern's dims and rebuilding the 3D model, so that end
// positions read afterwards match the dims. MoveEndTo splits a move into a part along the end's
// axis, done by SetEndExtension, and a part across it, done by FitOffsetTo; flexible patterns get
// a new path from SetFlexPath. A changed dim can shift the far end too, so the item's transform is
// then moved to bring that end back. Where a dim change may be refused, a snapshot holds the old
// values. End points must be read again after a rebuild.
double ResizeTolerance()
{
    const VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

bool ResizeNear(double a, double b, double t)
{
    return std::fabs(a - b) < t;
}

// Settable: an input dim that is neither locked nor fixed.
bool ResizeSettable(Pattern* pattern, int32_t i)
{
    const PatternDim* dim = pattern->GetDim(i);
    return dim && dim->IsInput() && !dim->IsLocked() && !dim->IsFixed();
}

// The stored values of a few dims, to be put back after a refused change.
class ResizeDimSnapshot
{
public:
    explicit ResizeDimSnapshot(Pattern* pattern) : m_pattern(pattern), m_count(0) {}
    // A repeated dim keeps its first value, and a missing dim is ignored. There is room for four;
    // the callers below keep at most two.
    void Keep(int32_t i)
    {
        PatternDim* dim = m_pattern->GetDim(i);
        if (!dim || m_count >= 4)
            return;
        for (int32_t k = 0; k < m_count; ++k)
            if (m_index[k] == i)
                return;
        m_index[m_count] = i;
        m_value[m_count] = dim->value;
        ++m_count;
    }
    void RestoreOne(int32_t i)
    {
        for (int32_t k = 0; k < m_count; ++k)
            if (m_index[k] == i)
                if (PatternDim* dim = m_pattern->GetDim(i))
                    dim->value = m_value[k];
    }
    void Restore()
    {
        for (int32_t k = 0; k < m_count; ++k)
            if (PatternDim* dim = m_pattern->GetDim(m_index[k]))
                dim->value = m_value[k];
    }

private:
    Pattern* m_pattern;
    int32_t m_count;
    int32_t m_index[4];
    double m_value[4];
};

bool ResizeDimsValid(Pattern* pattern)
{
    return pattern->CheckDimsAndReport(1, false, nullptr);
}

// Patterns with these numbers are shaped by path points, so MoveEndTo sends them to MoveFlexEnd
// and not through extension and offset dims.
bool ResizeIsFlex(const Pattern* pattern)
{
    return pattern->number == 873 || pattern->number == 2873 || pattern->number == 3873;
}

// The dim id of dim i of the sub-item's pattern; -1 when none.
int32_t ResizeDimId(const ItemStruct* subItem, int32_t i)
{
    if (!subItem || !subItem->pattern || i < 0)
        return -1;
    const PatternDim* dim = subItem->pattern->GetDim(i);
    return dim ? dim->id : -1;
}

// Dims the pattern keeps in its long length unit are read and set in the
// setup's display unit.
constexpr int32_t ResizeDisplayUnit = 0;
constexpr int32_t ResizeLongUnit = 256;

double ResizeReadDim(Pattern* pattern, int32_t e)
{
    const double value = pattern->GetDimNumber(e);
    VokDatabase* db = VokDatabase::Get();
    if (!db || !pattern->IsDimInLongUnit(e))
        return value;
    return db->setup.ConvertUnits(value, ResizeLongUnit, ResizeDisplayUnit);
}

// The reverse of ResizeReadDim. SetEndExtension does its sums in display units and converts on
// each write; without this, limits and stored values would mix two units.
double ResizeStoredValue(Pattern* pattern, int32_t e, double value)
{
    VokDatabase* db = VokDatabase::Get();
    if (!db || !pattern->IsDimInLongUnit(e))
        return value;
    return db->setup.ConvertUnits(value, ResizeDisplayUnit, ResizeLongUnit);
}

} // namespace

void ItemStruct::ReleaseEndModel()
{
    modelHolder = nullptr;
    if (!pattern || !pattern->model3D)
        return;
    // The shared model hook gets the first chance. If there is no hook, or it answers below 0, the
    // pattern's model is deleted here; otherwise a delete would release it a second time. The
    // pointer is cleared either way.
    if (!Pattern::releaseSharedModel || Pattern::releaseSharedModel(pattern) < 0)
        delete pattern->model3D;
    pattern->model3D = nullptr;
}

void ItemStruct::RebuildEndModel()
{
    if (pattern)
        pattern->MakeModel3D();
}

// Finds which dims set an end's width and depth, -1 for one not found, and succeeds with at least
// one. For a sub-assembly the results index its own dims list, not the sub-item's.
bool ItemStruct::GetEndSizeDims(int32_t end, int32_t& widthDim, int32_t& depthDim)
{
    widthDim = depthDim = -1;
    const CADEndInfo3D* record = GetEndInfo(end);
    if (!pattern || !record)
        return false;
    const bool round = GetEndShape(end) == 4;
    const int32_t n = record->GetEndNumber();
    if (IsSubAssembly()) {
        const int32_t member = record->GetMemberIndex();
        const ItemStruct* sub = member >= 0 && member < subAssembly->subItems.Count() &&
                                        subAssembly->subItems.Items()[member]
                                    ? subAssembly->subItems.Items()[member]->item
                                    : nullptr;
        if (!sub || !sub->pattern)
            return false;
        const int32_t wId = ResizeDimId(sub, sub->pattern->GetEndWidthDim(n));
        const int32_t dId = round ? -1 : ResizeDimId(sub, sub->pattern->GetEndDepthDim(n));
        // Sub-item dims are reached through links: if the end belongs to sub-item 2 and its width
        // dim has id 5, the assembly dim with a link to sub-item 2 and id 5 is the width dim.
        for (int32_t i = 0; i < subAssembly->dims.Count(); ++i) {
            const SubAssemblyDim* linked = subAssembly->dims.Items()[i];
            if (!linked)
                continue;
            for (int32_t k = 0; k < linked->links.Count(); ++k) {
                const SubAssemblyDimLink* link = linked->links.Items()[k];
                if (!link || link->subItem != member)
                    continue;
                if (wId >= 0 && link->dimId == wId)
                    widthDim = i;
                if (dId >= 0 && link->dimId == dId)
                    depthDim = i;
            }
            if (widthDim >= 0 && (round || depthDim >= 0))
                break;
        }
    } else {
        widthDim = pattern->GetEndWidthDim(n);
        if (!round)
            depthDim = pattern->GetEndDepthDim(n);
    }
    if (round)
        depthDim = widthDim;
    return widthDim >= 0 || depthDim >= 0;
}

// With checkOnly the sizes are compared and nothing changes. Otherwise the answer is true when the
// end already has the size or its dims took it, and false when the request does not suit the end's
// shape or a dim cannot be set.
bool ItemStruct::SetEndSize(int32_t end, double width, double depth, double diameter,
                            bool checkOnly, int32_t wantedShape)
{
    const double t = ResizeTolerance();
    if (!pattern || !GetEndInfo(end))
        return false;
    const int32_t s = GetEndShape(end);
    if (wantedShape != 0 && wantedShape != s && (wantedShape == 3 || s == 3))
        return false;

    const bool sized = width > t && depth > t;
    const bool hasDiameter = diameter > t;
    bool diameterMode = false;
    switch (s) {
    case 3:
        if (!sized)
            return false;
        break;
    case 4:
        if (!hasDiameter || sized)
            return false;
        diameterMode = true;
        break;
    case 5:
        if (!sized && !hasDiameter)
            return false;
        // A diameter of 300 alone becomes 300 by 300. If width and depth are given too, they
        // decide, and the diameter matters only to the check.
        if (hasDiameter && !sized)
            width = depth = diameter;
        break;
    default:
        return false;
    }

    int32_t wDim = -1, dDim = -1;
    GetEndSizeDims(end, wDim, dDim);
    double w = 0, d = 0;
    GetEndSize(end, w, d);
    const bool eqW = ResizeNear(w, width, t);
    const bool eqD = ResizeNear(d, depth, t);
    const bool eqDia = ResizeNear(w, diameter, t) && ResizeNear(d, diameter, t);

    if (checkOnly) {
        if (diameterMode)
            return eqDia;
        return eqW && eqD && (!hasDiameter || eqDia);
    }
    if (wDim < 0 && dDim < 0)
        return false;

    // The changes needed: (dim, value), at most two.
    int32_t dims[2] = {-1, -1};
    double values[2] = {0, 0};
    int32_t changes = 0;
    if (diameterMode) {
        if (!eqDia) {
            dims[changes] = wDim >= 0 ? wDim : dDim;
            values[changes++] = diameter;
        }
    } else {
        if (!eqW) {
            dims[changes] = wDim;
            values[changes++] = width;
        }
        // A dim that sizes both ways is set once.
        if (!eqD && !(changes == 1 && dims[0] == dDim)) {
            dims[changes] = dDim;
            values[changes++] = depth;
        }
    }
    // Tested before wasCatalogue, so a catalogue item that already has the size still succeeds.
    if (changes == 0)
        return true;
    if (wasCatalogue)
        return false;
    // The dims are all tested before one is set, so a locked depth does not leave a changed width
    // behind.
    for (int32_t k = 0; k < changes; ++k)
        if (dims[k] < 0 || !ResizeSettable(pattern, dims[k]))
            return false;

    ResizeDimSnapshot kept(pattern);
    for (int32_t k = 0; k < changes; ++k)
        kept.Keep(dims[k]);
    for (int32_t k = 0; k < changes; ++k) {
        if (!pattern->SetInputDim(dims[k], values[k])) {
            kept.Restore();
            return false;
        }
    }
    if (pattern->CheckDims(0) == -1) {
        ReleaseEndModel();
        RebuildEndModel();
    }
    return true;
}

double ItemStruct::GetEndExtension(int32_t end)
{
    if (!pattern || end >= GetEndCount())
        return 0.0;
    const int32_t e = pattern->GetEndCode(end);
    return e >= 0 && pattern->GetDim(e) ? ResizeReadDim(pattern, e) : 0.0;
}

// Returns the length reached, which can differ from the one asked for, or 0 on failure. Except for
// catalogue items, the request is first held between minStretch and maxStretch.
double ItemStruct::SetEndExtension(int32_t end, double value)
{
    if (!pattern)
        return 0.0;
    double lowest = 0.0;
    if (!wasCatalogue) {
        double highest = maxStretch;
        // An unset maximum, or one below the minimum, gives way to a very large one: minimum 100
        // with maximum 50 allows up to 2147483647.
        if (highest == Unset || highest < minStretch)
            highest = 2147483647.0;
        lowest = minStretch;
        if (value < lowest)
            value = lowest;
        if (value > highest)
            value = highest;
    }
    const int32_t e = pattern->GetEndCode(end);
    if (e < 0 || !pattern->GetDim(e))
        return 0.0;
    const double delta = value - ResizeReadDim(pattern, e);

    ResizeDimSnapshot kept(pattern);
    kept.Keep(e);
    if (!pattern->SetInputDim(e, ResizeStoredValue(pattern, e, value > 0 ? value : 0.0)))
        return 0.0;
    TakeMathError();

    // Each failed check takes back delta / k for k = 9 ... 1; a tenth
    // failure ends the attempt.
    bool valid = false;
    int32_t clamped = 0;
    for (int32_t attempt = 0; attempt < 10; ++attempt) {
        if (ResizeDimsValid(pattern)) {
            valid = true;
            break;
        }
        const int32_t k = 9 - attempt;
        if (k <= 0)
            break;
        // Going from 100 to 1000 gives delta 900, so the tries after 1000 are 900, 787.5 and about
        // 658.9. A shortening has a negative delta and steps back upwards.
        value -= delta / k;
        if (value < lowest) {
            value = lowest;
            // The lowest value gets one try; a second clamp would only repeat it.
            if (++clamped == 2)
                break;
        }
        const bool set = pattern->SetInputDim(e, ResizeStoredValue(pattern, e, value > 0 ? value : 0.0));
        TakeMathError();
        if (!set)
            break;
    }
    // The model is not touched here, since the dim ends at its old value. MoveEndTo has released
    // it before the call and so builds it again itself.
    if (!valid) {
        kept.Restore();
        ResizeDimsValid(pattern);
        return 0.0;
    }
    ReleaseEndModel();
    const double reached = ResizeReadDim(pattern, e);
    RebuildEndModel();
    return reached;
}

// Returns the length from before the call, or -1 when no length dim is found. A new value within
// 1e-8 of the old one is not set.
double ItemStruct::AccessLength(double& value, bool set)
{
    if (!pattern)
        return -1.0;
    double scratch = 0.0;
    int32_t dim = pattern->GetLengthDim(&scratch);
    // If the pattern gives no usable length dim, the first five dims are searched for one in use
    // whose display name matches an interface text, ignoring case.
    if (dim < 0 || !pattern->GetDim(dim)) {
        dim = -1;
        const char16_t* word = UiText(3);
        for (int32_t i = 0; i <= 4 && dim < 0; ++i) {
            const PatternDim* d = pattern->GetDim(i);
            if (d && pattern->IsDimUsed(i) && word && d->GetDisplayName(false).EqualsNoCase(word))
                dim = i;
        }
    }
    if (dim < 0)
        return -1.0;
    const double old = pattern->GetDimNumber(dim);
    if (set && std::fabs(value - old) > 1e-8) {
        const bool hadModel = pattern->model3D != nullptr;
        ReleaseEndModel();
        pattern->SetInputDim(dim, value);
        if (hadModel && !pattern->model3D)
            RebuildEndModel();
    }
    return old;
}

// Succeeds when the end lands within ten tolerances of the target and the dims are valid. A move
// within tolerance changes nothing but still gets the dim check.
bool ItemStruct::MoveEndTo(int32_t end, const Point3D& target)
{
    const double t = ResizeTolerance();
    if (!pattern || !GetEndInfo(end))
        return false;
    const Point3D before = GetEndPoint(end);
    const Point3D v = target.Minus(before);
    if (v.Length() > t) {
        int32_t start = -1, finish = -1;
        GetMainEnds(start, finish);
        const int32_t other = end == start ? finish : start;
        bool moved = false;
        Point3D otherBefore, otherAfter;
        if (ResizeIsFlex(pattern)) {
            otherBefore = GetEndPoint(other);
            MoveFlexEnd(end != 0, v);
            otherAfter = GetEndPoint(other);
            moved = true;
        } else {
            Point3D up = GetEndUpPoint(end);
            // A move of (30, 0, 40) at an end whose axis is (0, 0, 1) splits into 40 along and
            // (30, 0, 0) across. For an end without an axis the whole move counts as across.
            const double along = up.Length() > 0 ? v.ComponentAlong(up) : 0.0;
            const Point3D across = up.Length() > 0 ? v.Minus(up.Unit().Times(along)) : v;
            if (across.Length() > t)
                FitOffsetTo(v, end, before.Plus(v));
            // Read after FitOffsetTo, which may have changed the dims.
            const double current = GetEndExtension(end);
            if (std::fabs(along) > t) {
                otherBefore = GetEndPoint(other);
                ReleaseEndModel();
                SetEndExtension(end, current + along);
                // SetEndExtension leaves the model released when it fails, and the other end's
                // position is needed next.
                if (!pattern->model3D)
                    RebuildEndModel();
                otherAfter = GetEndPoint(other);
                moved = true;
            }
        }
        if (moved) {
            const Point3D back = otherBefore.Minus(otherAfter);
            if (back.Length() > 0)
                if (Matrix3D* m = EnsureTransform())
                    m->MoveOrigin(back);
        }
    }
    const Point3D reached = GetEndPoint(end).Minus(before);
    return reached.Minus(v).Length() <= 10 * t && ResizeDimsValid(pattern);
}

// Measures along the start end's axes. The difference is finish side minus start side whichever
// end is given, so the signs agree with GetRunOffsets. An axis of zero length gives 0.
void ItemStruct::GetEndOffsets(int32_t end, const Point3D& target, double& across, double& up)
{
    int32_t start = 0, finish = 1;
    GetMainEnds(start, finish);
    const Point3D widthAxis = GetEndDirectionPoint(start);
    const Point3D thirdAxis = GetEndDepthVector(start);
    const Point3D p = GetEndPoint(end);
    const Point3D d = end == start ? target.Minus(p) : p.Minus(target);
    across = widthAxis.Length() > 0 ? d.ComponentAlong(widthAxis) : 0.0;
    up = thirdAxis.Length() > 0 ? d.ComponentAlong(thirdAxis) : 0.0;
}

void ItemStruct::GetRunOffsets(double& across, double& up)
{
    int32_t start = 0, finish = 1;
    GetMainEnds(start, finish);
    GetEndOffsets(start, GetEndPoint(finish), across, up);
}

// Learns what each offset dim does by changing it and watching the ends. On success the dims hold
// trial values, so the caller must keep the old ones first. True does not mean that a dim was
// matched to either direction.
bool ItemStruct::FindOffsetDims(int32_t& dimAcross, double& rateAcross, int32_t& dimUp,
                                double& rateUp)
{
    dimAcross = dimUp = -1;
    rateAcross = rateUp = 0;
    int32_t a = -1, b = -1;
    if (!pattern || !pattern->GetOffsetDims(&a, &b))
        return false;
    const double t = ResizeTolerance();
    if (a >= 0)
        pattern->SetInputDim(a, 0.0);
    if (b >= 0)
        pattern->SetInputDim(b, 0.0);
    ReleaseEndModel();
    RebuildEndModel();
    double x0 = 0, y0 = 0;
    GetRunOffsets(x0, y0);
    const VokDatabase* db = VokDatabase::Get();
    // The trial step is a twentieth of the working width: 50 for a width of 1000, and 0.05 for a
    // width of 1 or less.
    const double width = db && db->workingWidth > 1 ? db->workingWidth : 1.0;
    const double step = 0.05 * width;

    auto classify = [&](int32_t dim) {
        pattern->SetInputDim(dim, pattern->GetDimNumber(dim) + step);
        ReleaseEndModel();
        RebuildEndModel();
        double x1 = 0, y1 = 0;
        GetRunOffsets(x1, y1);
        // A dim counts only if it moves one offset and leaves the other still. A step of 50 that
        // moves the run by 25 across gives a rate of 0.5.
        if (std::fabs(x1 - x0) > t && std::fabs(y1 - y0) < t) {
            dimAcross = dim;
            rateAcross = (x1 - x0) / step;
        } else if (std::fabs(x1 - x0) < t && std::fabs(y1 - y0) > t) {
            dimUp = dim;
            rateUp = (y1 - y0) / step;
        }
    };
    if (a >= 0)
        classify(a);
    if (b > 0 && b != a) {
        // The first dim still holds its trial step, so the starting offsets are read again;
        // otherwise its effect would be counted for the second.
        GetRunOffsets(x0, y0);
        classify(b);
    }
    return true;
}

void ItemStruct::FitOffsetTo(const Point3D& move, int32_t end, const Point3D& target)
{
    const double t = ResizeTolerance();
    if (!pattern || move.Length() <= t)
        return;
    int32_t start = -1, finish = -1;
    GetMainEnds(start, finish);
    const int32_t other = end == start ? finish : start;
    const Point3D otherBefore = GetEndPoint(other);
    double xt = 0, yt = 0;
    // The wanted offsets are worked out from the fixed other end before the trial changes move
    // anything.
    GetEndOffsets(other, target, xt, yt);
    int32_t a = -1, b = -1;
    pattern->GetOffsetDims(&a, &b);
    ResizeDimSnapshot kept(pattern);
    kept.Keep(a);
    kept.Keep(b);
    int32_t dimAcross = -1, dimUp = -1;
    double rateAcross = 0, rateUp = 0;
    if (FindOffsetDims(dimAcross, rateAcross, dimUp, rateUp)) {
        double xc = 0, yc = 0;
        GetRunOffsets(xc, yc);
        // An offset dim that drives neither offset keeps its own value, not
        // the trial one.
        bool changed = false;
        for (int32_t dim : {a, b}) {
            if (dim >= 0 && dim != dimAcross && dim != dimUp) {
                kept.RestoreOne(dim);
                changed = true;
            }
        }
        // Wanted 80, present 50 and rate 0.5 raise the dim by 60. A rate within tolerance is
        // skipped, as dividing by it would give a huge or undefined value.
        if (dimAcross >= 0 && std::fabs(xt - xc) > t && std::fabs(rateAcross) > t)
            changed |= pattern->SetInputDim(
                dimAcross, pattern->GetDimNumber(dimAcross) + (xt - xc) / rateAcross);
        if (dimUp >= 0 && std::fabs(yt - yc) > t && std::fabs(rateUp) > t)
            changed |= pattern->SetInputDim(dimUp, pattern->GetDimNumber(dimUp) + (yt - yc) / rateUp);
        if (changed) {
            ReleaseEndModel();
            RebuildEndModel();
        }
    }
    const Point3D back = otherBefore.Minus(GetEndPoint(other));
    if (back.Length() > t)
        if (Matrix3D* m = EnsureTransform())
            m->MoveOrigin(back);
}

bool ItemStruct::CanExtendEndTo(int32_t end, const Point3D& target)
{
    const VokDatabase* db = VokDatabase::Get();
    const MelquorInfo* cad = db ? db->cadInfo : nullptr;
    if (!pattern || pattern->IsStraight() || (cad && cad->FittingsNeverStretched()) ||
        wasCatalogue || IsInCollection(true, true))
        return false;
    const int32_t e = pattern->GetEndCode(end);
    if (e < 0 || !ResizeSettable(pattern, e))
        return false;
    const Point3D up = GetEndUpPoint(end);
    const double along = up.Length() > 0 ? target.Minus(GetEndPoint(end)).ComponentAlong(up) : 0.0;
    const double length = along + ResizeReadDim(pattern, e);
    // The fitting length limits of the CAD settings.
    const bool imperial = db && db->setup.IsImperial();
    static const int32_t transitions[] = {2,   27,  8,   29,  28,  51,  71,  30,  9,   162, 102,
                                          103, 104, 132, 133, 134, 68,  942, 959, 441, 970};
    bool transition = false;
    for (int32_t n : transitions)
        transition = transition || n == pattern->number;
    // Without the record, the unit system's defaults.
    const double lowest = cad ? cad->GetMinItemLength(imperial) : (imperial ? 2 : 50);
    // With metric defaults an extension of 200 stretched by 400 gives 600: within 750, but over
    // the 550 of the listed patterns.
    double highest = transition ? (imperial ? 24 : 550) : (imperial ? 30 : 750);
    if (cad)
        highest = transition ? cad->GetMaxItemLengthAlt(imperial) : cad->GetMaxItemLength(imperial);
    return length >= lowest && length <= highest;
}

void ItemStruct::SetFlexPath(const Point3D& start, const Point3D& startDirection,
                             const Point3D& finish, const Point3D& finishDirection)
{
    if (!pattern)
        return;
    const double length = finish.Minus(start).Length();
    const ConnDef* first = connectors.Count() > 0 ? connectors.Items()[0] : nullptr;
    double b = first ? first->width : 0.0;
    // How far the inner path points stand from the ends is the first connector's width, unless the
    // length calls for another value: width 100 gives 500 over a length of 2000, 100 over 500, and
    // 50 over 150.
    if (length > 10 * b)
        b = length / 4;
    if (length < 2 * b)
        b = length / 3;
    pattern->pathPoints.RemoveAll();
    pattern->pathPoints.InsertAt(start, -1);
    pattern->pathPoints.InsertAt(start.Plus(startDirection.Times(b / 4)), -1);
    pattern->pathPoints.InsertAt(start.Plus(startDirection.Times(b)), -1);
    pattern->pathPoints.InsertAt(finish.Plus(finishDirection.Times(b)), -1);
    pattern->pathPoints.InsertAt(finish.Plus(finishDirection.Times(b / 4)), -1);
    pattern->pathPoints.InsertAt(finish, -1);
    if (PatternDim* dim = pattern->GetDim(1))
        dim->value = length;
    ReleaseEndModel();
    RebuildEndModel();
    // The path points are world points.
    if (transform)
        transform->SetIdentity();
}

// Moves one end and leaves the other in place, with both directions kept. The up vectors are
// turned round because SetFlexPath places its inner points from each end along the direction it is
// given.
void ItemStruct::MoveFlexEnd(bool finishEnd, const Point3D& move)
{
    if (!pattern || !ResizeIsFlex(pattern))
        return;
    const CADEndInfo3D* first = GetEndInfo(0);
    const CADEndInfo3D* second = GetEndInfo(1);
    if (!first || !second)
        return;
    Point3D a = first->GetPosition();
    Point3D b = second->GetPosition();
    const Point3D da = GetEndUpPoint(0).Negated();
    const Point3D db = GetEndUpPoint(1).Negated();
    if (finishEnd)
        b = b.Plus(move);
    else
        a = a.Plus(move);
    SetFlexPath(a, da, b, db);
}

// Places a straight between a and b, shortening it if it is too long; one shorter than the gap is
// not lengthened.
void ItemStruct::FitStraightBetween(const Point3D& a, const Point3D& b)
{
    if (!pattern || !pattern->IsStraight())
        return;
    int32_t s = 0, f = 1;
    GetMainEnds(s, f);
    Point3D ps = GetEndPoint(s), pf = GetEndPoint(f);
    Point3D us = GetEndUpPoint(s), uf = GetEndUpPoint(f);
    // The end axes point outwards, so their difference runs from s to f: (1, 0, 0) less (-1, 0,
    // 0). If that runs against the way from a to b, the ends change roles, so that s belongs to a.
    const Point3D run = uf.Minus(us).Unit();
    if (run.Dot(b.Minus(a).Unit()) < 0) {
        std::swap(s, f);
        std::swap(ps, pf);
        std::swap(us, uf);
    }
    // Positive when the point lies beyond the end, negative when the end sticks out past it. The
    // sum is the gap minus the length: points 800 apart and a straight of 1000 give -200, and the
    // extension is set to 800.
    double ds = a.Minus(ps).ComponentAlong(us);
    double df = b.Minus(pf).ComponentAlong(uf);
    if (ds + df < 0) {
        SetEndExtension(s, b.Minus(a).Length());
        ps = GetEndPoint(s);
        pf = GetEndPoint(f);
        ds = a.Minus(ps).ComponentAlong(us);
        df = b.Minus(pf).ComponentAlong(uf);
    }
    // Once the straight fits the gap, at most one end still sticks out, so one shift is enough.
    // The transform is asked for inside the tests, and so only when the item has to move.
    Matrix3D* m = nullptr;
    if (ds < 0 && (m = EnsureTransform()))
        m->MoveOrigin(us.Unit().Times(ds));
    else if (ds >= 0 && df < 0 && (m = EnsureTransform()))
        m->MoveOrigin(uf.Unit().Times(df));
}
