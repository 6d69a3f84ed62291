// Ends declared with a connector role, removing an end with its item
// connectors, the seams of ends and the records of split ends.
#include "patterns/base/Pattern.h"

#include <new>

#include "item/ItemStruct.h"
#include "item/SeamDef.h"

// The role is the last argument passed to AddConnector; AddConnectorRole3 differs in nothing else.
void Pattern::AddConnectorRole2(int32_t widthDim, int32_t depthDim, int32_t shape,
                                int32_t endCode, const char16_t* name)
{
    AddConnector(widthDim, depthDim, shape, endCode, name, 2);
}

void Pattern::AddConnectorRole3(int32_t widthDim, int32_t depthDim, int32_t shape,
                                int32_t endCode, const char16_t* name)
{
    AddConnector(widthDim, depthDim, shape, endCode, name, 3);
}

// Ends are numbered from 1, and -1 selects the last. The item's connector, the dim pair and the
// end code of one number belong together, so they are removed together to keep the later numbers
// aligned.
void Pattern::RemoveEndAndConnector(int32_t n)
{
    if (!item)
        return;
    const int32_t count = GetItemConnectorCount(0);
    if (n == -1)
        n = count;
    // A number that names no end removes nothing: the item would take its
    // last end instead.
    if (n < 1 || n > count)
        return;
    item->RemoveConnector(n);
    // The two arrays may be shorter than the item's connector count, so each is checked by itself.
    // The pairs are owned here and freed before their slot goes.
    if (n <= endDimPairs.Count()) {
        delete endDimPairs.At(n - 1);
        endDimPairs.RemoveAt(n - 1);
    }
    if (n <= endCodes.Count())
        endCodes.RemoveAt(n - 1);
}

// Makes seam n join the two given ends, adding it if needed, and returns it. Numbers are one-based
// here, while the item stores zero-based ones: ends 1 and 2 are looked for as 0 and 1.
SeamDef* Pattern::EnsureSeam(int32_t n, int32_t fromEnd, int32_t toEnd)
{
    if (!item || n < 1)
        return nullptr;
    const int32_t skin = SkinListInUse();
    auto joins = [fromEnd, toEnd](const SeamDef* seam) {
        return seam && seam->firstEnd == fromEnd - 1 && seam->lastEnd == toEnd - 1;
    };
    SeamDef* seam = GetItemSeamAt(n - 1, skin);
    if (joins(seam))
        return seam;
    // A seam can only be added directly after existing ones or among them: n = 3 needs at least
    // two seams in the list.
    const int32_t count = skin ? item->skinSeams.Count() : item->seams.Count();
    if (count < n - 1)
        return nullptr;
    AddItemSeam(fromEnd - 1, toEnd - 1, nullptr, n - 1);
    // The slot is read again and compared, so a seam that was not added as asked is reported as
    // null.
    seam = GetItemSeamAt(n - 1, skin);
    return joins(seam) ? seam : nullptr;
}

// Returns the number of records afterwards; an unchanged count therefore means that the allocation
// failed.
int32_t Pattern::AddEndSplit(int32_t end, int32_t dim, int32_t firstPartDim,
                             int32_t secondPartDim)
{
    EndSplit* split = new (std::nothrow) EndSplit;
    if (!split)
        return endSplits.Count();
    split->end = end;
    split->dim = dim;
    split->firstDim = firstPartDim;
    split->secondDim = secondPartDim;
    endSplits.InsertAt(split, -1);
    return endSplits.Count();
}

bool Pattern::FindEndSplit(int32_t end, int32_t dim, int32_t* firstPartDim,
                           int32_t* secondPartDim) const
{
    // Both outputs are set to -1 first, so a caller can read them even when nothing is found.
    if (firstPartDim)
        *firstPartDim = -1;
    if (secondPartDim)
        *secondPartDim = -1;
    // The cast serves access through At alone; the records are only read. The first match wins
    // when an end and dim were recorded twice.
    DynArray<EndSplit*>& splits = const_cast<DynArray<EndSplit*>&>(endSplits);
    for (int32_t i = 0; i < splits.Count(); ++i) {
        const EndSplit* split = splits.At(i);
        if (!split || split->end != end || split->dim != dim)
            continue;
        if (firstPartDim)
            *firstPartDim = split->firstDim;
        if (secondPartDim)
            *secondPartDim = split->secondDim;
        return true;
    }
    return false;
}
