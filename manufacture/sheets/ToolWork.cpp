/*
 * Collects time, distance and hit counts per tool, with a separate set of totals for traverse
 * moves. The rows are parallel arrays sharing one index, and current is a cursor into them: a
 * caller selects or adds a row, then the Add methods book on it. A cursor outside the rows means
 * the traverse totals, so booking never needs a row. Serialise reads and writes through the same
 * sequence of transfers and restores equal row lengths after reading.
 */
#include "manufacture/sheets/ToolWork.h"

#include <new>

#include "core/UiText.h"
#include "manufacture/machines/MachineInfo.h"
#include "persist/StoreArchive.h"

namespace {

// Dictionary texts of the nine cut types.
const int32_t kToolWorkCutTypeTexts[MachineInfo::CutTypeCount] = {218, 219, 220,  221, 222,
                                                                  223, 224, 6128, 6564};

} // namespace

ToolWork::ToolWork()
    : toolNames(true), traverseCount(0), traverseTime(0), traverseDistance(0), current(-1),
      toolCount(0)
{
}

ToolWork::ToolWork(const char16_t* machineName) : ToolWork()
{
    name = machineName ? machineName : u"";
}

// Rebuilds the rows through AddTool, so the copy owns its own name texts. The const_casts are
// there because the element access used here is not const.
ToolWork::ToolWork(const ToolWork& other) : ToolWork()
{
    name = other.name;
    for (int32_t i = 0; i < other.toolCount; ++i) {
        DynArray<double>& times = const_cast<DynArray<double>&>(other.toolTimes);
        DynArray<double>& distances = const_cast<DynArray<double>&>(other.toolDistances);
        DynArray<int32_t>& hits = const_cast<DynArray<int32_t>&>(other.toolHits);
        const VokText* row = other.toolNames.Items()[i];
        AddTool(row ? const_cast<VokText*>(row)->CStr() : u"", times.At(i), distances.At(i),
                hits.At(i));
    }
    traverseCount = other.traverseCount;
    traverseTime = other.traverseTime;
    traverseDistance = other.traverseDistance;
    // Has to follow the loop, since AddTool moves current to the row it just added.
    current = other.current;
    toolCount = other.toolCount;
}

ToolWork::~ToolWork()
{
    toolNames.DeleteAll();
}

uint32_t ToolWork::ClassId() const
{
    return ClassIdValue;
}

// Gives an empty object for the caller to own, or null when memory runs out.
Storable* ToolWork::Create()
{
    return new (std::nothrow) ToolWork();
}

bool ToolWork::Clear()
{
    toolNames.DeleteAll();
    toolTimes.RemoveAll();
    toolDistances.RemoveAll();
    toolHits.RemoveAll();
    traverseCount = 0;
    traverseTime = 0;
    traverseDistance = 0;
    current = -1;
    toolCount = 0;
    return true;
}

// Appends a row without looking for the name, so repeated calls give repeated rows;
// SelectOrAddTool is the way to avoid them. A null name is stored as empty text.
void ToolWork::AddTool(const char16_t* toolName, double time, double distance, int32_t hits)
{
    VokText* row = new (std::nothrow) VokText(toolName ? toolName : u"");
    // Leaving before the first insertion keeps the four arrays at the same length.
    if (!row)
        return;
    toolNames.InsertAt(row, -1);
    toolTimes.InsertAt(time, -1);
    toolDistances.InsertAt(distance, -1);
    toolHits.InsertAt(hits, -1);
    // The old count is the index of the new row: with two rows, current becomes 2 and toolCount
    // then 3.
    current = toolCount;
    toolCount = toolNames.Count();
}

// The first matching row wins. Without a match current stays where it was, so a caller that
// ignores the result goes on booking on the previous row.
bool ToolWork::SelectTool(const char16_t* toolName)
{
    for (int32_t i = 0; i < toolCount; ++i) {
        const VokText* row = toolNames.Items()[i];
        if (row && VokText::EqualsNoCase(toolName ? toolName : u"", *row)) {
            current = i;
            return true;
        }
    }
    return false;
}

int32_t ToolWork::SelectOrAddTool(const char16_t* toolName)
{
    // Reset first, so that if the row can't be added the result is -1 and later amounts go to the
    // traverse instead of a row selected earlier.
    current = -1;
    if (!SelectTool(toolName))
        AddTool(toolName, 0, 0, 0);
    return current;
}

const char16_t* ToolWork::SelectIndex(int32_t index)
{
    // Set before the range check: an index outside the rows returns null but still moves the
    // cursor, and later amounts go to the traverse totals.
    current = index;
    if (index == -1)
        return u"TRV";
    if (!InRows())
        return nullptr;
    VokText* row = toolNames.Items()[index];
    return row ? row->CStr() : u"";
}

double ToolWork::AddTime(double v)
{
    // A reference, so the sum lands in the chosen total itself. With 2.5 booked, adding 1.5
    // returns 2.5 and leaves 4.
    double& slot = InRows() ? toolTimes.At(current) : traverseTime;
    const double before = slot;
    slot += v;
    return before;
}

double ToolWork::AddDistance(double v)
{
    double& slot = InRows() ? toolDistances.At(current) : traverseDistance;
    const double before = slot;
    slot += v;
    return before;
}

int32_t ToolWork::AddHits(int32_t v)
{
    // Outside the rows the hits count as traverse moves.
    int32_t& slot = InRows() ? toolHits.At(current) : traverseCount;
    const int32_t before = slot;
    slot += v;
    return before;
}

double ToolWork::TotalTime(bool withTraverse) const
{
    double sum = withTraverse ? traverseTime : 0;
    DynArray<double>& times = const_cast<DynArray<double>&>(toolTimes);
    for (int32_t i = 0; i < toolCount; ++i)
        sum += times.At(i);
    return sum;
}

// Sums the tool rows only; the traverse distance is left out, with no switch for it as TotalTime
// has.
double ToolWork::TotalDistance() const
{
    double sum = 0;
    DynArray<double>& distances = const_cast<DynArray<double>&>(toolDistances);
    for (int32_t i = 0; i < toolCount; ++i)
        sum += distances.At(i);
    return sum;
}

bool ToolWork::InRowsNamed(const VokText& toolName) const
{
    if (!InRows())
        return false;
    const VokText* row = toolNames.Items()[current];
    return row && VokText::EqualsNoCase(const_cast<VokText&>(toolName).CStr(), *row);
}

VokText ToolWork::GetDescription() const
{
    // Just -1 stands for the traverse here; other positions outside the rows give an empty text.
    if (current == -1)
        return VokText(UiText(1670));
    if (!InRows())
        return VokText();
    const VokText* row = toolNames.Items()[current];
    // The type indexes the text table directly, so the table needs an entry for each value
    // CutTypeOf can return.
    const int32_t type = MachineInfo::CutTypeOf(row ? *row : VokText());
    VokText text(UiText(kToolWorkCutTypeTexts[type]));
    text += u": ";
    return text;
}

// Empty for the traverse. With asCode the row's name is reduced to the code of its cut type.
VokText ToolWork::GetToolName(bool asCode) const
{
    if (!InRows())
        return VokText();
    const VokText* row = toolNames.Items()[current];
    VokText text = row ? *row : VokText();
    if (asCode)
        return VokText(MachineInfo::CutTypeCode(MachineInfo::CutTypeOf(text)));
    return text;
}

// One routine for both directions, so the order of the transfers is the stored format: name, tool
// names, times, distances, hits, then the traverse totals. Changing the order makes stored data
// unreadable.
void ToolWork::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    int32_t n = toolNames.Count();
    archive.Transfer(n);
    if (archive.IsReading()) {
        toolNames.DeleteAll();
        // A count that is negative or can't fit in the archive is taken as 0 before it can drive
        // the loop.
        if (n < 0 || !archive.CountFits(n, 4))
            n = 0;
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            VokText* text = new (std::nothrow) VokText();
            if (!text)
                break;
            archive.TransferText(*text);
            toolNames.InsertAt(text, -1);
        }
    } else {
        // A null row is written as empty text, so the number of texts matches the count already
        // written.
        for (int32_t i = 0; i < n; ++i) {
            VokText* text = toolNames.Items()[i];
            VokText empty;
            archive.TransferText(text ? *text : empty);
        }
    }
    // Shared by times and distances; each list carries its own count, so it may come back with a
    // different length than the names.
    auto doubles = [&archive](DynArray<double>& list) {
        int32_t count = list.Count();
        archive.Transfer(count);
        if (archive.IsReading()) {
            list.RemoveAll();
            if (count < 0 || !archive.CountFits(count, 4))
                count = 0;
            for (int32_t i = 0; i < count && !archive.ErrorBits(); ++i) {
                double v = 0;
                archive.TransferDouble(v);
                list.InsertAt(v, -1);
            }
        } else {
            for (int32_t i = 0; i < count; ++i)
                archive.TransferDouble(list.At(i));
        }
    };
    doubles(toolTimes);
    doubles(toolDistances);
    int32_t count = toolHits.Count();
    archive.Transfer(count);
    if (archive.IsReading()) {
        toolHits.RemoveAll();
        if (count < 0 || !archive.CountFits(count, 4))
            count = 0;
        for (int32_t i = 0; i < count && !archive.ErrorBits(); ++i) {
            int32_t v = 0;
            archive.Transfer(v);
            toolHits.InsertAt(v, -1);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.Transfer(toolHits.At(i));
    }
    archive.TransferDouble(traverseTime);
    archive.TransferDouble(traverseDistance);
    archive.Transfer(traverseCount);
    if (archive.IsReading()) {
        // Not stored but taken from the names actually read, which therefore decide how many rows
        // there are.
        toolCount = toolNames.Count();
        // Rows read short are padded so every row has its three values.
        while (toolTimes.Count() < toolCount)
            toolTimes.InsertAt(0.0, -1);
        while (toolDistances.Count() < toolCount)
            toolDistances.InsertAt(0.0, -1);
        while (toolHits.Count() < toolCount)
            toolHits.InsertAt(0, -1);
        // The cursor isn't stored either, so a loaded object starts on the traverse.
        current = -1;
    }
    archive.EndObject();
}
