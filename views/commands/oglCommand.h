// oglCommand and oglUndoCommand: the interface through which a 3D view and
// its container drive an interactive command, and the undo record that
// restores objects from snapshots and deletes the objects a step created.
#ifndef VOK_VIEWS_COMMANDS_OGLCOMMAND_H
#define VOK_VIEWS_COMMANDS_OGLCOMMAND_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"

class Camera3D;
class JobOpenGL3DView;
class ProgressBar;
class oglDrawable;

class oglCommand
{
public:
    // Command kinds.
    static constexpr int32_t KindPlainUndo = -1;
    static constexpr int32_t KindRotate = 4;
    static constexpr int32_t KindDrag = 6;
    static constexpr int32_t KindMove = 9;
    static constexpr int32_t KindDimension = 11;

    explicit oglCommand(int32_t kind);
    virtual ~oglCommand();
    oglCommand(const oglCommand&) = delete;
    oglCommand& operator=(const oglCommand&) = delete;

    // ---- virtual operations, in slot order --------------------------------------------
    virtual int32_t Finish(const Point3D& point, JobOpenGL3DView* view) { return 0; }
    virtual int32_t Track(const Point3D& point, JobOpenGL3DView* view) { return 0; }
    virtual void Begin(JobOpenGL3DView* view) {}
    virtual void End(JobOpenGL3DView* view) {}
    virtual void GetChangedIds(DynArray<int64_t>& ids) {}
    virtual VokText GetName() const { return VokText(); }
    virtual int32_t Undo(JobOpenGL3DView* view, ProgressBar* progress) { return 0; }
    virtual int32_t OnText(const VokText& text, JobOpenGL3DView* view) { return 0; }
    virtual int32_t OnTypedPoint(const VokText& text, const Point3D& point, JobOpenGL3DView* view)
    {
        return 0;
    }
    virtual int32_t AddCreatedIds(DynArray<int64_t>& ids) { return 0; }
    virtual int32_t GetCreatedIds(DynArray<int64_t>& ids) { return 0; }
    virtual int64_t GetMemoryUsage() const { return keptCamera ? 800 : 56; }
    virtual int32_t GetInputModes(JobOpenGL3DView* view) { return 31; }
    virtual void CreateGhosts(JobOpenGL3DView* view);

    // ---- plain operations ----------------------------------------------------------------
    void KeepCamera(const Camera3D& camera);
    int32_t RestoreCamera(Camera3D& camera) const;
    void ClearGhosts(JobOpenGL3DView* view);
    int32_t HasClippingPlaneGhost() const;
    int32_t Kind() const { return commandKind; }

    DynPtrArray<oglDrawable> ghosts{false};
    Camera3D* keptCamera;
    int32_t commandKind;
};

class oglUndoCommand : public oglCommand
{
public:
    oglUndoCommand(const VokText& caption, int32_t kind);
    ~oglUndoCommand() override;

    void GetChangedIds(DynArray<int64_t>& ids) override;
    VokText GetName() const override { return name; }
    int32_t Undo(JobOpenGL3DView* view, ProgressBar* progress) override;
    int32_t AddCreatedIds(DynArray<int64_t>& ids) override;
    int32_t GetCreatedIds(DynArray<int64_t>& ids) override;
    int64_t GetMemoryUsage() const override;

    // Keeps a clone of the drawable as it is now.
    void RecordObject(JobOpenGL3DView* view, oglDrawable* drawable);
    bool HasCreatedObjects() const { return createdIds.Count() > 0; }

    VokText name;
    DynPtrArray<oglDrawable> snapshots{true};
    DynArray<int64_t> createdIds;
};

// Shared steps of the commands that move and turn objects.
void TranslateDrawables(JobOpenGL3DView* view, DynPtrArray<oglDrawable>& drawables,
                        const Point3D& vector);
void RotateDrawablesAbout(JobOpenGL3DView* view, DynPtrArray<oglDrawable>& drawables,
                          const Matrix3D& matrix);
int32_t ResolveIds(const DynArray<int64_t>& ids, DynPtrArray<oglDrawable>& out,
                   JobOpenGL3DView* view);
// Drops every later repeat of an id; the number removed.
int32_t RemoveDuplicateIds(DynArray<int64_t>& list);
int64_t TotalUndoMemory(const DynPtrArray<oglCommand>& list);
// The viewer's ghost limit: above it, ghosts are boxes.
int32_t GhostLimit();
void SetGhostLimit(int32_t limit);

#endif
