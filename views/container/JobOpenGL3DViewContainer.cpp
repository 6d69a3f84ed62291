/*
 * Keeps the 3D view of a job in step with the job's items and runs the adding of new ones.
 * RefreshObjects compares drawables with the items of the job and its shown links, lays out items
 * without a place and rebuilds what is out of date. AddAndPlaceItem takes a new item through its
 * dialog, joins it to the current end or lets the cursor place it, sends it to the owner and
 * records an undo step. The current end is kept as an item id and an end index and looked up
 * afresh at each use, so it does not depend on the item still existing.
 */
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
#include "views/zones/ZoneCommands.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "job/takeoff/TakeOffDialog.h"
#include "views/commands/oglPlacementCommand.h"

namespace {

// Items with this kind bit are never laid out by the view.
constexpr uint32_t KeepsItsPlaceKind = 0x20;

bool IsUnplaced(const ItemStruct* item)
{
    // An item with a transform has a place already, even if that is the identity. A null item
    // counts as placed, so callers may pass one.
    return item && !item->transform && !(uint32_t(item->categoryFlags) & KeepsItsPlaceKind);
}

} // namespace

JobOpenGL3DViewContainer::JobOpenGL3DViewContainer(Window* parent, Window* ownerWindow,
                                                   ManualNestJob* shownJob, uint32_t features)
    : oglBaseContainer(parent, features, JobOpenGL3DView::ModeSelect), owner(ownerWindow),
      job(shownJob), refreshing(0), currentEndId(0), currentEndIndex(-1)
{
    lastAddDialog = 0;
    lastAddJoined = 0;
    warnUnknownWords = 0;
    AddToolCommands();
    AddViewCommands();
    AddEditCommands();
    AddExportWords();
    BindActionWords();
}

JobOpenGL3DViewContainer::~JobOpenGL3DViewContainer()
{
    UnregisterZoneCommands(this);
}

bool JobOpenGL3DViewContainer::CreatePage(HWND parentHandle, const RECT& rect)
{
    if (!CreateContainerWindow(parentHandle, rect, WS_CHILD | WS_CLIPSIBLINGS))
        return false;
    if (View())
        View()->SetJob(job);
    // The job has to be set and the view filled before the standard view is chosen at the end.
    // When the window cannot be made, none of this runs.
    RefreshObjects(RefreshFullReset, nullptr);
    AttachZoneCommands(this);
    SetStandardView(6, 0, 1, 1);
    return true;
}

int32_t JobOpenGL3DViewContainer::RefreshObjects(int32_t kind,
                                                 const DynPtrArray<Storable>* objects)
{
    JobOpenGL3DView* v = View();
    // Work below can lead back here while the drawable list is being changed; such a nested call
    // does nothing and gives 0.
    if (!v || !job || refreshing)
        return 0;
    refreshing = 1;
    v->SetJob(job);

    // Drawables whose items are gone from the job go first; only their
    // addresses are compared, the items may be freed already.
    const bool hadObjects = v->GetDrawableCount(1) > 0;
    bool changed = false;
    // Runs backwards because removing a drawable shifts those after it.
    for (int32_t i = v->GetDrawableCount(1) - 1; i >= 0; --i) {
        oglDrawable* d = v->GetDrawable(i, 1);
        if (!d || d->GetKind() != oglDrawable::KindItem)
            continue;
        // A drawable from a linked job is held against that job's list. ShownLinkJob gives null
        // once the link is hidden, unloaded or gone, and its drawables are then removed as well.
        ManualNestJob* from = d->LinkedJob() ? ShownLinkJob(d->LinkedJob()) : job;
        if (!from || from->ListIndexOf(ListItems, static_cast<Storable*>(d->Object())) < 0) {
            v->RemoveDrawableAt(i, 1);
            changed = true;
        }
    }

    // The objects to visit: the listed ones the job holds, or all its items;
    // then every item of the shown links.
    DynPtrArray<ItemStruct> visit(false);
    // Runs parallel to visit: entry i names the linked job that item i comes from, or null for the
    // job's own items.
    DynPtrArray<ManualNestJob> visitFrom(false);
    if (objects) {
        // Listed objects the job does not hold are passed over, as are objects of other classes,
        // so the cast is made on items alone.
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
    // Fills in the nulls for the job's own items before linked ones are appended; without it the
    // two lists would be out of step.
    while (visitFrom.Count() < visit.Count())
        visitFrom.InsertAt(nullptr, -1);
    // Links are visited even when the caller lists objects, so a link just made visible gets its
    // drawables on a partial refresh too.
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
        // An existing drawable with nothing marked dirty is left alone unless the kind asks for
        // all of them.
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
            // Looked up again and not carried over from the first loop, because an item listed
            // twice has its drawable by the second round.
            oglDrawable* d = v->FindDrawableForObject(item, 0, -1);
            if (!d) {
                d = CreateDrawable(item, buildFrom.Items()[i]);
                if (!d)
                    continue;
                v->AddDrawable(d, 1);
            } else {
                // An existing drawable gives up its GL data before it is built anew.
                v->ReleaseDrawableGL(d);
            }
            d->SetDirty(1, oglDrawable::DirtyAll);
            // When BeginRebuild returns 0 nothing is built here, and the drawable keeps the dirty
            // mark set just above.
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
    // Cleared on the one way out after it was set; a return added in between would block all later
    // refreshes.
    refreshing = 0;
    // Counts the items that were due, including those for which CreateDrawable gave no drawable.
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
    // The argument is compared by address and not read, so a drawable may pass a linked job that
    // no longer exists. The pointer returned comes from the link itself.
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
    // One cell size serves the whole grid: the largest width and the largest depth among the
    // items, each with the gap added, so that neighbours cannot overlap.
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
    // Makes the grid about square. Seven items give a root of 2.65, so three columns and rows of
    // 3, 3 and 1.
    const int32_t columns = int32_t(std::ceil(std::sqrt(double(n))));
    // The corner of the shown drawables' box; the view's own box holds a
    // placeholder while it is empty.
    Point3D start(0, 0, 0);
    bool any = false;
    for (int32_t i = 0; sceneHadObjects && View() && i < View()->GetDrawableCount(0); ++i) {
        oglDrawable* d = View()->GetDrawable(i, 0);
        // Empty drawables and those with bounds out of date would pull the start to a wrong
        // corner.
        if (!d || d->IsEmpty() || d->TestDirty(oglDrawable::DirtyBounds))
            continue;
        const Rect3D& b = d->GetBoundsRef();
        // The first box sets the start whatever its sign; otherwise a scene wholly at positive
        // coordinates would keep 0. The height stays 0.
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
        // The upper corner of the item's box is put on the cell point. A box from (0, 0, 0) to
        // (400, 300, 1000) at point (0, 0, 0) gets the origin (-400, -300, -1000). All cells thus
        // lie at or below start.y, clear of the drawables measured above.
        placement.SetOrigin(Point3D(at.x - box.xMax, at.y - box.yMax, at.z - box.zMax));
        item->SetTransform(placement);
        at.x += cellWidth;
        // After a full row the next one starts at the first column and goes towards smaller y,
        // away from the shown drawables.
        if ((i + 1) % columns == 0) {
            at.x = start.x;
            at.y -= cellDepth;
        }
    }
}

namespace {

bool KeyHeld(int key)
{
    // The high bit tells that the key is down; the low bit is the toggle state and is masked out.
    return (GetKeyState(key) & 0x8000) != 0;
}

// An item that carries its pattern with its dims (as an item file keeps
// them) was built before and needs no more input.
bool WasBuilt(ItemStruct* item)
{
    return item && item->pattern && item->pattern->GetDimCount() > 0;
}

bool LocalSettingOn(int32_t id)
{
    VokDatabase* database = VokDatabase::Get();
    const int32_t* value = database ? database->localSettings.GetValuePtr(id, 0) : nullptr;
    // A missing database or a missing value counts as off.
    return value && *value != 0;
}

// The undo step of an add: the added items leave the job again, and the
// current end goes back to where it was.
class AddItemsUndo : public oglUndoCommand
{
public:
    // Keeps the id of the previous end's item and not its pointer, since that item may be deleted
    // before the step is undone. Id 0 stands for no previous end.
    AddItemsUndo(JobOpenGL3DViewContainer* owningContainer, const VokText& caption,
                 ItemStruct* previousEndItem, int32_t previousEndIndex)
        : oglUndoCommand(caption, oglCommand::KindPlainUndo), container(owningContainer),
          endId(previousEndItem ? int64_t(previousEndItem->handle) : 0),
          endIndex(previousEndIndex)
    {
    }

    // Works through the owner's delete event and the created ids; the snapshots of the base class
    // play no part.
    int32_t Undo(JobOpenGL3DView*, ProgressBar*) override
    {
        ManualNestJob* job = container->Job();
        if (!job || !container->owner)
            return 0;
        JobDeleteItems* event = new JobDeleteItems();
        event->confirm = 0;
        event->outright = 1;
        for (int32_t i = 0; i < createdIds.Count(); ++i) {
            // Items deleted in the meantime have no index and are skipped. All indexes are
            // collected before the event is sent, while the list is still unchanged.
            const int32_t index = job->FindItemIndexById(createdIds.At(i), 0);
            if (index >= 0)
                event->items.InsertAt(index, -1);
        }
        // Read before sending, because the event is handed over and not touched afterwards.
        const bool any = event->items.Count() > 0;
        SendJobEvent(container->owner, event);
        // The current end may lie on an item that has just gone, so it is cleared first and set
        // again when the previous item still exists.
        container->ClearCurrentEnd();
        if (ItemStruct* endItem = endId ? job->FindItemById(endId, 0) : nullptr)
            container->MarkCurrentEnd(container->View()->FindDrawableForObject(endItem, 0, -1),
                                      endIndex);
        return any ? 1 : 0;
    }

    JobOpenGL3DViewContainer* container;
    int64_t endId;
    int32_t endIndex;
};

} // namespace

ItemStruct* JobOpenGL3DViewContainer::CurrentEndItem() const
{
    // Checks the stored pair against the job each time: a deleted item, or one rebuilt with fewer
    // ends, simply leaves no current end.
    ItemStruct* item = currentEndId && job ? job->FindItemById(currentEndId, 0) : nullptr;
    return item && currentEndIndex >= 0 && currentEndIndex < item->GetEndCount() ? item : nullptr;
}

bool JobOpenGL3DViewContainer::HasCurrentEndItem() const
{
    return CurrentEndItem() != nullptr;
}

oglDrawable* JobOpenGL3DViewContainer::CurrentEndDrawable() const
{
    ItemStruct* item = CurrentEndItem();
    return item && View() ? View()->FindDrawableForObject(item, 0, -1) : nullptr;
}

// Null or a drawable that is not an item clears the current end. The repaint follows in both
// cases, unlike in ClearCurrentEnd, which leaves it to the caller.
void JobOpenGL3DViewContainer::MarkCurrentEnd(oglDrawable* drawable, int32_t end)
{
    ItemStruct* item = drawable && drawable->GetKind() == oglDrawable::KindItem
                           ? static_cast<oglItem*>(drawable)->Item()
                           : nullptr;
    currentEndId = item ? int64_t(item->handle) : 0;
    currentEndIndex = item ? end : -1;
    if (View())
        View()->Repaint();
}

void JobOpenGL3DViewContainer::ClearCurrentEnd()
{
    currentEndId = 0;
    currentEndIndex = -1;
}

bool JobOpenGL3DViewContainer::RunTakeOffDialog(ItemStruct* item, const char16_t* firstText)
{
    // The dialog's own view makes its context current only while it draws.
    TakeOffDialog dialog(this, item, TakeOffDialog::ModeAddToJob,
                         VokText(firstText ? firstText : u""), 1, 0);
    dialog.Run(true);
    return dialog.IsAcceptedItem();
}

bool JobOpenGL3DViewContainer::RunPropertyDialog(ItemStruct* item, const char16_t* firstText)
{
    ItemPropertyPages dialog(this, item, UiText(948), 0, firstText ? firstText : u"", 0, 0, 0);
    // The item changes only when the user accepted every page.
    if (!dialog.Run(true) || !dialog.AllPagesAccepted() || !dialog.HasOpenedPage())
        return false;
    return dialog.ApplyToItems(this) != 0;
}

// Decides whether the item can join as it is or needs a dialog first, then brings its model up to
// date. The result is 0 for a null item or a dialog that was not accepted. lastAddDialog is left
// at 0 for no dialog, 1 for the take-off dialog and 2 for the property pages.
int32_t JobOpenGL3DViewContainer::EnterAddedItem(ItemStruct* item, const char16_t* firstText,
                                                 const char16_t* secondText, bool connect,
                                                 bool offer)
{
    if (!item)
        return 0;
    lastAddDialog = 0;
    if (item->quantity < 1)
        item->quantity = 1;
    const bool product = item->product != nullptr;
    // The keys are read once, before any dialog opens, so letting go of them later does not alter
    // the choice.
    const bool alt = KeyHeld(VK_MENU), shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
    const VokText second(secondText ? secondText : u"");
    bool needsInput = true;
    // An item that does not join a run keeps needsInput true and goes through a dialog. One that
    // joins skips it if it was built before or if its product entry is settled below.
    if (!connect) {
        if (product)
            item->description = second;
    } else if (!product) {
        needsInput = !WasBuilt(item);
    } else if (LocalSettingOn(7)) {
        DynArray<int32_t> matches;
        item->FindProductEntriesForCurrentSize(matches);
        if (ctrl)
            offer = !offer;
        // A single entry for the current size leaves nothing to ask. With none or several, a given
        // second text settles the description; without one the dialog opens after
        // ApplyMatchingProduct.
        if (matches.Count() == 1) {
            item->ApplyProductEntry(matches.At(0), true);
            needsInput = false;
        } else if (!second.IsEmpty()) {
            item->description = second;
            needsInput = false;
        } else {
            item->ApplyMatchingProduct(true);
        }
    } else {
        item->description.Clear();
    }
    // An item not built yet takes the working sizes for its ends.
    if (item->pattern && !WasBuilt(item) && !product)
        item->RebuildItem(false, true, false, false, 0);

    // Alt opens the dialog even for an item that could do without.
    if (needsInput || alt) {
        const bool simple = !product && !item->IsSubAssembly();
        // Without a pattern or with the 0x20 flag it is the property pages. Otherwise Shift swaps
        // the default: a plain item gets the take-off dialog and, with Shift, the pages; a product
        // or sub-assembly gets the pages and, with Shift, the take-off dialog.
        const bool propertyDialog = !item->pattern ||
                                    (uint32_t(item->categoryFlags) & 0x20) != 0 ||
                                    (simple && shift) || (!simple && !shift);
        lastAddDialog = propertyDialog ? 2 : 1;
        const bool accepted = propertyDialog ? RunPropertyDialog(item, firstText)
                                             : RunTakeOffDialog(item, firstText);
        if (!accepted)
            return 0;
    }
    if (item->pattern) {
        item->pattern->MakeModel3D();
        // A fitting that joins the run without a dialog is developed as
        // one taken off in the dialog, so that it has parts to cut.
        if (needsInput || item->storedParts.Count() == 0)
            item->UpdateItem(needsInput, 0);
    }
    return 1;
}

// Returns the end at which a run can go on, or -1 when the two could not be joined; the item then
// keeps the transform it had.
int32_t JobOpenGL3DViewContainer::JoinItemEnds(ItemStruct* placed, int32_t placedEnd,
                                               ItemStruct* item, int32_t end,
                                               DynPtrArray<ItemStruct>&)
{
    if (!placed || !item || !item->pattern)
        return -1;
    int32_t first = 0, second = 1;
    item->GetMainEnds(first, second);
    // A negative end leaves the choice open, and the first main end is joined.
    if (end < 0)
        end = first;
    Point3D point, facing, width;
    // The facing is reversed so that the two ends look at each other, while the width axis is
    // shared so that their sections line up.
    if (!ItemEndFrame(placed, placedEnd, point, facing, width) ||
        !PlaceItemEndAt(item, end, point, facing.Negated(), width))
        return -1;
    const int32_t other = item->GetOtherMainEnd(end);
    // When the item names no opposite end, the other one of its two main ends is taken.
    return other >= 0 ? other : (end == first ? second : first);
}

int32_t JobOpenGL3DViewContainer::ConnectToCurrentEnd(ItemStruct* item, int32_t end,
                                                      DynPtrArray<ItemStruct>& added)
{
    oglDrawable* d = CurrentEndDrawable();
    if (!d || d->GetKind() != oglDrawable::KindItem || !static_cast<oglItem*>(d)->Item())
        return -1;
    ItemStruct* placed = static_cast<oglItem*>(d)->Item();
    const int32_t at = CurrentEndIndex();
    // A run of the same fitting and size goes on from the new item's far end.
    if (end < 0 && placed->pattern && item->pattern &&
        placed->pattern->number == item->pattern->number && at >= 0 && at <= 1 &&
        1 - at < item->GetEndCount() &&
        std::fabs(placed->GetEndConnWidth(at) - item->GetEndConnWidth(1 - at)) < 1e-6 &&
        std::fabs(placed->GetEndConnDepth(at) - item->GetEndConnDepth(1 - at)) < 1e-6)
        end = 1 - at;
    return JoinItemEnds(placed, at, item, end, added);
}

void JobOpenGL3DViewContainer::AnnotateNewItem(oglDrawable* drawable, bool run,
                                               double workingWidth, double workingDepth)
{
    if (!drawable || drawable->GetKind() != oglDrawable::KindItem)
        return;
    oglItem* shown = static_cast<oglItem*>(drawable);
    DynArray<int32_t> kinds;
    // Which annotations are due depends on the item, on whether it joined a run and on the working
    // sizes passed in.
    newItemAnnotations.KindsFor(shown->Item(), run, workingWidth, workingDepth, kinds);
    for (int32_t i = 0; i < kinds.Count(); ++i)
        shown->AddAnnotation(kinds.At(i));
}

// Returns 1 once the job holds the item. After 0 the item is still the caller's.
int32_t JobOpenGL3DViewContainer::AddAndPlaceItem(ItemStruct* item, const char16_t* filePath,
                                                  const char16_t* secondText)
{
    lastAddJoined = 0;
    if (!item || !job || !owner)
        return 0;
    job->PrepareItem(item, 0, nullptr);
    // The item takes the job's next number; an add that does not end in the
    // job gives it back.
    job->NumberItem(item);
    VokDatabase* database = VokDatabase::Get();
    const double workingWidth = database ? database->workingWidth : 0;
    const double workingDepth = database ? database->workingDepth : 0;
    // The current end is noted before the dialog and before the new item becomes the end itself;
    // the undo step needs the old one.
    const bool atEnd = HasCurrentEndItem();
    ItemStruct* previousEndItem = CurrentEndItem();
    const int32_t previousEndIndex = CurrentEndIndex();
    if (!EnterAddedItem(item, filePath, secondText, atEnd, true)) {
        job->RestoreItemTemplate();
        return 0;
    }

    DynPtrArray<ItemStruct> added(false);
    int32_t continueEnd = -1;
    bool joined = false;
    // An item that brings a transform stays where it is and is neither joined nor moved with the
    // cursor.
    if (!item->transform) {
        if (atEnd)
            continueEnd = ConnectToCurrentEnd(item, -1, added);
        joined = continueEnd >= 0;
        // Reached when there is no current end or the join failed.
        if (!joined && View()) {
            // Placed with the cursor, its first main end on the point.
            SetFocus(View()->Handle());
            // The identity keeps the model's own orientation, so the first move adds nothing but a
            // shift.
            item->SetTransform(Matrix3D());
            int32_t first = 0, second = 1;
            item->GetMainEnds(first, second);
            // The command takes over this drawable, which serves just for the placing and is
            // separate from the one looked up for the item after the add.
            oglPlacementCommand* command =
                new oglPlacementCommand(CreateDrawable(item, nullptr), item, first);
            View()->StartCommand(command);
            VokText text;
            text.Format(u"%s ([T]:%s [X]:%s [Y]:%s [Z]:%s [H]:%s [V]:%s [E]:%s [F]:%s)",
                        UiText(5901), UiText(7776), UiText(7777), UiText(7778), UiText(7779),
                        UiText(9118), UiText(9119), UiText(9120), UiText(9121));
            // The keywords reach the command while the prompt waits.
            for (const char16_t* keyword : oglPlacementCommand::Keywords)
                ReplaceCommandWord(keyword, nullptr, u"INTERNAL", this, nullptr,
                                   CommandWordRecord::NotRepeatable |
                                       CommandWordRecord::HiddenFromHelp |
                                       CommandWordRecord::TypedInput);
            Point3D point;
            int32_t result = GetPoint(text.CStr(), 64, 2, point);
            // Result 4 means a typed word: the command tries it and the prompt comes back, also
            // when the word was not one it knows. Any other result ends the loop.
            while (result == 4) {
                command->OnText(View()->typedInput, View());
                View()->Repaint();
                result = GetPoint(text.CStr(), 64, 2, point);
            }
            // Done before the result is looked at, so that the words replaced above come back
            // after a cancelled placement as well.
            for (const char16_t* keyword : oglPlacementCommand::Keywords)
                RestoreCommandWord(VokText(keyword));
            // EndCommand comes before the delete because the command's destructor frees its
            // drawable as long as it is not marked as shown.
            View()->EndCommand(command);
            delete command;
            if (result != 1) {
                // Without a picked point the item goes back to having no place, as it had when it
                // came in.
                delete item->transform;
                item->transform = nullptr;
                job->RestoreItemTemplate();
                return 0;
            }
        }
    }
    lastAddJoined = joined ? 1 : 0;

    // The items the connection brought along follow the item's number.
    DynPtrArray<ItemStruct> placed(false);
    // The item itself comes first in the list and in the event.
    placed.InsertAt(item, -1);
    for (int32_t i = 0; i < added.Count(); ++i) {
        job->NumberItem(added.Items()[i]);
        placed.InsertAt(added.Items()[i], -1);
    }
    // The owner adds the items to the job and shows them.
    JobAddItemStructs* event = new JobAddItemStructs();
    for (int32_t i = 0; i < placed.Count(); ++i)
        event->items.InsertAt(placed.Items()[i], -1);
    // The checks below rely on the owner having dealt with the event by the time this returns.
    SendJobEvent(owner, event);
    // A job that refused the item leaves it to the caller.
    if (job->ListIndexOf(ListItems, item) < 0) {
        job->RestoreItemTemplate();
        return 0;
    }
    job->NoteHighestNumbered(placed);

    // Every added item gets the annotations of new items.
    for (int32_t i = 0; i < added.Count() && View(); ++i)
        AnnotateNewItem(View()->FindDrawableForObject(added.Items()[i], 0, -1), joined,
                        workingWidth, workingDepth);
    oglDrawable* d = View() ? View()->FindDrawableForObject(item, 0, -1) : nullptr;
    AnnotateNewItem(d, joined, workingWidth, workingDepth);
    // After placing with the cursor, or with a transform of its own, the second main end becomes
    // the current one. The next item then joins there, since the first main end went onto the
    // picked point.
    if (continueEnd < 0) {
        int32_t first = 0, second = 1;
        item->GetMainEnds(first, second);
        continueEnd = second;
    }
    if (d && continueEnd >= 0)
        MarkCurrentEnd(d, continueEnd);

    // The step keeps where the current end was before this add.
    AddItemsUndo* step =
        new AddItemsUndo(this, VokText(UiText(948)), previousEndItem, previousEndIndex);
    // Handles are taken after the job has accepted the items; AddItemsUndo finds them again by
    // these ids.
    DynArray<int64_t> ids;
    ids.InsertAt(int64_t(item->handle), -1);
    for (int32_t i = 0; i < added.Count(); ++i)
        ids.InsertAt(int64_t(added.Items()[i]->handle), -1);
    step->AddCreatedIds(ids);
    PushUndo(step);
    if (View())
        View()->Repaint();
    return 1;
}

void JobOpenGL3DViewContainer::ResetContents()
{
    // A prompt still waiting is ended before the scene it works on is emptied.
    if (IsWaitingForInput())
        CancelInput();
    if (JobOpenGL3DView* v = View()) {
        v->SelectNone(1);
        // The context is made current for the clearing where possible, since GL objects can be
        // deleted only with one. Without it the scene is still emptied, so no drawable outlives
        // this call.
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
    // A preset outside 0 to 9 is reported as 0, the same value as without a view.
    return preset >= 0 && preset <= 9 ? preset : 0;
}

int32_t JobOpenGL3DViewContainer::DrawingStyle() const
{
    return View() ? View()->GetRenderStyle() : 0;
}
