/*
 * Keeps one saved 3D view state: its members, its title rules and its stored form. Members are
 * found by comparing id, stamp and link together, and AddMember and RemoveMember both go through
 * FindMember; ContainsMember is looser and may fill in a stamp as it searches. Serialise runs the
 * same sequence of transfers for reading and writing, so the order of its calls is the file
 * format. Counts read from the stream are checked before any loop relies on them.
 */
#include "views/layout/Layout3DObj.h"

#include <new>

#include "core/UiText.h"
#include "persist/KeptRecord.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Most members, cameras or planes a stored layout may declare.
constexpr int32_t kLayoutMaxCount = 100000000;

void LayoutCopyKept(DynPtrArray<Storable>& to, const DynPtrArray<Storable>& from)
{
    // The target is emptied first, so both arguments must not be the same list. Objects that yield
    // no copy are skipped, which can leave the result shorter than the source.
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i)
        if (Storable* copy = CopyStoredObject(from.Items()[i]))
            to.InsertAt(copy, -1);
}

// A count read from the stream that must fit the rest of the section.
int32_t LayoutCheckedCount(StoreArchive& archive, int32_t count, uint32_t bytesEach)
{
    // A bad count becomes 0 as well as raising the error, so the caller's loop does not run: -1
    // and 100000001 both end here.
    if (count < 0 || count > kLayoutMaxCount || !archive.CountFits(count, bytesEach)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return 0;
    }
    return count;
}

// A count, then objects made from their class ids; objects of classes this
// build does not hold are kept as read.
void LayoutTransferObjects(StoreArchive& archive, DynPtrArray<Storable>& list)
{
    int32_t count = list.Count();
    if (archive.IsReading()) {
        list.DeleteAll();
        if (!archive.Transfer(count))
            return;
        count = LayoutCheckedCount(archive, count, 4);
        // Testing the error bits each time round stops at the first object that fails instead of
        // running through the rest of the count.
        for (int32_t i = 0; i < count && !archive.ErrorBits(); ++i)
            list.InsertAt(archive.ReadNewObjectKeeping(), -1);
        // Only null entries at the end are dropped; one between two objects stays. Reading A,
        // null, B, null leaves A, null, B.
        while (list.Count() > 0 && !list.Last())
            list.RemoveAt(list.Count() - 1, true);
        return;
    }
    archive.Transfer(count);
    for (int32_t i = 0; i < list.Count(); ++i)
        archive.WriteObject(list.At(i));
}

} // namespace

Layout3DObj::Layout3DObj()
    : camera(nullptr), key(0), renderStyle(1), displayFlags(-1), viewMode(1), viewFlags(0),
      sceneHalfSize(0.0)
{
}

Layout3DObj::~Layout3DObj()
{
    delete camera;
}

Storable* Layout3DObj::Create()
{
    return new (std::nothrow) Layout3DObj();
}

void Layout3DObj::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Layout3DObj::Create, ClassIdValue, u"Layout3DObj");
}

void Layout3DObj::Assign(const Layout3DObj& o)
{
    // Without this test, assigning a layout to itself would delete its camera and empty its lists
    // before they were copied.
    if (this == &o)
        return;
    name = o.name;
    delete camera;
    camera = CopyStoredObject(o.camera);
    renderStyle = o.renderStyle;
    displayFlags = o.displayFlags;
    viewMode = o.viewMode;
    viewFlags = o.viewFlags;
    members = o.members;
    extents = o.extents;
    sceneCentre = o.sceneCentre;
    sceneHalfSize = o.sceneHalfSize;
    LayoutCopyKept(cameras, o.cameras);
    title = o.title;
    LayoutCopyKept(clippingPlanes, o.clippingPlanes);
}

Layout3DObj* Layout3DObj::Clone() const
{
    Layout3DObj* copy = new (std::nothrow) Layout3DObj();
    if (copy)
        copy->Assign(*this);
    return copy;
}

bool Layout3DObj::Equals(const Layout3DObj& o) const
{
    // Equal counts let the loop below use one index for both member lists; members must also stand
    // in the same order.
    if (members.Count() != o.members.Count() || cameras.Count() != o.cameras.Count() ||
        clippingPlanes.Count() != o.clippingPlanes.Count())
        return false;
    DynArray<LayoutMember>& mine = const_cast<DynArray<LayoutMember>&>(members);
    DynArray<LayoutMember>& theirs = const_cast<DynArray<LayoutMember>&>(o.members);
    for (int32_t i = 0; i < mine.Count(); ++i)
        if (!(mine.At(i) == theirs.At(i)))
            return false;
    return name.EqualsExact(o.name) && key == o.key && renderStyle == o.renderStyle &&
           displayFlags == o.displayFlags && viewMode == o.viewMode &&
           viewFlags == o.viewFlags && sceneHalfSize == o.sceneHalfSize &&
           sceneCentre.x == o.sceneCentre.x && sceneCentre.y == o.sceneCentre.y &&
           sceneCentre.z == o.sceneCentre.z && title.EqualsExact(o.title);
}

int32_t Layout3DObj::IsInternalGlobal() const
{
    return name.CompareNaturalStr(GlobalName, true, false) == 0 ? 1 : 0;
}

VokText Layout3DObj::GetTitle() const
{
    if (!title.IsEmpty())
        return title;
    // Without a title of its own, the global layout shows a fixed interface text and any other
    // layout its name; the last fallback covers an empty result.
    VokText text = IsInternalGlobal() ? VokText(UiText(4810)) : name;
    if (text.IsEmpty())
        text = UiText(1604);
    return text;
}

void Layout3DObj::SetTitle(const char16_t* text)
{
    title = text;
    const bool isDefault = IsInternalGlobal() ? title.EqualsNoCase(UiText(4810))
                                              : title.EqualsExact(name);
    // A title equal to the default is stored as empty, so GetTitle keeps following the name. For a
    // layout named Front, setting Front clears the title, but front is kept because that match is
    // exact.
    if (isDefault)
        title.Clear();
}

int32_t Layout3DObj::AddMember(const LayoutMember& member)
{
    // A duplicate must agree in all three fields, so the same id with another stamp is added as a
    // second member.
    if (FindMember(member, 0) >= 0)
        return 0;
    members.InsertAt(member, -1);
    return 1;
}

int32_t Layout3DObj::RemoveMember(const LayoutMember& member)
{
    const int32_t index = FindMember(member, 0);
    if (index < 0)
        return 0;
    members.RemoveAt(index);
    return 1;
}

int32_t Layout3DObj::FindMember(const LayoutMember& member, int32_t start)
{
    if (start < 0)
        start = 0;
    for (int32_t i = start; i < members.Count(); ++i)
        if (members.At(i) == member)
            return i;
    return -1;
}

bool Layout3DObj::ContainsMember(const LayoutMember& member)
{
    for (int32_t i = 0; i < members.Count(); ++i) {
        LayoutMember& own = members.At(i);
        if (own == member)
            return true;
        // Asked for id 7, stamp 55, link 0, a stored 7, 0, 0 matches and becomes 7, 55, 0. From
        // then on a query with stamp 56 no longer matches that entry.
        if (member.link == 0 && own.stamp == 0 && own.link == 0 && own.id == member.id) {
            own.stamp = member.stamp;
            own.link = member.link;
            return true;
        }
    }
    return false;
}

void Layout3DObj::Serialise(StoreArchive& a)
{
    const bool reading = a.IsReading();
    a.TransferText(name);
    a.Transfer(key);
    // The name has to be read before this test, since only the global layout keeps its stored key.
    if (reading && !IsInternalGlobal())
        key = 0;
    TransferKeptObject(a, CameraClassId, camera);
    a.Transfer(renderStyle);
    a.Transfer(displayFlags);
    a.Transfer(viewMode);
    int32_t reserved = 0;
    a.Transfer(reserved);
    // Written as 0. On reading, that many 4-byte values are read and dropped, which brings the
    // stream to viewFlags.
    int32_t legacyColours = 0;
    if (a.Transfer(legacyColours) && reading) {
        legacyColours = LayoutCheckedCount(a, legacyColours, 4);
        for (int32_t i = 0; i < legacyColours; ++i) {
            int32_t colour = 0;
            a.Transfer(colour);
        }
    }
    a.Transfer(viewFlags);

    // The members as three parallel lists.
    const int32_t n = members.Count();
    // Ids, stamps and links lie apart in the stream with other fields between them, so they are
    // gathered here and joined only after the object has ended.
    DynArray<uint64_t> ids, stamps, links;
    int32_t count = n;
    if (a.Transfer(count)) {
        if (reading)
            count = LayoutCheckedCount(a, count, 8);
        for (int32_t i = 0; i < count; ++i) {
            // The old members must not be indexed while reading, because the count now comes from
            // the stream and may exceed their number.
            uint64_t value = reading ? 0 : members.At(i).id;
            a.Transfer(value);
            ids.InsertAt(value, -1);
        }
    }
    a.TransferObject(&extents);
    reserved = 0;
    a.Transfer(reserved);
    a.TransferObject(&sceneCentre);
    a.TransferDouble(sceneHalfSize);
    LayoutTransferObjects(a, cameras);
    a.TransferText(title);
    count = n;
    if (a.Transfer(count)) {
        if (reading)
            count = LayoutCheckedCount(a, count, 8);
        for (int32_t i = 0; i < count; ++i) {
            uint64_t value = reading ? 0 : members.At(i).stamp;
            a.Transfer(value);
            stamps.InsertAt(value, -1);
        }
    }
    count = n;
    if (a.Transfer(count)) {
        if (reading)
            count = LayoutCheckedCount(a, count, 8);
        for (int32_t i = 0; i < count; ++i) {
            uint64_t value = reading ? 0 : members.At(i).link;
            a.Transfer(value);
            links.InsertAt(value, -1);
        }
    }
    LayoutTransferObjects(a, clippingPlanes);
    a.EndObject();
    if (!reading)
        return;
    members.RemoveAll();
    // The ids decide how many members there are. With three ids and two stamps the third member
    // gets stamp 0, and surplus stamps or links are ignored.
    for (int32_t j = 0; j < ids.Count(); ++j) {
        LayoutMember member;
        member.id = ids.At(j);
        member.stamp = j < stamps.Count() ? stamps.At(j) : 0;
        member.link = j < links.Count() ? links.At(j) : 0;
        members.InsertAt(member, -1);
    }
}
