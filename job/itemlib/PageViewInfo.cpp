/*
 * Keeps the look of one folder in memory and moves it to and from an archive file. ReadFile and
 * WriteFile open a StoreArchive and hand it this record, while Serialise holds the stored order
 * for both directions, so its reading and writing branches have to stay in step. Entries live in
 * four parallel lists, where index i in the names, both position lists and the orders means the
 * same entry. AddEntry keeps them level, but a read fills each list from its own stored count.
 * Equals compares two records field by field, without touching a file.
 */
#include "job/itemlib/PageViewInfo.h"

#include "item/JobItemObject.h"
#include "persist/StorableRegistry.h"
#include "reports/layout/DataDictionary.h"
#include "persist/StoreArchive.h"
#include "reports/designers/ReportColumn.h"

namespace {

// Field, width in pixels, alignment (-1 left, 0 centre), shown by default.
const int32_t kPageViewColumns[] = {
    239,
    3, 120, -1, 1, 39, 100, 0, 1, 107, 80, -1, 1, 129, 50, 0, 1,
    40, 100, -1, 1, 480, 80, -1, 1, 41, 100, -1, 1,
    6, 100, -1, 0, 8, 100, -1, 0, 17, 80, -1, 0, 9, 100, -1, 0,
    18, 100, -1, 0, 174, 100, -1, 0, 284, 100, -1, 0, 238, 100, -1, 0,
    285, 100, -1, 0, 295, 100, -1, 0, 282, 100, -1, 0, 283, 100, -1, 0,
    19, 100, -1, 0, 5171, 100, -1, 0, 446, 50, 0, 0, 5012, 100, -1, 0,
    5025, 80, -1, 0, 5029, 80, 0, 0, 5034, 80, 0, 0, 5067, 100, -1, 0,
    5068, 100, -1, 0, 5069, 100, -1, 0, 5070, 100, -1, 0, 5071, 100, -1, 0,
    5073, 100, -1, 0, 5079, 100, -1, 0, 5080, 60, -1, 0, 5299, 100, -1, 0,
    5300, 100, -1, 0, 5301, 100, -1, 0, 5088, 100, 0, 0, 438, 120, -1, 0,
    5044, 80, -1, 0, 5308, 100, -1, 0,
    0,
    0};

// Stores one list as a count followed by x and y for each point. Serialise calls it for the large
// positions and then the small ones, and that order is part of the stored format.
void LayoutTransferPositions(StoreArchive& archive, DynArray<POINT>& positions)
{
    if (archive.IsReading()) {
        positions.RemoveAll();
        int32_t n = 0;
        archive.Transfer(n);
        // The count is tested before any point is read, with 8 for the two 32-bit coordinates of a
        // point. A negative count is refused as well.
        if (n < 0 || !archive.CountFits(n, 8)) {
            // An error the archive already holds is kept; the damaged bit is raised only when
            // there is none yet.
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            return;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            POINT point = {PageViewInfo::NoPosition, PageViewInfo::NoPosition};
            int32_t x = 0;
            int32_t y = 0;
            // A point is added only when both coordinates arrived, so a list cut off in the middle
            // of a pair ends at the last complete point.
            if (!archive.Transfer(x) || !archive.Transfer(y))
                break;
            point.x = x;
            point.y = y;
            positions.InsertAt(point, -1);
        }
    } else {
        int32_t n = positions.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < positions.Count(); ++i) {
            int32_t x = positions.At(i).x;
            int32_t y = positions.At(i).y;
            archive.Transfer(x);
            archive.Transfer(y);
        }
    }
}

bool LayoutIsPlaced(const POINT& point)
{
    // A point counts as unplaced only when both coordinates are NoPosition; one real coordinate is
    // enough to make it placed.
    return point.x != PageViewInfo::NoPosition || point.y != PageViewInfo::NoPosition;
}

} // namespace

const int32_t* PageViewColumnTable()
{
    return kPageViewColumns;
}

void AddPageViewFields()
{
    DataDictionary& dictionary = DataDictionary::Instance();
    JobItemObject::AddPrototypes(dictionary);
}

PageViewInfo::PageViewInfo()
{
    columns.SetDefaultTable(kPageViewColumns, 1);
}

PageViewInfo::~PageViewInfo()
{
    // The names are heap copies made by AddEntry and Serialise, so they are freed here; the
    // positions and orders are plain values.
    names.DeleteAll();
}

Storable* PageViewInfo::Create()
{
    return new PageViewInfo();
}

void PageViewInfo::RegisterStoredClass()
{
    // The column list's class is registered along with this one. The HasClass test lets this
    // method run again without registering the class twice.
    CustomOrderList::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &PageViewInfo::Create, ClassIdValue, u"PageViewInfo");
}

// Goes back to the values of a new record. Without withColumns the report columns stay, so the
// entries can be rebuilt without losing them.
void PageViewInfo::Clear(int32_t withColumns)
{
    autoArrange = 1;
    viewMode = 0;
    names.DeleteAll();
    largePositions.RemoveAll();
    smallPositions.RemoveAll();
    orders.RemoveAll();
    if (withColumns)
        columns.Clear();
}

void PageViewInfo::AddEntry(const VokText& name, POINT largePosition, POINT smallPosition,
                            int32_t order)
{
    // Index -1 appends. All four lists must grow together, or the later entries would pick up a
    // neighbour's position. Duplicate labels are not rejected here.
    names.InsertAt(new VokText(name), -1);
    largePositions.InsertAt(largePosition, -1);
    smallPositions.InsertAt(smallPosition, -1);
    orders.InsertAt(order, -1);
}

void PageViewInfo::ResetColumns()
{
    columns.ResetToDefaults();
}

int32_t PageViewInfo::FindEntry(const VokText& name) const
{
    // Null slots are passed over but still counted, so the result also indexes the position and
    // order lists. With the labels A, B, A the second A is never returned.
    for (int32_t i = 0; i < names.Count(); ++i)
        if (names.Items()[i] && names.Items()[i]->EqualsExact(name))
            return i;
    return -1;
}

// Moves the placed icons right and down until none has a negative coordinate. For (-30, 10) and
// (50, 40) the minimums are -30 and 0, which gives (0, 10) and (80, 40).
void PageViewInfo::ShiftToOrigin(DynArray<POINT>& positions)
{
    // Starting at 0 rather than at the first point means that a list lying wholly in the positive
    // range is left alone and not pulled towards the origin.
    int32_t minX = 0;
    int32_t minY = 0;
    for (int32_t i = 0; i < positions.Count(); ++i) {
        const POINT& point = positions.At(i);
        if (!LayoutIsPlaced(point))
            continue;
        if (point.x < minX)
            minX = point.x;
        if (point.y < minY)
            minY = point.y;
    }
    if (minX >= 0 && minY >= 0)
        return;
    for (int32_t i = 0; i < positions.Count(); ++i) {
        POINT& point = positions.At(i);
        // Unplaced points must be skipped here too: subtracting a negative minimum from NoPosition
        // would overflow and lose the mark.
        if (!LayoutIsPlaced(point))
            continue;
        point.x -= minX;
        point.y -= minY;
    }
}

// The stored order is view mode, auto-arrange, names, large positions, small positions, orders,
// columns and marker, with section breaks after auto-arrange and after the orders.
void PageViewInfo::Serialise(StoreArchive& archive)
{
    archive.Transfer(viewMode);
    archive.Transfer(autoArrange);
    archive.NextSection();

    if (archive.IsReading()) {
        // The old content goes first, so a read replaces the entries instead of adding to them.
        names.DeleteAll();
        int32_t n = 0;
        archive.Transfer(n);
        if (n < 0 || !archive.CountFits(n, 4)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            // A count of 0 skips the loop, and the method still runs on to EndObject with the
            // error set.
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            VokText name;
            if (!archive.TransferText(name))
                break;
            names.InsertAt(new VokText(name), -1);
        }
    } else {
        int32_t n = names.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < names.Count(); ++i) {
            // A null slot is written as an empty text. Skipping it would break the count and shift
            // every later name away from its position.
            VokText name = names.Items()[i] ? *names.Items()[i] : VokText();
            archive.TransferText(name);
        }
    }
    LayoutTransferPositions(archive, largePositions);
    LayoutTransferPositions(archive, smallPositions);
    if (archive.IsReading()) {
        orders.RemoveAll();
        int32_t n = 0;
        archive.Transfer(n);
        if (n < 0 || !archive.CountFits(n, 4)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            int32_t order = -1;
            if (!archive.Transfer(order))
                break;
            orders.InsertAt(order, -1);
        }
    } else {
        int32_t n = orders.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < orders.Count(); ++i)
            archive.Transfer(orders.At(i));
    }
    archive.NextSection();

    // Records written here carry marker 1. Reading starts from 0 instead, so a value that was not
    // filled in is handled as the earlier layout.
    int32_t marker = 1;
    if (archive.IsReading()) {
        columns.columns.DeleteAll();
        int32_t n = 0;
        archive.Transfer(n);
        if (n < 0 || !archive.CountFits(n, 4)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            // An object of another class is deleted and left out of the list, so the columns after
            // it can still be read.
            Storable* made = archive.ReadNewObjectSkipping();
            ReportColumn* column = dynamic_cast<ReportColumn*>(made);
            if (column)
                columns.columns.InsertAt(column, -1);
            else
                delete made;
        }
        marker = 0;
        archive.Transfer(marker);
        if (marker == 0) {
            // The earlier layout kept positions that could lie left of or
            // above the origin.
            ShiftToOrigin(largePositions);
            ShiftToOrigin(smallPositions);
            // Gives every name an order: 3 names with 1 stored order end up with two added values
            // of -1.
            while (orders.Count() < names.Count())
                orders.InsertAt(-1, -1);
        }
    } else {
        // Null columns are not written, so they must not be counted either; otherwise a reader
        // would expect more objects than follow.
        int32_t n = 0;
        for (int32_t i = 0; i < columns.columns.Count(); ++i)
            n += columns.columns.Items()[i] ? 1 : 0;
        archive.Transfer(n);
        for (int32_t i = 0; i < columns.columns.Count(); ++i)
            if (ReportColumn* column = columns.columns.Items()[i])
                archive.WriteObject(column);
        archive.Transfer(marker);
    }
    archive.EndObject();
}

// With ReadNone the record keeps what it held. With ReadDamaged it holds whatever was read up to
// the error, so the caller has to decide whether to use it.
int32_t PageViewInfo::ReadFile(const char16_t* path)
{
    if (!path || !*path)
        return ReadNone;
    StoreArchive archive(path, StoreArchive::Reading, 3, ~0u, nullptr, false,
                         StoreArchive::TextModeDefault);
    if (!archive.IsOpen() ||
        (archive.ErrorBits() & (StoreArchive::ErrorNoFile | StoreArchive::ErrorCannotOpen))) {
        archive.CloseFile();
        return ReadNone;
    }
    if (archive.ErrorBits() == 0)
        archive.TransferObject(this);
    // The end-of-file bit alone still gives ReadWhole. The loops in Serialise stop at that bit, so
    // the lists of such a record can differ in length.
    const uint32_t errors = archive.ErrorBits() & ~StoreArchive::ErrorEndOfFile;
    lastError.Clear();
    if (errors) {
        lastError = archive.ErrorText(errors);
        // lastError must not stay empty for a damaged file, so the bare error bits stand in when
        // there is no text for them.
        if (lastError.IsEmpty())
            lastError.Format(u"%u", unsigned(errors));
    }
    archive.CloseFile();
    return errors ? ReadDamaged : ReadWhole;
}

bool PageViewInfo::WriteFile(const char16_t* path)
{
    if (!path || !*path)
        return false;
    StoreArchive archive(path, StoreArchive::Writing, 3, ~0u, nullptr, false,
                         StoreArchive::TextModeDefault);
    const bool opened = archive.IsOpen() && archive.ErrorBits() == 0;
    if (opened)
        archive.TransferObject(this);
    // The archive is closed even when it did not open properly, and the error bits are read again
    // afterwards so that a failure while closing also counts.
    const bool closed = archive.CloseFile();
    return opened && closed && archive.ErrorBits() == 0;
}

bool PageViewInfo::Equals(const PageViewInfo& other) const
{
    // The counts are compared first because the loops below index both records with the bounds of
    // this one.
    if (viewMode != other.viewMode || autoArrange != other.autoArrange ||
        names.Count() != other.names.Count() || orders.Count() != other.orders.Count() ||
        largePositions.Count() != other.largePositions.Count() ||
        smallPositions.Count() != other.smallPositions.Count() ||
        columns.Count() != other.columns.Count())
        return false;
    for (int32_t i = 0; i < names.Count(); ++i) {
        // A null name equals an empty one, which matches what Serialise stores for it.
        const VokText a = names.Items()[i] ? *names.Items()[i] : VokText();
        const VokText b = other.names.Items()[i] ? *other.names.Items()[i] : VokText();
        if (!a.EqualsExact(b))
            return false;
    }
    // The casts serve only the At calls below; neither record is changed.
    PageViewInfo& me = const_cast<PageViewInfo&>(*this);
    PageViewInfo& them = const_cast<PageViewInfo&>(other);
    for (int32_t i = 0; i < orders.Count(); ++i)
        if (me.orders.At(i) != them.orders.At(i))
            return false;
    for (int32_t i = 0; i < largePositions.Count(); ++i)
        if (me.largePositions.At(i).x != them.largePositions.At(i).x ||
            me.largePositions.At(i).y != them.largePositions.At(i).y)
            return false;
    for (int32_t i = 0; i < smallPositions.Count(); ++i)
        if (me.smallPositions.At(i).x != them.smallPositions.At(i).x ||
            me.smallPositions.At(i).y != them.smallPositions.At(i).y)
            return false;
    for (int32_t i = 0; i < columns.Count(); ++i) {
        ReportColumn* a = columns.At(i);
        ReportColumn* b = other.columns.At(i);
        // A null column on either side makes the records differ.
        if (!a || !b || a->FieldId() != b->FieldId() || a->width != b->width ||
            a->GetAlignment() != b->GetAlignment())
            return false;
    }
    return true;
}
