// Part: tidying the Islands of a freshly developed Part.
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"

int32_t Part::TidyIslands(int32_t setting1, int32_t setting2)
{
    (void)setting1;
    (void)setting2;
    int32_t deleted = 0;
    // Runs backwards so that a removal does not shift the islands still to be visited. Null slots
    // are removed and counted too.
    for (int32_t i = islands.Count() - 1; i >= 0; --i) {
        Island* island = islands.Items()[i];
        if (island && island->HasElements(0))
            continue;
        islands.RemoveAt(i, false);
        delete island;
        ++deleted;
    }
    // No null slots remain here, so the entries are used unchecked. The first outer island moves
    // to the front unless one is already there; the others keep their order.
    for (int32_t i = 1; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (island->cutSide != Island::Outer)
            continue;
        bool outlineFirst = islands.Items()[0]->cutSide == Island::Outer;
        if (!outlineFirst) {
            islands.RemoveAt(i, false);
            islands.InsertAt(island, 0);
        }
        break;
    }
    Invalidate(true, true, true);
    return deleted;
}
