/*
 * Runs the interactive commands that create a zone and edit its outline in the 3D view. The
 * editing commands choose a zone, open an edit with BeginZoneEdit, turn picks or a drawn polyline
 * into a change of the zone's shape, refresh it and close with EndZoneEdit, which must be reached
 * on each path after the opening. The undo state is recorded before the first change of a run, so
 * later picks in the same run belong to the same step. Adding a zone differs: it pushes its undo
 * only after the properties dialog is accepted, and otherwise takes the new zone back out.
 */
#include "views/zones/ZoneOutlineCommands.h"

#include <cmath>

#include "core/UiText.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/kernel/Matrix3D.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/zones/ZoneCommands.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneObjBrowserDlg.h"
#include "views/zones/ZonePlane.h"
#include "views/zones/ZoneShape.h"
#include "views/zones/ZoneUndo.h"
#include "views/zones/oglZone.h"

namespace {

constexpr int32_t kAddZoneText = 7892;
constexpr int32_t kDeletePointText = 7893;
constexpr int32_t kInsertPointText = 7895;
constexpr int32_t kChangeTypeText = 8492;
constexpr int32_t kAddExclusionText = 7897;
constexpr int32_t kDeleteExclusionText = 7898;
constexpr int32_t kChooseZoneText = 7905;
constexpr int32_t kPickPointText = 2432;
constexpr int32_t kPickExclusionText = 7906;
// Compared with squared distances, so it has to exceed the square of a real distance.
constexpr double kFarAway = 1e300;

// Null means no zone was chosen; the commands then return before an edit is opened.
oglZone* Choose(JobOpenGL3DViewContainer* container)
{
    return ChooseZone(container, UiText(kChooseZoneText), oglDrawable::KindZone);
}

// The index of the point nearest to the target, -1 for none.
int32_t NearestIndex(DynArray<Point3D>& points, const Point3D& target)
{
    // Squared distances give the same order without a root. The strict comparison lets the first
    // of equally near points win, and no upper limit applies to how far the pick may lie.
    int32_t best = -1;
    double bestDistance = kFarAway;
    for (int32_t i = 0; i < points.Count(); ++i) {
        const Point3D d = points.At(i).Minus(target);
        const double distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// The entered point of the view in the zone's plane.
bool PlanePoint(JobOpenGL3DViewContainer* container, oglZone* item, const Point3D& entered,
                Point2D& point)
{
    // False means the pick gave no point on the plane; the commands skip it and ask for another.
    return item->PickOnPlane(container->View(), entered, point);
}

} // namespace

bool InputClosedOutline(JobOpenGL3DViewContainer* container, uint32_t snapBits, Matrix3D* plane,
                        DynPtrArray<Def>& lines, Matrix3D& planeOut)
{
    PolylineRequest request;
    request.snapBits = snapBits;
    request.segmentsOut = &lines;
    request.arcsAllowed = 1;
    request.plane = plane;
    request.planeOut = &planeOut;
    // A false return can leave elements in lines; the callers' lists are constructed to own and
    // free them.
    const int32_t result = container->PolylineInput(request);
    if (result != 2 || lines.Count() < 3)
        return false;
    // Only a closed input counts.
    Def* first = lines.At(0);
    Def* last = lines.At(lines.Count() - 1);
    return first && last && first->StartPoint().DistanceTo(last->EndPoint()) < 1e-6;
}

// The caller owns the result, and the given edge is left unchanged. Toggling twice does not
// restore a shallow arc: it becomes its chord, then a half circle.
Def* ToggledEdge(const Def& edge)
{
    const Point2D s = edge.StartPoint(), e = edge.EndPoint();
    if (edge.kind == Def::KindArc)
        return new LineDef(s, e);
    if (edge.kind != Def::KindLine)
        return nullptr;
    // Length is a divisor below, so an edge whose ends coincide has to be turned away here.
    const double length = s.DistanceTo(e);
    if (length <= 0)
        return nullptr;
    // The apex: half the length out from the middle, to the left.
    const double nx = -(e.Y() - s.Y()) / length, ny = (e.X() - s.X()) / length;
    // From (0, 0) to (2, 0) the length is 2 and the normal (0, 1), so the apex is (1, 1): one unit
    // from the middle, the same as both ends, which makes a half circle.
    const Point2D apex((s.X() + e.X()) / 2 + nx * length / 2, (s.Y() + e.Y()) / 2 + ny * length / 2);
    ArcDef* arc = new ArcDef();
    if (!arc->SetThroughThreePoints(s, apex, e)) {
        delete arc;
        return nullptr;
    }
    return arc;
}

// The zone has to be in the job's list and shown before its properties can be edited, so a refused
// dialog means undoing both steps.
void OnAddZone(JobOpenGL3DViewContainer* container)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    ManualNestJob* job = container ? container->Job() : nullptr;
    if (!view || !job)
        return;
    DynPtrArray<Def> lines(true);
    Matrix3D plane;
    if (!InputClosedOutline(container, 32, nullptr, lines, plane))
        return;
    ZoneDefinition definition;
    ZoneObj* zone = new ZoneObj(definition);
    zone->SetOutline(&lines, nullptr);
    lines.SetSize(0);   // the outline took the elements
    zone->TransformBy(plane);
    // Until the list accepts the zone it still belongs to this function, so a failure must delete
    // it.
    if (job->AddToList(ListZones, zone) != 1) {
        delete zone;
        return;
    }
    ShowJobZones(container);
    oglZone* item = FindZoneDrawable(container, zone);
    const uint64_t id = zone->GetId();
    if (item && item->EditProperties(container) == 1) {
        container->PushUndo(new ZoneAddedUndo(VokText(UiText(kAddZoneText)), container, id));
        RefreshZone(container, item, 0);
        FollowZoneDialog(container, item);
        return;
    }
    // A zone exists only once its dialog was accepted.
    if (ZoneObjBrowserDlg* browser = ZoneObjBrowserOf(container))
        browser->ObjectRemoved(item);
    // The drawable is taken out of the view by its id before the job's list lets go of the zone it
    // shows.
    DynArray<int64_t> ids;
    ids.InsertAt(int64_t(id), -1);
    view->DeleteObjectsById(ids);
    job->RemoveFromList(ListZones, job->ListIndexOf(ListZones, zone));
    view->Repaint();
}

void OnZoneAddExclusion(JobOpenGL3DViewContainer* container)
{
    oglZone* item = Choose(container);
    if (!item || !item->Zone())
        return;
    BeginZoneEdit(container, item, false);
    ZoneObj& zone = *item->Zone();
    // The drawing plane is a copy of the zone's placement combined with an offset of planeHeight
    // along z, so the zone's own placement stays as it was.
    Matrix3D plane = zone.Placement();
    Matrix3D lift;
    lift.SetOrigin(Point3D(0, 0, item->planeHeight));
    plane.PreMultiply(lift);
    DynPtrArray<Def> lines(true);
    Matrix3D planeOut;
    if (InputClosedOutline(container, 1, &plane, lines, planeOut)) {
        // Recorded only after a valid closed input, so a cancelled drawing leaves no undo step.
        RecordZoneUndo(container, item, kAddExclusionText);
        zone.shape->AddContourFromLines(lines, 1, true);
        lines.SetSize(0);   // the contour took the elements
        RefreshZone(container, item, 3);
    }
    EndZoneEdit(container);
}

// Removes at most one exclusion per run: the contour owning the point nearest to the pick. Point
// markers are shown during the pick and switched off again whatever its outcome.
void OnZoneDeleteExclusion(JobOpenGL3DViewContainer* container)
{
    oglZone* item = Choose(container);
    if (!item || !item->Zone())
        return;
    BeginZoneEdit(container, item, false);
    ZoneObj& zone = *item->Zone();
    DynArray<int32_t> ends;
    DynArray<Point2D> points = zone.shape->AllPoints(0, &ends, false);
    DynArray<Point3D> world = zone.PlanePointsTo3D(points, 0);
    item->pointMarkers = 1;
    RefreshZone(container, item, 0);
    Point3D entered;
    if (world.Count() > 0 &&
        container->GetPoint(UiText(kPickExclusionText), 0, 2, entered) == 1) {
        const int32_t nearest = NearestIndex(world, entered);
        int32_t contour = -1;
        // LocatePoint uses ends to turn the index in the joined point list back into a contour.
        // Contour 0 is the outer outline and cannot be removed this way, so a pick nearest to it
        // changes nothing.
        if (nearest >= 0 && ZoneShape::LocatePoint(nearest, ends, contour) >= 0 && contour > 0) {
            RecordZoneUndo(container, item, kDeleteExclusionText);
            zone.shape->RemoveContour(contour);
            RefreshZone(container, item, 3);
        }
    }
    item->pointMarkers = 0;
    RefreshZone(container, item, 0);
    EndZoneEdit(container);
}

// Deletes points pick after pick until GetPoint returns something other than 1.
void OnZoneDeletePoint(JobOpenGL3DViewContainer* container)
{
    oglZone* item = Choose(container);
    if (!item || !item->Zone())
        return;
    BeginZoneEdit(container, item, false);
    item->pointMarkers = 1;
    RefreshZone(container, item, 0);
    ZoneObj& zone = *item->Zone();
    bool recorded = false;
    Point3D entered;
    while (container->GetPoint(UiText(kPickPointText), 1, 2, entered) == 1) {
        // Collected anew for each pick, since a removal shifts the indexes of the points behind it
        // and the contour ends.
        DynArray<int32_t> ends;
        DynArray<Point2D> points = zone.shape->AllPoints(0, &ends, true);
        DynArray<Point3D> world = zone.PlanePointsTo3D(points, 0);
        Point2D onPlane;
        if (!PlanePoint(container, item, entered, onPlane))
            continue;
        // The pick is put on the zone's plane and taken back to the world at height 0, the height
        // of the listed points, so a pick off the plane does not distort the distances.
        const int32_t nearest = NearestIndex(world, ZonePlaneToWorld(zone, onPlane, 0));
        if (nearest < 0)
            continue;
        if (!recorded) {
            RecordZoneUndo(container, item, kDeletePointText);
            recorded = true;
        }
        int32_t contour = -1;
        const int32_t vertex = ZoneShape::LocatePoint(nearest, ends, contour);
        // A contour keeps at least three points.
        if (vertex >= 0 && zone.shape->EdgeCount(contour) >= 4) {
            zone.shape->RemoveVertex(contour, vertex);
            RefreshZone(container, item, 3);
        }
    }
    item->pointMarkers = 0;
    RefreshZone(container, item, 0);
    EndZoneEdit(container);
}

// Adds a point to the nearest edge for each pick until the input ends. Picks that give no usable
// edge are skipped without recording an undo.
void OnZoneInsertPoint(JobOpenGL3DViewContainer* container)
{
    oglZone* item = Choose(container);
    if (!item || !item->Zone())
        return;
    BeginZoneEdit(container, item, false);
    ZoneObj& zone = *item->Zone();
    bool recorded = false;
    Point3D entered;
    while (container->GetPoint(UiText(kPickPointText), 0, 2, entered) == 1) {
        Point2D point;
        if (!PlanePoint(container, item, entered, point))
            continue;
        int32_t contour = -1, edge = -1, next = -1;
        zone.shape->NearestEdge(point, contour, edge, next, nullptr);
        if (contour < 0 || edge < 0)
            continue;
        // The edge's two point indexes must be neighbours, or the first and last, which the
        // closing edge joins. In a contour of 4, indexes 1 and 2 pass, 3 and 0 pass as closing,
        // and 0 and 2 are skipped.
        const int32_t last = zone.shape->EdgeCount(contour) - 1;
        const int32_t low = std::min(edge, next), high = std::max(edge, next);
        const bool closing = low == 0 && high == last;
        if (high - low != 1 && !closing)
            continue;
        if (!recorded) {
            RecordZoneUndo(container, item, kInsertPointText);
            recorded = true;
        }
        // The index is the one the edge starts from: 1 for points 1 and 2 of a four-point contour,
        // 3 for its closing edge. With two points, 0 and 1 are both neighbours and first and last,
        // and the lower index is used.
        zone.shape->InsertVertex(contour, closing && last != 1 ? last : low, point);
        RefreshZone(container, item, 3);
    }
    EndZoneEdit(container);
}

// Toggles one edge per pick between line and arc until the input ends. A pick with no edge in
// reach, or on one that ToggledEdge cannot convert, is ignored.
void OnZoneChangeType(JobOpenGL3DViewContainer* container)
{
    oglZone* item = Choose(container);
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    if (!item || !item->Zone() || !view)
        return;
    BeginZoneEdit(container, item, false);
    ZoneObj& zone = *item->Zone();
    bool recorded = false;
    Point3D entered;
    while (container->GetPoint(UiText(kPickPointText), 0, 2, entered) == 1) {
        Point2D point;
        if (!PlanePoint(container, item, entered, point))
            continue;
        // The edge under the cursor: within a few pixels of the pick.
        const double reach = std::max(view->PixelSize(8), 1e-6);
        int32_t contour = -1, edge = -1;
        Def* element = zone.FindOutlineElement(point, reach, &contour, &edge);
        Def* replacement = element ? ToggledEdge(*element) : nullptr;
        if (!replacement)
            continue;
        if (!recorded) {
            RecordZoneUndo(container, item, kChangeTypeText);
            recorded = true;
        }
        // The replacement was built from the old element beforehand and is handed over here; the
        // old element must not be used after this call.
        zone.shape->ReplaceEdge(contour, edge, replacement);
        RefreshZone(container, item, 3);
    }
    EndZoneEdit(container);
}
