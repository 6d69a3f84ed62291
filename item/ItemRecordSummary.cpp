/*
 * Answers the item cache's questions about an item file from a full item record held in memory.
 * Install registers Load as the loader; Load reads the file into the summary's own item, and the
 * getters then read that item, its pattern and its product table. A file may lack a pattern or a
 * table, so those getters fall back to zero, -1, false or empty text. SetCurrentProduct changes
 * the held item, so later answers about dims and options reflect the chosen entry.
 */
#include "item/ItemRecordSummary.h"

#include <new>

#include "core/VokPath.h"
#include "database/cad/CatItemEntry.h"
#include "database/cad/CatLibList.h"
#include "item/ConnDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"

ItemFileSummary* ItemRecordSummary::Load(const VokText& path, int32_t addMode, void*)
{
    ItemRecordSummary* summary = new (std::nothrow) ItemRecordSummary();
    if (!summary)
        return nullptr;
    // A summary is handed out only with a loaded item; on failure the half-made one is deleted
    // here.
    if (!summary->item.LoadFile(path.CStr(), 0xFFFFFFFFu, addMode, false, nullptr)) {
        delete summary;
        return nullptr;
    }
    // Kept because FindImagePath searches by the file's own path.
    summary->filePath = path;
    return summary;
}

void ItemRecordSummary::Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ItemFileSummary::SetLoader(&ItemRecordSummary::Load);
}

VokText ItemRecordSummary::FindImagePath()
{
    // The item's own picture, else the picture named like its file.
    const VokText found = item.FindImageFile(filePath);
    // FindImageFile may end with a suggested name that has no file behind it, so existence is
    // checked before it is returned.
    return !found.IsEmpty() && FileExists(found.CStr()) ? found : VokText();
}

int32_t ItemRecordSummary::Category()
{
    return item.GetMainCategory();
}

bool ItemRecordSummary::GetOnStraightFlag()
{
    return item.GetFixCentreLine() != 0;
}

int32_t ItemRecordSummary::PatternNumber()
{
    return item.pattern ? item.pattern->number : 0;
}

double ItemRecordSummary::GetAngleStep()
{
    return item.pattern ? item.pattern->GetAngleStep() : 0;
}

int32_t ItemRecordSummary::GetFirstRunEnd()
{
    return item.pattern ? item.pattern->GetFirstRunEnd() : 0;
}

double ItemRecordSummary::GetOptionValue(int32_t index)
{
    // The index is checked against the option list here, so an unknown option reads as 0.
    if (!item.pattern || index < 0 || index >= item.pattern->options.Count())
        return 0;
    return item.pattern->GetOptionValue(index);
}

int32_t ItemRecordSummary::GetEndWidthDim(int32_t end)
{
    // Without a pattern the answer is -1, since 0 would be a valid dim index.
    return item.pattern ? item.pattern->GetEndWidthDim(end) : -1;
}

int32_t ItemRecordSummary::GetEndDepthDim(int32_t end)
{
    return item.pattern ? item.pattern->GetEndDepthDim(end) : -1;
}

int32_t ItemRecordSummary::GetEndAngleDim(int32_t end)
{
    return item.pattern ? item.pattern->GetAngleDim(end) : -1;
}

double ItemRecordSummary::GetDimValue(int32_t dim)
{
    // A dim that the pattern does not have reads as 0, so the caller cannot tell it from a dim
    // whose value is zero.
    return item.pattern && item.pattern->GetDim(dim) ? item.pattern->GetDimValue(dim) : 0;
}

bool ItemRecordSummary::DimIsUsed(int32_t dim)
{
    const PatternDim* d = item.pattern ? item.pattern->GetDim(dim) : nullptr;
    return d && d->IsUsed();
}

bool ItemRecordSummary::DimIsLocked(int32_t dim)
{
    const PatternDim* d = item.pattern ? item.pattern->GetDim(dim) : nullptr;
    return d && d->IsLocked();
}

bool ItemRecordSummary::DimIsInput(int32_t dim)
{
    const PatternDim* d = item.pattern ? item.pattern->GetDim(dim) : nullptr;
    return d && d->IsInput();
}

VokText ItemRecordSummary::DimDisplayName(int32_t dim)
{
    const PatternDim* d = item.pattern ? item.pattern->GetDim(dim) : nullptr;
    return d ? d->GetDisplayName(false) : VokText();
}

int32_t ItemRecordSummary::ProductCount()
{
    return item.product ? item.product->EntryCount() : 0;
}

void ItemRecordSummary::SetCurrentProduct(int32_t index)
{
    // With update false, ApplyProductEntry takes the Update path even when values changed, and
    // skips the full rebuild. An index out of range keeps the current entry.
    if (item.product && index >= 0 && index < item.product->EntryCount())
        item.ApplyProductEntry(index, false);
}

VokText ItemRecordSummary::ProductName(int32_t index)
{
    const CatItemEntry* entry = item.product ? item.product->GetEntry(index) : nullptr;
    return entry ? entry->name : VokText();
}

bool ItemRecordSummary::GetMainConnectorValues(double& first, double& third)
{
    int32_t start = 0, finish = 1;
    // Only the start end is used; finish is there because GetMainEnds fills both. The outputs stay
    // untouched when that end has no connector.
    item.GetMainEnds(start, finish);
    const ConnDef* connector = item.GetConnector(start, false);
    if (!connector)
        return false;
    first = connector->width;
    third = connector->endSize;
    return true;
}
