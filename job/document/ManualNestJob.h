// ManualNestJob: the job document. One object holds everything a job is: its
// information, items, the 3D layout objects placed around them, nested
// sheets, cost variations, time line, links, selection sets and error scans.
// It reads and writes the job files of every kind and owns the lock of the
// job file while the job is edited.
#ifndef VOK_JOB_DOCUMENT_MANUALNESTJOB_H
#define VOK_JOB_DOCUMENT_MANUALNESTJOB_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"
#include "job/document/JobObjects.h"
#include "job/jobinfo/JobInfo.h"
#include "persist/Storable.h"

class ArchiveMonitor;
class CostBreakdownLine;
class CostVariation;
class DatabaseConverter;
class ExtJobLink;
class ItemStruct;
class Layout3DObj;
class StoreArchive;
class TableNameLinks;
class TimeLineJobInfo;
class VokDatabase;
class VokFile;
class Window;

// What a report's linear nesting of straights cuts: mode 1 the straights of
// pattern 2040 and 2041, 2 the items of pattern 877, any other nothing; the
// stock bar length and the three allowance lengths (bar start, bar end and
// the cut between pieces).
struct StraightNestSettings
{
    int32_t mode = 0;
    double stockLength = 0;
    double firstAllowance = 0;
    double secondAllowance = 0;
    double thirdAllowance = 0;
};

class ManualNestJob : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2180996;

    // Permitted-kinds bits of opening and saving: kinds 0, 1 and 4, kind 2,
    // kind 3; -1 permits every kind.
    static constexpr int32_t PermitJobs = 0x8000;
    static constexpr int32_t PermitLean = 0x10000;
    static constexpr int32_t PermitLeanArchived = 0x400000;
    static constexpr int32_t PermitAll = -1;

    // File-type words of the job archive.
    static constexpr int32_t FileVersion = 9;
    static constexpr int32_t LeanArchivedFileVersion = 1009;
    // Streams below this version hold the old layout.
    static constexpr int32_t FirstCurrentVersion = 6;

    // The version text written into every job.
    static const char16_t* ProgramVersionText();
    // Jobs saved by versions before this one gain identity transforms.
    static constexpr const char16_t* TransformVersion = u"2.37.013";
    static constexpr const char16_t* InternalGlobalLayout = u"VOK_INTERNAL_GLOBAL";

    ManualNestJob();
    ~ManualNestJob() override;
    ManualNestJob(const ManualNestJob&) = delete;
    ManualNestJob& operator=(const ManualNestJob&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create();

    // ---- document (ManualNestJob.cpp) ---------------------------------------------
    // Empties the job; with newJob also sets up a new job.
    void Clear(int32_t newJob);
    // Removes what the lean file kinds do not store.
    void StripForLean();
    // The after-load refresh.
    void Refresh();
    // A copy of the output is added, or the entry of the same name (case
    // ignored) takes its values; 0 for a null output.
    int32_t SetSpoolOutput(const Storable* output);
    // The next object id: the counter raised by one.
    int64_t NewObjectId() { return ++nextObjectId; }

    // ---- object lists (ManualNestJobLists.cpp) -------------------------------------
    // The job of a link index: this job for -1, the loaded job of the link
    // at that index otherwise (null when there is none).
    ManualNestJob* JobOfLink(int32_t linkIndex);
#pragma push_macro("GetObject")
#undef GetObject
    Storable* GetObject(int32_t combinedIndex, int32_t linkIndex);
    // The Win32 headers turn GetObject into GetObjectW; this keeps calls
    // compiled after them working.
    Storable* GetObjectW(int32_t combinedIndex, int32_t linkIndex)
    {
        return GetObject(combinedIndex, linkIndex);
    }
#pragma pop_macro("GetObject")
    int32_t IndexOfObject(const Storable* object, int32_t linkIndex, int32_t kindMask);
    int32_t IndexOfObjectId(int64_t id, int32_t linkIndex, int32_t kindMask);
    int64_t GetObjectId(const Storable* object, int32_t linkIndex);
    int32_t CountObjects(int32_t linkIndex);
    bool HasObjects(bool withLinkedJobs);
    // One output list per list of JobObjectList order, each may be null.
    int32_t SplitByKind(const DynPtrArray<Storable>& objects, DynArray<int32_t>* outputs[]);
    bool IsObjectVisible(const Storable* object, int32_t linkIndex);
    void RaiseObjectId(int64_t id);

    // Per list: the count, the object at an index (null outside) and the
    // index of an object (searching from both ends) or of an identifier.
    int32_t ListCount(int32_t list) const;
    Storable* ListAt(int32_t list, int32_t index) const;
    int32_t ListIndexOf(int32_t list, const Storable* object) const;
    int32_t ListIndexOfId(int32_t list, int64_t id) const;
    // Adds an object of the list's class that the list does not hold yet,
    // giving it an id (and a shell its time stamp); 1 when added.
    int32_t AddToList(int32_t list, Storable* object);
    // Removes and deletes the object with the selection nodes that name it;
    // 0 for an index outside the list.
    int32_t RemoveFromList(int32_t list, int32_t index);
    // The indexes sorted, repeats dropped, removed from the highest down.
    int32_t RemoveFromList(int32_t list, const DynArray<int32_t>& indexes);

    // Any job object: its combined index, or -1 when refused.
    int32_t AddObject(Storable* object);
    int32_t AddItem(ItemStruct* item, bool recordInVariation, int32_t oversizeOption,
                    int32_t* chosenPart);
    void PrepareItem(ItemStruct* item, int32_t oversizeOption, int32_t* chosenPart);
    // Puts an item that was taken out back at its former index (clamped to
    // the list) just as it is: no new id, number or stamp. The index, or -1
    // when the job holds the item or another item of its id. The item is
    // linked again to the sub-items and parent the job holds.
    int32_t RestoreItem(ItemStruct* item, int32_t index);
    // Links an item to what the job holds, by handle: a sub-assembly's
    // entries to the sub-items standing in the job (and their parent
    // pointers to it), the item's parent pointer to its parent and that
    // parent's entry to it. A pointer to an item the job does not hold is
    // cleared; the handles stay. An item the job does not hold loses all
    // its pointers to other items.
    void LinkSubAssemblyItems(ItemStruct* item);
    // Clears the pointers the job's other items hold to one leaving it.
    void UnlinkSubAssemblyItems(const ItemStruct* item);
    int32_t ReplaceObject(Storable* oldObject, Storable* newObject);
    int32_t PasteObjects(DynPtrArray<Storable>& objects, int32_t option);

    int32_t FindItemIndexById(int64_t id, int32_t sourceJob) const;
    ItemStruct* FindItemById(int64_t id, int32_t sourceJob) const;
    // form 0: 32 hexadecimal digits, 1: 22 base-64 digits.
    ItemStruct* FindItemByKeyText(const char16_t* text, int32_t form) const;
    int32_t CollectObjectIds(const DynPtrArray<Storable>& objects, DynArray<int64_t>& ids,
                             int32_t linkIndex, bool withZero);

    int32_t AddExtLink(const char16_t* path);
    int32_t FindExtLinkByName(const char16_t* name) const;
    int32_t RemoveExtLink(int32_t index);
    int32_t AddTimeLineStep(const char16_t* name);
    int32_t FindTimeLineStep(const char16_t* name) const;
    int32_t DeleteTimeLineStep(int32_t index);
    int32_t AddLayout3D(Layout3DObj* layout);
    Layout3DObj* FindLayout3D(int64_t key) const;
    int32_t IndexOfLayout3D(int64_t key) const;
    int32_t DeleteLayout3D(int32_t index);
    Storable* FindSpoolOutput(const char16_t* name) const;

    // ---- cost variations ----------------------------------------------------------
    // Appends a new variation (the "new" name, today's date) in which every
    // item is numbered; its index.
    int32_t NewVariation();
    // A single new item (the caller's) copied from the source with its
    // pattern set to the length (internal units) and updated; null when the
    // source has no pattern or the pattern refuses the length.
    ItemStruct* MakeItemOfLength(const ItemStruct* source, double length) const;
    // The variation that records the changes from now on; an index outside
    // the list is ignored.
    void SetCurrentVariation(int32_t index) { SetCurrentCostVariation(index); }

    // ---- costing (ManualNestJobCosting.cpp) -------------------------------------
    // Prices the item at the index again, explained under breakdown when one
    // is given. With copyFactors the item takes the cost factors of the
    // nearest earlier item that prices alike, or the job's cost factor when
    // there is none. False when there is no item at the index.
    bool UpdateItem(int32_t index, CostBreakdownLine* breakdown, bool copyFactors);
    // Prices every item again, in order; with discardCopies the costed copies
    // kept for costing go first. The number of items priced.
    int32_t RecostAll(bool discardCopies);

    // ---- accessors and small operations (ManualNestJobAccess.cpp) -----------------
    int32_t Lock(Window* owner);
    int32_t Unlock();
    int32_t MayModify(Window* owner);
    void SetLockEnabled(int32_t flag);
    // True while this job holds the lock of its file.
    bool HoldsLock() const { return lockHandle != nullptr; }
    int32_t IsEmpty() const;
    int32_t HasSavedByVersion() const { return savedByVersion.IsEmpty() ? 0 : 1; }
    void SetAttachedFile(const char16_t* path, int32_t owned);
    void ClearAttachedFile() { SetAttachedFile(u"", 0); }
    int32_t RenameAttachedFile(const char16_t* oldJobPath, const char16_t* newJobPath);
    void SetWorkFolder(const char16_t* path);
    VokText WorkFolder() const { return workFolder; }
    void DeleteWorkCopy();
    void SetFileName(const char16_t* path) { info.SetFileName(path); }
    const VokText& FilePath() const { return info.path; }
    void EnsureDefaultItem();
    ItemStruct* ItemTemplate() const;
    int32_t TemplateMaterial() const;
    int32_t TemplateGauge() const;
    void SetTemplateNumber(const char16_t* text);
    void ApplyTemplateValues(ItemStruct* item) const;
    // The number the next item gets: the item template's number when it
    // holds one, else one above the largest number of the job's items.
    int32_t NextItemNumber() const;
    // The next item number follows the largest of the items' numbers.
    void AdvanceNumberingPast(const DynPtrArray<ItemStruct>& items);
    // Gives a new item the next item number and moves the template's number
    // on to the one after it. With numbers not kept from item to item (the
    // maintained-information switch) the item keeps its own number, or
    // takes its description when it has none.
    void NumberItem(ItemStruct* item);
    // Gives back the numbers taken since the last item was noted (an add
    // that was cancelled): the template's number is what it was then.
    void RestoreItemTemplate();
    // The item is the last one added: the next number follows its number.
    // A number without digits leaves the numbering as it is.
    void NoteLastItem(const ItemStruct* item);
    // The highest-numbered item of the list (the later of equals) is the
    // last one added.
    void NoteHighestNumbered(const DynPtrArray<ItemStruct>& items);
    // The next text of a series: the text's trailing digits are its number
    // (0 without) with their leading zeros kept, one fewer when the first
    // digit that is not 0 is a 9 and a point comes before the digits or
    // keepWidth is set. With a step, the number (when not 0) becomes start
    // and the text ends in step + start, the answer; without a step the
    // same happens only for a text without a number and a start. Otherwise
    // the text stays and the answer is its number.
    static int32_t NextSeriesName(VokText& text, int32_t step, bool keepWidth, int32_t start);

    // ---- archive (ManualNestJobStream.cpp) ------------------------------------------
    void Serialise(StoreArchive& archive) override;
    void SerialiseEnd(StoreArchive& archive) override;
    void SerialiseLean(StoreArchive& archive, int32_t summaryOnly);
    void AfterRead(StoreArchive& archive);
    // Sheets' placed parts to item and part indexes before writing (false),
    // or back to the items' stored parts after reading (true).
    void LinkSheetParts(bool fromIndexes);
    // Reads a stream of the old layout; this build reads none and reports it.
    void LoadLegacy(StoreArchive& archive);

    // ---- opening (ManualNestJobOpen.cpp) -----------------------------------------------
    bool OpenArchive(Window* owner, int32_t useDatabase, int32_t adoptName,
                     TableNameLinks* entryReceiver, int32_t checkProfile, int32_t permitted,
                     int32_t prepareItems, int32_t keepDatabase, int32_t conversionOption,
                     ArchiveMonitor* report);
    bool ConvertDatabaseOnLoad(StoreArchive& archive, TableNameLinks* entryReceiver,
                               int32_t conversionOption);
    bool OpenFile(Window* owner, int32_t permitted, const char16_t* path,
                  TableNameLinks* entryReceiver, int32_t checkProfile, int32_t prepareItems,
                  int32_t keepDatabase, int32_t conversionOption, ArchiveMonitor* report);
    bool OpenWithLockCheck(Window* owner, int32_t permitted, const char16_t* path,
                           int32_t prepareItems);
    bool ReadSummary(const char16_t* path, uint32_t ignoredErrors, int32_t permitted);
    bool LoadLinked(const char16_t* path, VokDatabase* database, int32_t permitted,
                    ArchiveMonitor* report);
    void SetArchived(int32_t flag);
    bool StartNew(const JobInfo& jobInfo);
    bool CreateNamed(const char16_t* folder, const char16_t* jobName, int32_t archived,
                     int32_t kind);
    // Whether the kind may be opened or saved under the mask.
    static bool KindPermitted(int32_t kind, int32_t permitted);
    // Converts every database reference of the job's items, reference
    // items, default item and sheets through the converter.
    void RemapDatabase(DatabaseConverter& converter, int32_t option);
    // The job information applied to the job; this build keeps it as it is.
    void ApplyJobInfo(Window* owner, int32_t flags);

    // ---- prompts and profile (JobPrompts.cpp) ------------------------------------------
    void StampProfile();
    int32_t CheckProfile(Window* owner);

    // ---- linear nesting (ManualNestJobLinearNest.cpp) --------------------------------
    // Nests the lengths of the items first to end - 1 (end -1: to the last)
    // into stock bars, by material, gauge and end size; every item learns its
    // bars, and the out list gets each item placed, once, in placing order,
    // with an item per allowance piece. The number of bars.
    int32_t NestStraights(DynPtrArray<ItemStruct>& out, const StraightNestSettings& settings,
                          int32_t first, int32_t end);
    // Removes and deletes the allowance pieces of the list and clears the
    // bars of the others; the number removed.
    static int32_t ClearBarLists(DynPtrArray<ItemStruct>& list);

    // ---- saving (ManualNestJobSave.cpp) --------------------------------------------------
    bool Save(Window* owner, const char16_t* target, int32_t makeBackup, int32_t permitted);
    bool SaveAs(Window* owner, int32_t permitted, const char16_t* newPath, int32_t forceCopy);
    bool SaveInPlace(Window* owner, int32_t permitted);
    bool SaveToJobFolder();
    bool RunStatusActions(JobInfoStatus& status, int32_t permitted, Window* owner);
    // Whether another user or program holds the lock of the file at path.
    bool IsHeldElsewhere(const char16_t* path) const;

    // ---- members, in declaration order --------------------------------------------------
    DynPtrArray<Storable> spoolOutputs{true};
    DynPtrArray<Storable> designObjects{true};
    DynPtrArray<Storable> schematicObjects{true};
    DynPtrArray<Storable> dimensionObjects{true};
    DynPtrArray<Layout3DObj> layouts3D{true};
    DynPtrArray<Storable> shells{true};
    DynPtrArray<Storable> zones{true};
    DynPtrArray<Storable> frameLayouts{true};
    DynPtrArray<Storable> multiServiceLines{true};
    ItemStruct* defaultItem;
    ItemStruct* itemTemplate;
    VokFile* lockHandle;
    int32_t lockCount;
    int32_t lockEnabled;
    int32_t lockSuppressed;
    VokText workFolder;
    int64_t nextObjectId;
    JobInfo info;
    DynPtrArray<JobInfo> sourceJobInfos{true};
    DynPtrArray<TimeLineJobInfo> timeLine{true};
    DynPtrArray<ExtJobLink> extLinks{true};
    DynPtrArray<Storable> selectionSets{true};
    DynPtrArray<Storable> errorScans{true};
    DynPtrArray<ItemStruct> items{true};
    DynPtrArray<ItemStruct> costedItems{true};
    DynPtrArray<ItemStruct> referenceItems{true};
    DynPtrArray<Storable> sheetArchives{true};
    DynPtrArray<CostVariation> costVariations{true};
    int32_t currentCostVariation;
    VokText attachedFile;
    int32_t attachedFileOwned;
    int32_t isOpen;
    int32_t ratesSet;
    double costFactor;
    VokText savedByVersion;
    int64_t layoutsStamp;
    Point3D referencePoint;
    double referenceValue;
    // The template's number when the last item was noted, what a cancelled
    // add gives back; not stored.
    VokText lastItemNumber;

private:
    // The owning list of a position other than the items.
    DynPtrArray<Storable>* OtherList(int32_t list) const;
    void DeleteSelectionNodesOf(uint64_t id, uint64_t stamp, int64_t linkId);
    void SetCurrentCostVariation(int32_t index);
    void NumberInVariations(ItemStruct* item);
    bool SaveArchive(const VokText& file, bool archived, int32_t kind);
};

// Empties the job and sets up a new one; always true.
bool ClearJob(ManualNestJob& job);

// For tests: the next save fails after the job object was written, as a
// write to a full disk would.
void ManualNestJobFailNextWrite(bool fail);

#endif
