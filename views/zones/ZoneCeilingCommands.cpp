/*
 * Runs the interactive commands that turn a ceiling grid to a picked line, align items with a
 * grid, and paint tiles and trims onto one. Each asks for its zone and input first and leaves
 * quietly when a prompt is not answered. Undo data is gathered before the change it covers, and
 * the zone or objects are refreshed afterwards.
 */
#include "views/zones/ZoneCeilingCommands.h"

#include <cmath>

#include "core/DynPtrArray.h"
#include "geometry/elements/Def.h"
#include "geometry/kernel/Matrix3D.h"
#include "core/UiText.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/zones/ZoneCommands.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneFragments.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/oglComponentWidget.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneShape.h"
#include "views/zones/ZoneUndo.h"
#include "views/zones/oglZone.h"

namespace {

constexpr int32_t kAlignCeilingText = 7899;
constexpr int32_t kAlignChooseText = 7907;
constexpr int32_t kAlignFirstText = 5938;
constexpr int32_t kAlignSecondText = 5939;
// The layout bit of the grid lines.
constexpr uint32_t kAlignLayoutBits = 2;
constexpr int32_t kItemAlignText = 7902;
constexpr int32_t kSelectItemsText = 6295;
constexpr int32_t kPaintText = 7903;
constexpr int32_t kCeilingChooseText = 7905;
constexpr int32_t kPaintPointText = 2430;

// The kind test has to come before the cast, since only a drawable of the zone kind may be treated
// as oglZone. A gap anywhere on the way to the grid gives null.
ZoneGridInfo* AlignedGridOf(oglDrawable* d)
{
    if (!d || d->GetKind() != oglDrawable::KindZone)
        return nullptr;
    ZoneObj* zone = static_cast<oglZone*>(d)->Zone();
    return zone && zone->definition ? zone->definition->gridInfo : nullptr;
}

} // namespace

// Gives the direction in degrees from 0 up to but not including 360, ignoring z. For (0, -5) atan2
// yields -90, which becomes 270. When there is no direction the result is false and angle is left
// untouched.
bool GridAngleOfDirection(const Point3D& local, double& angle)
{
    // Lengths are in millimetres: a thousandth is no direction.
    if (std::fabs(local.x) <= 0.001 && std::fabs(local.y) <= 0.001)
        return false;
    double degrees = std::atan2(local.y, local.x) * 180.0 / M_PI;
    if (degrees < 0)
        degrees += 360.0;
    // A tiny negative angle such as -1e-15 rounds to exactly 360 when 360 is added, so it is
    // brought back to 0.
    if (degrees >= 360.0)
        degrees = 0;
    angle = degrees;
    return true;
}

// Works in two passes: the first computes the angles and keeps the old state of each zone, the
// second writes them. Nothing is altered until it is known that at least one zone takes part.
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
        // The line is expressed on the zone's own axes, so one picked line can give different
        // angles for zones placed differently. A zone that sees no direction in its plane is
        // skipped.
        if (!GridAngleOfDirection(item->Zone()->Placement().ComponentsOnAxes(line), angle))
            continue;
        step->Keep(*item->Zone());
        changed.InsertAt(item, -1);
        angles.InsertAt(angle, -1);
    }
    // The step was never pushed, so it is still ours to delete; once pushed it is left to the
    // container.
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

// Takes the angle from one chosen zone, then applies it to whichever items are selected next.
void OnZoneCeilingItemAlign(JobOpenGL3DViewContainer* container)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    oglZone* item =
        view ? ChooseZone(container, UiText(kCeilingChooseText), oglDrawable::KindZone) : nullptr;
    ZoneGridInfo* grid = AlignedGridOf(item);
    if (!grid)
        return;
    // Read before the selection is cleared and replaced by the items.
    const double angle = grid->angle;
    view->SelectNone(0);
    if (container->GetSelection(UiText(kSelectItemsText), oglDrawable::KindItem, 0, 0) != 1)
        return;
    DynPtrArray<oglDrawable> selected(false);
    view->CollectSelected(selected);
    // Must precede the loop, which overwrites the item placements.
    container->PushUndoStep(VokText(UiText(kItemAlignText)), &selected);
    Matrix3D turn;
    turn.SetRotationZ(-angle);
    for (int32_t i = 0; i < selected.Count(); ++i) {
        oglDrawable* d = selected.At(i);
        Matrix3D* placement = d ? d->GetMatrix() : nullptr;
        if (!placement)
            continue;
        placement->SetAxesFrom(&turn);
        d->SetDirty(1, oglDrawable::DirtyAll);
    }
    container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr);
}

// Shows the zone as a painted ceiling for the length of the loop, then puts its kind and style
// back. The loop ends when the point prompt returns anything but 1; all strokes made until then
// form one undo step.
void OnZoneCeilingPaint(JobOpenGL3DViewContainer* container)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    oglZone* item =
        view ? ChooseZone(container, UiText(kCeilingChooseText), oglDrawable::KindZone) : nullptr;
    ZoneObj* zone = item ? item->Zone() : nullptr;
    if (!zone || !zone->definition || !zone->definition->gridInfo ||
        !zone->definition->gridSystem || !zone->grid || !zone->components)
        return;
    ZoneDefinition& definition = *zone->definition;
    ZoneGridInfo& gridInfo = *definition.gridInfo;
    ZoneGridSystemInfo& system = *definition.gridSystem;

    const bool wasHidden = BeginZoneEdit(container, item, true);
    // The ceiling's items would hide the cells while they are painted.
    DynPtrArray<oglDrawable> linked(false), hidden(false);
    view->ObjectsByIds(system.linkedObjectIds, linked);
    // Only items visible now are noted, so that showing them again at the end does not reveal ones
    // that were hidden beforehand.
    for (int32_t i = 0; i < linked.Count(); ++i)
        if (!linked.At(i)->IsHiddenIn(view, 1))
            hidden.InsertAt(linked.At(i), -1);
    view->HideDrawables(hidden);
    // Made before kind, style or components are touched, so these temporary settings do not get
    // into it.
    ZoneChangeUndo* snapshot = MakeZoneUndo(container, item, kPaintText);

    // Shown with its components while it is painted.
    const int32_t oldKind = definition.kind, oldStyle = gridInfo.style;
    definition.kind = 1;
    gridInfo.style = 1;
    // Remembered because the same question decides at the end whether a full refresh or a plain
    // repaint is enough.
    const bool refresh = wasHidden || oldKind != 1 || oldStyle != 1;
    // The zone was not laid out as this kind, so the finished marks for grid, tiles and trims are
    // withdrawn before the refresh.
    if (oldKind != 1)
        zone->ClearUpdateFlags(ZoneObj::GridLaidOut | ZoneObj::TilesPlaced | ZoneObj::TrimsPlaced);

    oglComponentWidget* widget = new oglComponentWidget(system.mappings);
    widget->Layout(view);
    view->AddDrawFragment(widget);
    // Built after the palette because it takes the widget; the two are removed in the opposite
    // order.
    oglCellDrawFragment* cells = new oglCellDrawFragment(item, widget);
    view->AddDrawFragment(cells);
    if (refresh)
        RefreshZone(container, item, 0);
    else
        view->Repaint();

    bool painted = false;
    Point3D entered;
    for (;;) {
        // Reset on each round so that a click from an earlier round is not taken for a new one on
        // the palette.
        view->inputClick[0] = view->inputClick[1] = -1;
        if (container->GetPoint(UiText(kPaintPointText), 0, 2, entered) != 1)
            break;
        // A click on the palette chooses the component to paint with.
        if (widget->Click(view->inputClick[0], view->inputClick[1])) {
            cells->Track(view, entered);
            view->Repaint();
            continue;
        }
        cells->Track(view, entered);
        const ComponentMapping* component = widget->Selected();
        // Without a chosen component or a cell or edge under the point, the click paints nothing
        // and the prompt returns.
        if (!component || !cells->HasTarget())
            continue;
        uint32_t bits = 0;
        if (component->role == ComponentMapping::RoleTile) {
            const Box2D box = zone->grid->CellBox(cells->cellColumn, cells->cellRow);
            // The centre of the cell is used, not the clicked point, so a click anywhere in a cell
            // paints at the same place.
            zone->components->PaintTile(component->id, zone->grid->GridToModule(box.Centre()));
            bits = ZoneObj::TilesPlaced;
        } else if (component->role == ComponentMapping::RoleTrim) {
            Def* edge = zone->shape ? zone->shape->Edge(cells->contour, cells->edge) : nullptr;
            if (!edge)
                continue;
            // Trims are painted by tagging the outline edge with the component id; the refresh
            // below then deals with the trims.
            edge->tag = component->id;
            bits = ZoneObj::TrimsPlaced;
        } else {
            continue;
        }
        // Reached only after a tile or trim was set, so painted stays false for clicks that hit
        // nothing.
        RefreshZone(container, item, bits);
        painted = true;
    }

    view->ShowDrawables(hidden);
    // Restored before the closing refresh, so that the zone is drawn with its own kind and style
    // again.
    definition.kind = oldKind;
    gridInfo.style = oldStyle;
    EndZoneEdit(container);
    view->RemoveDrawFragment(cells);
    view->RemoveDrawFragment(widget);
    // With nothing painted there is nothing to undo, and the snapshot is deleted here.
    if (painted)
        container->PushUndo(snapshot);
    else
        delete snapshot;
    if (refresh)
        RefreshZone(container, item, 0);
    else
        view->Repaint();
}
