/*
 * Holds the joins between two steps of a cut order, whose ends are found by nest link id and not
 * by pointer, so a link stays valid when steps shift or are stored. ApplyInList looks up both
 * steps, asks the virtual Apply to join their islands, and passes the link to the list only on a
 * nonzero answer. The base class leaves geometry calls empty; JoinedPos overrides them because it
 * keeps two end points that must follow their islands. Create and Clone return null when memory
 * runs out.
 */
#include "manufacture/nesting/CutOrderLink.h"

#include <new>

#include "core/Box2D.h"
#include "database/ColourInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/DefDraw.h"
#include "gui/draw/Display.h"
#include "gui/draw/wPen.h"
#include "job/itemprops/DefDrawContext.h"
#include "manufacture/nesting/CutOrderList.h"
#include "persist/StoreArchive.h"

CutOrderLink::~CutOrderLink() {}

uint32_t CutOrderLink::ClassId() const
{
    return ClassIdValue;
}

Storable* CutOrderLink::Create()
{
    return new (std::nothrow) CutOrderLink();
}

// The order of the transfers is the stored form, so reading and writing both depend on it.
// JoinedPos does not call this but writes the same three fields itself, after its points and
// leads.
void CutOrderLink::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&From);
    archive.TransferObject(&To);
    archive.Transfer(LinkKind);
    archive.EndObject();
}

CutOrderLink* CutOrderLink::Clone() const
{
    return new (std::nothrow) CutOrderLink(*this);
}

int32_t CutOrderLink::Apply(Island*, Island*, int32_t)
{
    return 0;
}

void CutOrderLink::Move(const NestLink&, const Point2D&) {}

void CutOrderLink::Rotate(const NestLink&, const Point2D&, double) {}

void CutOrderLink::Mirror(const NestLink&, double) {}

void CutOrderLink::Draw(DefDrawContext&, int32_t, const Box2D*) {}

int32_t CutOrderLink::ApplyInList(CutOrderList& list, int32_t report)
{
    const int32_t first = list.IndexOfNest(From.Id);
    const int32_t second = list.IndexOfNest(To.Id);
    if (first < 0 || second < 0)
        return 0;
    Island* joined = list.GetPos(first)->AttachedIsle;
    const int32_t result = Apply(joined, list.GetPos(second)->AttachedIsle, report);
    // The island joined on is the one at the From end; the list makes it the island of the merged
    // step. The result comes from Apply, since AddLink returns 0 in any case.
    if (result)
        list.AddLink(this, joined);
    return result;
}

// ---- chains and bridges ----------------------------------------------------

void JoinedPos::Serialise(StoreArchive& archive)
{
    archive.TransferPoint2D(FromPoint);
    archive.TransferPoint2D(ToPoint);
    archive.TransferObject(&GetLeads());
    archive.NextSection();
    archive.TransferObject(&From);
    archive.TransferObject(&To);
    archive.Transfer(LinkKind);
    archive.EndObject();
}

// Only the end whose id matches moves, so a join between two parts stretches when one of them is
// moved. Moving both ends takes a call for each id.
void JoinedPos::Move(const NestLink& link, const Point2D& offset)
{
    if (link.Id == From.Id)
        FromPoint += offset;
    if (link.Id == To.Id)
        ToPoint += offset;
}

void JoinedPos::Rotate(const NestLink& link, const Point2D& centre, double angle)
{
    if (link.Id == From.Id)
        FromPoint.RotateAbout(centre, angle);
    if (link.Id == To.Id)
        ToPoint.RotateAbout(centre, angle);
}

void JoinedPos::Mirror(const NestLink& link, double m)
{
    // Reflects about the vertical line x = m: with m = 5 an x of 3 becomes 7, and a second call
    // brings it back to 3. Y does not change.
    if (link.Id == From.Id)
        FromPoint.X() = 2 * m - FromPoint.X();
    if (link.Id == To.Id)
        ToPoint.X() = 2 * m - ToPoint.X();
}

void JoinedPos::Draw(DefDrawContext& context, int32_t withLine, const Box2D* clip)
{
    Box2D box(FromPoint, ToPoint);
    // The ends come in any order, so the corners must be sorted before the comparison with the
    // clip box.
    box.Normalise();
    // Touching counts as overlapping.
    if (clip && (box.MaxX() < clip->MinX() || box.MinX() > clip->MaxX() ||
                 box.MaxY() < clip->MinY() || box.MinY() > clip->MaxY()))
        return;
    Display* display = context.GetDisplay();
    if (!display)
        return;
    RGBColour colour;
    VokDatabase* db = VokDatabase::Get();
    if (db && db->colours)
        colour = db->colours->GetColour(ColourKey());
    wPen* pen = new (std::nothrow) wPen(colour, 0, 1);
    if (!pen)
        return;
    // From here to PopPen there must be no return, or the pen would stay on the display and not be
    // deleted.
    display->PushPen(pen);
    const IntPoint a = context.ToDevice(FromPoint);
    const IntPoint b = context.ToDevice(ToPoint);
    // The end marks are sized in device units, so they stay four units wide and high at any zoom.
    DrawDeviceSegment(context, IntPoint(a.x - 2, a.y - 2), IntPoint(a.x + 2, a.y + 2));
    DrawDeviceSegment(context, IntPoint(b.x - 2, b.y - 2), IntPoint(b.x + 2, b.y + 2));
    if (withLine)
        DrawDeviceSegment(context, a, b);
    delete display->PopPen();
}

ChainedPos::~ChainedPos() {}

uint32_t ChainedPos::ClassId() const
{
    return ClassIdValue;
}

Storable* ChainedPos::Create()
{
    return new (std::nothrow) ChainedPos();
}

CutOrderLink* ChainedPos::Clone() const
{
    // The copy takes the leads too, but JoinedPos and CutOrderLink have handwritten copy
    // constructors: a field added there must be added to them as well.
    return new (std::nothrow) ChainedPos(*this);
}

BridgedPos::~BridgedPos() {}

uint32_t BridgedPos::ClassId() const
{
    return ClassIdValue;
}

Storable* BridgedPos::Create()
{
    return new (std::nothrow) BridgedPos();
}

CutOrderLink* BridgedPos::Clone() const
{
    return new (std::nothrow) BridgedPos(*this);
}
