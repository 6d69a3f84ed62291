// Job objects: the eight object lists of a job in the order of their combined
// numbering, their classes and kind bits, and how the job reads and gives the
// identifier and time stamp of an object of each class. Objects of classes
// this build does not hold are kept as read and carry no identifier.
#ifndef VOK_JOB_DOCUMENT_JOBOBJECTS_H
#define VOK_JOB_DOCUMENT_JOBOBJECTS_H

#include <cstdint>

class Storable;

// Positions of the lists in the combined numbering.
enum JobObjectList : int32_t {
    ListItems = 0,
    ListDesignObjects,
    ListSchematics,
    ListDimensions,
    ListShells,
    ListZones,
    ListFrameLayouts,
    ListMultiServiceLines,
    JobObjectListCount
};

// Kind bits of the kind mask; -1 means every kind.
enum JobObjectKindBits : int32_t {
    KindItems = 0x1,
    KindDesignObjects = 0x2,
    KindDimensions = 0x8,
    KindSchematics = 0x10,
    KindShells = 0x20,
    KindZones = 0x80,
    KindFrameLayouts = 0x100,
    KindMultiServiceLines = 0x200,
    KindAll = -1
};

// Classes of the job's other stored lists whose objects this build keeps as
// read until their classes are registered.
constexpr uint32_t SheetArchiveClassId = 21070001;
constexpr uint32_t JobSelSetClassId = 27050802;
constexpr uint32_t JobErrScanClassId = 29050802;
constexpr uint32_t SpoolOutputClassId = 5110301;

// The class id and kind bit of a list position.
uint32_t JobListClassId(int32_t list);
int32_t JobListKindBit(int32_t list);
// The list position of an object's class; -1 for an object of no job class.
int32_t JobListOf(const Storable* object);

// How the job reaches the identity of objects of one class. Members other
// than classId may be null: no identifier (reads 0), no time stamp, and a
// copy made through a memory stream.
struct JobObjectAccess
{
    uint32_t classId;
    uint64_t (*getId)(const Storable* object);
    void (*setId)(Storable* object, uint64_t id);
    uint64_t (*getStamp)(const Storable* object);
    void (*setStamp)(Storable* object, uint64_t stamp);
    Storable* (*clone)(const Storable* object, int32_t option);
};

// A later registration of a class replaces the earlier one.
void RegisterJobObjectAccess(const JobObjectAccess& access);
const JobObjectAccess* FindJobObjectAccess(uint32_t classId);
// Registers the classes of this build (items, design objects, shells,
// frame layouts).
void RegisterBuiltInJobObjects();

uint64_t JobObjectId(const Storable* object);
// False when the class carries no identifier.
bool SetJobObjectId(Storable* object, uint64_t id);
uint64_t JobObjectStamp(const Storable* object);
bool SetJobObjectStamp(Storable* object, uint64_t stamp);
// A copy of the object by its class; null when none could be made.
Storable* CloneJobObject(const Storable* object, int32_t option);

#endif
