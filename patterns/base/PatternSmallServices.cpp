// Small services of the pattern base: access to the developed parts, the
// per-part flags and merging a part list that was set aside back in.
#include "patterns/base/Pattern.h"

#include "geometry/flat/Part.h"

Part* Pattern::GetPart(int32_t n) const
{
    if (n == -1 && currentPart)
        return currentPart;
    if (!parts || parts->Count() == 0)
        return nullptr;
    if (n == -1)
        return parts->Last();
    if (n < 0 || n >= parts->Count())
        return nullptr;
    return parts->At(n);
}

void Pattern::ResetPartFlags()
{
    if (!parts || partFlags.Count() == parts->Count())
        return;
    partFlags.RemoveAll();
    partFlags.AppendCopies(parts->Count(), 1);
}

int32_t Pattern::MergePartsSetAside()
{
    if (savedParts && savedParts != parts) {
        EnsurePartList();
        for (int32_t i = 0; i < savedParts->Count(); ++i) {
            Part* part = savedParts->At(i);
            if (part && parts)
                parts->InsertAt(part, -1);
            else
                delete part;
        }
        savedParts->Clear();
        delete savedParts;
    }
    savedParts = nullptr;
    delete currentSection;
    delete currentIsland;
    delete currentPart;
    currentPart = nullptr;
    currentIsland = nullptr;
    currentSection = nullptr;
    partCounter += savedPartCounter;
    const int32_t merged = savedPartCounter;
    savedPartCounter = 0;
    return merged;
}
