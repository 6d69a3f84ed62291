// ToolWork: the work one machine did on one nested sheet: per tool the time,
// the cut length and the number of times it was lowered, and the traverse
// moves between cuts. Named after the machine.
#ifndef VOK_MANUFACTURE_SHEETS_TOOLWORK_H
#define VOK_MANUFACTURE_SHEETS_TOOLWORK_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ToolWork : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 6019801;

    ToolWork();
    explicit ToolWork(const char16_t* machineName);
    ToolWork(const ToolWork& other);
    ToolWork& operator=(const ToolWork&) = delete;
    ~ToolWork() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Every row gone, totals 0, the traverse row current; the name stays.
    bool Clear();
    void AddTool(const char16_t* name, double time, double distance, int32_t hits);
    // Makes the row of the name (case ignored) current, adding it when missing.
    int32_t SelectOrAddTool(const char16_t* name);
    bool SelectTool(const char16_t* name);
    // "TRV" for -1, null outside the rows, else the row's name.
    const char16_t* SelectIndex(int32_t index);
    // Add to the current row, or to the traverse outside the rows; each
    // returns the value before.
    double AddTime(double v);
    double AddDistance(double v);
    int32_t AddHits(int32_t v);
    double TotalTime(bool withTraverse) const;
    double TotalDistance() const;
    VokText GetDescription() const;
    VokText GetToolName(bool asCode) const;

    // The current row is a tool row of the name (case ignored).
    bool InRowsNamed(const VokText& toolName) const;

    int32_t CurrentIndex() const { return current; }
    int32_t ToolCount() const { return toolCount; }

    VokText name;
    DynPtrArray<VokText> toolNames;     // owning
    DynArray<double> toolTimes;
    DynArray<double> toolDistances;
    DynArray<int32_t> toolHits;
    int32_t traverseCount;
    double traverseTime;
    double traverseDistance;

private:
    bool InRows() const { return current >= 0 && current < toolCount; }

    int32_t current;
    int32_t toolCount;
};

#endif
