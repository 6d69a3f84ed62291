/*
 * Lets the job read and set identifiers and time stamps, and copy objects, without knowing their
 * classes. A fixed array ties each list position to a class id and kind bit; a second,
 * program-wide table ties class ids to small adapter functions. The public calls look up the
 * object's entry and go through it, falling back to 0, false or a generic copy. Until the built-in
 * entries are registered, even items read as identifier 0.
 */
#include "job/document/JobObjects.h"

#include "core/DynArray.h"
#include "design/DesignObj.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "persist/KeptRecord.h"
#include "views/framelayout/FrameLayoutObj.h"

namespace {

struct JobListEntry
{
    uint32_t classId;
    int32_t kindBit;
};

// The row index is the list position, so the rows must follow JobObjectList. The kind bits do not
// rise with it: position 2 has 0x10 and position 3 has 0x8, so a bit cannot be worked out by
// shifting.
const JobListEntry kJobLists[JobObjectListCount] = {
    {ItemStruct::ClassIdValue, KindItems},  {DesignObj::ClassIdValue, KindDesignObjects},
    {18040602, KindSchematics},             {18040601, KindDimensions},
    {Shell3D::ClassIdValue, KindShells},    {1140409, KindZones},
    {FrameLayoutObj::ClassIdValue, KindFrameLayouts}, {1090909, KindMultiServiceLines}};

// Built on first use, so a registration made during static initialisation still finds a
// constructed table.
DynArray<JobObjectAccess>& JobObjectAccessTable()
{
    static DynArray<JobObjectAccess> table;
    return table;
}

// The casts in these adapters are unchecked; the caller must have matched the object's class id to
// the entry first.
uint64_t ItemId(const Storable* object)
{
    return static_cast<const ItemStruct*>(object)->handle;
}

void ItemSetId(Storable* object, uint64_t id)
{
    static_cast<ItemStruct*>(object)->handle = id;
}

uint64_t ItemStamp(const Storable* object)
{
    return static_cast<const ItemStruct*>(object)->created;
}

void ItemSetStamp(Storable* object, uint64_t stamp)
{
    static_cast<ItemStruct*>(object)->created = stamp;
}

Storable* ItemCopy(const Storable* object, int32_t)
{
    return ItemStruct::Clone(static_cast<const ItemStruct*>(object), false, false);
}

// A shell's job identity is its global id: the low word the identifier, the
// high word the time stamp.
uint64_t ShellId(const Storable* object)
{
    return static_cast<const Shell3D*>(object)->GetGlobalId().low;
}

void ShellSetId(Storable* object, uint64_t id)
{
    static_cast<Shell3D*>(object)->SetGlobalIdLow(id);
}

uint64_t ShellStamp(const Storable* object)
{
    return static_cast<const Shell3D*>(object)->GetGlobalIdHigh();
}

// The high word is changed by writing the whole id back, which keeps the identifier: low 7, high 1
// with stamp 9 becomes low 7, high 9.
void ShellSetStamp(Storable* object, uint64_t stamp)
{
    Shell3D* shell = static_cast<Shell3D*>(object);
    ShellGlobalId id = shell->GetGlobalId();
    id.high = stamp;
    shell->SetGlobalId(id);
}

Storable* ShellCopy(const Storable* object, int32_t)
{
    return static_cast<const Shell3D*>(object)->Clone();
}

uint64_t DesignId(const Storable* object)
{
    int64_t id = 0;
    // Signed ids pass through the unsigned type and back unchanged: -1 becomes the largest 64-bit
    // value here, and DesignSetId turns it into -1 again.
    return uint64_t(static_cast<const DesignObj*>(object)->GetId(id));
}

void DesignSetId(Storable* object, uint64_t id)
{
    static_cast<DesignObj*>(object)->SetId(int64_t(id));
}

Storable* DesignCopy(const Storable* object, int32_t option)
{
    return static_cast<const DesignObj*>(object)->Clone(option);
}

uint64_t FrameLayoutId(const Storable* object)
{
    return uint64_t(static_cast<const FrameLayoutObj*>(object)->GetId());
}

void FrameLayoutSetId(Storable* object, uint64_t id)
{
    static_cast<FrameLayoutObj*>(object)->SetId(int64_t(id));
}

Storable* FrameLayoutCopy(const Storable* object, int32_t)
{
    return static_cast<const FrameLayoutObj*>(object)->Clone();
}

} // namespace

uint32_t JobListClassId(int32_t list)
{
    return list >= 0 && list < JobObjectListCount ? kJobLists[list].classId : 0;
}

int32_t JobListKindBit(int32_t list)
{
    return list >= 0 && list < JobObjectListCount ? kJobLists[list].kindBit : 0;
}

// Goes by the reported class id alone and, unlike the identifier and stamp calls, does not set
// kept records apart.
int32_t JobListOf(const Storable* object)
{
    if (!object)
        return -1;
    const uint32_t id = object->ClassId();
    for (int32_t list = 0; list < JobObjectListCount; ++list)
        if (kJobLists[list].classId == id)
            return list;
    return -1;
}

void RegisterJobObjectAccess(const JobObjectAccess& access)
{
    DynArray<JobObjectAccess>& table = JobObjectAccessTable();
    for (int32_t i = 0; i < table.Count(); ++i) {
        if (table.At(i).classId == access.classId) {
            // Overwriting in place keeps one entry per class, so the lookup can stop at its first
            // match.
            table.At(i) = access;
            return;
        }
    }
    table.InsertAt(access, -1);
}

// The pointer leads into the table itself, so a later registration of the class changes what it
// shows.
const JobObjectAccess* FindJobObjectAccess(uint32_t classId)
{
    DynArray<JobObjectAccess>& table = JobObjectAccessTable();
    for (int32_t i = 0; i < table.Count(); ++i)
        if (table.At(i).classId == classId)
            return &table.At(i);
    return nullptr;
}

void RegisterBuiltInJobObjects()
{
    RegisterJobObjectAccess(
        {ItemStruct::ClassIdValue, &ItemId, &ItemSetId, &ItemStamp, &ItemSetStamp, &ItemCopy});
    RegisterJobObjectAccess(
        {Shell3D::ClassIdValue, &ShellId, &ShellSetId, &ShellStamp, &ShellSetStamp, &ShellCopy});
    // Design objects and frame layouts carry no time stamp: theirs reads 0 and setting it returns
    // false.
    RegisterJobObjectAccess({DesignObj::ClassIdValue, &DesignId, &DesignSetId, nullptr, nullptr,
                             &DesignCopy});
    RegisterJobObjectAccess({FrameLayoutObj::ClassIdValue, &FrameLayoutId, &FrameLayoutSetId,
                             nullptr, nullptr, &FrameLayoutCopy});
}

// Kept records are not the class's own objects: nothing of them is known.
static const JobObjectAccess* JobObjectAccessOf(const Storable* object)
{
    // A kept record may report a class id that has an entry here, and the adapters would then cast
    // it to a type it is not.
    if (!object || dynamic_cast<const KeptRecord*>(object))
        return nullptr;
    return FindJobObjectAccess(object->ClassId());
}

uint64_t JobObjectId(const Storable* object)
{
    const JobObjectAccess* access = JobObjectAccessOf(object);
    return access && access->getId ? access->getId(object) : 0;
}

bool SetJobObjectId(Storable* object, uint64_t id)
{
    const JobObjectAccess* access = JobObjectAccessOf(object);
    if (!access || !access->setId)
        return false;
    access->setId(object, id);
    return true;
}

uint64_t JobObjectStamp(const Storable* object)
{
    const JobObjectAccess* access = JobObjectAccessOf(object);
    return access && access->getStamp ? access->getStamp(object) : 0;
}

bool SetJobObjectStamp(Storable* object, uint64_t stamp)
{
    const JobObjectAccess* access = JobObjectAccessOf(object);
    if (!access || !access->setStamp)
        return false;
    access->setStamp(object, stamp);
    return true;
}

Storable* CloneJobObject(const Storable* object, int32_t option)
{
    if (!object)
        return nullptr;
    // Kept records and classes without a clone function take the generic copy below. When a clone
    // function itself returns null, that null is the result and no second way is tried.
    const JobObjectAccess* access = JobObjectAccessOf(object);
    if (access && access->clone)
        return access->clone(object, option);
    return CopyStoredObject(object);
}
