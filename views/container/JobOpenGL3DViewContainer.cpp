#include "views/container/JobOpenGL3DViewContainer.h"

#include <cmath>

#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Rect3D.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "job/events/JobEvents.h"
#include "patterns/base/Pattern.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/layout/ExtJobLink.h"
#include "views/scene/oglDrawable.h"
#include "views/scene/oglItem.h"

namespace {

// Items with this kind bit are never laid out by the view.
constexpr uint32_t KeepsItsPlaceKind = 0x20;

bool IsUnplaced(const ItemStruct* item)
{
    return item && !item->transform && !(uint32_t(item->categoryFlags) & KeepsItsPlaceKind);
}

} // namespace

JobOpenGL3DViewContainer::JobOpenGL3DViewContainer(Window* parent, Window* ownerWindow,
                                                   ManualNestJob* shownJob, uint32_t features)
    : oglBaseContainer(parent, features, JobOpenGL3DView::ModeSelect), owner(ownerWindow),
      job(shownJob), refreshing(0)
{
    warnUnknownWords = 0;
    AddViewCommands();
    AddEditCommands();
}

JobOpenGL3DViewContainer::~JobOpenGL3DViewContainer() = default;

bool JobOpenGL3DViewContainer::CreatePage(HWND parentHandle, const RECT& rect)
{
    if (!CreateContainerWindow(parentHandle, rect, WS_CHILD | WS_CLIPSIBLINGS))
        return false;
    if (View())
        View()->SetJob(job);
    RefreshObjects(RefreshFullReset, nullptr);
    SetStandardView(6, 0, 1, 1);
    return true;
}

int32_t JobOpenGL3DViewContainer::RefreshObjects(int32_t kind,
                                                 const DynPtrArray<Storable>* objects)
{
    JobOpenGL3DView* v = View();
    if (!v || !job || refreshing)
        return 0;
    refreshing = 1;
    v->SetJob(job);

    // Drawables whose items are gone from the job go first; only their
    // addresses are compared, the items may be freed already.
    const bool hadObjects = v->GetDrawableCount(1) > 0;
    bool changed = false;
    for (int32_t i = v->GetDrawableCount(1) - 1; i >= 0; --i) {
        oglDrawable* d = v->GetDrawable(i, 1);
        if (!d || d->GetKind() != oglDrawable::KindItem)
            continue;
        ManualNestJob* from = d->LinkedJob() ? ShownLinkJob(d->LinkedJob()) : job;
        if (!from || from->ListIndexOf(ListItems, static_cast<Storable*>(d->Object())) < 0) {
            v->RemoveDrawableAt(i, 1);
            changed = true;
        }
    }

    // The objects to visit: the listed ones the job holds, or all its items;
    // then every item of the shown links.
    DynPtrArray<ItemStruct> visit(false);
    DynPtrArray<ManualNestJob> visitFrom(false);
    if (objects) {
        for (int32_t i = 0; i < objects->Count(); ++i) {
            Storable* object = objects->Items()[i];
            if (object && object->ClassId() == ItemStruct::ClassIdValue &&
                job->ListIndexOf(ListItems, object) >= 0)
                visit.InsertAt(static_cast<ItemStruct*>(object), -1);
        }
    } else {
        for (int32_t i = 0; i < job->ListCount(ListItems); ++i) {
            Storable* object = job->ListAt(ListItems, i);
            if (object && object->ClassId() == ItemStruct::ClassIdValue)
                visit.InsertAt(static_cast<ItemStruct*>(object), -1);
        }
    }
    while (visitFrom.Count() < visit.Count())
        visitFrom.InsertAt(nullptr, -1);
    for (int32_t k = 0; k < job->extLinks.Count(); ++k) {
        ManualNestJob* linked = ShownLinkJob(LinkJob(k));
        for (int32_t i = 0; linked && i < linked->ListCount(ListItems); ++i) {
            Storable* object = linked->ListAt(ListItems, i);
            if (object && object->ClassId() == ItemStruct::ClassIdValue) {
                visit.InsertAt(static_cast<ItemStruct*>(object), -1);
                visitFrom.InsertAt(linked, -1);
            }
        }
    }

    const bool everyDrawable = kind == RefreshRebuild || kind == RefreshFullReset;
    DynPtrArray<ItemStruct> unplaced(false);
    DynPtrArray<ItemStruct> build(false);
    DynPtrArray<ManualNestJob> buildFrom(false);
    for (int32_t i = 0; i < visit.Count(); ++i) {
        ItemStruct* item = visit.Items()[i];
        oglDrawable* d = v->FindDrawableForObject(item, 0, -1);
        if (d && !everyDrawable && !d->TestDirty(oglDrawable::DirtyAll))
            continue;
        // Only the job's own items are laid out; linked models stay put.
        if (!d && !visitFrom.Items()[i] && IsUnplaced(item))
            unplaced.InsertAt(item, -1);
        build.InsertAt(item, -1);
        buildFrom.InsertAt(visitFrom.Items()[i], -1);
    }
    // Placing first lets each drawable be built once, at its place.
    LayOutUnplaced(unplaced, hadObjects);

    if (build.Count() > 0 || changed || everyDrawable) {
        const int32_t opened = v->BeginRebuild(kind == RefreshFullReset ? 2 : kind == 1 ? 1 : 0, 0);
        for (int32_t i = 0; i < build.Count(); ++i) {
            ItemStruct* item = build.Items()[i];
            oglDrawable* d = v->FindDrawableForObject(item, 0, -1);
            if (!d) {
                d = CreateDrawable(item, buildFrom.Items()[i]);
                if (!d)
                    continue;
                v->AddDrawable(d, 1);
            } else {
                v->ReleaseDrawableGL(d);
            }
            d->SetDirty(1, oglDrawable::DirtyAll);
            if (opened) {
                d->Build(v, 0);
                d->SetDirty(0, 0x7FFFFFFFu);
            }
        }
        // The scene box from every drawable: it shrinks when items go, and
        // the placeholder box of an empty view is not kept.
        v->fullResetPending = 1;
        v->EndRebuild(1, 0);
        // The first items of an empty view are brought into sight.
        if (!hadObjects && v->GetDrawableCount(1) > 0)
            v->ZoomToFit(0, 8);
    }
    refreshing = 0;
    return build.Count();
}

ManualNestJob* JobOpenGL3DViewContainer::LinkJob(int32_t index) const
{
    ExtJobLink* link = job && index >= 0 && index < job->extLinks.Count()
                           ? job->extLinks.Items()[index]
                           : nullptr;
    return link ? link->Job() : nullptr;
}

ManualNestJob* JobOpenGL3DViewContainer::ShownLinkJob(const ManualNestJob* linked) const
{
    for (int32_t k = 0; linked && job && k < job->extLinks.Count(); ++k) {
        const ExtJobLink* link = job->extLinks.Items()[k];
        if (link && link->Job() == linked && link->IsLoaded() && link->visible)
            return link->Job();
    }
    return nullptr;
}

void JobOpenGL3DViewContainer::LayOutUnplaced(DynPtrArray<ItemStruct>& items,
                                              bool sceneHadObjects)
{
    const int32_t n = items.Count();
    if (n == 0)
        return;
    double cellWidth = 0, cellDepth = 0;
    for (int32_t i = 0; i < n; ++i) {
        ItemStruct* item = items.Items()[i];
        // The box needs the model; the drawable would build it anyway.
        if (!item->GetEndModel() && item->pattern)
            item->pattern->MakeModel3D();
        const Rect3D box = item->GetBox(false);
        if (box.xMax - box.xMin > cellWidth)
            cellWidth = box.xMax - box.xMin;
        if (box.yMax - box.yMin > cellDepth)
            cellDepth = box.yMax - box.yMin;
    }
    cellWidth += GridGapMetric;
    cellDepth += GridGapMetric;
    const int32_t columns = int32_t(std::ceil(std::sqrt(double(n))));
    // The corner of the shown drawables' box; the view's own box holds a
    // placeholder while it is empty.
    Point3D start(0, 0, 0);
    bool any = false;
    for (int32_t i = 0; sceneHadObjects && View() && i < View()->GetDrawableCount(0); ++i) {
        oglDrawable* d = View()->GetDrawable(i, 0);
        if (!d || d->IsEmpty() || d->TestDirty(oglDrawable::DirtyBounds))
            continue;
        const Rect3D& b = d->GetBoundsRef();
        if (!any || b.xMin < start.x)
            start.x = b.xMin;
        if (!any || b.yMin < start.y)
            start.y = b.yMin;
        any = true;
    }
    Point3D at = start;
    for (int32_t i = 0; i < n; ++i) {
        ItemStruct* item = items.Items()[i];
        const Rect3D box = item->GetBox(false);
        Matrix3D placement;
        placement.SetOrigin(Point3D(at.x - box.xMax, at.y - box.yMax, at.z - box.zMax));
        item->SetTransform(placement);
        at.x += cellWidth;
        if ((i + 1) % columns == 0) {
            at.x = start.x;
            at.y -= cellDepth;
        }
    }
}

int32_t JobOpenGL3DViewContainer::AddAndPlaceItem(ItemStruct* item, const char16_t*,
                                                  const char16_t* secondText)
{
    if (!item || !job || !owner)
        return 0;
    if (item->quantity < 1)
        item->quantity = 1;
    if (item->product && secondText && *secondText)
        item->description = secondText;
    job->PrepareItem(item, 0, nullptr);
    // The owner adds the item to the job and refreshes the view, which
    // lays it out when it has no place yet.
    JobAddItemStructs* event = new JobAddItemStructs();
    event->items.InsertAt(item, -1);
    SendJobEvent(owner, event);
    // A job that refused the item leaves it to the caller.
    if (job->ListIndexOf(ListItems, item) < 0)
        return 0;
    if (View())
        View()->Repaint();
    return 1;
}

void JobOpenGL3DViewContainer::ResetContents()
{
    if (IsWaitingForInput())
        CancelInput();
    if (JobOpenGL3DView* v = View()) {
        v->SelectNone(1);
        if (v->LockContext()) {
            v->ClearScene();
            v->UnlockContext();
        } else {
            v->ClearScene();
        }
        v->UpdateExtents(0, 0);
        v->Repaint();
    }
}

int32_t JobOpenGL3DViewContainer::CurrentView()
{
    if (!View())
        return 0;
    const int32_t preset = View()->CurrentCamera().Preset();
    return preset >= 0 && preset <= 9 ? preset : 0;
}

int32_t JobOpenGL3DViewContainer::DrawingStyle() const
{
    return View() ? View()->GetRenderStyle() : 0;
}
