// Pattern: tidying the Islands of developed Parts with the setup's two
// part-tidying settings.
#include "geometry/flat/Part.h"
#include "patterns/base/Pattern.h"

void Pattern::TidyPartIslands(Part* part)
{
    if (part)
        part->TidyIslands(sizeRules.tidySetting1, sizeRules.tidySetting2);
}

void Pattern::TidyPart(int32_t i)
{
    if (parts && i >= 0 && i < parts->Count())
        TidyPartIslands(parts->Items()[i]);
}

void Pattern::TidyLastPart()
{
    if (parts)
        TidyPart(parts->Count() - 1);
}

void Pattern::TidyAllParts()
{
    for (int32_t i = 0; parts && i < parts->Count(); ++i)
        TidyPart(i);
}
