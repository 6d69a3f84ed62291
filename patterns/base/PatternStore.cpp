// The stored form of a pattern: one layout for every fitting class.
#include "patterns/base/Pattern.h"

#include <new>

#include "geometry/flat/Part.h"
#include "geometry/shell/Shell3D.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "persist/StoreArchive.h"

namespace {

// Counts read from a stream are bounded by what the section can hold; these
// are far above what any fitting declares.
constexpr int32_t MaxStoredPatternEntries = 100000;
// Smallest stored object: class id and length word.
constexpr uint32_t MinStoredObjectBytes = 8;

// Reads a count and tests it; a bad count damages the stream and gives -1.
int32_t ReadStoredCount(StoreArchive& archive, uint32_t bytesEach)
{
    // Both tests run before a caller loops or allocates. A count of 2000000 is over the limit, so
    // the stream is marked damaged and -1 comes back; loops that start at 0 then do not run at
    // all.
    int32_t count = 0;
    if (!archive.Transfer(count))
        return -1;
    if (count < 0 || count > MaxStoredPatternEntries || !archive.CountFits(count, bytesEach)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return -1;
    }
    return count;
}

// Stores the count, then the values. When reading, the list is emptied only after the count has
// been accepted, so a damaged count leaves the old contents; a value that fails to read ends the
// list at the values before it.
void TransferStoredIntList(StoreArchive& archive, DynArray<int32_t>& list)
{
    if (archive.IsWriting()) {
        int32_t count = list.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i)
            archive.Transfer(list.At(i));
        return;
    }
    const int32_t count = ReadStoredCount(archive, 4);
    if (count < 0)
        return;
    list.RemoveAll();
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (!archive.Transfer(value))
            break;
        list.InsertAt(value, -1);
    }
}

// Objects of the legacy point and triangle lists are read and dropped.
void SkipLegacyObjects(StoreArchive& archive)
{
    // A count of 0 is still written, because the reader expects a count at this place in the
    // section.
    if (archive.IsWriting()) {
        int32_t none = 0;
        archive.Transfer(none);
        return;
    }
    const int32_t count = ReadStoredCount(archive, MinStoredObjectBytes);
    for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i)
        delete archive.ReadNewObjectSkipping();
}

} // namespace

// Reading and writing pass through the same sequence, so the order of the calls is the stored
// layout; moving one would make existing streams unreadable. The object lists branch because
// reading has to create objects while writing only walks them.
void Pattern::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();

    // Section 1: the parameters and the lists.
    archive.Transfer(formatVersion);
    archive.Transfer(number);
    archive.Transfer(paramVersion);
    // The loops below append, so the old entries must go first or the stored ones would land
    // behind them.
    if (reading) {
        DeleteDims();
        DeleteOptions();
        DeleteEndDimPairs();
    }
    archive.Transfer(storedFlag);

    if (reading) {
        const int32_t count = ReadStoredCount(archive, MinStoredObjectBytes);
        for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
            Storable* made = archive.ReadNewObject();
            PatternDim* dim = dynamic_cast<PatternDim*>(made);
            // An object of another class is deleted and a null takes its slot. Later dims so keep
            // their index, which RepairStoredIds may give them as id.
            if (!dim)
                delete made;
            dims.InsertAt(dim, -1);
        }
    } else {
        int32_t count = 0;
        for (int32_t i = 0; i < dims.Count(); ++i)
            count += dims.Items()[i] ? 1 : 0;
        archive.Transfer(count);
        for (int32_t i = 0; i < dims.Count(); ++i)
            archive.WriteObject(dims.Items()[i]);
    }

    if (reading) {
        const int32_t count = ReadStoredCount(archive, MinStoredObjectBytes);
        for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
            Storable* made = archive.ReadNewObject();
            PatternOption* option = dynamic_cast<PatternOption*>(made);
            if (!option)
                delete made;
            options.InsertAt(option, -1);
        }
    } else {
        int32_t count = 0;
        for (int32_t i = 0; i < options.Count(); ++i)
            count += options.Items()[i] ? 1 : 0;
        archive.Transfer(count);
        for (int32_t i = 0; i < options.Count(); ++i)
            archive.WriteObject(options.Items()[i]);
    }

    if (reading) {
        const int32_t count = ReadStoredCount(archive, 8);
        for (int32_t i = 0; i < count; ++i) {
            EndDimPair read;
            // A pair whose second half cannot be read is dropped whole.
            if (!archive.Transfer(read.widthDim) || !archive.Transfer(read.depthDim))
                break;
            EndDimPair* pair = new (std::nothrow) EndDimPair(read);
            if (pair)
                endDimPairs.InsertAt(pair, -1);
        }
    } else {
        int32_t count = endDimPairs.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i) {
            // A null slot is written as a default pair, so the number of pairs written still
            // agrees with the count.
            EndDimPair none;
            EndDimPair* pair = endDimPairs.At(i);
            if (!pair)
                pair = &none;
            archive.Transfer(pair->widthDim);
            archive.Transfer(pair->depthDim);
        }
    }

    archive.Transfer(variantCode);
    TransferStoredIntList(archive, endGroupCounts);

    if (reading) {
        const int32_t count = ReadStoredCount(archive, MinStoredObjectBytes);
        if (count >= 0)
            pathPoints.RemoveAll();
        for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
            Point3D point;
            archive.TransferObject(&point);
            pathPoints.InsertAt(point, -1);
        }
    } else {
        int32_t count = pathPoints.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i)
            archive.TransferObject(&pathPoints.At(i));
    }

    TransferStoredIntList(archive, endCodes);
    TransferStoredIntList(archive, partFlags);
    archive.Transfer(nextDimId);
    archive.Transfer(nextOptionNumber);

    // Section 2: legacy lists, the stored point and texts, the model shell.
    archive.NextSection();
    SkipLegacyObjects(archive);
    SkipLegacyObjects(archive);
    archive.TransferObject(&storedPoint);
    archive.TransferText(storedText1);
    archive.TransferText(storedText2);
    if (Shell3D* shell = GetModelShell()) {
        // The flag tells the reader whether a shell follows. When reading, its value comes from
        // the stream, and anything but 1 leaves the model shell cleared.
        int32_t present = reading ? 0 : (shell->IsEmpty(true) ? 0 : 1);
        archive.Transfer(present);
        if (present == 1)
            archive.TransferObject(shell);
        else
            shell->Clear(true, true);
    }

    if (reading) {
        // Ids come first: the formula repair lists dims by id and looks links up by id, so
        // negative ids must be gone by then.
        RepairStoredIds();
        RepairStoredFormulas();
    }

    SerialiseAttachedParts(archive);

    // Section 4: the trailer, always 0.
    archive.NextSection();
    trailerValue = 0;
    archive.Transfer(trailerValue);
    archive.EndObject();
}

void Pattern::SerialiseAttachedParts(StoreArchive& archive)
{
    archive.NextSection();
    if (archive.IsWriting()) {
        int32_t count = 0;
        const int32_t held = attachedParts ? attachedParts->Count() : 0;
        // Null slots are neither counted nor written, so the count matches the objects that
        // follow: three slots with one null store 2.
        for (int32_t i = 0; i < held; ++i)
            count += attachedParts->Items()[i] ? 1 : 0;
        archive.Transfer(count);
        for (int32_t i = 0; i < held; ++i) {
            Storable* part = attachedParts->Items()[i];
            if (part)
                archive.TransferSharedObject(part, 0);
        }
        return;
    }
    const int32_t count = ReadStoredCount(archive, 4);
    for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
        Storable* read = nullptr;
        archive.TransferSharedObject(read, 0);
        // The parts held so far are let go only when the first entry has been read, and just once.
        if (i == 0)
            ReleaseAttachedParts();
        // The stream keeps what it read; the pattern keeps a copy.
        if (Part* part = dynamic_cast<Part*>(read))
            AttachPart(part, 0, 1);
    }
}

// Gives dims and options stored with a negative id or number their list index instead, and lifts
// the two next-number counters to at least the list length. With 5 dims and nextDimId at 3 the
// counter becomes 5, past every index given out here. Ids that are already 0 or more stay
// unchanged.
void Pattern::RepairStoredIds()
{
    const int32_t dimCount = dims.Count();
    for (int32_t i = 0; i < dimCount; ++i) {
        PatternDim* dim = dims.Items()[i];
        if (dim && dim->id < 0)
            dim->id = i;
    }
    if (nextDimId < dimCount)
        nextDimId = dimCount;
    const int32_t optionCount = options.Count();
    for (int32_t i = 0; i < optionCount; ++i) {
        PatternOption* option = options.Items()[i];
        if (option && option->number < 0)
            option->number = i;
    }
    if (nextOptionNumber < optionCount)
        nextOptionNumber = optionCount;
}

namespace {

// Decides which dims count when a formula's "#n" is resolved; fixed dims take part only on
// request, and a null slot is not counted.
bool ListedForFormula(const PatternDim* dim, bool withFixed)
{
    if (!dim)
        return false;
    const int32_t status = dim->status;
    return status == PatternDim::Input || status == PatternDim::Display ||
           (withFixed && status == PatternDim::Fixed);
}

// "#n" refers to the n-th listed dim of an old stream; it becomes "#(id + 1)".
void RenumberFormulaReferences(VokText& formula, const DynArray<int32_t>& listed)
{
    DynArray<int32_t>& ids = const_cast<DynArray<int32_t>&>(listed);
    const char16_t* s = formula.CStr();
    const int32_t length = formula.Length();
    VokText out;
    int32_t i = 0;
    while (i < length) {
        out.AppendChar(s[i]);
        if (s[i] != u'#') {
            ++i;
            continue;
        }
        ++i;
        int32_t end = i;
        int64_t n = 0;
        // Stops once n is past the list, so a long digit run cannot overflow. With 12 listed dims,
        // "#12345" stops at 123; the loop below skips over 45 and the whole number is copied
        // unchanged.
        while (end < length && s[end] >= u'0' && s[end] <= u'9' && n <= ids.Count()) {
            n = n * 10 + (s[end] - u'0');
            ++end;
        }
        if (end == i)
            continue;
        // Digits past the bound are copied as they stand.
        while (end < length && s[end] >= u'0' && s[end] <= u'9') {
            n = int64_t(ids.Count()) + 1;
            ++end;
        }
        // With listed ids 0 and 4, "#2" takes the second entry, id 4, and becomes "#5". "#1"
        // refers to id 0, which already gives 1, so its digits are copied as they are.
        if (n >= 1 && n <= ids.Count() && ids.At(int32_t(n - 1)) != n - 1) {
            VokText number;
            number.SetInteger(int64_t(ids.At(int32_t(n - 1))) + 1);
            out.Append(number);
        } else {
            for (int32_t k = i; k < end; ++k)
                out.AppendChar(s[k]);
        }
        i = end;
    }
    // s points into the text of formula, so the result is gathered in out and assigned only after
    // the last read through s.
    formula = out;
}

} // namespace

void Pattern::RepairStoredFormulas()
{
    DynArray<int32_t> listed;
    // The list depends only on the dims and on includeFixed, so it is kept from one dim to the
    // next and rebuilt when that setting changes.
    bool built = false;
    int32_t builtWithFixed = 0;
    for (int32_t i = 0; i < dims.Count(); ++i) {
        PatternDim* dim = dims.Items()[i];
        PatternDimProperties* properties = dim ? dim->properties : nullptr;
        // A spare other than 0 marks properties already converted. They must be skipped, since a
        // second pass would read the new "#(id + 1)" as a list position and renumber it again.
        if (!properties || properties->spare != 0)
            continue;
        if (!properties->formula.IsEmpty()) {
            const int32_t withFixed = properties->includeFixed ? 1 : 0;
            if (!built || withFixed != builtWithFixed) {
                listed.RemoveAll();
                for (int32_t k = 0; k < dims.Count(); ++k) {
                    const PatternDim* other = dims.Items()[k];
                    if (ListedForFormula(other, withFixed != 0))
                        listed.InsertAt(other->id, -1);
                }
                built = true;
                builtWithFixed = withFixed;
            }
            RenumberFormulaReferences(properties->formula, listed);
        }
        const PatternDim* linked = GetDim(properties->linkedDimId);
        if (linked)
            properties->linkedDimId = linked->id;
        properties->spare = 1;
    }
}
