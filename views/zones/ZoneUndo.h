// Undo steps of the zone commands: a zone put back as it was, a new zone
// or new items taken out of the job again, and a ceiling fill or clear
// reversed (its new items out, the items it removed back, the zone's links
// as before).
#ifndef VOK_VIEWS_ZONES_ZONEUNDO_H
#define VOK_VIEWS_ZONES_ZONEUNDO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "views/commands/oglCommand.h"

class ItemStruct;
class JobOpenGL3DViewContainer;
class ZoneObj;

// The zone with the id (in the container's job); null when none.
ZoneObj* FindJobZone(JobOpenGL3DViewContainer* container, uint64_t id);

class ZoneChangeUndo : public oglUndoCommand
{
public:
    // Keeps a copy of the zone as it is now.
    ZoneChangeUndo(const VokText& caption, JobOpenGL3DViewContainer* container,
                   const ZoneObj& zone);
    ~ZoneChangeUndo() override;
    int32_t Undo(JobOpenGL3DView* view, ProgressBar* progress) override;
    int64_t GetMemoryUsage() const override;

    JobOpenGL3DViewContainer* container;
    uint64_t zoneId;
    ZoneObj* kept;   // owned
};

class ZoneAddedUndo : public oglUndoCommand
{
public:
    ZoneAddedUndo(const VokText& caption, JobOpenGL3DViewContainer* container, uint64_t zoneId);
    int32_t Undo(JobOpenGL3DView* view, ProgressBar* progress) override;

    JobOpenGL3DViewContainer* container;
    uint64_t zoneId;
};

// The grid angles of zones put back.
class ZoneAnglesUndo : public oglUndoCommand
{
public:
    ZoneAnglesUndo(const VokText& caption, JobOpenGL3DViewContainer* container);
    // Remembers the zone's grid angle as it is now.
    void Keep(const ZoneObj& zone);
    int32_t Undo(JobOpenGL3DView* view, ProgressBar* progress) override;

    JobOpenGL3DViewContainer* container;
    DynArray<uint64_t> zoneIds;
    DynArray<double> angles;
};

// Items a zone command made taken out of the job again (their ids are the
// step's created ids).
class ZoneItemsAddedUndo : public oglUndoCommand
{
public:
    ZoneItemsAddedUndo(const VokText& caption, JobOpenGL3DViewContainer* container);
    int32_t Undo(JobOpenGL3DView* view, ProgressBar* progress) override;

    JobOpenGL3DViewContainer* container;
};

class CeilingFillUndo : public oglUndoCommand
{
public:
    CeilingFillUndo(const VokText& caption, JobOpenGL3DViewContainer* container,
                    const ZoneObj& zone);
    ~CeilingFillUndo() override;
    int32_t Undo(JobOpenGL3DView* view, ProgressBar* progress) override;

    JobOpenGL3DViewContainer* container;
    uint64_t zoneId;
    DynArray<uint64_t> linkedIds;          // the zone's links before
    DynPtrArray<ItemStruct> removed{true}; // the items the step took out, owned
    DynArray<int64_t> newIds;              // the items the step made
};

#endif
