/*
 * Keeps a stitch's mid point, length, leads and owned bridge pieces in step while it is copied,
 * transformed or stored. Each transform walks the bridge, skips null entries, then applies the
 * same change to the mid point, so both stay in one frame. Mirroring and reversing also turn the
 * list order round, since GetStartPoint reads the first entry. Scaling measures the length again
 * through GetBridgeLength, which may shorten the list. Serialise runs one field order for reading
 * and writing, so both directions change together.
 */
#include "geometry/flat/StitchPos.h"

#include <new>

#include "geometry/elements/Def.h"
#include "manufacture/leads/LeadsInfo.h"
#include "persist/StoreArchive.h"

namespace {

LeadsInfo* CopyLeads(const LeadsInfo* leads)
{
    // A failed allocation also gives null, so the stitch then carries on without leads.
    return leads ? new (std::nothrow) LeadsInfo(*leads) : nullptr;
}

void ReverseOrder(DynPtrArray<Def>& list)
{
    // Swaps pointers from both ends inwards: five entries swap 0 with 4 and 1 with 3, and entry 2
    // stays. An empty list starts with j at -1, so nothing runs.
    for (int32_t i = 0, j = list.Count() - 1; i < j; ++i, --j) {
        Def* t = list.Items()[i];
        list.Items()[i] = list.Items()[j];
        list.Items()[j] = t;
    }
}

} // namespace

StitchPos::StitchPos()
    : length(0), applied(0), bridge(true), leads(nullptr), reserved(NoValue)
{
}

StitchPos::StitchPos(const Point2D& mid, double stitchLength, const LeadsInfo* leadSettings,
                     double reservedValue)
    : midPoint(mid), length(stitchLength), applied(0), bridge(true),
      leads(CopyLeads(leadSettings)), reserved(reservedValue)
{
}

StitchPos::~StitchPos()
{
    delete leads;
    leads = nullptr;
    bridge.DeleteAll();
}

uint32_t StitchPos::ClassId() const
{
    return ClassIdValue;
}

Storable* StitchPos::Create()
{
    return new (std::nothrow) StitchPos();
}

StitchPos* StitchPos::Clone() const
{
    StitchPos* copy = new (std::nothrow) StitchPos(Point2D(midPoint), length, leads, reserved);
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < bridge.Count(); ++i) {
        const Def* piece = bridge.Items()[i];
        // A null entry is copied as null, so the copy's bridge keeps the same positions.
        copy->bridge.InsertAt(piece ? piece->Clone() : nullptr, -1);
    }
    copy->applied = applied;
    copy->length = length;
    return copy;
}

Point2D StitchPos::GetMidPoint() const
{
    return Point2D(midPoint);
}

Point2D StitchPos::GetStartPoint() const
{
    // A single piece is not enough: the mid point then stands in, as it does for a stitch not yet
    // applied.
    if (applied && bridge.Count() > 1 && bridge.Items()[0])
        return bridge.Items()[0]->StartPoint();
    return Point2D(midPoint);
}

double StitchPos::GetBridgeLength()
{
    double sum = 0;
    for (int32_t i = 0; i < bridge.Count();) {
        Def* piece = bridge.Items()[i];
        if (piece && piece->kind == Def::KindReferencePoint) {
            // The index stays put after a removal because the next piece moves into this position.
            // Pieces of 4 and 3 with a reference point between them give 7 and leave two entries.
            bridge.RemoveAt(i, true);
            continue;
        }
        if (piece)
            sum += piece->Length();
        ++i;
    }
    return sum;
}

void StitchPos::Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
{
    for (int32_t i = 0; i < bridge.Count(); ++i) {
        Def* piece = bridge.Items()[i];
        if (piece && piece->kind != Def::KindReferencePoint)
            piece->Draw(ctx, clip, offset);
    }
}

void StitchPos::Move(const Point2D& offset)
{
    for (int32_t i = 0; i < bridge.Count(); ++i) {
        if (Def* piece = bridge.Items()[i])
            piece->Move(offset);
    }
    midPoint += offset;
}

void StitchPos::Rotate(const Point2D& centre, double angle)
{
    for (int32_t i = 0; i < bridge.Count(); ++i) {
        if (Def* piece = bridge.Items()[i])
            piece->Rotate(centre, angle);
    }
    midPoint.RotateAbout(centre, angle);
}

void StitchPos::Scale(double sx, double sy)
{
    for (int32_t i = 0; i < bridge.Count(); ++i) {
        if (Def* piece = bridge.Items()[i])
            piece->Scale(sx, sy);
    }
    midPoint.X() *= sx;
    midPoint.Y() *= sy;
    // Stretching depends on direction, so the length is summed again rather than multiplied: with
    // sx 2 and sy 1, a straight piece of 4 along X becomes 8, one along Y stays 4. Without a
    // bridge the old length stays.
    if (bridge.Count() > 0)
        length = GetBridgeLength();
}

void StitchPos::MirrorX(const Point2D& point)
{
    for (int32_t i = 0; i < bridge.Count(); ++i) {
        if (Def* piece = bridge.Items()[i])
            piece->MirrorX(point.X());
    }
    // Reflects about the vertical line through the point: with the line at 10, a mid point at 7
    // goes to 13.
    midPoint.X() = 2 * point.X() - midPoint.X();
    ReverseOrder(bridge);
}

void StitchPos::MirrorY(const Point2D& point)
{
    for (int32_t i = 0; i < bridge.Count(); ++i) {
        if (Def* piece = bridge.Items()[i])
            piece->MirrorY(point.Y());
    }
    midPoint.Y() = 2 * point.Y() - midPoint.Y();
    ReverseOrder(bridge);
}

void StitchPos::Reverse()
{
    for (int32_t i = 0; i < bridge.Count(); ++i) {
        if (Def* piece = bridge.Items()[i])
            piece->Reverse();
    }
    // Both steps are needed to walk the chain backwards: A to B, B to C becomes C to B, B to A.
    ReverseOrder(bridge);
}

void StitchPos::Serialise(StoreArchive& archive)
{
    archive.TransferPoint2D(midPoint);
    archive.TransferPoint2D(legacyPoint);

    int32_t present = leads ? 1 : 0;
    if (archive.IsReading()) {
        // Reading into a used object must release its old leads before the stream decides whether
        // new ones follow.
        delete leads;
        leads = nullptr;
        present = 0;
    }
    archive.TransferInt32(present);
    if (present == 1) {
        if (archive.IsWriting()) {
            archive.WriteObject(leads);
        } else {
            Storable* made = archive.ReadNewObjectSkipping();
            if (made && made->ClassId() == LeadsInfo::ClassIdValue)
                leads = static_cast<LeadsInfo*>(made);
            else
                delete made;
        }
    }

    int32_t n = bridge.Count();
    if (archive.IsReading())
        bridge.DeleteAll();
    archive.TransferInt32(n);
    if (archive.IsReading()) {
        if (n != 0 && archive.CountFits(n, 12)) {
            for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
                Storable* made = archive.ReadNewObjectSkipping();
                // Every element class derives from Def and has an id of its own.
                Def* piece = dynamic_cast<Def*>(made);
                // An object of another kind is deleted and null takes its place, so the later
                // pieces keep their positions.
                if (made && !piece)
                    delete made;
                bridge.InsertAt(piece, -1);
            }
        }
        // Only nulls at the end are dropped; A, null, B, null becomes A, null, B.
        while (bridge.Count() > 0 && !bridge.Last())
            bridge.RemoveAt(-1, false);
    } else {
        for (int32_t i = 0; i < n; ++i) {
            if (Def* piece = bridge.Items()[i]) {
                archive.WriteObject(piece);
            } else {
                // A null piece is written as an empty object, so the stream holds as many objects
                // as the count announced.
                Storable none;
                archive.BeginObject(&none);
                archive.EndObject();
            }
        }
    }

    archive.TransferDouble(reserved);
    archive.TransferInt32(applied);
    archive.TransferDouble(length);
    archive.EndObject();
    // A stored length of zero is replaced by the X value of the legacy point, which was read at
    // the start.
    if (archive.IsReading() && length == 0)
        length = legacyPoint.X();
}
