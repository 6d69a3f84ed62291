// Picks and lookups the design code asks of the view-bound design interface.
#include "views/design/CamDesignInterface.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "design/DesignObj.h"
#include "design/NodeExpansion.h"
#include "geometry/model3d/Def3D.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/oglDesignObj.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawFragment.h"
#include "views/settings/DrawingStyles.h"
#include "views/settings/ViewerInfo.h"

// The count returned is that of ids as a whole, so ids the caller passed in are included. Without
// a view the answer is 0 and ids stays as it was.
int32_t CamDesignInterface::GetSelectedItems(DynArray<int64_t>& ids)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view)
        return 0;
    // The selection is read only when GetSelection returns 1; after another result ids keeps what
    // it held on entry.
    if (viewContainer->GetSelection(UiText(6295), oglDrawable::KindItem, 0, 0) == 1)
        for (int32_t i = 0; i < view->CountSelected(); ++i) {
            oglDrawable* drawing = view->GetSelected(i);
            if (drawing && drawing->GetKind() == oglDrawable::KindItem)
                ids.InsertAt(drawing->GetObjectId(), -1);
        }
    return ids.Count();
}

// Both hit tests give an index, so 0 is already a hit and a negative result a miss. When several
// design objects lie under the point, the first in job order wins.
DesignObj* CamDesignInterface::DesignAtWindowPoint(int32_t x, int32_t y)
{
    ManualNestJob* target = GetJob();
    for (int32_t i = 0; target && i < target->designObjects.Count(); ++i) {
        DesignObj* object = dynamic_cast<DesignObj*>(target->designObjects.Items()[i]);
        if (object && (SectionAtWindowPoint(object, x, y) >= 0 || NodeAtWindowPoint(object, x, y) >= 0))
            return object;
    }
    return nullptr;
}

// Each click on a design object toggles it, until PickPoint returns something other than
// InputPoint. Clicking the same object twice adds its id and takes it out again; a click that hits
// no design object just asks for the next one. An id already in ids on entry is removed by the
// first click on its object.
int32_t CamDesignInterface::PickDesignObjects(int32_t, const char16_t* prompt, DynArray<int64_t>& ids)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view)
        return 0;
    view->SelectNone(0);
    Point3D point;
    while (PickPoint(point, prompt ? prompt : UiText(6506), 2, nullptr) == InputPoint) {
        // The hit test works in window coordinates, so it takes the view's stored click and not
        // the 3D point the pick returned.
        DesignObj* object = DesignAtWindowPoint(view->inputClick[0], view->inputClick[1]);
        if (!object)
            continue;
        int64_t id = 0;
        object->GetId(id);
        int32_t at = -1;
        // The test of at ends the search at the first match; at stays -1 when the id is not listed
        // yet.
        for (int32_t i = 0; i < ids.Count() && at < 0; ++i)
            if (ids.At(i) == id)
                at = i;
        oglDesignObj* drawing = DrawingOf(object, true);
        if (at >= 0) {
            ids.RemoveAt(at);
            view->Deselect(drawing);
        } else {
            ids.InsertAt(id, -1);
            view->Select(drawing);
        }
        Redraw(id, 1);
    }
    return ids.Count();
}

// The list is built once and then returned as it is, so items that join the job later are missing
// until snapItems is emptied. An empty result is not kept: the next call goes through the job
// again.
int32_t CamDesignInterface::CollectSnapItems()
{
    if (snapItems.Count() > 0)
        return snapItems.Count();
    ManualNestJob* target = GetJob();
    for (int32_t i = 0; target && i < target->items.Count(); ++i)
        if (ItemStruct* item = target->items.Items()[i])
            snapItems.InsertAt(item, -1);
    return snapItems.Count();
}

// The id is looked up among the design objects and among the job's items, and whichever is found
// is redrawn. An id found in neither still leads to a repaint.
void CamDesignInterface::RedrawItem(int64_t id, int32_t flags)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view)
        return;
    if (FindDesignObject(id))
        Redraw(id, -1);
    if (ItemStruct* item = FindJobItem(id)) {
        DynPtrArray<Storable> list(false);
        list.InsertAt(item, -1);
        viewContainer->RefreshObjects(JobOpenGL3DViewContainer::RefreshRebuild, &list);
    }
    view->Repaint();
}

// Items are found in the job by id, not through the expansion's own pointers. Ids without an item,
// and items without a drawing, are passed over.
void CamDesignInterface::HighlightExpansion(const NodeExpansion& expansion, int32_t on)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view)
        return;
    for (int32_t i = 0; i < expansion.ItemCount(); ++i) {
        ItemStruct* item = FindJobItem(expansion.GetItemId(i));
        oglDrawable* drawing = item ? view->FindDrawableForObject(item, 0, -1) : nullptr;
        if (drawing && on)
            view->Select(drawing);
        else if (drawing)
            view->Deselect(drawing);
    }
    view->Repaint();
}

int32_t CamDesignInterface::CollectStyleNames(DynPtrArray<VokText>& names)
{
    // The program's own styles, not a job's copy of them.
    VokDatabase* database = VokDatabase::GetDefault();
    ViewerInfo* viewer = database ? database->viewer : nullptr;
    return viewer ? viewer->ListStyleNames(StyleKindLine, names, false) : 0;
}

// Appends the job's straight items that are not hidden in the view; entries already in the list
// stay. With extraKinds nonzero the pattern numbers listed below count as well.
void CamDesignInterface::CollectVisibleItems(DynPtrArray<ItemStruct>& items, int32_t extraKinds)
{
    static const int32_t straightLike[] = {522, 1112, 1113, 1522, 2522, 3522, 4522};
    ManualNestJob* target = GetJob();
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    for (int32_t i = 0; target && i < target->items.Count(); ++i) {
        ItemStruct* item = target->items.Items()[i];
        const Pattern* pattern = item ? item->pattern : nullptr;
        if (!pattern)
            continue;
        bool counts = pattern->IsStraight();
        // The list is consulted only when IsStraight says no: an item of pattern 1522 that is not
        // straight by itself is taken with extraKinds 1 and left out with 0.
        for (int32_t k = 0; extraKinds && !counts && k < int32_t(sizeof straightLike / sizeof *straightLike); ++k)
            counts = pattern->number == straightLike[k];
        if (!counts)
            continue;
        // Without a view there is no drawing to ask, so the item is taken without the visibility
        // test. With one, an item that has no drawing counts as not visible.
        if (view) {
            oglDrawable* drawing = view->FindDrawableForObject(item, 0, -1);
            if (!drawing || drawing->IsHiddenIn(view, 1))
                continue;
        }
        items.InsertAt(item, -1);
    }
}

void CamDesignInterface::PickSliceLines(DynPtrArray<Line3D>& lines)
{
    JobOpenGL3DView* view = viewContainer ? viewContainer->View() : nullptr;
    if (!view)
        return;
    PolylineRequest request;
    for (;;) {
        const int32_t result = viewContainer->PolylineInput(request);
        // Results 1 and 2 both deliver a polyline and lead to another round. Another result, or
        // fewer than two points, ends the input, and the points left over are dropped after the
        // loop.
        if ((result != 1 && result != 2) || view->pickedPoints.Count() < 2)
            break;
        // The points are copied first because the view's own list is emptied before the lines are
        // made from them.
        DynArray<Point3D> points(view->pickedPoints);
        view->ClearPickedPoints();
        // Consecutive points are joined, so four picked points give three lines.
        for (int32_t i = 1; i < points.Count(); ++i) {
            lines.InsertAt(new Line3D(points.At(i - 1), points.At(i), SketchLineGroup,
                                      SketchLineDisplay), -1);
            // The drawing gets a line object of its own, so it and the caller's list do not share
            // one.
            if (linesDrawing)
                linesDrawing->AddLine(new Line3D(points.At(i - 1), points.At(i), SketchLineGroup,
                                                 SketchLineDisplay));
        }
        view->Repaint();
    }
    view->ClearPickedPoints();
}
