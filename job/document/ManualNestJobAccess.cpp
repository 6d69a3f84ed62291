// The job's small public operations: the lock of the job file and the
// permission to change the job, state queries, the attached file, the work
// folder, the default item with its working copy, and the template values new
// items take over.
#include "job/document/ManualNestJob.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/MaintainedInfo.h"
#include "database/VokDatabase.h"
#include "item/CustomDataDef.h"
#include "item/InsulationInfo.h"
#include "item/ItemStruct.h"
#include "job/document/JobSupport.h"
#include "persist/FileLock.h"
#include "persist/VokFile.h"

namespace {

// The maintained-information switches the template values follow.
constexpr int32_t kKeepInsulation = 4;
constexpr int32_t kKeepSection = 6;
constexpr int32_t kKeepDoubleWall = 12;

// Gives 0 when no database is open, so ApplyTemplateValues then copies nothing; MaintainedSwitchOn
// takes the opposite default.
int32_t AccessMaintainedSwitch(int32_t index)
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.maintained.keep[index] : 0;
}

// A switch read as on when there is no database (the switches' default).
bool MaintainedSwitchOn(int32_t index)
{
    VokDatabase* db = VokDatabase::Get();
    return !db || db->setup.maintained.keep[index] != 0;
}

// The number an item number text ends in; 0 when it ends in none.
int32_t TrailingNumber(const VokText& text)
{
    // With step 0 and start 0 NextSeriesName just reads the number. It takes its text by
    // reference, so a copy is handed in.
    VokText copy = text;
    return ManualNestJob::NextSeriesName(copy, 0, false, 0);
}

void AccessResolveMaterialGauge(int32_t& material, int32_t& gauge)
{
    if (VokDatabase* db = VokDatabase::Get())
        db->materials.ValidateMaterialGauge(material, gauge);
}

} // namespace

// ---- lock and edit permission ---------------------------------------------------------

int32_t ManualNestJob::Lock(Window* owner)
{
    // Suppression is tested first and answers 0, not held. Locking that is merely switched off
    // answers 1, since no lock is needed then.
    if (lockSuppressed)
        return 0;
    if (!lockEnabled)
        return 1;
    // Lock calls nest: the first one creates the file and later ones just raise the count, so
    // three Lock calls need three Unlock calls before the file goes.
    if (lockCount == 0) {
        const VokText extension = info.GetLockExtension();
        lockHandle = extension.IsEmpty()
                         ? nullptr
                         : CreateLockFile(info.path.CStr(), JobWindowHandle(owner),
                                          extension.CStr(), nullptr);
    }
    // The count rises even when no handle was got. A nested call then answers 0 again without a
    // new attempt until Unlock brings the count back to zero.
    ++lockCount;
    return lockCount > 0 && lockHandle ? 1 : 0;
}

// Takes no lock itself but reads the state Lock left behind. The owner window decides about the
// message: with a null owner the question is asked silently.
int32_t ManualNestJob::MayModify(Window* owner)
{
    if (!lockEnabled || (lockCount > 0 && lockHandle))
        return 1;
    if (owner) {
        VokText text;
        text.Format(u"%s\n\n%s", UiText(4057), UiText(3337));
        UiMessageBox(text.CStr(), UiText(274), MB_ICONWARNING | MB_OK, 0,
                     JobWindowHandle(owner));
    }
    return 0;
}

// Answers 1 when locking is off or the file was released, and 0 while outer Lock calls are still
// open.
int32_t ManualNestJob::Unlock()
{
    if (lockSuppressed || !lockEnabled)
        return 1;
    --lockCount;
    int32_t result = 0;
    if (lockCount == 0)
        result = ReleaseLockFile(lockHandle) ? 1 : 0;
    // An Unlock without its Lock takes the count from 0 to -1. Setting it back to 0 lets the next
    // Lock see a first call and create the file.
    if (lockCount < 0)
        lockCount = 0;
    return result;
}

// Ignored while the job is open: Lock and Unlock both return early when the flag is off, so a
// change in between would leave the count unpaired.
void ManualNestJob::SetLockEnabled(int32_t flag)
{
    if (!isOpen)
        lockEnabled = flag;
}

// Judges by the lock file alone: it derives the lock path that belongs to the given job path and
// looks whether that file exists.
bool ManualNestJob::IsHeldElsewhere(const char16_t* path) const
{
    if (!path || !*path)
        return false;
    JobInfo target(nullptr);
    target.SetFromPath(path);
    const VokText lockPath = target.GetLockPath();
    if (lockPath.IsEmpty() || !FileExists(lockPath.CStr()))
        return false;
    // The lock this job holds is its own.
    return !(lockHandle && lockHandle->Path().ComparePath(lockPath.CStr()) == 0);
}

// ---- state ---------------------------------------------------------------------------

int32_t ManualNestJob::IsEmpty() const
{
    // A closed job counts as empty, whatever its lists hold.
    if (!isOpen)
        return 1;
    // Time-line steps, 3D layouts and cost variations are not looked at, so a job holding just
    // these is empty.
    const bool empty = extLinks.Count() == 0 && errorScans.Count() == 0 && items.Count() == 0 &&
                       sheetArchives.Count() == 0 && designObjects.Count() == 0 &&
                       schematicObjects.Count() == 0 && dimensionObjects.Count() == 0 &&
                       shells.Count() == 0 && zones.Count() == 0 && frameLayouts.Count() == 0 &&
                       multiServiceLines.Count() == 0 && spoolOutputs.Count() == 0;
    return empty ? 1 : 0;
}

// ---- attached file, work folder --------------------------------------------------------

void ManualNestJob::SetAttachedFile(const char16_t* path, int32_t owned)
{
    // A file the job owns is deleted from disk when another path takes its place; one it does not
    // own is merely forgotten.
    if (attachedFileOwned && !attachedFile.IsEmpty() && FileExists(attachedFile.CStr())) {
        VokFile file(attachedFile.CStr());
        file.Delete();
    }
    attachedFile = path;
    attachedFileOwned = owned;
}

// Answers 0 only when the rename on disk fails; having nothing to rename counts as success.
int32_t ManualNestJob::RenameAttachedFile(const char16_t* oldJobPath, const char16_t* newJobPath)
{
    if (!attachedFileOwned || attachedFile.IsEmpty())
        return 1;
    VokText oldName = FileNameOf(oldJobPath, false);
    oldName.TakeExtension();
    VokText newName = FileNameOf(newJobPath, false);
    newName.TakeExtension();
    VokText attachedName = FileNameOf(attachedFile.CStr(), false);
    const VokText extension = attachedName.TakeExtension();
    // The attached file follows the job only if it bears the job's old name. When job A1 becomes
    // B2, A1.pdf becomes B2.pdf, while Notes.pdf stays. Case is ignored, so a job rename that
    // changes nothing but case leaves the file alone.
    if (!attachedName.EqualsNoCase(oldName.CStr()) || !FileExists(attachedFile.CStr()) ||
        attachedName.EqualsNoCase(newName.CStr()))
        return 1;
    // The file stays in its own folder, even if the new job path lies elsewhere.
    const VokText renamed = FolderOf(attachedFile.CStr(), false) + newName + extension;
    VokFile file(attachedFile.CStr());
    if (!file.Rename(renamed.CStr()))
        return 0;
    // Set only after the rename on disk succeeded, so the member keeps naming the existing file on
    // failure.
    attachedFile = renamed;
    return 1;
}

void ManualNestJob::SetWorkFolder(const char16_t* path)
{
    VokFile folder(path);
    // DeleteWorkCopy joins a file name straight onto this text, so the path has to be stored in
    // folder form.
    folder.AsFolder();
    workFolder = folder.Path();
}

void ManualNestJob::DeleteWorkCopy()
{
    if (!isOpen || workFolder.IsEmpty() || !FileExists(workFolder.CStr()))
        return;
    // The working copy is found by name: the job's own file name inside the work folder.
    const VokText copy = workFolder + FileNameOf(info.path.CStr(), false);
    if (FileExists(copy.CStr())) {
        VokFile file(copy.CStr());
        file.Delete();
    }
}

// ---- default item and template --------------------------------------------------------------

void ManualNestJob::EnsureDefaultItem()
{
    // The default item is built once. Later calls skip this block and just reset the template from
    // it.
    if (!defaultItem) {
        defaultItem = new ItemStruct();
        VokDatabase* db = VokDatabase::Get();
        if (db) {
            // The slot holds a general record, so the cast gives null for an empty slot or another
            // type, and the new item then keeps its initial values.
            if (const ItemStruct* record =
                    dynamic_cast<const ItemStruct*>(db->setup.keptRecords[SetupInfo::KeptTemplateItem]))
                defaultItem->Assign(*record, true, false);
        }
        // Comes after the copy, so that the material and gauge the record brought in are the ones
        // checked.
        AccessResolveMaterialGauge(defaultItem->material, defaultItem->gauge);
        if (const CustomDataDef* definitions = JobItemCustomDataDefinitions())
            defaultItem->InitCustomData(false, *definitions);
    }
    if (!itemTemplate)
        itemTemplate = new ItemStruct();
    // Runs on every call: changes made to the template since the last one are overwritten, and the
    // number to restore starts again from the default item.
    itemTemplate->Assign(*defaultItem, true, false);
    lastItemNumber = itemTemplate->number;
}

// A closed job hands out no template, even if one was built earlier.
ItemStruct* ManualNestJob::ItemTemplate() const
{
    return isOpen ? itemTemplate : nullptr;
}

int32_t ManualNestJob::TemplateMaterial() const
{
    if (!itemTemplate)
        return -1;
    // The check works on the template's own fields, so a correction stays there although this
    // method is const. TemplateGauge checks the same pair.
    AccessResolveMaterialGauge(itemTemplate->material, itemTemplate->gauge);
    return itemTemplate->material;
}

int32_t ManualNestJob::TemplateGauge() const
{
    if (!itemTemplate)
        return -1;
    AccessResolveMaterialGauge(itemTemplate->material, itemTemplate->gauge);
    return itemTemplate->gauge;
}

// Also moves the restore point, so RestoreItemTemplate comes back to this number. A null text
// changes nothing.
void ManualNestJob::SetTemplateNumber(const char16_t* text)
{
    if (text && itemTemplate) {
        itemTemplate->number = text;
        lastItemNumber = itemTemplate->number;
    }
}

// Each group of values needs its maintained switch, and a value whose lock is set on the item is
// left alone. The double-wall group must run first, because its insulation step reads the
// doubleWall it has just set.
void ManualNestJob::ApplyTemplateValues(ItemStruct* item) const
{
    const ItemStruct* t = itemTemplate;
    if (!item || !t)
        return;
    const bool canDoubleWall = item->CanDoubleWall();
    if (AccessMaintainedSwitch(kKeepDoubleWall) && canDoubleWall) {
        if (item->doubleWallLock == 0)
            item->doubleWall = t->doubleWall;
        if (item->dimSideLock == 0)
            item->dimOutside = t->dimOutside;
        if (item->skinMaterialLock == 0) {
            item->skinMaterial = t->skinMaterial;
            item->skinGauge = t->skinGauge;
        }
        if (item->insulation.statusLock == 0)
            item->skinOutside = t->skinOutside;
        // Takes the whole insulation record, but only when item and template are both
        // double-walled.
        if (item->doubleWall && t->doubleWall && item->insulation.materialLock == 0)
            item->insulation = t->insulation;
    }
    // Section 0 means none chosen yet; a section already on the item wins over the template.
    if (AccessMaintainedSwitch(kKeepSection) && item->section == 0)
        item->section = t->section;
    if (AccessMaintainedSwitch(kKeepInsulation)) {
        if (item->insulation.materialLock == 0) {
            item->insulation.material = t->insulation.material;
            item->insulation.gauge = t->insulation.gauge;
        }
        if (item->insulation.statusLock == 0)
            item->insulation.status = t->insulation.status;
        // Facing has no lock and is taken over whenever the switch is on.
        item->insulation.facing = t->insulation.facing;
        if (canDoubleWall)
            item->dimInsideSingle = t->dimInsideSingle;
    }
}

// The template holds the number to give next, so a template at 12 answers 12, not 13. Only without
// a usable template number are the items searched.
int32_t ManualNestJob::NextItemNumber() const
{
    if (itemTemplate && !itemTemplate->number.IsEmpty()) {
        VokText number = itemTemplate->number;
        const int64_t n = number.TakeInteger(false);
        if (n > 0 && n < INT32_MAX)
            return int32_t(n);
    }
    int64_t largest = 0;
    for (int32_t i = 0; i < items.Count(); ++i) {
        const ItemStruct* item = items.Items()[i];
        if (!item)
            continue;
        VokText number = item->number;
        const int64_t n = number.TakeInteger(false);
        if (n > largest)
            largest = n;
    }
    // Items numbered 3 and 7 give 8, and a job without numbers gives 1. The result stops at
    // INT32_MAX instead of overflowing.
    return largest < INT32_MAX ? int32_t(largest + 1) : INT32_MAX;
}

// Moves the numbering forward only. If 4 and 9 were added and the next number was 6, the template
// becomes 10; if it was already 12, nothing changes.
void ManualNestJob::AdvanceNumberingPast(const DynPtrArray<ItemStruct>& added)
{
    if (!itemTemplate)
        return;
    int64_t largest = 0;
    for (int32_t i = 0; i < added.Count(); ++i) {
        const ItemStruct* item = added.Items()[i];
        if (!item)
            continue;
        VokText number = item->number;
        const int64_t n = number.TakeInteger(false);
        if (n > largest)
            largest = n;
    }
    if (largest <= 0 || largest >= INT32_MAX || NextItemNumber() > largest)
        return;
    VokText next;
    // The template gets the bare number, without any letters its old text had.
    next.Format(u"%i", int(largest + 1));
    itemTemplate->number = next;
    lastItemNumber = next;
}

void ManualNestJob::NumberItem(ItemStruct* item)
{
    if (!item)
        return;
    // With the switch off items are not numbered in series: a number already there stays, and an
    // empty one is filled from the description.
    if (!MaintainedSwitchOn(MaintainedInfo::KeepNumber)) {
        if (item->number.IsEmpty())
            item->number = item->description;
        return;
    }
    VokText number;
    if (itemTemplate && TrailingNumber(itemTemplate->number) > 0)
        number = itemTemplate->number;
    else
        number.Format(u"%i", int(NextItemNumber()));
    // The item takes the template's number and the template moves on: A-007 goes to the item and
    // A-008 stays for the next. lastItemNumber is left alone, so RestoreItemTemplate can take the
    // step back.
    item->number = number;
    if (itemTemplate) {
        NextSeriesName(number, 1, true, 0);
        itemTemplate->number = number;
    }
}

void ManualNestJob::RestoreItemTemplate()
{
    if (itemTemplate)
        itemTemplate->number = lastItemNumber;
}

// Continues the series after this item: B12 sets the template to B13. A null item or a number
// without trailing digits changes nothing, which NoteHighestNumbered relies on when it finds none.
void ManualNestJob::NoteLastItem(const ItemStruct* item)
{
    if (!item || !itemTemplate || TrailingNumber(item->number) <= 0)
        return;
    VokText next = item->number;
    NextSeriesName(next, 1, true, 0);
    itemTemplate->number = next;
    lastItemNumber = next;
}

void ManualNestJob::NoteHighestNumbered(const DynPtrArray<ItemStruct>& list)
{
    const ItemStruct* highest = nullptr;
    int32_t best = 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const ItemStruct* item = list.Items()[i];
        const int32_t n = item ? TrailingNumber(item->number) : 0;
        // On equal numbers the later item wins, so after A5 and B5 the series goes on as B6.
        if (n > 0 && n >= best) {
            best = n;
            highest = item;
        }
    }
    NoteLastItem(highest);
}

int32_t ManualNestJob::NextSeriesName(VokText& text, int32_t step, bool keepWidth, int32_t start)
{
    const char16_t* s = text.CStr();
    const int32_t length = text.Length();
    // Walks back to the start of the trailing digits; first equals length when there are none.
    int32_t first = length;
    while (first > 0 && s[first - 1] >= u'0' && s[first - 1] <= u'9')
        --first;
    // The run's value; digits past what an int holds count as no number.
    int64_t value = 0;
    for (int32_t i = first; i < length && value < INT32_MAX; ++i)
        value = value * 10 + (s[i] - u'0');
    const int32_t number = value < INT32_MAX ? int32_t(value) : 0;
    int32_t zeros = 0;
    // The last digit is never counted as a leading zero, so 000 has two.
    while (first + zeros < length - 1 && s[first + zeros] == u'0')
        ++zeros;
    // One zero gives way to the digit gained: with step 1, 009 becomes 010 if keepWidth is set and
    // 0010 if not. After a dot this holds without keepWidth too, so 1.09 becomes 1.10.
    if (first < length && s[first + zeros] == u'9' && zeros > 0 &&
        (keepWidth || (first > 0 && s[first - 1] == u'.')))
        --zeros;
    // A number found in the text replaces start. Without one start stands, so Duct with step 1 and
    // start 0 becomes Duct1.
    if (step != 0 && number != 0)
        start = number;
    // With step 0 the text changes only if it ends in no digit and start is not 0; otherwise the
    // number found is returned and the text stays.
    if (step != 0 || (first == length && start != 0)) {
        const int32_t next = step + start;
        VokText result(std::u16string(s, size_t(first + zeros)).c_str());
        result.AppendFormat(u"%i", int(next));
        text = result;
        return next;
    }
    return number;
}
