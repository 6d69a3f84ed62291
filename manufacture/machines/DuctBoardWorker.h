// DuctBoardWorker: the duct-board folds and grooves of one part, with the
// fold records (DuctBoardInfo) it owns and the recorded fold points.
#ifndef VOK_MANUFACTURE_MACHINES_DUCTBOARDWORKER_H
#define VOK_MANUFACTURE_MACHINES_DUCTBOARDWORKER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "persist/Storable.h"

class DuctBoardInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 108090301;
    enum Kind { Groove = 0, Bevel = 1, AngledFold = 2, RadialFold = 3 };
    enum Side { Top = 0, Bottom = 1 };

    DuctBoardInfo(int32_t position, int32_t kind, int32_t side, double length, void* data);
    DuctBoardInfo(const DuctBoardInfo&) = delete;
    DuctBoardInfo& operator=(const DuctBoardInfo&) = delete;
    ~DuctBoardInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // A copy at the position (its own for -1).
    DuctBoardInfo* Clone(int32_t position) const;

    int32_t mPosition;
    int32_t kind;
    int32_t side;
    DynArray<Point2D> points;
    double length;
    void* data;                         // not owned, not stored
};

class DuctBoardWorker : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 108090302;

    DuctBoardWorker();
    DuctBoardWorker(const DuctBoardWorker&) = delete;
    DuctBoardWorker& operator=(const DuctBoardWorker&) = delete;
    ~DuctBoardWorker() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers DuctBoardInfo and DuctBoardWorker.
    static void RegisterStoredClasses();

    int32_t Count() const { return folds.Count(); }
    DuctBoardInfo* FoldAt(int32_t i) const;
    // Inserts a new fold at the index (appends for a negative one); returns
    // the new number of folds.
    int32_t AddFold(int32_t position, int32_t kind, int32_t side, double length, int32_t index,
                    void* data);
    void Clear();
    void Assign(const DuctBoardWorker& other);

    DynPtrArray<DuctBoardInfo> folds;   // owning, in the order added
    DynArray<int32_t> pointFolds;
    DynArray<int32_t> pointIndexes;
    DynArray<int32_t> starts;
    DynArray<int32_t> ends;
};

#endif
