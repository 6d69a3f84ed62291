/*
 * Carries a mesh, a base point and a file name as one storable unit and copies, clears, streams
 * and checksums the three together. Assign and the copy constructor go through CopyShell, which
 * duplicates a mesh by writing it to a buffer and reading it back.
 */
#include "database/cad/ModelData.h"

#include <new>

#include "core/ByteBuffer.h"
#include "core/Checksum64.h"
#include "core/DynPtrArray.h"
#include "persist/StoreArchive.h"

ModelData::ModelData() {}

ModelData::ModelData(const ModelData& other) : Storable()
{
    Assign(other);
}

ModelData::~ModelData() {}

Storable* ModelData::Create()
{
    return new (std::nothrow) ModelData();
}

ModelData* ModelData::Clone() const
{
    return new (std::nothrow) ModelData(*this);
}

void ModelData::CopyShell(const Shell3D& from, Shell3D& to)
{
    if (&from == &to)
        return;
    // The target is emptied first, so an empty source, or a write that fails, leaves it empty
    // rather than with its old mesh.
    to.Clear(true, true);
    if (from.IsEmpty(true))
        return;
    // The mesh is copied through its stream form.
    ByteBuffer bytes;
    StoreArchive writer(StoreArchive::Writing, 1, 0xFFFFFFFFu, nullptr,
                        StoreArchive::TextModeUnicode);
    if (writer.WriteObjectToBuffer(const_cast<Shell3D*>(&from), bytes)) {
        StoreArchive reader(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
        reader.ReadIntoObjectFromBuffer(&to, bytes);
    }
}

void ModelData::Assign(const ModelData& other)
{
    if (&other == this)
        return;
    CopyShell(other);
    point = other.point;
    fileName = other.fileName;
}

void ModelData::Clear()
{
    shell.Clear(true, true);
    point.SetZero();
    fileName.Clear();
}

void ModelData::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    // Older streams kept the mesh as points and triangles; their triangle
    // records are no longer made, so the points are read and dropped.
    int32_t legacyPoints = 0;
    // Writing sends 0 here and for the triangles, which keeps both counts in their place in the
    // stream.
    archive.Transfer(legacyPoints);
    if (reading && legacyPoints > 0 && archive.CountFits(legacyPoints, 4))
        archive.SkipObjects(legacyPoints);
    int32_t legacyTriangles = 0;
    archive.Transfer(legacyTriangles);
    if (reading && legacyTriangles > 0 && archive.CountFits(legacyTriangles, 4))
        archive.SkipObjects(legacyTriangles);
    archive.TransferObject(&point);
    archive.TransferText(fileName);
    int32_t hasShell = shell.IsEmpty(true) ? 0 : 1;
    archive.Transfer(hasShell);
    // Only 1 is followed by a mesh. Reading 0 into a used object clears the mesh it had.
    if (hasShell == 1)
        archive.TransferObject(&shell);
    else if (reading)
        shell.Clear(true, true);
    archive.EndObject();
}

void ModelData::AddToChecksum(Checksum64& sum, uint32_t flags)
{
    sum.AddReal(point.x, int32_t(flags));
    sum.AddReal(point.y, int32_t(flags));
    sum.AddReal(point.z, int32_t(flags));
    sum.AddText(fileName.CStr());
    // The mesh gets a fixed 4, whatever flags the caller passed for the point.
    shell.AddToChecksum(sum, 4);
}
