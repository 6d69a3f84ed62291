/*
 * Works out where stiffeners sit on an item and stores the result. The two recalculations, by
 * quantity and by spacing, clear the list and pass one or more stretches to PlaceIntermediate,
 * which adds end stiffeners through AddEndStiffener and spreads the others evenly. The section at
 * each place comes from the calcSection hook, which has to be installed before an existing entry
 * can be placed again. endSizesA, endSizesB and endNumbers run in parallel, one element per end,
 * with ends 0 and 1 bounding the section. Serialise also accepts older data and sets recalcNeeded
 * when its positions need placing again.
 */
#include "item/StiffenerDef.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "item/RecordKeys.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

namespace {

// Smallest stored object: a class id and a length.
constexpr uint32_t kStiffenerObjectBytes = 8;
// An old-form position: three doubles.
constexpr uint32_t kStiffenerOldPointBytes = 24;
// A further end: two doubles and an int.
constexpr uint32_t kStiffenerEndBytes = 20;

// An index outside the list gives a zero size, so the parallel lists can be read together even
// when one is shorter.
Size2D StiffenerSizeOrZero(const DynArray<Size2D>& list, int32_t i)
{
    DynArray<Size2D>& sizes = const_cast<DynArray<Size2D>&>(list);
    return i >= 0 && i < sizes.Count() ? sizes.At(i) : Size2D();
}

int32_t StiffenerEndOrZero(const DynArray<int32_t>& list, int32_t i)
{
    DynArray<int32_t>& numbers = const_cast<DynArray<int32_t>&>(list);
    return i >= 0 && i < numbers.Count() ? numbers.At(i) : 0;
}

// A count that is negative or over the limit marks the archive as damaged. One that merely does
// not fit the data returns false without raising an error here. Callers must not loop over the
// count after false.
bool StiffenerCountOk(StoreArchive& archive, int32_t count, int32_t limit, uint32_t bytesEach)
{
    if (count < 0 || count > limit) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return false;
    }
    return !archive.HasError() && archive.CountFits(count, bytesEach);
}

} // namespace

StiffenerDef::StiffenerDef(int32_t sideStiffeningAllowed)
    : formatMark(0), stiffenerEntry(0), quantity(0), spacing(0), pitch(0), locked(0),
      recalcNeeded(0), sectionLength(0), pieceLength(0), sideStiffening(sideStiffeningAllowed)
{
}

Storable* StiffenerDef::Create()
{
    StiffenerDef* record = new (std::nothrow) StiffenerDef();
    if (record) {
        // A record made for reading begins with its two main ends in place; the constructor alone
        // leaves the three lists empty.
        record->endSizesB.AppendCopies(2, Size2D());
        record->endSizesA.AppendCopies(2, Size2D());
        record->endNumbers.AppendCopies(2, 0);
    }
    return record;
}

StiffenerDef* StiffenerDef::Clone() const
{
    StiffenerDef* copy = new (std::nothrow) StiffenerDef(sideStiffening);
    if (!copy)
        return nullptr;
    copy->stiffenerEntry = stiffenerEntry;
    // endSizesB decides how many ends the copy has; gaps in the other two lists are filled with
    // zeros.
    const int32_t ends = endSizesB.Count();
    for (int32_t i = 0; i < ends; ++i) {
        copy->endSizesB.InsertAt(StiffenerSizeOrZero(endSizesB, i), -1);
        copy->endSizesA.InsertAt(StiffenerSizeOrZero(endSizesA, i), -1);
        copy->endNumbers.InsertAt(StiffenerEndOrZero(endNumbers, i), -1);
    }
    copy->sectionLength = sectionLength;
    copy->pieceLength = pieceLength;
    copy->spacing = spacing;
    copy->pitch = pitch;
    copy->quantity = quantity;
    copy->locked = locked;
    for (int32_t i = 0; i < positions.Count(); ++i) {
        StiffenerPos* position = positions.Items()[i];
        StiffenerPos* positionCopy = position ? position->Clone() : nullptr;
        // A null slot is copied as null, but a position that fails to copy gives up the whole
        // clone, so the caller never gets a partial list.
        if (position && !positionCopy) {
            delete copy;
            return nullptr;
        }
        copy->positions.InsertAt(positionCopy, -1);
    }
    return copy;
}

void StiffenerDef::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    archive.Transfer(stiffenerEntry);
    if (reading) {
        // Reset has to come before the fields below are read because it also sets quantity to 0.
        // The two blank ends make At(0) and At(1) valid for the loops that follow.
        Reset();
        endSizesB.AppendCopies(2, Size2D());
        endSizesA.AppendCopies(2, Size2D());
        endNumbers.AppendCopies(2, 0);
    }
    for (int32_t i = 0; i < 2; ++i) {
        // The size goes through a local copy, so writing a list that is too short stores zeros;
        // only reading puts the value back.
        Size2D size = StiffenerSizeOrZero(endSizesB, i);
        archive.TransferDouble(size.Width());
        archive.TransferDouble(size.Height());
        if (reading)
            endSizesB.At(i) = size;
    }
    archive.TransferDouble(spacing);
    archive.TransferDouble(pitch);
    archive.Transfer(quantity);
    archive.Transfer(locked);
    recalcNeeded = 0;

    // Positions of an older form: read and dropped.
    int32_t oldCount = 0;
    archive.Transfer(oldCount);
    // Old positions must still be consumed or the later fields would be misread: 3 of them take 72
    // bytes. Their content is lost, so recalcNeeded asks for a new placing. Writing stores a count
    // of 0 here.
    if (reading && StiffenerCountOk(archive, oldCount, MaxListEntries, kStiffenerOldPointBytes)) {
        for (int32_t i = 0; i < oldCount; ++i) {
            double dropped[3] = {0, 0, 0};
            for (double& v : dropped)
                archive.TransferDouble(v);
        }
        if (oldCount > 0)
            recalcNeeded = 1;
    }
    archive.TransferDouble(pieceLength);

    int32_t count = reading ? 0 : positions.Count();
    archive.Transfer(count);
    if (!reading) {
        for (int32_t i = 0; i < count; ++i) {
            // A null slot is written as a default position so that the number of objects matches
            // the count already written.
            StiffenerPos empty;
            archive.WriteObject(positions.Items()[i] ? positions.Items()[i] : &empty);
        }
    } else if (StiffenerCountOk(archive, count, MaxListEntries, kStiffenerObjectBytes)) {
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            Storable* object = archive.ReadNewObject();
            // An object of another class is deleted and skipped, so the list may end up shorter
            // than the stored count.
            if (object && object->ClassId() == StiffenerPos::ClassIdValue)
                positions.InsertAt(static_cast<StiffenerPos*>(object), -1);
            else
                delete object;
        }
    }

    for (int32_t i = 0; i < 2; ++i) {
        int32_t number = StiffenerEndOrZero(endNumbers, i);
        archive.Transfer(number);
        if (reading)
            endNumbers.At(i) = number;
    }

    int32_t ends = reading ? 0 : endSizesB.Count();
    archive.Transfer(ends);
    // The stored number includes the two ends already handled, and only the rest are checked
    // against the data: 5 ends mean 3 further ones, or 60 bytes.
    if (!reading || StiffenerCountOk(archive, ends < 2 ? 0 : ends - 2, MaxListEntries,
                                     kStiffenerEndBytes)) {
        for (int32_t i = 2; i < ends; ++i) {
            if (reading) {
                // Blank elements are added first so that At(i) exists when the values are put back
                // below.
                endSizesB.InsertAt(Size2D(), -1);
                endNumbers.InsertAt(0, -1);
            }
            Size2D size = StiffenerSizeOrZero(endSizesB, i);
            int32_t number = StiffenerEndOrZero(endNumbers, i);
            archive.TransferDouble(size.Width());
            archive.TransferDouble(size.Height());
            archive.Transfer(number);
            if (reading) {
                endSizesB.At(i) = size;
                endNumbers.At(i) = number;
            }
        }
    }

    int32_t countA = reading ? 0 : endSizesA.Count();
    archive.Transfer(countA);
    if (reading) {
        endSizesA.RemoveAll();
        if (StiffenerCountOk(archive, countA, MaxListEntries, kStiffenerOldPointBytes)) {
            for (int32_t i = 0; i < countA; ++i) {
                Size2D size;
                archive.TransferSize2D(size);
                endSizesA.InsertAt(size, -1);
            }
        }
        // Ends without an A size take the B size. With three ends in B and two sizes read for A,
        // the third is added as zero and then filled from B; a stored A size of width 0 is
        // replaced likewise.
        for (int32_t i = 0; i < endSizesB.Count(); ++i) {
            if (i >= endSizesA.Count())
                endSizesA.InsertAt(Size2D(), -1);
            if (endSizesA.At(i).Width() == 0)
                endSizesA.At(i) = endSizesB.At(i);
        }
    } else {
        for (int32_t i = 0; i < countA; ++i)
            archive.TransferSize2D(endSizesA.At(i));
    }

    if (reading)
        sideStiffening = 1;
    archive.Transfer(sideStiffening);
    if (!reading)
        formatMark = 1;
    archive.Transfer(formatMark);
    // Writing sets the mark to 1, so positions read with a mark of 0 come from older data and must
    // be placed again.
    if (reading && positions.Count() > 0 && formatMark == 0)
        recalcNeeded = 1;
    archive.EndObject();
}

DbEntry* StiffenerDef::Entry() const
{
    // The flag is true, so a missing number gives null, which the callers use to tell that there
    // is no entry.
    return VokDatabase::Get()->stiffeners.GetEntry(stiffenerEntry, true);
}

VokText StiffenerDef::EntryName() const
{
    if (DbEntry* entry = Entry())
        return entry->name;
    VokText text(UiText(38));
    // The star marks a number whose entry is missing, such as 7 in a database without it; a plain
    // 0 gets the none text alone.
    if (stiffenerEntry > 0)
        text += u'*';
    return text;
}

// The quantity is zeroed along with the list, so a caller that still needs it must save it first,
// as RecalcByQuantity does.
void StiffenerDef::ClearPositions()
{
    positions.DeleteAll();
    quantity = 0;
}

// Empties the positions and the three end lists but leaves the entry, spacing, pitch and lock as
// they were.
void StiffenerDef::Reset()
{
    ClearPositions();
    endSizesA.RemoveAll();
    endSizesB.RemoveAll();
    endNumbers.RemoveAll();
}

// Counts the stiffeners needed inside a length so that gaps stay near the wanted spacing, without
// one on the far end. With spacing 250 and a tolerance of 0.01, a length of 1000 first gives 4;
// the fourth would sit at 1000, past the limit of 999, so the result is 3. A length of 1100 keeps
// 4.
int32_t StiffenerDef::CountForLength(double x) const
{
    if (spacing == 0)
        return 0;
    const double whole = std::trunc(x / spacing);
    // The negated test also catches a result that is not a number, which gives 0. Converting such
    // values, or ones beyond the int range, would be undefined.
    if (!(std::fabs(whole) < 2147483647.0))
        return whole > 0 ? 2147483647 : 0;
    int32_t n = int32_t(whole);
    if (n != 0 && n * spacing > x - 100 * VokDatabase::Get()->setup.GetTolerance())
        --n;
    // A length and a spacing of opposite sign give a negative count, which becomes 0.
    return n < 0 ? 0 : n;
}

// Interpolates the size linearly between ends 0 and 1 at distance d. For widths 400 and 600 over a
// section of 1000, d = 250 gives 200 / 1000 * 250 + 400 = 450. A distance outside the section is
// not clamped and extends the same line.
Size2D StiffenerDef::SizeAt(double d, int32_t which) const
{
    const DynArray<Size2D>& list = which == SizesA ? endSizesA : endSizesB;
    const Size2D s0 = StiffenerSizeOrZero(list, 0);
    // Without a section length there is nothing to interpolate over, and the division below would
    // be by zero.
    if (sectionLength == 0)
        return s0;
    const Size2D s1 = StiffenerSizeOrZero(list, 1);
    return Size2D((s1.Width() - s0.Width()) / sectionLength * d + s0.Width(),
                  (s1.Height() - s0.Height()) / sectionLength * d + s0.Height());
}

ScriptValue StiffenerDef::GetProperty(const char16_t* key, const char16_t* index)
{
    ScriptValue value;
    if (RecordKeys::Is(key, u"VALUE")) {
        DbEntry* entry = Entry();
        value.Set(entry ? entry->name : VokText(UiText(38)), ScriptValue::KindText);
    } else if (RecordKeys::Is(key, u"SPACING")) {
        // Scripts get the distance actually used by the last placing, not the requested spacing
        // field. SetProperty does not accept this key.
        value.SetNumber(pitch);
    } else if (RecordKeys::Is(key, u"QTY")) {
        value.SetNumber(quantity);
    } else if (RecordKeys::Is(key, u"LOCKED")) {
        value.SetBool(locked != 0);
    }
    return value;
}

bool StiffenerDef::SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index)
{
    if (RecordKeys::Is(key, u"VALUE")) {
        if (RecordKeys::IsNone(value)) {
            stiffenerEntry = 0;
            return true;
        }
        // Only a name or none is accepted here; a number is refused, unlike in
        // RecordKeys::SetEntryNumber.
        if (!value.IsText())
            return false;
        const int32_t found = VokDatabase::Get()->stiffeners.FindByName(value.Text(), nullptr);
        if (found <= 0)
            return false;
        stiffenerEntry = found;
        return true;
    }
    if (RecordKeys::Is(key, u"QTY")) {
        const double whole = std::trunc(value.GetNumber());
        // The value is limited before the conversion, since an out-of-range one would be
        // undefined: 2.9 gives 2 and 3000000000 gives 2147483647.
        quantity = whole >= 2147483647.0 ? 2147483647 : whole <= -2147483647.0 ? -2147483647 : int32_t(whole);
        return true;
    }
    if (RecordKeys::Is(key, u"LOCKED")) {
        locked = value.IsTrue() ? 1 : 0;
        return true;
    }
    return false;
}

// ---- placing ------------------------------------------------------------------------------

void (*StiffenerDef::calcSection)(DbEntry*, const Size2D&, const Size2D&, int32_t, bool,
                                  StiffenPos&) = nullptr;
// Both hooks start as null. Until this one is set, every option bit reads as false; until
// calcSection is set, a section stays as its caller created it.
bool (*StiffenerDef::entryOptionBit)(DbEntry*, int32_t, int32_t) = nullptr;

namespace {

bool StiffenerOptionBit(DbEntry* entry, int32_t kind, int32_t bit)
{
    return StiffenerDef::entryOptionBit && StiffenerDef::entryOptionBit(entry, kind, bit);
}

void StiffenerCalc(DbEntry* entry, const Size2D& a, const Size2D& b, int32_t kind, bool side,
                   StiffenPos& out)
{
    if (StiffenerDef::calcSection)
        StiffenerDef::calcSection(entry, a, b, kind, side, out);
}

bool StiffenerHasCount(const StiffenPos& section)
{
    return section.axis1.rodCount != 0 || section.axis2.rodCount != 0;
}

} // namespace

// Adds the stiffener of one end and returns 1, or 0 when nothing was added. A list index is passed
// in, while the connector is found through the number stored for that end.
int32_t StiffenerDef::AddEndStiffener(ItemStruct* item, int32_t a)
{
    // The number is 1-based and 0 means the end gets no stiffener; GetConnector below takes it
    // 0-based.
    const int32_t c = StiffenerEndOrZero(endNumbers, a);
    if (c == 0)
        return 0;
    DbEntry* entry = Entry();
    if (!entry)
        return 0;
    // A connector entry may ask that an axis stays without end stiffening.
    bool skipFirst = false, skipSecond = false;
    if (item) {
        ConnDef* connector = item->GetConnector(c - 1, false);
        if (const ConnectorInfo* info = connector ? connector->GetConnectorInfo() : nullptr) {
            skipFirst = info->stiffenerOffset1 == ConnectorInfo::NoStiffener;
            skipSecond = info->stiffenerOffset2 == ConnectorInfo::NoStiffener;
        }
    }
    const Size2D sizeA = StiffenerSizeOrZero(endSizesA, a);
    const Size2D sizeB = StiffenerSizeOrZero(endSizesB, a);
    StiffenPos section;
    StiffenerCalc(entry, sizeA, sizeB, StiffenerPos::KindEnd,
                  StiffenerOptionBit(entry, StiffenerPos::KindEnd, 1), section);
    // Excluded axes are cleared before the rod count is tested, so an end whose only rods were on
    // such an axis is dropped unless the entry asks to keep it.
    if (skipFirst)
        section.axis1.Clear();
    if (skipSecond)
        section.axis2.Clear();
    const bool keep = StiffenerOptionBit(entry, StiffenerPos::KindEnd, 2);
    if (!StiffenerHasCount(section) && !keep)
        return 0;
    if (positions.Count() >= MaxListEntries)
        return 0;
    StiffenerPos* position = new (std::nothrow) StiffenerPos();
    if (!position)
        return 0;
    position->kind = StiffenerPos::KindEnd;
    position->endNumber = c;
    position->sizeA = sizeA;
    position->sizeB = sizeB;
    // End positions carry offset 0 whichever end they belong to; endNumber tells them apart.
    position->offset = 0;
    position->section = section;
    position->keepAlways = keep ? 1 : 0;
    positions.InsertAt(position, -1);
    return 1;
}

// Places n stiffeners in a stretch that starts at offset and returns how many positions were
// added, end stiffeners included. With n = 3, length 1000 and offset 2000 the distance is 250, and
// they sit at 2250, 2500 and 2750.
int32_t StiffenerDef::PlaceIntermediate(int32_t n, double length, double offset, ItemStruct* item)
{
    DbEntry* entry = Entry();
    if (!entry)
        return 0;
    // No more positions than a stream may hold.
    if (n > MaxListEntries)
        n = MaxListEntries;
    // Dividing by n + 1 leaves a gap at both ends of the stretch. With n = 0 no intermediate ones
    // follow, but the ends are still handled.
    const double p = n > 0 ? length / (n + 1) : 0;
    int32_t added = 0;
    // An offset of 0 stands for the first stretch, which sets pitch and goes through every end in
    // endSizesB. A later stretch repeats only ends 0 and 1 and leaves pitch alone.
    if (offset != 0) {
        added += AddEndStiffener(item, 0);
        added += AddEndStiffener(item, 1);
    } else {
        if (p != 0)
            pitch = p;
        for (int32_t i = 0; i < endSizesB.Count(); ++i)
            added += AddEndStiffener(item, i);
    }
    // Stiffening the sides needs both the entry's option bit and the record's own permission.
    const bool side = StiffenerOptionBit(entry, StiffenerPos::KindIntermediate, 1) &&
                      sideStiffening != 0;
    const bool keep = StiffenerOptionBit(entry, StiffenerPos::KindIntermediate, 2);
    for (int32_t k = 1; k <= n; ++k) {
        const double g = offset + k * p;
        const Size2D sizeA = SizeAt(g, SizesA);
        const Size2D sizeB = SizeAt(g, SizesB);
        StiffenPos section;
        StiffenerCalc(entry, sizeA, sizeB, StiffenerPos::KindIntermediate, side, section);
        // A position without rods is left out unless the entry asks to keep it. The others do not
        // move, because their offsets depend on k and not on the number added.
        if (!StiffenerHasCount(section) && !keep)
            continue;
        if (positions.Count() >= MaxListEntries)
            break;
        StiffenerPos* position = new (std::nothrow) StiffenerPos();
        if (!position)
            break;
        position->kind = StiffenerPos::KindIntermediate;
        position->endNumber = StiffenerEndOrZero(endNumbers, 0);
        position->sizeA = sizeA;
        position->sizeB = sizeB;
        position->offset = g;
        position->section = section;
        position->keepAlways = keep ? 1 : 0;
        positions.InsertAt(position, -1);
        ++added;
    }
    // The requested n is added, not the number placed, so quantity can differ from the length of
    // the list. It accumulates because one recalculation may place several stretches.
    quantity += n;
    return added;
}

// Positions of an existing entry are kept while no calculation is installed:
// placing them again would only drop them.
bool StiffenerDef::CanPlace() const
{
    // Without an entry the recalculation may go ahead: it empties the list, and PlaceIntermediate
    // then returns before adding anything.
    return calcSection || !Entry();
}

int32_t StiffenerDef::RecalcByQuantity(ItemStruct* item)
{
    if (!CanPlace())
        return 0;
    // The quantity is saved first because ClearPositions sets it to 0; PlaceIntermediate builds it
    // up again.
    const int32_t q = quantity;
    ClearPositions();
    return PlaceIntermediate(q, sectionLength, 0, item);
}

int32_t StiffenerDef::RecalcBySpacing(ItemStruct* item)
{
    // Zero spacing means no stiffeners, so the old ones are removed even when no calculation is
    // installed.
    if (spacing == 0) {
        ClearPositions();
        quantity = 0;
        pitch = 0;
        return 0;
    }
    if (!CanPlace())
        return 0;
    ClearPositions();
    // Without a piece length the section is one stretch. PlaceIntermediate is called even for a
    // count of 0, so end stiffeners can still be placed.
    if (pieceLength == 0)
        return PlaceIntermediate(CountForLength(sectionLength), sectionLength, 0, item);
    // A negative or runaway piece count places nothing.
    const double whole = std::trunc(sectionLength / pieceLength);
    // The condition is written so that a quotient that is not a number fails too. The list has
    // already been cleared here and stays empty.
    if (!(whole >= 0 && whole <= MaxListEntries))
        return 0;
    const int32_t m = int32_t(whole);
    // A section of 2500 in pieces of 1000 gives m = 2 and a rest of 500. With spacing 400 and a
    // small tolerance, each full piece asks for 2 and the rest for 1, the last at 2250, so
    // quantity becomes 5.
    const double rest = sectionLength - m * pieceLength;
    int32_t placed = 0;
    const int32_t c = CountForLength(pieceLength);
    // Pieces times stiffeners beyond what a record may hold place nothing.
    if (int64_t(c) * m > MaxListEntries)
        return 0;
    // End stiffeners are placed inside PlaceIntermediate as well, so a count of 0 leaves out both
    // kinds for these pieces.
    if (c != 0)
        for (int32_t j = 0; j < m; ++j)
            placed += PlaceIntermediate(c, pieceLength, j * pieceLength, item);
    const int32_t r = CountForLength(rest);
    // When the section is shorter than one piece, m is 0 and the rest starts at offset 0. It then
    // counts as the first stretch and sets pitch.
    if (r != 0)
        placed += PlaceIntermediate(r, rest, m * pieceLength, item);
    return placed;
}
