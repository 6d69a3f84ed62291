// ExtJobLink: a link from a job to another model shown beside its own items:
// another job, a drawing or a building model. It names the file, places it in
// the job and, once loaded, owns the linked model's job and database.
#ifndef VOK_VIEWS_LAYOUT_EXTJOBLINK_H
#define VOK_VIEWS_LAYOUT_EXTJOBLINK_H

#include <cstdint>

#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class ManualNestJob;
class VokDatabase;

class ExtJobLink : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 7050801;

    struct LoadStatus
    {
        int32_t cancelled = 0;
        int32_t errorCode = 0;
        VokText message;
    };

    explicit ExtJobLink(const char16_t* linkPath = nullptr, int32_t isBorrowed = 0);
    ~ExtJobLink() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();
    // A new link with the stored values (never the loaded model).
    ExtJobLink* Clone() const;
    bool Equals(const ExtJobLink& other) const;

    bool IsLoaded() const;
    void ClearLoaded();
    bool NeedsLoading() const;
    // The file name of the path.
    VokText GetFileName() const;
    VokText DisplayName() const { return GetFileName(); }
    // The model's job while it is loaded (borrowed links: as given).
    ManualNestJob* Job() const { return job; }

    uint64_t loadedWriteTime;
    VokText note;
    int32_t borrowed;
    int32_t loaded;
    int64_t id;
    VokDatabase* database;          // owned unless borrowed
    ManualNestJob* job;             // owned unless borrowed
    VokText path;
    VokText caption;
    int32_t visible;
    int32_t locked;
    Point3D position;
    double angle;
    LoadStatus lastLoad;

private:
    ExtJobLink(const ExtJobLink&) = delete;
    ExtJobLink& operator=(const ExtJobLink&) = delete;
};

#endif
