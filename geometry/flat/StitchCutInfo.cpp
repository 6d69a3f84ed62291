/*
 * Keeps the settings of a stitch cut together with the list of its stitches and an optional set of
 * leads. Geometric changes are passed on to the stitches one by one, while the settings stay as
 * they are. The object can be compared, cloned and stored; reading and writing share one routine,
 * so the order of its transfers is the storage format. Slots in the stitch list may be null, and
 * the loops over it allow for that. Both classes have to be registered before the registry can
 * create them by class id.
 */
#include "geometry/flat/StitchCutInfo.h"

#include <new>

#include "manufacture/leads/LeadsInfo.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

// The leads are copied, so the caller keeps its own object; if the allocation fails, the cut
// simply has none. Spacing stays off until SetSpacing is called, and pending starts at 1.
StitchCutInfo::StitchCutInfo(double length, int32_t stitchCount, int32_t ends,
                             const LeadsInfo* leadSettings, double reservedValue)
    : stitchLength(length), spacing(0), count(stitchCount), atEnds(ends), pending(1),
      bySpacing(0), leads(leadSettings ? new (std::nothrow) LeadsInfo(*leadSettings) : nullptr),
      reserved(reservedValue), positions(true)
{
}

StitchCutInfo::~StitchCutInfo()
{
    delete leads;
    leads = nullptr;
    positions.DeleteAll();
}

uint32_t StitchCutInfo::ClassId() const
{
    return ClassIdValue;
}

// Makes a blank object for the registry, whose fields are then filled by Serialise.
Storable* StitchCutInfo::Create()
{
    return new (std::nothrow) StitchCutInfo(0, 0, 0, nullptr, NoValue);
}

// The HasClass tests let this run repeatedly without registering twice. StitchPos is included
// because each stitch is stored as an object of its own.
void StitchCutInfo::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &StitchCutInfo::Create, ClassIdValue, u"StitchCutInfo");
    if (!registry->HasClass(StitchPos::ClassIdValue))
        RegisterStorableClass(registry, &StitchPos::Create, StitchPos::ClassIdValue, u"StitchPos");
}

void StitchCutInfo::SetSpacing(int32_t spaced, double distance)
{
    bySpacing = spaced;
    spacing = distance;
}

// Lengths and spacings are compared exactly, with no tolerance. The stitches themselves and the
// reserved value take no part, so two cuts with equal settings but different positions are equal.
bool StitchCutInfo::Equals(const StitchCutInfo& other) const
{
    if (stitchLength != other.stitchLength || count != other.count || atEnds != other.atEnds ||
        pending != other.pending)
        return false;
    if ((leads == nullptr) != (other.leads == nullptr))
        return false;
    if (leads && !leads->compare(*other.leads))
        return false;
    return bySpacing == other.bySpacing && spacing == other.spacing;
}

StitchCutInfo* StitchCutInfo::Clone() const
{
    StitchCutInfo* copy =
        new (std::nothrow) StitchCutInfo(stitchLength, count, atEnds, leads, reserved);
    if (!copy)
        return nullptr;
    copy->spacing = spacing;
    copy->bySpacing = bySpacing;
    for (int32_t i = 0; i < positions.Count(); ++i) {
        const StitchPos* stitch = positions.Items()[i];
        // Null slots are copied as null so that each stitch keeps its index in the clone.
        copy->positions.InsertAt(stitch ? stitch->Clone() : nullptr, -1);
    }
    // The constructor has set pending to 1, so the source's state must be put back afterwards.
    copy->pending = pending;
    return copy;
}

void StitchCutInfo::DrawStitches(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset)
{
    for (int32_t i = 0; i < positions.Count(); ++i) {
        if (StitchPos* stitch = positions.Items()[i])
            stitch->Draw(ctx, clip, offset);
    }
}

void StitchCutInfo::MoveStitches(const Point2D& offset)
{
    for (int32_t i = 0; i < positions.Count(); ++i) {
        if (StitchPos* stitch = positions.Items()[i])
            stitch->Move(offset);
    }
}

void StitchCutInfo::RotateStitches(const Point2D& centre, double angle)
{
    for (int32_t i = 0; i < positions.Count(); ++i) {
        if (StitchPos* stitch = positions.Items()[i])
            stitch->Rotate(centre, angle);
    }
}

// Only the stitches are scaled; stitchLength and spacing keep their values.
void StitchCutInfo::ScaleStitches(double sx, double sy)
{
    for (int32_t i = 0; i < positions.Count(); ++i) {
        if (StitchPos* stitch = positions.Items()[i])
            stitch->Scale(sx, sy);
    }
}

void StitchCutInfo::MirrorStitchesX(const Point2D& point)
{
    for (int32_t i = 0; i < positions.Count(); ++i) {
        if (StitchPos* stitch = positions.Items()[i])
            stitch->MirrorX(point);
    }
}

void StitchCutInfo::MirrorStitchesY(const Point2D& point)
{
    for (int32_t i = 0; i < positions.Count(); ++i) {
        if (StitchPos* stitch = positions.Items()[i])
            stitch->MirrorY(point);
    }
}

// Works in two passes: the order of the list is turned round, then each stitch is reversed in
// itself, so the whole runs backwards. Of five stitches, 0 swaps with 4 and 1 with 3, while 2
// keeps its place.
void StitchCutInfo::ReverseStitches()
{
    for (int32_t i = 0, j = positions.Count() - 1; i < j; ++i, --j) {
        StitchPos* t = positions.Items()[i];
        positions.Items()[i] = positions.Items()[j];
        positions.Items()[j] = t;
    }
    for (int32_t i = 0; i < positions.Count(); ++i) {
        if (StitchPos* stitch = positions.Items()[i])
            stitch->Reverse();
    }
}

void StitchCutInfo::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(stitchLength);
    archive.TransferInt32(count);

    // On reading, the old leads are dropped and the flag cleared, so that what follows depends on
    // the archive and not on the object's former state.
    int32_t present = leads ? 1 : 0;
    if (archive.IsReading()) {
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
            // The class id is checked before the static_cast; an object of another class is
            // deleted and the cut is left without leads.
            if (made && made->ClassId() == LeadsInfo::ClassIdValue)
                leads = static_cast<LeadsInfo*>(made);
            else
                delete made;
        }
    }

    archive.TransferInt32(atEnds);
    archive.TransferInt32(pending);

    // The count is taken before the list is emptied. When writing it is the number of slots, nulls
    // included; when reading it is replaced by the stored one.
    int32_t n = positions.Count();
    if (archive.IsReading())
        positions.DeleteAll();
    archive.TransferInt32(n);
    if (archive.IsReading()) {
        // The stored count is checked against the archive before the loop relies on it, and the
        // loop also ends at the first archive error.
        if (n != 0 && archive.CountFits(n, 12)) {
            for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
                Storable* made = archive.ReadNewObjectSkipping();
                // An object of the wrong class becomes a null slot, so the stitches after it keep
                // their indices.
                if (made && made->ClassId() != StitchPos::ClassIdValue) {
                    delete made;
                    made = nullptr;
                }
                positions.InsertAt(static_cast<StitchPos*>(made), -1);
            }
        }
        // Nulls at the end are dropped, those in between stay: A, null, B, null becomes A, null,
        // B.
        while (positions.Count() > 0 && !positions.Last())
            positions.RemoveAt(-1, false);
    } else {
        for (int32_t i = 0; i < n; ++i) {
            if (StitchPos* stitch = positions.Items()[i]) {
                archive.WriteObject(stitch);
            } else {
                // A blank object stands for a null slot, keeping the number of stored objects
                // equal to the count written before them.
                Storable none;
                archive.BeginObject(&none);
                archive.EndObject();
            }
        }
    }

    archive.TransferDouble(reserved);
    archive.TransferDouble(spacing);
    archive.TransferInt32(bySpacing);
    // The object is closed after its last field, so a new field has to be transferred before this
    // call.
    archive.EndObject();
}
