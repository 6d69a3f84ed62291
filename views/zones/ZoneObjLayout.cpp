// ZoneObj: bringing a zone's ceiling-grid layout up to date step by step:
// outline bounds, grid lines, cells, runs, tiles, runners and trims.
#include "core/Box2D.h"
#include "geometry/flat/Part.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneShape.h"

namespace {

constexpr int32_t kLayoutBoundsFlags = 2220;

}  // namespace

Part* ZoneObj::LayoutOutline(bool rebuild)
{
    if (!shape)
        return nullptr;
    if (!rebuild)
        return shape->outline;
    delete layoutShape;
    layoutShape = shape->CloneForLayout();
    return layoutShape ? layoutShape->outline : nullptr;
}

void ZoneObj::UpdateLayout(int32_t quick)
{
    if (!(updateFlags & OutlineBounds)) {
        if (shape && shape->outline) {
            Box2D box;
            shape->outline->GetBounds(box, kLayoutBoundsFlags);
        }
        updateFlags |= OutlineBounds;
    }
    if (!definition || definition->kind == 0 || !grid || !components)
        return;
    if (!(updateFlags & GridLaidOut)) {
        LayoutGrid(quick);
        updateFlags |= GridLaidOut;
    }
    const bool tilesDue = !(updateFlags & TilesPlaced);
    const bool trimsDue = !(updateFlags & TrimsPlaced);
    if (!tilesDue && !trimsDue)
        return;
    if (trimsDue)
        grid->SetOutline(LayoutOutline(true));
    components->Layout(tilesDue ? 1 : 0, 0, trimsDue ? 1 : 0);
    if (tilesDue)
        updateFlags |= TilesPlaced;
    if (trimsDue)
        updateFlags |= TrimsPlaced;
}

void ZoneObj::LayoutGrid(int32_t quick)
{
    if (!grid || !components)
        return;
    Part* outline = LayoutOutline(true);
    if (!outline)
        return;
    Part* q = outline->Clone(0);
    if (!q)
        return;
    grid->BuildGridLines(q, quick != 0);
    if (!quick) {
        Box2D box;
        q->GetBounds(box, kLayoutBoundsFlags);
        grid->MarkCells(box.Max());
        grid->ClassifyCells(*q);
        grid->BuildRuns(*q);
        components->Layout(1, 1, 1);
    }
    delete q;
}

void ZoneObj::GridizeOutline(double tolerance)
{
    if (!shape || !shape->outline || !grid)
        return;
    grid->AlignOutline(*shape->outline, tolerance, true);
    grid->PartToZone(*shape->outline);
    shape->outline->Invalidate(true, true, true);
}
