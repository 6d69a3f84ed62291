#include "item/StiffenerDef.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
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
        Reset();
        endSizesB.AppendCopies(2, Size2D());
        endSizesA.AppendCopies(2, Size2D());
        endNumbers.AppendCopies(2, 0);
    }
    for (int32_t i = 0; i < 2; ++i) {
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
            StiffenerPos empty;
            archive.WriteObject(positions.Items()[i] ? positions.Items()[i] : &empty);
        }
    } else if (StiffenerCountOk(archive, count, MaxListEntries, kStiffenerObjectBytes)) {
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            Storable* object = archive.ReadNewObject();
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
    if (!reading || StiffenerCountOk(archive, ends < 2 ? 0 : ends - 2, MaxListEntries,
                                     kStiffenerEndBytes)) {
        for (int32_t i = 2; i < ends; ++i) {
            if (reading) {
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
    if (reading && positions.Count() > 0 && formatMark == 0)
        recalcNeeded = 1;
    archive.EndObject();
}

DbEntry* StiffenerDef::Entry() const
{
    return VokDatabase::Get()->stiffeners.GetEntry(stiffenerEntry, true);
}

VokText StiffenerDef::EntryName() const
{
    if (DbEntry* entry = Entry())
        return entry->name;
    VokText text(UiText(38));
    if (stiffenerEntry > 0)
        text += u'*';
    return text;
}

void StiffenerDef::ClearPositions()
{
    positions.DeleteAll();
    quantity = 0;
}

void StiffenerDef::Reset()
{
    ClearPositions();
    endSizesA.RemoveAll();
    endSizesB.RemoveAll();
    endNumbers.RemoveAll();
}

int32_t StiffenerDef::CountForLength(double x) const
{
    if (spacing == 0)
        return 0;
    const double whole = std::trunc(x / spacing);
    if (!(std::fabs(whole) < 2147483647.0))
        return whole > 0 ? 2147483647 : 0;
    int32_t n = int32_t(whole);
    if (n != 0 && n * spacing > x - 100 * VokDatabase::Get()->setup.GetTolerance())
        --n;
    return n < 0 ? 0 : n;
}

Size2D StiffenerDef::SizeAt(double d, int32_t which) const
{
    const DynArray<Size2D>& list = which == SizesA ? endSizesA : endSizesB;
    const Size2D s0 = StiffenerSizeOrZero(list, 0);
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
        quantity = whole >= 2147483647.0 ? 2147483647 : whole <= -2147483647.0 ? -2147483647 : int32_t(whole);
        return true;
    }
    if (RecordKeys::Is(key, u"LOCKED")) {
        locked = value.IsTrue() ? 1 : 0;
        return true;
    }
    return false;
}
