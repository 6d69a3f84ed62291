/*
 * Copies Parts and compares them. Clone builds the deep copy, and TransformedCopy starts from such
 * a clone and swaps its elements for placed ones. Equals has a strict and a loose form that share
 * the tests of origin, grain, gauge and material. Lathe, pipe and dimension records go through the
 * helpers below, which work on their serialised form.
 */
#include "geometry/flat/Part.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "exchange/dxf/InsertInfo.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/profile/oversize/AutoSplitInfo.h"
#include "persist/KeptRecord.h"
#include "persist/StoreArchive.h"

namespace {

// The stored bytes of a record, the form in which records this code does not
// interpret are copied and compared.
bool RecordBytes(const Storable* record, ByteBuffer& bytes)
{
    StoreArchive writer(StoreArchive::Writing, 0, 0xFFFFFFFFu, nullptr,
                        StoreArchive::TextModeUnicode);
    // The bytes count only when the write succeeded and the archive collected no error bits.
    return writer.WriteObjectToBuffer(const_cast<Storable*>(record), bytes) &&
           writer.ErrorBits() == 0;
}

Storable* CopyRecord(const Storable* record)
{
    if (!record)
        return nullptr;
    // A KeptRecord brings its own Clone; other records are written to a buffer and read back as a
    // new object.
    if (const KeptRecord* kept = dynamic_cast<const KeptRecord*>(record))
        return kept->Clone();
    ByteBuffer bytes;
    if (!RecordBytes(record, bytes))
        return nullptr;
    StoreArchive reader(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* copy = reader.ReadObjectFromBuffer(bytes);
    // An object read with errors is deleted here, so the caller gets either a complete copy or
    // null.
    if (copy && reader.ErrorBits()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Both absent, or both present with the same class and stored bytes.
bool SameRecord(const Storable* a, const Storable* b)
{
    // With at least one side null, the pointers are equal only when both are null.
    if (!a || !b)
        return a == b;
    if (a->ClassId() != b->ClassId())
        return false;
    ByteBuffer x, y;
    // A record that cannot be written counts as different, even when compared with itself.
    if (!RecordBytes(a, x) || !RecordBytes(b, y))
        return false;
    // The size test keeps memcmp away from empty buffers, whose data pointer may be null.
    return x.Size() == y.Size() && (x.Size() == 0 || std::memcmp(x.Data(), y.Data(), x.Size()) == 0);
}

} // namespace

Part* Part::Clone(int32_t flags) const
{
    Part* copy = new (std::nothrow) Part();
    if (!copy)
        return nullptr;
    copy->name = name;
    copy->nameTextId = nameTextId;
    copy->rotation = rotation;
    copy->centre.Set(centre.X(), centre.Y());
    // The cached centre, area and bounds are taken over with their valid marks, which holds only
    // while the copy has the same Islands; see the Invalidate after the Island loop.
    copy->centreValid = centreValid;
    copy->mirrored = mirrored;
    copy->area = area;
    copy->areaValid = areaValid;
    copy->box.Assign(box);
    copy->boxCache.Assign(boxCache);
    copy->itemNumber = itemNumber;
    copy->origin.Set(origin.X(), origin.Y());
    copy->onSheet = onSheet;
    copy->developmentCode = developmentCode;

    if (bendingInfo)
        copy->bendingInfo = bendingInfo->Clone();
    if (autoSplit)
        copy->autoSplit = autoSplit->Clone();
    copy->latheCut = CopyRecord(latheCut);
    copy->rotaryPipe = CopyRecord(rotaryPipe);

    bool leftOut = false;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        // Empty slots are dropped, so indices can shift: from A, null, B the copy gets A, B, and B
        // moves from 2 to 1. Such a copy is not strictly equal to its source, as the counts 3 and
        // 2 differ.
        if (!island || ((flags & OnlyProcessedIslands) && !island->IsActive())) {
            leftOut = true;
            continue;
        }
        if (Island* c = Island::Clone(*island))
            copy->islands.InsertAt(c, -1);
        else
            leftOut = true;
    }
    // With an Island missing, the centre, area and bounds copied above may no longer fit, so they
    // are reset.
    if (leftOut)
        copy->Invalidate(true, true, false);

    for (int32_t i = 0; i < dimensions.Count(); ++i) {
        if (Storable* d = CopyRecord(dimensions.Items()[i]))
            copy->dimensions.InsertAt(d, -1);
    }

    copy->grainAngle = grainAngle;
    copy->grainFixed = grainFixed;
    copy->gauge = gauge;
    copy->quantity = quantity;
    copy->spacing = spacing;
    copy->partInPartPass = partInPartPass;
    copy->mirrorForProcessing = mirrorForProcessing;
    copy->material = material;
    copy->infillMark = infillMark;
    copy->skinFlags = skinFlags;
    copy->noLining = noLining;
    copy->partKind = partKind;
    copy->ductBoard.Assign(ductBoard);
    // Brought to 0 or 1 on the way: a stored 2 arrives as 1.
    copy->insulationPart = insulationPart ? 1 : 0;
    return copy;
}

Part* Part::TransformedCopy(const InsertInfo& t, bool scaleLeads) const
{
    // Flags 0 keep the inactive Islands, so they are transformed too.
    Part* copy = Clone(0);
    if (!copy)
        return nullptr;
    DefPlacement place;
    place.baseX = t.x;
    place.baseY = t.y;
    place.scaleX = t.xscale;
    place.scaleY = t.yscale;
    place.rotation = t.angle;
    place.targetX = t.xint;
    place.targetY = t.yint;

    for (int32_t i = 0; i < copy->islands.Count(); ++i) {
        Island* island = copy->islands.Items()[i];
        if (!island)
            continue;
        // Scaling must come before the leads are saved below, or the unscaled ones would be put
        // back. The x factor alone is used.
        if (scaleLeads)
            island->leads.Scale(t.xscale);
        // The leads are saved, taken off while the contour's elements are exchanged, and set again
        // once the contour is in its new place.
        LeadsInfo kept(island->leads);
        island->SetLeads(LeadsInfo(), 0, nullptr);
        // Notches keep their place; reference points move with the contour.
        ElementCursor walk(ElementCursor::SkipNotches & ~ElementCursor::SkipReferencePoints, island);
        if (walk.IsValid()) {
            do {
                Def* old = walk.Current();
                // In a do-while, continue jumps to the Next() test, so an element that is null or
                // gives no transformed copy stays as it is and the walk still advances.
                if (!old)
                    continue;
                Def* moved = old->TransformedCopy(place);
                if (!moved)
                    continue;
                // The mark is cleared so that bounds from the old position are not taken as valid
                // for the moved element.
                moved->boundsValid = 0;
                walk.ReplaceCurrent(moved, 1);
            } while (!walk.Next());
        }
        island->ClearBoxCache(1);
        island->SetLeads(kept, 0, nullptr);
    }
    copy->Invalidate(true, true, false);
    return copy;
}

bool Part::Equals(const Part& other) const
{
    return Equals(other, false);
}

// Strict also compares name, development code, bends, splits, records and every Island slot.
// Neither form looks at quantity, rotation or skinFlags, so Parts differing only there are equal.
bool Part::Equals(const Part& other, bool loose) const
{
    if (!loose) {
        if (islands.Count() != other.islands.Count() || !name.EqualsExact(other.name) ||
            developmentCode != other.developmentCode)
            return false;
        if ((bendingInfo == nullptr) != (other.bendingInfo == nullptr))
            return false;
        if (bendingInfo && !bendingInfo->Equals(*other.bendingInfo))
            return false;
        // Differs answers the opposite way to the Equals used for the bends, hence no negation.
        if ((autoSplit == nullptr) != (other.autoSplit == nullptr) ||
            (autoSplit && autoSplit->Differs(*other.autoSplit)))
            return false;
        if (!SameRecord(latheCut, other.latheCut) ||
            !SameRecord(rotaryPipe, other.rotaryPipe))
            return false;
        // Dimensions are compared by number only, not by content.
        if (dimensions.Count() != other.dimensions.Count())
            return false;
    }
    // The tolerance is kept in the point itself, so the const is cast away and comparing writes to
    // this Part's origin, though not to the other's.
    Part& self = const_cast<Part&>(*this);
    self.origin.SetTolerance(VokDatabase::Get()->setup.GetTolerance());
    if (!origin.Equals(other.origin))
        return false;
    // Grain counts only when fixed on both sides: a fixed 0 against an unfixed 90 passes.
    if (grainFixed && other.grainFixed &&
        std::fabs(grainAngle - other.grainAngle) > VokDatabase::Get()->setup.GetAngleTolerance())
        return false;
    if (gauge != other.gauge || material != other.material)
        return false;

    if (!loose) {
        // Islands are compared slot by slot, so the same Islands in another order are unequal. The
        // counts were found equal above, which keeps i valid for both lists. Two empty slots
        // match; one does not.
        for (int32_t i = 0; i < islands.Count(); ++i) {
            const Island* a = islands.Items()[i];
            const Island* b = other.islands.Items()[i];
            if (!a || !b) {
                if (a != b)
                    return false;
                continue;
            }
            if (!a->Equals(*b, 0))
                return false;
        }
        return true;
    }

    // Loose: only the Islands that are cut count.
    DynPtrArray<Island> mine(false), theirs(false);
    // Gathering the cut Islands first lets the Parts differ in empty slots and uncut Islands: cut,
    // uncut, cut against cut, cut gives two pairs, 0 with 0 and 2 with 1.
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* a = islands.Items()[i];
        if (a && !a->IsNotCut())
            mine.InsertAt(a, -1);
    }
    for (int32_t i = 0; i < other.islands.Count(); ++i) {
        Island* b = other.islands.Items()[i];
        if (b && !b->IsNotCut())
            theirs.InsertAt(b, -1);
    }
    if (mine.Count() != theirs.Count())
        return false;
    // Order among the cut Islands still matters here.
    for (int32_t i = 0; i < mine.Count(); ++i) {
        if (!mine.Items()[i]->Equals(*theirs.Items()[i], 1))
            return false;
    }
    return true;
}
