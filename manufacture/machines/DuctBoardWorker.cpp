/*
 * Holds the fold records of one part together with four integer lists, and clears, copies and
 * stores them as a unit. The worker owns its records, while the data pointer inside a record is
 * passed on by Clone but not stored. A slot in the fold list may be null, and copying and storing
 * keep such gaps so that later folds hold their index. RegisterStoredClasses hands the registry
 * the factories that create both classes by id.
 */
#include "manufacture/machines/DuctBoardWorker.h"

#include <new>

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Count, then each value; a count that cannot fit the section damages the
// stream and reads nothing.
void TransferIntArray(StoreArchive& archive, DynArray<int32_t>& list)
{
    int32_t n = list.Count();
    if (archive.IsReading()) {
        list.RemoveAll();
        n = 0;
    }
    archive.TransferInt32(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i)
            archive.TransferInt32(list.At(i));
        return;
    }
    if (n < 0)
        archive.RaiseError(StoreArchive::ErrorDamaged);
    // Zero ends here without an error; a count that does not fit leaves the list empty.
    if (n <= 0 || !archive.CountFits(n, 4))
        return;
    // The error bits are tested before each value, so a broken stream stops the loop early.
    for (int32_t i = 0; i < n && archive.ErrorBits() == 0; ++i) {
        int32_t v = 0;
        archive.TransferInt32(v);
        list.InsertAt(v, -1);
    }
}

} // namespace

DuctBoardInfo::DuctBoardInfo(int32_t position, int32_t kind_, int32_t side_, double length_,
                             void* data_)
    : mPosition(position), kind(kind_), side(side_), length(length_), data(data_)
{
}

DuctBoardInfo::~DuctBoardInfo() = default;

uint32_t DuctBoardInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* DuctBoardInfo::Create()
{
    // The arguments are placeholders: Serialise replaces them when the object is read, except
    // data, which stays null.
    return new (std::nothrow) DuctBoardInfo(0, 2, 0, 0, nullptr);
}

DuctBoardInfo* DuctBoardInfo::Clone(int32_t position) const
{
    // The caller owns the copy, which shares the data pointer. As -1 means the record's own
    // position, it cannot be asked for as a position itself.
    DuctBoardInfo* copy = new (std::nothrow)
        DuctBoardInfo(position == -1 ? mPosition : position, kind, side, length, data);
    if (copy)
        copy->points.Assign(points);
    return copy;
}

void DuctBoardInfo::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(mPosition);
    archive.TransferInt32(kind);
    archive.TransferInt32(side);
    int32_t n = points.Count();
    if (archive.IsReading()) {
        points.RemoveAll();
        n = 0;
    }
    archive.TransferInt32(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i)
            archive.TransferPoint2D(points.At(i));
    } else if (n < 0) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
    } else if (n > 0 && archive.CountFits(n, 12)) {
        for (int32_t i = 0; i < n && archive.ErrorBits() == 0; ++i) {
            Point2D p;
            archive.TransferPoint2D(p);
            points.InsertAt(p, -1);
        }
    }
    archive.TransferDouble(length);
    archive.EndObject();
}

DuctBoardWorker::DuctBoardWorker() : folds(true)
{
}

DuctBoardWorker::~DuctBoardWorker()
{
    Clear();
}

uint32_t DuctBoardWorker::ClassId() const
{
    return ClassIdValue;
}

Storable* DuctBoardWorker::Create()
{
    return new (std::nothrow) DuctBoardWorker();
}

void DuctBoardWorker::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The test for a known id lets this be called repeatedly without registering a class twice.
    if (!registry->HasClass(DuctBoardInfo::ClassIdValue))
        RegisterStorableClass(registry, &DuctBoardInfo::Create, DuctBoardInfo::ClassIdValue,
                              u"DuctBoardInfo");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &DuctBoardWorker::Create, ClassIdValue, u"DuctBoardWorker");
}

DuctBoardInfo* DuctBoardWorker::FoldAt(int32_t i) const
{
    // Null means either an index out of range or an empty slot, so callers must test the result
    // even for valid indexes.
    return (i >= 0 && i < folds.Count()) ? folds.Items()[i] : nullptr;
}

int32_t DuctBoardWorker::AddFold(int32_t position, int32_t kind, int32_t side, double length,
                                 int32_t index, void* data)
{
    // When the allocation fails nothing is inserted and the unchanged count is returned.
    DuctBoardInfo* fold = new (std::nothrow) DuctBoardInfo(position, kind, side, length, data);
    if (fold)
        folds.InsertAt(fold, index);
    return folds.Count();
}

void DuctBoardWorker::Clear()
{
    // The records are deleted here, so pointers obtained from FoldAt are invalid afterwards.
    folds.DeleteAll();
    pointFolds.RemoveAll();
    pointIndexes.RemoveAll();
    starts.RemoveAll();
    ends.RemoveAll();
}

void DuctBoardWorker::Assign(const DuctBoardWorker& other)
{
    // Without this test Clear would empty the source before it is copied.
    if (&other == this)
        return;
    Clear();
    for (int32_t i = 0; i < other.folds.Count(); ++i) {
        DuctBoardInfo* f = other.folds.Items()[i];
        // A null slot is copied as null, which keeps the indexes of both workers equal.
        folds.InsertAt(f ? f->Clone(-1) : nullptr, -1);
    }
    pointFolds.Assign(other.pointFolds);
    pointIndexes.Assign(other.pointIndexes);
    starts.Assign(other.starts);
    ends.Assign(other.ends);
}

void DuctBoardWorker::Serialise(StoreArchive& archive)
{
    if (archive.IsReading())
        Clear();
    TransferIntArray(archive, pointFolds);
    TransferIntArray(archive, pointIndexes);
    TransferIntArray(archive, starts);
    TransferIntArray(archive, ends);
    int32_t n = folds.Count();
    archive.TransferInt32(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i) {
            if (DuctBoardInfo* f = folds.Items()[i]) {
                archive.WriteObject(f);
            } else {
                // An empty slot is stored as an object of the base class without content, so the
                // number of objects matches the count.
                Storable none;
                archive.BeginObject(&none);
                archive.EndObject();
            }
        }
    } else if (n < 0) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
    } else if (n > 0 && archive.CountFits(n, 12)) {
        for (int32_t i = 0; i < n && archive.ErrorBits() == 0; ++i) {
            Storable* object = archive.ReadNewObjectSkipping();
            // An object of another class is dropped and leaves a null slot; the cast below relies
            // on this.
            if (object && object->ClassId() != DuctBoardInfo::ClassIdValue) {
                delete object;
                object = nullptr;
            }
            folds.InsertAt(static_cast<DuctBoardInfo*>(object), -1);
        }
        // Null slots at the end are removed, those between folds stay: A, null, B, null becomes A,
        // null, B.
        while (folds.Count() > 0 && !folds.Items()[folds.Count() - 1])
            folds.RemoveAt(folds.Count() - 1, false);
    }
    archive.EndObject();
}
