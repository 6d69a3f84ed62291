// Duct-board developers: a strip of panels folded across its length, a
// tapered strip and a straight folded from one board. Each draws the board
// outline as one closed Island and records the folds in the pattern's
// DuctBoardWorker, which turns pairs of fold points into fold Islands.
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ConnDef.h"
#include "item/SeamDef.h"
#include "manufacture/machines/DuctBoardWorker.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/ductend/DevelopPasser.h"

namespace {

// The groove kind the strip developer adds for a groove from the present
// face that is shorter than the machine's limit.
constexpr int32_t StripShortGroove = 4;

// Several records may share a position; this gives the first one, or null when the position has
// none.
DuctBoardInfo* StripFindFold(DuctBoardWorker& worker, int32_t position)
{
    for (int32_t i = 0; i < worker.Count(); ++i) {
        DuctBoardInfo* fold = worker.FoldAt(i);
        if (fold && fold->mPosition == position)
            return fold;
    }
    return nullptr;
}

// Writes presentFace only when a groove is found, so the caller has to set it beforehand. Records
// of other kinds at the same position are passed over.
DuctBoardInfo* StripFindGroove(DuctBoardWorker& worker, int32_t position, bool* presentFace)
{
    for (int32_t i = 0; i < worker.Count(); ++i) {
        DuctBoardInfo* fold = worker.FoldAt(i);
        if (fold && fold->mPosition == position && fold->kind == DuctBoardInfo::Groove) {
            // The groove is on the present face when its side and the switch agree: Top with
            // boardFace set, or another side with boardFace 0.
            const bool faceSet = Pattern::developSwitches.boardFace != 0;
            *presentFace = (fold->side == DuctBoardInfo::Top) == faceSet;
            return fold;
        }
    }
    return nullptr;
}

bool StripHasGroove(DuctBoardWorker& worker)
{
    for (int32_t i = 0; i < worker.Count(); ++i)
        if (worker.FoldAt(i) && worker.FoldAt(i)->kind == DuctBoardInfo::Groove)
            return true;
    return false;
}

// Radial and angled folds get their lines from points collected along the outline; grooves are
// handled apart from them.
bool StripIsPointFold(const DuctBoardInfo* fold)
{
    return fold &&
           (fold->kind == DuctBoardInfo::RadialFold || fold->kind == DuctBoardInfo::AngledFold);
}

// Appends the point to record r unless it lies within tolerance of one it
// holds; a taken point joins the worker's ordered point list.
bool StripAddPointToRecord(DuctBoardWorker& worker, int32_t r, const Point2D& p, double tolerance)
{
    DuctBoardInfo* fold = worker.FoldAt(r);
    if (!fold)
        return false;
    for (int32_t i = 0; i < fold->points.Count(); ++i) {
        const Point2D& q = fold->points.At(i);
        // Only points of the same record are compared, so two records may hold the same place.
        if (std::hypot(q.X() - p.X(), q.Y() - p.Y()) < tolerance)
            return false;
    }
    fold->points.InsertAt(p, -1);
    // pointFolds and pointIndexes grow together: entry g names the record and the point within it.
    // The numbers in starts and ends are such g values, so the order in which points are added
    // decides how they can be paired.
    worker.pointFolds.InsertAt(r, -1);
    worker.pointIndexes.InsertAt(fold->points.Count() - 1, -1);
    return true;
}

// Tries the records at the position in order; the first that takes it keeps it.
bool StripAddFoldPoint(DuctBoardWorker& worker, int32_t position, const Point2D& p,
                       double tolerance)
{
    // A point refused as a repeat by one record can still go to the next record at that position.
    for (int32_t i = 0; i < worker.Count(); ++i) {
        DuctBoardInfo* fold = worker.FoldAt(i);
        if (fold && fold->mPosition == position && StripAddPointToRecord(worker, i, p, tolerance))
            return true;
    }
    return false;
}

// Follows a number in the worker's point list back to the point itself. On a bad number it answers
// false and leaves out as it was.
bool StripPointAt(DuctBoardWorker& worker, int32_t global, Point2D& out)
{
    if (global < 0 || global >= worker.pointFolds.Count())
        return false;
    DuctBoardInfo* fold = worker.FoldAt(worker.pointFolds.At(global));
    const int32_t index = worker.pointIndexes.At(global);
    if (!fold || index < 0 || index >= fold->points.Count())
        return false;
    out = fold->points.At(index);
    return true;
}

// Pairs the first point with the last and works inwards: 4 points give (0,3) and (1,2), and a
// middle point of an odd count stays alone. This fits because the outline runs along one long side
// and back along the other, so matching points lie equally far from the two ends of the list.
void StripAppendMirrorPairs(int32_t count, DynArray<int32_t>& firsts, DynArray<int32_t>& seconds)
{
    for (int32_t m = 0, j = count - 1; m < j; ++m, --j) {
        firsts.InsertAt(m, -1);
        seconds.InsertAt(j, -1);
    }
}

// Hands the pairs to the worker; whether there was at least one.
bool StripSetPairs(DuctBoardWorker& worker, const DynArray<int32_t>& firsts,
                   const DynArray<int32_t>& seconds)
{
    worker.starts = firsts;
    worker.ends = seconds;
    // Both lists are cut to the shorter length, so each start keeps an end.
    const int32_t n = firsts.Count() < seconds.Count() ? firsts.Count() : seconds.Count();
    while (worker.starts.Count() > n)
        worker.starts.RemoveAt(-1);
    while (worker.ends.Count() > n)
        worker.ends.RemoveAt(-1);
    return n > 0;
}

// One open marking Island per pair of fold points, appended to the Part.
void StripBuildFoldIslands(DuctBoardWorker& worker, Part* part)
{
    if (!part)
        return;
    VokText name;
    if (VokDatabase* db = VokDatabase::Get())
        db->GetCutTypeCode(name, 1, 0);
    for (int32_t i = 0; i < worker.starts.Count(); ++i) {
        Point2D a, b;
        if (!StripPointAt(worker, worker.starts.At(i), a) ||
            !StripPointAt(worker, worker.ends.At(i), b))
            continue;
        Island* island = new (std::nothrow) Island(0);
        Section* section = new (std::nothrow) Section(name.CStr(), 0);
        LineDef* line = new (std::nothrow) LineDef(a, b);
        // Nothing owns these three yet, so when one allocation fails the others are freed here and
        // only this fold is left out.
        if (!island || !section || !line) {
            delete island;
            delete section;
            delete line;
            continue;
        }
        section->InsertElement(line, -1);
        island->InsertSection(section, -1);
        part->InsertIsland(island, -1);
    }
}

double StripSum(const DynArray<double>& widths)
{
    double sum = 0;
    for (int32_t i = 0; i < widths.Count(); ++i)
        sum += const_cast<DynArray<double>&>(widths).At(i);
    return sum;
}

// Gives 0 when the end has no number, no connector is set or the database has no matching entry,
// so callers can add the result without a test.
double StripConnectorAllowance(const Pattern& pattern, int32_t n, bool firstOnly)
{
    ConnDef* connector = n > 0 ? pattern.GetEndConnDef(n, 0) : nullptr;
    VokDatabase* db = VokDatabase::Get();
    if (!connector || !db || connector->connector <= 0)
        return 0;
    ConnectorInfo* info =
        dynamic_cast<ConnectorInfo*>(db->connectors.GetEntry(connector->connector, true));
    if (!info)
        return 0;
    return firstOnly ? info->GetFirstAllowance() : info->GetAllowance(0);
}

// The material thickness plus the larger allowance of the item's first seam.
double StripSeamThicknessAllowance(Pattern& pattern)
{
    double allowance = 0;
    if (SeamDef* seam = pattern.GetItemSeamAt(0, 0)) {
        VokDatabase* db = VokDatabase::Get();
        SeamInfo* info = db && seam->seam > 0
                             ? dynamic_cast<SeamInfo*>(db->seams.GetEntry(seam->seam, true))
                             : nullptr;
        if (info)
            allowance = std::fmax(info->GetAllowance(0), info->GetAllowance(1));
    }
    // A thickness of 25 with seam allowances of 10 and 35 gives 60; without a seam entry the
    // thickness stands alone.
    return pattern.GetItemMaterialThickness() + allowance;
}

// Holds the edge settings the three developers share; a caller changes single fields before
// drawing when it needs others.
ConnectorEdgeArgs StripEndEdge(double length, double angle, int32_t end, int32_t flag)
{
    ConnectorEdgeArgs edge;
    edge.length = length;
    edge.angle = angle;
    edge.end = end;
    edge.startCorner = 2;
    edge.endCorner = 2;
    edge.connectorFlag = flag;
    edge.allowanceOn = 1;
    edge.startCNotchValue = 0;
    edge.endCNotchValue = -1;
    edge.allowance = 0;
    edge.startCNotch = 1;
    edge.endCNotch = 1;
    edge.cNotchInteger = 1;
    return edge;
}

void StripMarkClosing(Section* section)
{
    if (section)
        section->marks |= Section::MarkMerge;
}

} // namespace

// Created on first use and then kept by the pattern, which is why each developer clears it before
// starting. Null means the allocation failed, and callers must test for it.
DuctBoardWorker* Pattern::GetBoardWorker()
{
    if (!boardWorker)
        boardWorker = new (std::nothrow) DuctBoardWorker();
    return boardWorker;
}

// Gives the number of records after the addition, so 0 can only mean that there is no worker.
int32_t Pattern::AddDuctBoardInfo(int32_t position, int32_t kind, int32_t side, double length,
                                  void* data)
{
    DuctBoardWorker* worker = GetBoardWorker();
    if (!worker)
        return 0;
    worker->AddFold(position, kind, side, length, -1, data);
    return worker->Count();
}

// Draws the start edge up, the panels forwards, the end edge down and the panels back, collecting
// fold points on both long sides, then pairs the points into fold islands. The result is the sum
// of the widths without connector allowances, or 0 when there is nothing to draw.
double Pattern::DevelopStrip(const StripDevelopArgs& args)
{
    DuctBoardWorker* worker = GetBoardWorker();
    if (!worker)
        return 0;
    DynArray<double> widths;
    if (args.widths)
        widths = *args.widths;
    const int32_t n = widths.Count();
    const double depth = args.depth;
    const int32_t e0 = args.passer ? args.passer->GetEndNumber(0) : 0;
    const int32_t e1 = args.passer ? args.passer->GetEndNumber(1) : 0;

    // Cleared before the set-up calls, so what they record for this strip is kept and folds of an
    // earlier one cannot be found by position.
    worker->Clear();
    SetUpDuctBoardWork();
    SetUpDuctBoardWork2();
    SetUpDuctBoardWork3();
    SetUpDuctBoardWork4();

    const double total = StripSum(widths);
    const double a0 = StripConnectorAllowance(*this, e0, false);
    const double a1 = StripConnectorAllowance(*this, e1, false);
    // Leaves before StartPart, so no part is left open; written with a negation so that a sum that
    // is not a number leaves too.
    if (!(a0 + total + a1 > 0))
        return 0;
    // The test for no panels comes first, since the two lookups after it need at least one width.
    const bool closing =
        args.closing && (n == 0 || widths.At(0) == 0 || widths.At(n - 1) == 0);
    const double tolerance = 10 * GetLengthTolerance();

    StartPart();
    const double t = StripSeamThicknessAllowance(*this);
    StartIsland(2, 1);

    DrawConnectorEdge(StripEndEdge(depth, 90, e0, args.connectorFlag));
    EndSection();
    StartSection(1, 0);
    SetSectionAllowance(t);
    for (int32_t k = 0; k < n; ++k) {
        const double w = widths.At(k);
        // An empty panel draws nothing but still uses up its index, because fold positions count
        // the entries of the caller's list.
        if (w == 0)
            continue;
        DuctBoardInfo* fold = StripFindFold(*worker, k);
        AddRadialFoldPoints(fold, k, w, 0, Point2D(penX, penY));
        DrawLinePolar(w, 0);
        // On the way forward both kinds take their point at the far end of the panel, after the
        // line is drawn.
        if (StripIsPointFold(fold))
            StripAddFoldPoint(*worker, k, Point2D(penX, penY), tolerance);
    }
    if (closing)
        StripMarkClosing(currentSection);
    EndSection();

    DrawConnectorEdge(StripEndEdge(depth, 270, e1, args.connectorFlag));
    EndSection();
    StartSection(1, 0);
    SetSectionAllowance(t);
    for (int32_t k = n - 1; k >= 0; --k) {
        const double w = widths.At(k);
        if (w == 0)
            continue;
        DuctBoardInfo* fold = StripFindFold(*worker, k);
        AddRadialFoldPoints(fold, k, w, 180, Point2D(penX, penY));
        // On the way back an angled fold takes its point before the line, at the place along the
        // strip where the forward run took it. With panels 300 and 200, the fold of panel 0 gets
        // both points at 300. A radial fold takes its point after the line, at the panel's other
        // end.
        if (fold && fold->kind == DuctBoardInfo::AngledFold)
            StripAddFoldPoint(*worker, k, Point2D(penX, penY), tolerance);
        DrawLinePolar(w, 180);
        if (fold && fold->kind == DuctBoardInfo::RadialFold)
            StripAddFoldPoint(*worker, k, Point2D(penX, penY), tolerance);
    }
    if (closing)
        StripMarkClosing(currentSection);
    EndSection();
    EndIsland(1, 0, 0);
    MoveTo(0, 0);

    // Grooves lie at the running position of the fold after panel l.
    const int32_t pointCount = worker->pointFolds.Count();
    DynArray<int32_t> firsts, seconds;
    if (StripHasGroove(*worker)) {
        // Grooves start above the outline by the allowance and run past it below by the same
        // amount. With t = 30 and depth = 200 the line goes from 230 down to -30, which is the
        // length 2 * t + depth = 260.
        const double g = t + depth;
        int32_t nextPoint = pointCount;
        double x = 0;
        // Stops before the last panel, as a groove lies between two panels.
        for (int32_t l = 0; l + 1 < n; ++l) {
            x += widths.At(l);
            MoveTo(x, g);
            bool presentFace = false;
            DuctBoardInfo* groove = StripFindGroove(*worker, l, &presentFace);
            if (!groove)
                continue;
            // A groove on the present face that reaches the machine limit becomes a named section
            // in an island of its own; the others are recorded as folds and drawn with the fold
            // islands.
            if (presentFace && groove->length >= developSwitches.boardMachineLimit) {
                VokText text;
                if (VokDatabase* db = VokDatabase::Get())
                    db->GetCutTypeCode(text, 0, 0);
                StartIsland(0, 1);
                StartNamedSection(0, text);
                DrawLinePolar(2 * t + depth, 270);
                EndSection();
                EndIsland(1, 0, 0);
                continue;
            }
            // The count before the addition is the index of the new record and also serves as its
            // position.
            const int32_t record = worker->Count();
            worker->AddFold(record, presentFace ? StripShortGroove : DuctBoardInfo::AngledFold,
                            presentFace ? DuctBoardInfo::Top : DuctBoardInfo::Bottom, 0, -1,
                            nullptr);
            if (StripAddPointToRecord(*worker, record, Point2D(x, depth), tolerance) &&
                StripAddPointToRecord(*worker, record, Point2D(x, 0), tolerance)) {
                // The two points just added have consecutive numbers: after 4 outline points the
                // first groove pairs 4 with 5 and the next one 6 with 7.
                firsts.InsertAt(nextPoint, -1);
                seconds.InsertAt(nextPoint + 1, -1);
                nextPoint += 2;
            }
        }
    }
    StripAppendMirrorPairs(pointCount, firsts, seconds);

    Part* part = currentPart;
    // Counts the islands present before the fold islands, that is the outline and the grooves
    // drawn directly.
    const int32_t outlineCount = part ? part->Count() : 0;
    if (StripSetPairs(*worker, firsts, seconds))
        StripBuildFoldIslands(*worker, part);
    // Moves the earlier islands behind the fold islands: outline, groove, fold becomes fold,
    // outline, groove. Taking from index 0 and appending keeps their own order, and false detaches
    // the island without deleting it, as it is inserted again.
    if (part && part->Count() > outlineCount) {
        for (int32_t i = 0; i < outlineCount; ++i) {
            Island* island = part->islands.RemoveAt(0, false);
            part->InsertIsland(island, -1);
        }
    }
    MoveTo(0, 0);
    EndPart(0, 0, 1, -1);
    return total;
}

// Works like DevelopStrip, but the top falls and the bottom rises towards the right, while the
// extensions at both ends stay level. The long sides meet the end edges when leftHeight less both
// drops equals rightHeight, as in 300 - 50 - 30 = 220.
void Pattern::DevelopTaperedStrip(const TaperedSideArgs& args)
{
    DuctBoardWorker* worker = GetBoardWorker();
    if (!worker)
        return;
    const int32_t e0 = args.passer ? args.passer->GetEndNumber(0) : 0;
    const int32_t e1 = args.passer ? args.passer->GetEndNumber(1) : 0;
    // A working list with the extensions around the caller's widths.
    DynArray<double> list;
    if (args.widths)
        list = *args.widths;
    // Summed before the extensions go in, because the drops are spread over the caller's panels
    // only.
    const double total = StripSum(list);
    const double xs = args.startExtension, xe = args.endExtension;
    // This shifts the caller's panels by one: 3 widths give a count of 5, with the panels at 1 to
    // 3 and the extensions at 0 and 4. Fold positions below use these shifted numbers.
    list.InsertAt(xs, 0);
    list.InsertAt(xe, -1);
    const int32_t count = list.Count();
    const double tolerance = 10 * GetLengthTolerance();

    worker->Clear();
    SetUpDuctBoardWork();
    SetUpDuctBoardWork2();
    SetUpDuctBoardWork3();
    SetUpDuctBoardWork4();
    StartPart();
    const double t = StripSeamThicknessAllowance(*this);
    StartIsland(2, 1);

    ConnectorEdgeArgs edge = StripEndEdge(args.leftHeight, 90, e0, connectorFlag);
    DrawConnectorEdge(edge);
    EndSection();
    StartSection(1, 0);
    SetSectionAllowance(t);

    // A drop of 50 over a total of 1000 gives about 2.86 degrees, so a panel 400 wide is drawn
    // about 400.5 long at 357.14 degrees and still covers 400 across.
    const double top = RadToDeg(std::atan2(args.topDrop, total));
    const double cosTop = std::cos(DegToRad(top));
    if (xs > 0) {
        DrawLinePolar(xs, 0);
        // The fold at position 0 lies where the level extension meets the slope.
        if (StripIsPointFold(StripFindFold(*worker, 0)))
            StripAddFoldPoint(*worker, 0, Point2D(penX, penY), tolerance);
    }
    for (int32_t i = 1; i <= count - 2; ++i) {
        const double w = list.At(i);
        if (!(w > 0) || !(cosTop > 0))
            continue;
        AddRadialFoldPoints(StripFindFold(*worker, i), i, w / cosTop, 360 - top,
                            Point2D(penX, penY));
        DrawLinePolar(w / cosTop, 360 - top);
        if (StripIsPointFold(StripFindFold(*worker, i)))
            StripAddFoldPoint(*worker, i, Point2D(penX, penY), tolerance);
    }
    if (xe > 0) {
        // The loop may already have offered this point for the last panel; the tolerance test
        // keeps a record from holding it twice.
        if (StripIsPointFold(StripFindFold(*worker, count - 2)))
            StripAddFoldPoint(*worker, count - 2, Point2D(penX, penY), tolerance);
        DrawLinePolar(xe, 0);
    }
    EndSection();

    edge = StripEndEdge(args.rightHeight, 270, e1, connectorFlag);
    DrawConnectorEdge(edge);
    EndSection();
    StartSection(1, 0);
    SetSectionAllowance(t);
    if (xe > 0) {
        DrawLinePolar(xe, 180);
        if (StripIsPointFold(StripFindFold(*worker, count - 2)))
            StripAddFoldPoint(*worker, count - 2, Point2D(penX, penY), tolerance);
    }
    // The bottom has its own angle. Adding it to 180 leads the pen down while it runs back, so the
    // bottom edge is lowest at the left end.
    const double bottom = RadToDeg(std::atan2(args.bottomDrop, total));
    const double cosBottom = std::cos(DegToRad(bottom));
    for (int32_t i = count - 2; i >= 1; --i) {
        const double w = list.At(i);
        if (!(w > 0) || !(cosBottom > 0))
            continue;
        DuctBoardInfo* fold = StripFindFold(*worker, i);
        AddRadialFoldPoints(fold, i, w / cosBottom, bottom + 180, Point2D(penX, penY));
        // Angled before the line and radial after it, as in DevelopStrip, so that the mirror
        // pairing matches points of the same fold.
        if (fold && fold->kind == DuctBoardInfo::AngledFold)
            StripAddFoldPoint(*worker, i, Point2D(penX, penY), tolerance);
        DrawLinePolar(w / cosBottom, bottom + 180);
        if (fold && fold->kind == DuctBoardInfo::RadialFold)
            StripAddFoldPoint(*worker, i, Point2D(penX, penY), tolerance);
    }
    if (xs > 0) {
        // Taken before the extension is drawn, at the joint that received the point on the top
        // side.
        if (StripIsPointFold(StripFindFold(*worker, 0)))
            StripAddFoldPoint(*worker, 0, Point2D(penX, penY), tolerance);
        DrawLinePolar(xs, 180);
    }
    EndSection();
    EndIsland(1, 0, 0);

    DynArray<int32_t> firsts, seconds;
    StripAppendMirrorPairs(worker->pointFolds.Count(), firsts, seconds);
    if (StripSetPairs(*worker, firsts, seconds))
        StripBuildFoldIslands(*worker, currentPart);
    EndPart(0, 0, 1, -1);
}

// Stacks the panels across the board with the length along x. First come the lines between
// neighbouring panels, then the outline with one connector edge per panel at both ends.
void Pattern::DevelopBoardStraight(double length, const DynArray<double>& widthList,
                                   DevelopPasser* passer, int32_t parity)
{
    DuctBoardWorker* worker = GetBoardWorker();
    if (!worker)
        return;
    DynArray<double> widths(widthList);
    const int32_t n = widths.Count();
    // The thickness is added for folds between panels, so a single panel keeps its plain width.
    const double t = n >= 2 ? GetItemMaterialThickness() : 0;
    const int32_t e0 = passer ? passer->GetEndNumber(0) : 0;
    const int32_t e1 = passer ? passer->GetEndNumber(1) : 0;
    const double tolerance = 10 * GetLengthTolerance();

    worker->Clear();
    StartPart();
    const double s0 = StripConnectorAllowance(*this, e0, true);
    const double s1 = StripConnectorAllowance(*this, e1, true);
    const bool face = developSwitches.boardFace != 0;

    if (n > 1) {
        DynArray<int32_t> firsts, seconds;
        // The lines between panels reach across both connector allowances: with s0 = 20, length
        // 1000 and s1 = 30 they start at -20 and are 1050 long.
        const double joint = s0 + length + s1;
        MoveTo(-s0, 0);
        int32_t j = 0;
        for (int32_t l = 0; l + 1 < n; ++l) {
            // Must add up as the edges in edgeOf do, or the lines would miss the panel borders.
            // Widths 300, 200, 300 with t = 25 put them at 325 and 575 on a board 900 high.
            MoveBy(0, widths.At(l) + (l == 0 ? t : 2 * t));
            if (face) {
                VokText text;
                if (VokDatabase* db = VokDatabase::Get())
                    db->GetCutTypeCode(text, 0, 0);
                StartIsland(0, 1);
                StartNamedSection(0, text);
                // The move to the next line changes only y, so the pen is at the far end after
                // each line and the direction has to alternate.
                DrawLinePolar(joint, l % 2 == 0 ? 0 : 180);
                EndSection();
                EndIsland(1, 0, 0);
                continue;
            }
            worker->AddFold(j, DuctBoardInfo::AngledFold, DuctBoardInfo::Bottom, 0, -1, nullptr);
            const int32_t record = worker->Count() - 1;
            StripAddPointToRecord(*worker, record, Point2D(penX, penY), tolerance);
            StripAddPointToRecord(*worker, record, Point2D(penX + joint, penY), tolerance);
            // The worker was cleared at the start, so the two points of record j have the numbers
            // 2j and 2j + 1.
            firsts.InsertAt(2 * j, -1);
            seconds.InsertAt(2 * j + 1, -1);
            ++j;
        }
        if (StripSetPairs(*worker, firsts, seconds))
            StripBuildFoldIslands(*worker, currentPart);
    }

    // The fold islands are built by now; the records and points behind them are dropped before the
    // outline is set up.
    worker->Clear();
    SetUpDuctBoardWork();
    MoveTo(0, 0);
    StartIsland(2, 1);
    const double seamAllowance = StripSeamThicknessAllowance(*this);
    auto edgeOf = [&](int32_t i, double angle, int32_t end) {
        // An outer panel takes part in one fold and gets t once, an inner one lies between two
        // folds and gets it twice.
        const double e = (i == 0 || i == n - 1) ? t : 2 * t;
        // Parity 1 flags the panels with even index and parity 0 those with odd index; another
        // value flags none. With 4 panels, parity 1 flags 0 and 2.
        const int32_t flag = ((parity == 1 && i % 2 == 0) || (parity == 0 && i % 2 == 1)) ? 1 : 0;
        ConnectorEdgeArgs edge = StripEndEdge(widths.At(i) + e, angle, end, flag);
        edge.startCNotch = 0;
        edge.endCNotch = 0;
        DrawConnectorEdge(edge);
        EndSection();
    };
    for (int32_t i = 0; i < n; ++i)
        edgeOf(i, 90, e0);
    StartSection(1, 0);
    SetSectionAllowance(seamAllowance);
    DrawLinePolar(length, 0);
    EndSection();
    // The outline comes down on this side, so the panels are taken in reverse to meet the ones
    // drawn upwards.
    for (int32_t i = n - 1; i >= 0; --i)
        edgeOf(i, 270, e1);
    StartSection(1, 0);
    SetSectionAllowance(seamAllowance);
    DrawLinePolar(length, 180);
    EndSection();
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
}
