// The job's object lists: identifiers, the combined numbering over the eight
// lists, adding, replacing, pasting and removing objects, item lookups and
// the small named lists (links, time-line steps, 3D layouts).
#include "job/document/ManualNestJob.h"

#include <new>

#include "core/ObjectId.h"
#include "core/wFileTime.h"
#include "estimating/CostVariation.h"
#include "estimating/ItemCostVariation.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/DisplayableInformation.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "job/document/JobSupport.h"
#include "job/document/TimeLineJobInfo.h"
#include "patterns/base/Pattern.h"
#include "persist/KeptRecord.h"
#include "views/layout/ExtJobLink.h"
#include "views/layout/Layout3DObj.h"

namespace {

// Paths equal ignoring ASCII case, with '\' equal to '/'.
bool ListsSamePath(const VokText& a, const VokText& b)
{
    return a.ComparePath(b.CStr()) == 0;
}

// Searches a pointer from both ends of the array at once.
template <class T>
int32_t ListsFindPointer(const DynPtrArray<T>& list, const void* object)
{
    // Null is never found, even if the list has empty slots.
    if (!object)
        return -1;
    const int32_t n = list.Count();
    T** slots = list.Items();
    // Both ends move inwards and meet in the middle, so a list of five takes at most three rounds.
    // For a pointer held twice, the slot nearer to an end is returned.
    for (int32_t front = 0, back = n - 1; front <= back; ++front, --back) {
        if (slots[front] == object)
            return front;
        if (slots[back] == object)
            return back;
    }
    return -1;
}

VokText ListsKeyText(uint64_t id, uint64_t stamp, int32_t form)
{
    // Form 1 is the text ObjectId makes. Any other form is the stamp in hex followed by the id in
    // hex, in that order.
    if (form == 1)
        return ObjectId(id, stamp).ToText();
    VokText text;
    text.SetHex(stamp, 16, false);
    VokText low;
    low.SetHex(id, 16, false);
    text += low;
    return text;
}

} // namespace

// ---- lists by position -------------------------------------------------------------

DynPtrArray<Storable>* ManualNestJob::OtherList(int32_t list) const
{
    // The cast lets const and changing methods share this one switch. Items are not served here
    // because their list has another element type; they and unknown numbers give null, so callers
    // handle ListItems first.
    ManualNestJob* self = const_cast<ManualNestJob*>(this);
    switch (list) {
    case ListDesignObjects:
        return &self->designObjects;
    case ListSchematics:
        return &self->schematicObjects;
    case ListDimensions:
        return &self->dimensionObjects;
    case ListShells:
        return &self->shells;
    case ListZones:
        return &self->zones;
    case ListFrameLayouts:
        return &self->frameLayouts;
    case ListMultiServiceLines:
        return &self->multiServiceLines;
    default:
        return nullptr;
    }
}

// An unknown list counts as empty, which the range check in ListAt depends on.
int32_t ManualNestJob::ListCount(int32_t list) const
{
    if (list == ListItems)
        return items.Count();
    const DynPtrArray<Storable>* other = OtherList(list);
    return other ? other->Count() : 0;
}

Storable* ManualNestJob::ListAt(int32_t list, int32_t index) const
{
    // This check also covers unknown lists: their count is 0, so the null from OtherList is never
    // followed.
    if (index < 0 || index >= ListCount(list))
        return nullptr;
    if (list == ListItems)
        return items.Items()[index];
    return OtherList(list)->Items()[index];
}

int32_t ManualNestJob::ListIndexOf(int32_t list, const Storable* object) const
{
    if (list == ListItems)
        return ListsFindPointer(items, object);
    const DynPtrArray<Storable>* other = OtherList(list);
    return other ? ListsFindPointer(*other, object) : -1;
}

int32_t ManualNestJob::ListIndexOfId(int32_t list, int64_t id) const
{
    // Id 0 means that an object has no id yet, so it is not searched for.
    if (id == 0)
        return -1;
    const int32_t n = ListCount(list);
    for (int32_t i = 0; i < n; ++i) {
        const Storable* object = ListAt(list, i);
        if (object && JobObjectId(object) == uint64_t(id))
            return i;
    }
    return -1;
}

int32_t ManualNestJob::AddToList(int32_t list, Storable* object)
{
    // Items are refused because they must go through AddItem. The object's class has to fit the
    // list, and an object already in it is not added twice.
    if (!object || list <= ListItems || list >= JobObjectListCount ||
        object->ClassId() != JobListClassId(list) || ListIndexOf(list, object) >= 0)
        return 0;
    // An id the object brings along is kept; only a missing one is created.
    if (JobObjectId(object) == 0)
        SetJobObjectId(object, uint64_t(NewObjectId()));
    // Shells also need a time stamp, since RemoveFromList uses it together with the id to name a
    // shell.
    if (list == ListShells && JobObjectStamp(object) == 0)
        SetJobObjectStamp(object, wFileTime(true).Get());
    // Position -1 appends. The list now holds the object, and RemoveFromList deletes it from
    // there.
    OtherList(list)->InsertAt(object, -1);
    return 1;
}

int32_t ManualNestJob::RemoveFromList(int32_t list, int32_t index)
{
    Storable* object = ListAt(list, index);
    if (index < 0 || index >= ListCount(list))
        return 0;
    // Id and stamp are read while the object still exists; the removal below deletes it.
    const uint64_t stamp = list == ListShells ? JobObjectStamp(object) : 0;
    DeleteSelectionNodesOf(JobObjectId(object), stamp, 0);
    if (list == ListItems) {
        // Other items may point to this one as parent or member, so those pointers are cleared
        // before it is deleted.
        UnlinkSubAssemblyItems(items.At(index));
        items.RemoveAt(index, true);
    } else
        OtherList(list)->RemoveAt(index, true);
    return 1;
}

int32_t ManualNestJob::RemoveFromList(int32_t list, const DynArray<int32_t>& indexes)
{
    // Sorts a copy, so the caller's array keeps its order.
    DynArray<int32_t> sorted(indexes);
    sorted.SetCompare([](const int32_t* a, const int32_t* b) { return *a <= *b ? 1 : 0; });
    if (sorted.Count() > 1)
        sorted.QuickSort(0, sorted.Count() - 1);
    int32_t removed = 0;
    int32_t previous = -1;
    // Removes from the highest index down, so the lower ones stay valid. For 2, 5, 2 it removes 5,
    // then 2, and skips the repeat, which would otherwise hit the object that moved into place 2.
    for (int32_t k = sorted.Count() - 1; k >= 0; --k) {
        const int32_t index = sorted.At(k);
        if (k < sorted.Count() - 1 && index == previous)
            continue;
        previous = index;
        removed += RemoveFromList(list, index);
    }
    return removed;
}

void ManualNestJob::DeleteSelectionNodesOf(uint64_t id, uint64_t stamp, int64_t linkId)
{
    // Selection sets name objects by key; the stored sets of this build are
    // kept as read and hold no nodes the job can reach.
    (void)id;
    (void)stamp;
    (void)linkId;
}

// ---- combined numbering ---------------------------------------------------------------

ManualNestJob* ManualNestJob::JobOfLink(int32_t linkIndex)
{
    // Link index -1 stands for this job itself. Any other index has to name a link in the list,
    // and callers must be ready for null.
    if (linkIndex == -1)
        return this;
    if (linkIndex < 0 || linkIndex >= extLinks.Count() || !extLinks.At(linkIndex))
        return nullptr;
    return extLinks.At(linkIndex)->Job();
}

#pragma push_macro("GetObject")
#undef GetObject
// The macro is lifted around this definition because windows.h defines GetObject as a macro, which
// would change the method's name. The combined index runs through the lists one after another: if
// list 0 holds 3 objects and list 1 holds 2, index 4 is reduced to 1 and names the second object
// of list 1.
Storable* ManualNestJob::GetObject(int32_t combinedIndex, int32_t linkIndex)
{
    ManualNestJob* job = JobOfLink(linkIndex);
    if (!job || combinedIndex < 0)
        return nullptr;
    for (int32_t list = 0; list < JobObjectListCount; ++list) {
        const int32_t n = job->ListCount(list);
        if (combinedIndex < n)
            return job->ListAt(list, combinedIndex);
        combinedIndex -= n;
    }
    return nullptr;
}
#pragma pop_macro("GetObject")

// Reverse of GetObject: the position in the object's own list plus the lengths of all lists before
// it.
int32_t ManualNestJob::IndexOfObject(const Storable* object, int32_t linkIndex, int32_t kindMask)
{
    ManualNestJob* job = JobOfLink(linkIndex);
    if (!job || !object)
        return -1;
    int32_t offset = 0;
    for (int32_t list = 0; list < JobObjectListCount; ++list) {
        if (kindMask & JobListKindBit(list)) {
            const int32_t at = job->ListIndexOf(list, object);
            if (at >= 0)
                return offset + at;
        }
        // Lists outside the mask are not searched but still counted, so the result is a valid
        // index for GetObject whatever the mask.
        offset += job->ListCount(list);
    }
    return -1;
}

// Works like IndexOfObject but compares ids, so it also finds an object of which the caller has
// only the id. Id 0 gives -1.
int32_t ManualNestJob::IndexOfObjectId(int64_t id, int32_t linkIndex, int32_t kindMask)
{
    ManualNestJob* job = JobOfLink(linkIndex);
    if (!job || id == 0)
        return -1;
    int32_t offset = 0;
    for (int32_t list = 0; list < JobObjectListCount; ++list) {
        if (kindMask & JobListKindBit(list)) {
            const int32_t at = job->ListIndexOfId(list, id);
            if (at >= 0)
                return offset + at;
        }
        offset += job->ListCount(list);
    }
    return -1;
}

int64_t ManualNestJob::GetObjectId(const Storable* object, int32_t linkIndex)
{
    // Tests only that the link leads to a job and that the object is of a kind the lists hold.
    // Whether that job really holds the object is not looked up.
    if (!object || !JobOfLink(linkIndex) || JobListOf(object) < 0)
        return 0;
    return int64_t(JobObjectId(object));
}

int32_t ManualNestJob::CountObjects(int32_t linkIndex)
{
    ManualNestJob* job = JobOfLink(linkIndex);
    if (!job)
        return 0;
    int32_t total = 0;
    for (int32_t list = 0; list < JobObjectListCount; ++list)
        total += job->ListCount(list);
    return total;
}

// Stops at the first job with an object. Links are followed one level deep: a linked job is asked
// for its own objects, not for those of its links.
bool ManualNestJob::HasObjects(bool withLinkedJobs)
{
    if (CountObjects(-1) > 0)
        return true;
    if (!withLinkedJobs)
        return false;
    for (int32_t i = 0; i < extLinks.Count(); ++i) {
        ExtJobLink* link = extLinks.At(i);
        if (link && link->Job() && link->Job()->CountObjects(-1) > 0)
            return true;
    }
    return false;
}

int32_t ManualNestJob::SplitByKind(const DynPtrArray<Storable>& objects,
                                   DynArray<int32_t>* outputs[])
{
    // The array needs one entry for each object list. A null entry leaves that kind out, and the
    // given arrays are emptied before filling.
    for (int32_t list = 0; list < JobObjectListCount; ++list)
        if (outputs[list])
            outputs[list]->RemoveAll();
    int32_t appended = 0;
    for (int32_t i = 0; i < objects.Count(); ++i) {
        const Storable* object = objects.Items()[i];
        const int32_t list = JobListOf(object);
        if (list < 0 || !outputs[list])
            continue;
        // Stores the position inside the object's own list, not the combined index. An object this
        // job does not hold goes in as -1.
        outputs[list]->InsertAt(ListIndexOf(list, object), -1);
        ++appended;
    }
    return appended;
}

bool ManualNestJob::IsObjectVisible(const Storable* object, int32_t linkIndex)
{
    if (!object)
        return false;
    // A link switched to invisible hides all its objects. An index that names no link hides
    // nothing.
    if (linkIndex >= 0 && linkIndex < extLinks.Count() && extLinks.At(linkIndex) &&
        extLinks.At(linkIndex)->visible == 0)
        return false;
    const int32_t list = JobListOf(object);
    if (list < 0)
        return false;
    // Objects other than items have no further conditions; the tests below apply to items alone.
    if (list != ListItems)
        return true;
    const ItemStruct* item = static_cast<const ItemStruct*>(object);
    if (!item->pattern)
        return false;
    if (item->IsExcludedInVariation(currentCostVariation))
        return false;
    // Members are shown through their assembly while it is in the job.
    if (item->HasParent())
        return item->parentItem == nullptr;
    return true;
}

void ManualNestJob::RaiseObjectId(int64_t id)
{
    // The mark only moves up. Comparing unsigned keeps an id with its top bit set from passing as
    // a small negative number.
    if (uint64_t(id) > uint64_t(nextObjectId))
        nextObjectId = id;
}

// ---- adding, replacing, pasting ---------------------------------------------------------

int32_t ManualNestJob::AddObject(Storable* object)
{
    const int32_t list = JobListOf(object);
    if (list < 0)
        return -1;
    // Items take the longer way through AddItem, which also numbers and prices them. Either way
    // the result is the combined index, or -1 if nothing was added.
    if (list == ListItems) {
        ItemStruct* item = static_cast<ItemStruct*>(object);
        AddItem(item, true, 0, nullptr);
        return IndexOfObject(item, -1, KindAll);
    }
    if (!AddToList(list, object))
        return -1;
    return IndexOfObject(object, -1, KindAll);
}

void ManualNestJob::PrepareItem(ItemStruct* item, int32_t oversizeOption, int32_t* chosenPart)
{
    if (!item)
        return;
    // A handle that is already set stays. AddItem and PasteObjects rely on this when they give out
    // a handle before the item is added.
    if (item->handle == 0)
        item->handle = uint64_t(NewObjectId());
    item->StampCreated(false);
    void* window = JobMainWindowHandle();
    item->CheckSpecification(window);
    if (JobItemIsComplete(*item, 2))
        item->SetCatalogue(true);
    (void)oversizeOption;
    if (chosenPart)
        *chosenPart = -1;
}

void ManualNestJob::NumberInVariations(ItemStruct* item)
{
    // itemNumbers runs parallel to the item list, so the item must be in the list before this
    // call; otherwise nothing is changed.
    const int32_t index = ListsFindPointer(items, item);
    for (int32_t v = 0; v < costVariations.Count(); ++v) {
        CostVariation* variation = costVariations.At(v);
        if (!variation || index < 0)
            continue;
        // Fills up with 0, which means not numbered yet. If a variation has 2 entries and the item
        // is at index 4, three zeros are added and entry 4 then gets the next number.
        while (variation->itemNumbers.Count() <= index)
            variation->itemNumbers.InsertAt(0, -1);
        // Only an entry of 0 gets a number, so repeated calls leave numbers already given alone.
        if (variation->itemNumbers.At(index) == 0)
            variation->itemNumbers.At(index) = ++variation->itemCount;
    }
}

ItemStruct* ManualNestJob::MakeItemOfLength(const ItemStruct* source, double length) const
{
    // Written as a negated comparison so that a length that is not a number is refused along with
    // zero and negative ones.
    if (!source || !source->pattern || !(length > 0))
        return nullptr;
    ItemStruct* made = ItemStruct::Clone(source, false, true);
    if (!made)
        return nullptr;
    // The quantity is passed as a change: from 5 pieces, 1 - 5 gives -4 and leaves one. If any
    // step fails the clone is deleted and the caller gets null.
    if (!made->pattern || !made->ChangeQuantity(1 - made->quantity, nullptr) ||
        !made->pattern->SetLength(length)) {
        delete made;
        return nullptr;
    }
    made->UpdateItem(false, 0);
    // The new item is not in the job's list; it is the caller's to add or delete.
    return made;
}

int32_t ManualNestJob::NewVariation()
{
    CostVariation* variation = new CostVariation();
    variation->InitNew();
    // The variation has to be in the list first, because NumberInVariations works through that
    // list. The loop then numbers the existing items in list order.
    costVariations.InsertAt(variation, -1);
    for (int32_t i = 0; i < items.Count(); ++i)
        NumberInVariations(items.At(i));
    return costVariations.Count() - 1;
}

int32_t ManualNestJob::AddItem(ItemStruct* item, bool recordInVariation, int32_t oversizeOption,
                               int32_t* chosenPart)
{
    if (!item)
        return 0;
    // Must come before the members are handled, since they take over this item's handle as their
    // parentHandle.
    PrepareItem(item, oversizeOption, chosenPart);
    items.InsertAt(item, -1);
    // Remembered now because adding members below appends more items; the pricing at the end still
    // needs this item's own place.
    const int32_t at = items.Count() - 1;
    if (recordInVariation && currentCostVariation > 0)
        item->AddCostVariation(currentCostVariation, double(item->quantity), 0);
    NumberInVariations(item);
    if (SubAssemblyInfo* sub = item->subAssembly) {
        for (int32_t i = 0; i < sub->subItems.Count(); ++i) {
            SubItemEntry* entry = sub->subItems.At(i);
            ItemStruct* member = entry ? entry->item : nullptr;
            if (!member)
                continue;
            // Member and entry get the same new handle, by which LinkSubAssemblyItems can find the
            // member again.
            member->handle = uint64_t(NewObjectId());
            member->StampCreated(true);
            member->parentHandle = item->handle;
            member->parentItem = item;
            entry->handle = member->handle;
            // Members the assembly owns stay inside it and do not enter the job's item list.
            if (sub->ownsSubItems)
                continue;
            // A member already in the list is not added again. New ones go through this same
            // method, so nested assemblies are taken in as well.
            if (ListsFindPointer(items, member) < 0)
                AddItem(member, true, 1, nullptr);
        }
    }
    // A new item is priced at once, alike items with the same factors.
    UpdateItem(at, nullptr, true);
    return 1;
}

int32_t ManualNestJob::ReplaceObject(Storable* oldObject, Storable* newObject)
{
    if (!oldObject || !newObject)
        return -1;
    const int32_t index = IndexOfObject(oldObject, -1, KindAll);
    if (index < 0)
        return -1;
    const int32_t list = JobListOf(oldObject);
    // Objects of different kinds are not exchanged. The old index is returned, nothing changes,
    // and the new object stays with the caller.
    if (JobListOf(newObject) != list)
        return index;
    // An item is not swapped but takes over the new one's transform, pattern, display information
    // and spool. It keeps its address and handle, so pointers from assemblies stay valid, and the
    // new item is deleted afterwards.
    if (list == ListItems) {
        ItemStruct* old = static_cast<ItemStruct*>(oldObject);
        ItemStruct* fresh = static_cast<ItemStruct*>(newObject);
        delete old->transform;
        old->transform = nullptr;
        if (fresh->transform)
            old->SetTransform(*fresh->transform);
        if (old->pattern && fresh->pattern) {
            // The copy is made before the old pattern is deleted, so a failed clone leaves the
            // item with the pattern it had.
            if (Pattern* copy = fresh->pattern->Clone(old)) {
                delete old->pattern;
                old->pattern = copy;
            }
        }
        old->displayInfo.DeleteAll();
        old->displayInfo.MoveRange(fresh->displayInfo, 0, fresh->displayInfo.Count(), true);
        old->spool = fresh->spool;
        old->spoolColour = fresh->spoolColour;
        delete fresh;
        return index;
    }
    DynPtrArray<Storable>* other = OtherList(list);
    const int32_t at = ListIndexOf(list, oldObject);
    // Other kinds are really exchanged: the old object is deleted and the new one takes its slot,
    // so the index stays the same but pointers to the old one end here.
    delete other->At(at);
    other->At(at) = newObject;
    return index;
}

int32_t ManualNestJob::PasteObjects(DynPtrArray<Storable>& objects, int32_t option)
{
    // Gathers the copies, which are handed back to the caller in place of the objects passed in.
    DynPtrArray<Storable> made;
    for (int32_t i = 0; i < objects.Count(); ++i) {
        const Storable* object = objects.Items()[i];
        const int32_t list = JobListOf(object);
        if (list < 0)
            continue;
        if (list == ListItems) {
            ItemStruct* copy = ItemStruct::Clone(static_cast<const ItemStruct*>(object), true, true);
            if (!copy)
                continue;
            // A copy needs its own handle, or lookups by id could not tell it from its source. It
            // is set before AddItem, which keeps a handle that is not 0.
            copy->handle = uint64_t(NewObjectId());
            copy->StampCreated(true);
            // A copied member does not join the assembly of its source; it becomes an item on its
            // own.
            if (copy->HasParent()) {
                copy->parentHandle = 0;
                copy->parentItem = nullptr;
            }
            AddItem(copy, true, 0, nullptr);
            made.InsertAt(copy, -1);
            continue;
        }
        Storable* copy = CloneJobObject(object, option);
        if (!copy)
            continue;
        SetJobObjectId(copy, uint64_t(NewObjectId()));
        OtherList(list)->InsertAt(copy, -1);
        made.InsertAt(copy, -1);
    }
    // The input is emptied before the copies go in, and its old objects are deleted if the array
    // owns them.
    if (objects.Owns())
        objects.DeleteAll();
    else
        objects.Clear();
    objects.AppendAll(made);
    // The job's lists hold the copies by now, so the local array lets go of them before it ends.
    made.Clear();
    return objects.Count();
}

// ---- items ----------------------------------------------------------------------------

int32_t ManualNestJob::FindItemIndexById(int64_t id, int32_t sourceJob) const
{
    // The item record keeps no source-job index: items are this job's own.
    if (sourceJob > 0)
        return -1;
    // The id is compared as it stands, 0 included, which is why RestoreItem and
    // LinkSubAssemblyItems test for 0 before they ask.
    for (int32_t i = 0; i < items.Count(); ++i) {
        const ItemStruct* item = items.Items()[i];
        if (item && item->handle == uint64_t(id))
            return i;
    }
    return -1;
}

ItemStruct* ManualNestJob::FindItemById(int64_t id, int32_t sourceJob) const
{
    const int32_t index = FindItemIndexById(id, sourceJob);
    return index >= 0 ? items.Items()[index] : nullptr;
}

ItemStruct* ManualNestJob::FindItemByKeyText(const char16_t* text, int32_t form) const
{
    if (!text)
        return nullptr;
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        // The key is built from handle and creation stamp for each item, so the text must have
        // been written in the same form. Case does not matter.
        if (item && ListsKeyText(item->handle, item->created, form).EqualsNoCase(text))
            return item;
    }
    return nullptr;
}

int32_t ManualNestJob::CollectObjectIds(const DynPtrArray<Storable>& objects,
                                        DynArray<int64_t>& ids, int32_t linkIndex, bool withZero)
{
    int32_t appended = 0;
    for (int32_t i = 0; i < objects.Count(); ++i) {
        const int64_t id = GetObjectId(objects.Items()[i], linkIndex);
        // Ids are appended to what the array already holds. With withZero each object gets an
        // entry, so ids put into an empty array line up with the objects.
        if (id == 0 && !withZero)
            continue;
        ids.InsertAt(id, -1);
        ++appended;
    }
    return appended;
}

// ---- named lists -------------------------------------------------------------------------

int32_t ManualNestJob::AddExtLink(const char16_t* path)
{
    const VokText wanted(path);
    // A job file is linked only once; a second try with the same path gives -1, even if case or
    // slashes differ.
    for (int32_t i = 0; i < extLinks.Count(); ++i)
        if (extLinks.At(i) && ListsSamePath(extLinks.At(i)->path, wanted))
            return -1;
    ExtJobLink* link = new ExtJobLink(path, 0);
    link->id = NewObjectId();
    extLinks.InsertAt(link, -1);
    return extLinks.Count() - 1;
}

int32_t ManualNestJob::FindExtLinkByName(const char16_t* name) const
{
    for (int32_t i = 0; i < extLinks.Count(); ++i) {
        const ExtJobLink* link = extLinks.Items()[i];
        if (link && link->DisplayName().EqualsNoCase(name))
            return i;
    }
    return -1;
}

int32_t ManualNestJob::RemoveExtLink(int32_t index)
{
    if (index < 0 || index >= extLinks.Count() || !extLinks.At(index))
        return 0;
    // Read first, because removing the link deletes it and the selection nodes are looked up by
    // this id.
    const int64_t linkId = extLinks.At(index)->id;
    extLinks.RemoveAt(index, true);
    DeleteSelectionNodesOf(0, 0, linkId);
    return 1;
}

int32_t ManualNestJob::AddTimeLineStep(const char16_t* name)
{
    // Step names are unique without regard to case, so a lookup by name can mean only one step.
    if (FindTimeLineStep(name) >= 0)
        return -1;
    TimeLineJobInfo* step = new TimeLineJobInfo(name);
    step->id = NewObjectId();
    timeLine.InsertAt(step, -1);
    return timeLine.Count() - 1;
}

int32_t ManualNestJob::FindTimeLineStep(const char16_t* name) const
{
    for (int32_t i = 0; i < timeLine.Count(); ++i) {
        const TimeLineJobInfo* step = timeLine.Items()[i];
        if (step && step->name.EqualsNoCase(name))
            return i;
    }
    return -1;
}

int32_t ManualNestJob::DeleteTimeLineStep(int32_t index)
{
    if (index < 0 || index >= timeLine.Count() || !timeLine.At(index))
        return 0;
    timeLine.RemoveAt(index, true);
    return 1;
}

int32_t ManualNestJob::AddLayout3D(Layout3DObj* layout)
{
    if (!layout || ListsFindPointer(layouts3D, layout) >= 0)
        return 0;
    // An internal global layout goes to the front and gets no key here. All other layouts move up
    // by one, so indexes taken before are no longer right.
    if (layout->IsInternalGlobal()) {
        layouts3D.InsertAt(layout, 0);
        return 1;
    }
    // A key the layout brings along is kept, so FindLayout3D still finds it by that key.
    if (layout->key == 0)
        layout->key = NewObjectId();
    layouts3D.InsertAt(layout, -1);
    return 1;
}

Layout3DObj* ManualNestJob::FindLayout3D(int64_t key) const
{
    const int32_t index = IndexOfLayout3D(key);
    return index >= 0 ? layouts3D.Items()[index] : nullptr;
}

int32_t ManualNestJob::IndexOfLayout3D(int64_t key) const
{
    for (int32_t i = 0; i < layouts3D.Count(); ++i)
        if (layouts3D.Items()[i] && layouts3D.Items()[i]->key == key)
            return i;
    return -1;
}

int32_t ManualNestJob::DeleteLayout3D(int32_t index)
{
    if (index < 0 || index >= layouts3D.Count())
        return 0;
    layouts3D.RemoveAt(index, true);
    return 1;
}

// Puts an item back at a given place. Unlike AddItem it gives no new handle or stamp and does not
// price the item, so references by handle fit again.
int32_t ManualNestJob::RestoreItem(ItemStruct* item, int32_t index)
{
    // Refuses an item that is already in the list or whose handle another item uses; on -1 the
    // caller still holds the item.
    if (!item || ListsFindPointer(items, item) >= 0 ||
        (item->handle != 0 && FindItemIndexById(int64_t(item->handle), 0) >= 0))
        return -1;
    // An index outside the list means append; an index equal to the count is allowed and does the
    // same.
    if (index < 0 || index > items.Count())
        index = items.Count();
    items.InsertAt(item, index);
    // Must follow the insertion: for an item that is not in the list, LinkSubAssemblyItems cuts
    // the pointers instead of setting them.
    LinkSubAssemblyItems(item);
    return index;
}

namespace {

// A sub-assembly that refers to sub-items the job holds.
SubAssemblyInfo* SharedSubItems(const ItemStruct* item)
{
    // Gives null for an assembly that owns its sub-items, so linking and unlinking leave those
    // entries untouched.
    return item && item->subAssembly && !item->subAssembly->ownsSubItems ? item->subAssembly
                                                                          : nullptr;
}

} // namespace

void ManualNestJob::LinkSubAssemblyItems(ItemStruct* item)
{
    if (!item)
        return;
    if (ListsFindPointer(items, item) < 0) {
        // Not the job's: its pointers keep nothing, what they named may be gone.
        if (SubAssemblyInfo* sub = SharedSubItems(item))
            for (int32_t k = 0; k < sub->subItems.Count(); ++k)
                if (SubItemEntry* entry = sub->subItems.At(k))
                    entry->item = nullptr;
        item->parentItem = nullptr;
        return;
    }
    // First direction, the item as an assembly: each entry is tied to the job's item it names.
    if (SubAssemblyInfo* sub = SharedSubItems(item)) {
        for (int32_t k = 0; k < sub->subItems.Count(); ++k) {
            SubItemEntry* entry = sub->subItems.At(k);
            if (!entry)
                continue;
            // The handle decides where there is one. Without it the old pointer is kept only if it
            // is in the list; that search compares addresses and never reads the object, which may
            // be gone.
            if (entry->handle != 0)
                entry->item = FindItemById(int64_t(entry->handle), 0);
            else if (ListsFindPointer(items, entry->item) < 0)
                entry->item = nullptr;
            // An assembly cannot be its own member, so such an entry is emptied like one whose
            // item was not found.
            if (entry->item && entry->item != item)
                item->LinkSubItem(entry->item);
            else
                entry->item = nullptr;
        }
    }
    ItemStruct* parent =
        item->parentHandle != 0 ? FindItemById(int64_t(item->parentHandle), 0) : nullptr;
    // Second direction, the item as a member: assemblies in the list that name its handle get
    // their pointer back. An item with handle 0 is left out, since it would match every entry
    // without a handle.
    for (int32_t i = 0; item->handle != 0 && i < items.Count(); ++i) {
        ItemStruct* other = items.Items()[i];
        SubAssemblyInfo* sub = other != item ? SharedSubItems(other) : nullptr;
        for (int32_t k = 0; sub && k < sub->subItems.Count(); ++k) {
            SubItemEntry* entry = sub->subItems.At(k);
            if (!entry || entry->handle != item->handle)
                continue;
            entry->item = item;
            // The parent recorded on the item comes first; the first assembly that names the item
            // stands in when that one is not found.
            if (!parent)
                parent = other;
        }
    }
    item->parentItem = parent != item ? parent : nullptr;
}

// Clears pointers to an item about to be removed, both in its members and in the assemblies that
// name it. The handles stay, so RestoreItem can tie everything together again.
void ManualNestJob::UnlinkSubAssemblyItems(const ItemStruct* item)
{
    // An item with neither sub-assembly nor parent has no such links, which saves the walk through
    // the list.
    if (!item || (!item->subAssembly && !item->parentItem && !item->HasParent()))
        return;
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* other = items.Items()[i];
        if (!other || other == item)
            continue;
        if (other->parentItem == item)
            other->parentItem = nullptr;
        SubAssemblyInfo* sub = SharedSubItems(other);
        for (int32_t k = 0; sub && k < sub->subItems.Count(); ++k)
            if (SubItemEntry* entry = sub->subItems.At(k))
                if (entry->item == item)
                    entry->item = nullptr;
    }
}
