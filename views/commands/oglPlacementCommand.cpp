/*
 * Computes where an item has to lie so that one of its ends meets a given point, and lets the user
 * do this with the cursor. ItemEndFrame reads an end as a point with two unit axes; PlaceItemEndAt
 * solves for the full transform, while MoveTo keeps the turn and solves for the origin alone. Both
 * read the end in model coordinates by taking the item's transform away for a moment and putting
 * the same pointer back. The command remembers the last point, so that a keyword can change the
 * turn or the end and place the item there again.
 */
#include "views/commands/oglPlacementCommand.h"

#include <cmath>

#include "item/ItemStruct.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawable.h"

namespace {

Point3D Cross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Any unit vector at right angles to the unit facing.
Point3D AnyPerpendicular(const Point3D& facing)
{
    // A helper nearly parallel to the facing would give a cross product close to zero. For facing
    // (0, 0, 1) the helper is (1, 0, 0) and the result (0, -1, 0).
    const Point3D helper = std::fabs(facing.z) < 0.9 ? Point3D(0, 0, 1) : Point3D(1, 0, 0);
    Point3D w = Cross(helper, facing);
    return w.Times(1.0 / w.Length());
}

// The width made at right angles to the facing; a missing one is chosen.
Point3D SquaredWidth(const Point3D& facing, const Point3D& width)
{
    // Takes away the part of the width that lies along the facing, which must be unit. Facing (0,
    // 0, 1) with width (3, 0, 4) leaves (3, 0, 0), so (1, 0, 0).
    Point3D w = width.Minus(facing.Times(width.Dot(facing)));
    const double length = w.Length();
    return length < 1e-9 ? AnyPerpendicular(facing) : w.Times(1.0 / length);
}

} // namespace

bool ItemEndFrame(const ItemStruct* item, int32_t end, Point3D& point, Point3D& facing,
                  Point3D& width)
{
    if (!item || end < 0 || end >= item->GetEndCount())
        return false;
    facing = item->GetEndUpPoint(end);
    const double length = facing.Length();
    // An end without a usable facing also gives false, and facing has been overwritten by then, so
    // callers use the outputs after true alone.
    if (length < 1e-9)
        return false;
    facing = facing.Times(1.0 / length);
    width = SquaredWidth(facing, item->GetEndDirectionPoint(end));
    point = item->GetEndPoint(end);
    return true;
}

bool PlaceItemEndAt(ItemStruct* item, int32_t end, const Point3D& point, const Point3D& facing,
                    const Point3D& width)
{
    if (!item)
        return false;
    // The end as the model has it, without the item's placement.
    Matrix3D* old = item->transform;
    item->transform = nullptr;
    Point3D p, f, w;
    const bool found = ItemEndFrame(item, end, p, f, w);
    // Put back before the result is tested, so that the false return leaves the item as it was.
    item->transform = old;
    if (!found || facing.Length() < 1e-9)
        return false;
    const Point3D tf = facing.Times(1.0 / facing.Length());
    const Point3D tw = SquaredWidth(tf, width);
    // The rotation that takes the model's end frame onto the wanted one.
    Matrix3D from(f, w, Cross(f, w));
    Matrix3D to(tf, tw, Cross(tf, tw));
    Matrix3D turn(to);
    // The axes of from are unit and at right angles, so its transpose is its inverse; the product
    // carries f onto tf and w onto tw.
    turn.Multiply(from.Transposed());
    turn.SetOrigin(Point3D());
    // With a quarter turn about Z, p (2, 0, 0) turns to (0, 2, 0); for the point (10, 10, 0) the
    // origin becomes (10, 8, 0).
    turn.SetOrigin(point.Minus(turn.Transformed(p)));
    item->SetTransform(turn);
    return true;
}

oglPlacementCommand::oglPlacementCommand(oglDrawable* placed, ItemStruct* placedItem,
                                         int32_t placedEnd)
    : oglCommand(KindPlace), drawable(placed), item(placedItem), end(placedEnd), shown(0)
{
}

oglPlacementCommand::~oglPlacementCommand()
{
    // A drawable that Begin gave to the view is the view's to free, so End has to run before the
    // command is deleted.
    if (!shown)
        delete drawable;
}

void oglPlacementCommand::Begin(JobOpenGL3DView* view)
{
    if (view && drawable && !shown) {
        drawable->SetDirty(1, oglDrawable::DirtyAll);
        view->AddTemporary(drawable);
        shown = 1;
    }
}

void oglPlacementCommand::End(JobOpenGL3DView* view)
{
    // The view frees the drawable it shows.
    if (view && shown) {
        view->RemoveTemporary(drawable);
        drawable = nullptr;
        shown = 0;
    }
}

void oglPlacementCommand::MoveTo(const Point3D& point, JobOpenGL3DView* view)
{
    if (!item)
        return;
    lastPoint = point;
    Matrix3D placement;
    item->GetTransform(placement);
    placement.SetOrigin(Point3D());
    Point3D model = Point3D();
    {
        Matrix3D* old = item->transform;
        item->transform = nullptr;
        // A negative end places the model's own origin on the point.
        model = end >= 0 ? item->GetEndPoint(end) : Point3D();
        item->transform = old;
    }
    placement.SetOrigin(point.Minus(placement.Transformed(model)));
    item->SetTransform(placement);
    if (drawable && view)
        drawable->SetDirty(1, oglDrawable::DirtyBounds);
}

const char16_t* const oglPlacementCommand::Keywords[8] = {u"T", u"X", u"Y", u"Z",
                                                          u"H", u"V", u"E", u"F"};

int32_t oglPlacementCommand::OnText(const VokText& text, JobOpenGL3DView* view)
{
    if (!item)
        return 0;
    VokText word(text);
    word.Trim(0, u' ');
    word.MakeUpper();
    if (word.Equals(VokText(u"T"))) {
        int32_t first = 0, second = 1;
        item->GetMainEnds(first, second);
        // With main ends 0 and 1 this switches between them; from any other end it goes to the
        // first.
        end = end == first ? second : first;
        MoveTo(lastPoint, view);
        return 1;
    }
    Point3D axis;
    if (word.Equals(VokText(u"X")))
        axis = Point3D(1, 0, 0);
    else if (word.Equals(VokText(u"Y")))
        axis = Point3D(0, 1, 0);
    else if (word.Equals(VokText(u"Z")))
        axis = Point3D(0, 0, 1);
    else
        return 0;
    Matrix3D turn;
    turn.SetRotationAboutAxis(axis, 90.0);
    Matrix3D placement;
    item->GetTransform(placement);
    // The quarter turn is applied after the present one, so it is about the job's axis and not the
    // item's. MoveTo then corrects the origin, which brings the end back onto the last point.
    turn.Multiply(placement);
    turn.SetOrigin(placement.GetOrigin());
    item->SetTransform(turn);
    MoveTo(lastPoint, view);
    return 1;
}

int32_t oglPlacementCommand::Track(const Point3D& point, JobOpenGL3DView* view)
{
    MoveTo(point, view);
    return 1;
}

int32_t oglPlacementCommand::Finish(const Point3D& point, JobOpenGL3DView* view)
{
    MoveTo(point, view);
    return 1;
}
