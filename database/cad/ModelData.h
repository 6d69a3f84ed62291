// ModelData: the 3D model of a catalogue entry: its mesh, a base point and
// the file the model came from.
#ifndef VOK_DATABASE_CAD_MODELDATA_H
#define VOK_DATABASE_CAD_MODELDATA_H

#include <cstdint>

#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/shell/Shell3D.h"
#include "persist/Storable.h"

class ModelData : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 105040101;

    ModelData();
    ModelData(const ModelData& other);
    ~ModelData() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    void AddToChecksum(Checksum64& sum, uint32_t flags) override;
    static Storable* Create();

    void Assign(const ModelData& other);
    ModelData* Clone() const;
    void Clear();
    // The other's mesh replaces this one's.
    void CopyShell(const ModelData& other) { CopyShell(other.shell, shell); }
    // A copy of from's mesh replaces to's.
    static void CopyShell(const Shell3D& from, Shell3D& to);

    Shell3D shell;
    Point3D point;
    VokText fileName;

private:
    ModelData& operator=(const ModelData&) = delete;
};

#endif
