// Declaring and changing the ends and seams of a fitting: the per-end dim
// pairs and codes of the pattern, and the connector and seam records of the
// owning item, which is reached only through the item accessors.
#include "patterns/base/Pattern.h"

#include "item/ConnDef.h"

namespace {

// Keeps a fitting's ends in step between the pattern's lists of dim pairs and codes and the item's
// connectors and seams. AddConnector appends to both sides, and the numbered and round variants
// build on it with names such as #3. SetEnd changes an existing end and touches the lists only if
// the item reports a change or the caller forces it. End numbers start at 1, while the lists and
// most item accessors used here start at 0.
VokText EndsNumberedName(int32_t number)
{
    VokText name;
    name.AppendFormat(u"#%i", number);
    return name;
}

} // namespace

void Pattern::AddConnector(int32_t widthDim, int32_t depthDim, int32_t shape, int32_t endCode,
                           const char16_t* name, int32_t role)
{
    // Without an item nothing is appended, so the lists gain no end that lacks a connector.
    if (!item)
        return;
    AppendEnd(widthDim, depthDim, endCode);
    AddItemConnector(shape, name, role);
}

void Pattern::AddSeam(int32_t from, int32_t to, const char16_t* name, int32_t position)
{
    AddItemSeam(from, to, name, position);
}

void Pattern::InitEndLayout(EndLayout& rec, int32_t firstDim, int32_t dimsPerEnd,
                            int32_t firstOption, int32_t optionsPerEnd, int32_t endBase,
                            int32_t seamBase, int32_t sizeOptionOffset, int32_t extraOptionOffset)
{
    rec.firstDim = firstDim;
    rec.dimsPerEnd = dimsPerEnd;
    rec.firstOption = firstOption;
    rec.optionsPerEnd = optionsPerEnd;
    rec.endBase = endBase;
    rec.seamBase = seamBase;
    rec.sizeOptionOffset = sizeOptionOffset;
    rec.extraOptionOffset = extraOptionOffset;
    rec.spare1 = 0;
    rec.spare2 = 0;
}

void Pattern::AddNumberedConnector(const EndLayout& rec, int32_t i, int32_t nameOffset,
                                   int32_t shape)
{
    if (!item)
        return;
    const int32_t dim = rec.firstDim + i * rec.dimsPerEnd;
    // The temporary name lives until the end of this statement, so its text pointer is good for
    // the call alone.
    AddConnector(dim, dim + 1, shape, -1, EndsNumberedName(i + nameOffset + 1).CStr(), 1);
    ClearLastConnectorMainSize();
}

void Pattern::AddNumberedSeam(const EndLayout& rec, int32_t i, int32_t nameOffset)
{
    AddSeam(i + rec.endBase, i + rec.endBase, EndsNumberedName(i + nameOffset + 1).CStr(), -1);
}

void Pattern::AddRoundConnectorsUpTo(int32_t first, int32_t count)
{
    if (!item)
        return;
    // With first 3, count 2 and two connectors present, this adds #1 and #2 to reach four.
    for (int32_t have = GetItemConnectorCount(0); have < first + count - 1;) {
        AddConnector(0, 0, 2, -1, EndsNumberedName(have - first + 2).CStr(), 1);
        const int32_t now = GetItemConnectorCount(0);
        // Without this check a refused connector would keep the loop running for good.
        if (now <= have)
            return;   // the item could not take another end
        have = now;
    }
}

void Pattern::SetEndDims(int32_t n, int32_t widthDim, int32_t depthDim)
{
    if (n < 1 || n > endDimPairs.Count())
        return;
    EndDimPair* pair = endDimPairs.At(n - 1);
    if (!pair)
        return;
    // A dim of -1 means leave this half as it is.
    if (widthDim != -1)
        pair->widthDim = widthDim;
    if (depthDim != -1)
        pair->depthDim = depthDim;
}

void Pattern::SetEndShape(int32_t n, int32_t shape, int32_t onlyWithConnector)
{
    if (!item || n < 1)
        return;
    if (onlyWithConnector) {
        const ConnDef* c = GetItemConnector(n - 1, 0);
        if (!c || c->shape == 0)
            return;
    }
    if (!SetItemConnectorShape(n - 1, shape, nullptr, 0))
        return;
    // The old code went with the old shape, so it is reset once the item has accepted the new one.
    if (n <= endCodes.Count())
        endCodes.At(n - 1) = -1;
}

void Pattern::SetEnd(int32_t n, int32_t widthDim, int32_t depthDim, int32_t shape,
                     int32_t endCode, const char16_t* name, int32_t forceShape,
                     int32_t forceLists)
{
    if (n < 1)
        return;
    // With no item, changed stays 0, and just forceLists lets the lists be written.
    const int32_t changed = item ? SetItemConnectorShape(n - 1, shape, name, forceShape) : 0;
    if (!changed && !forceLists)
        return;
    if (n > endDimPairs.Count())
        return;
    SetEndDims(n, widthDim, depthDim);
    if (n <= endCodes.Count())
        endCodes.At(n - 1) = endCode;
}

void Pattern::MarkEndSeam(int32_t n, int32_t hasSize)
{
    if (!item || n < 1 || !GetItemSeamAt(n - 1, 0))
        return;
    const bool unused = IsSeamMarkedUnused(n);
    // The seam is written only when its mark differs from what the size calls for.
    if (!hasSize && !unused)
        SetItemSeamUnused(n - 1, true);
    else if (hasSize && unused)
        SetItemSeamUnused(n - 1, false);
}
