#include "views/zones/ZoneCeilingCommands.h"

#include <cmath>

#include "core/DynPtrArray.h"
#include "core/UiText.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/zones/ZoneCommands.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneUndo.h"
#include "views/zones/oglZone.h"

namespace {

constexpr int32_t kAlignCeilingText = 7899;
constexpr int32_t kAlignChooseText = 7907;
constexpr int32_t kAlignFirstText = 5938;
constexpr int32_t kAlignSecondText = 5939;
// The layout bit of the grid lines.
constexpr uint32_t kAlignLayoutBits = 2;

ZoneGridInfo* AlignedGridOf(oglDrawable* d)
{
    if (!d || d->GetKind() != oglDrawable::KindZone)
        return nullptr;
    ZoneObj* zone = static_cast<oglZone*>(d)->Zone();
    return zone && zone->definition ? zone->definition->gridInfo : nullptr;
}

} // namespace

bool GridAngleOfDirection(const Point3D& local, double& angle)
{
    // Lengths are in millimetres: a thousandth is no direction.
    if (std::fabs(local.x) <= 0.001 && std::fabs(local.y) <= 0.001)
        return false;
    double degrees = std::atan2(local.y, local.x) * 180.0 / M_PI;
    if (degrees < 0)
        degrees += 360.0;
    if (degrees >= 360.0)
        degrees = 0;
    angle = degrees;
    return true;
}

void OnZoneAlignCeiling(JobOpenGL3DViewContainer* container)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    if (!view || !ChooseZoneSelection(container, UiText(kAlignChooseText), oglDrawable::KindZone))
        return;
    Point3D first, second;
    if (container->GetPoint(UiText(kAlignFirstText), 1, 2, first) != 1)
        return;
    if (container->GetPoint(UiText(kAlignSecondText), 1, 2, second) != 1)
        return;
    const Point3D line(second.x - first.x, second.y - first.y, second.z - first.z);

    DynPtrArray<oglDrawable> selected(false);
    view->CollectSelected(selected);
    ZoneAnglesUndo* step = new ZoneAnglesUndo(VokText(UiText(kAlignCeilingText)), container);
    DynPtrArray<oglZone> changed(false);
    DynArray<double> angles;
    for (int32_t i = 0; i < selected.Count(); ++i) {
        ZoneGridInfo* grid = AlignedGridOf(selected.At(i));
        if (!grid)
            continue;
        oglZone* item = static_cast<oglZone*>(selected.At(i));
        double angle = grid->angle;
        if (!GridAngleOfDirection(item->Zone()->Placement().ComponentsOnAxes(line), angle))
            continue;
        step->Keep(*item->Zone());
        changed.InsertAt(item, -1);
        angles.InsertAt(angle, -1);
    }
    if (changed.Count() == 0) {
        delete step;
        return;
    }
    container->PushUndo(step);
    for (int32_t i = 0; i < changed.Count(); ++i) {
        changed.At(i)->Zone()->definition->gridInfo->angle = angles.At(i);
        RefreshZone(container, changed.At(i), kAlignLayoutBits);
    }
}
