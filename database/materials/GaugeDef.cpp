/*
 * Keeps the values and the four stock size tables of a gauge, stores them, and compares, searches
 * and sorts them. Within a table, sizes, names and values are matched by index, so AddSize and
 * RemoveSize change them together and PadTables fills up short lists after a read. Values are used
 * in tables 1 and 2 only, and a change to table 3 is carried over to table 0. Public lookups check
 * the table and entry index and fall back to a neutral result. Length comparisons take their
 * tolerance from the setup of the active VokDatabase, so that must be available before Compare,
 * GetText or GetSortedOrder is called.
 */
#include "database/materials/GaugeDef.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

double GaugeLengthTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

// A difference of exactly t still counts as near.
bool GaugeNear(double a, double b, double t)
{
    return std::fabs(a - b) <= t;
}

bool ValidTable(int32_t table)
{
    return table >= 0 && table < GaugeDef::TableCount;
}

// Counts read from a file are checked against what the section still holds.
bool ReadBoundedCount(StoreArchive& archive, int32_t& count, uint32_t bytesEach)
{
    count = 0;
    if (!archive.Transfer(count))
        return false;
    // A negative or oversized count would otherwise drive the callers' loops. It is reset to 0,
    // and ErrorDamaged is raised only when no earlier error is present.
    if (count < 0 || !archive.CountFits(count, bytesEach)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        count = 0;
        return false;
    }
    return true;
}

void TransferSizes(StoreArchive& archive, DynArray<Size2D>& sizes)
{
    if (archive.IsWriting()) {
        int32_t n = sizes.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            Size2D& s = sizes.At(i);
            archive.TransferDouble(s.Width());
            archive.TransferDouble(s.Height());
        }
        return;
    }
    sizes.RemoveAll();
    int32_t n = 0;
    // Eight bytes an entry is twice what GaugeTransferValues allows for one number, as a size
    // holds two.
    if (!ReadBoundedCount(archive, n, 8))
        return;
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        Size2D s;
        archive.TransferDouble(s.Width());
        archive.TransferDouble(s.Height());
        sizes.InsertAt(s, -1);
    }
}

void TransferNames(StoreArchive& archive, DynArray<VokText>& names)
{
    if (archive.IsWriting()) {
        int32_t n = names.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.TransferText(names.At(i));
        return;
    }
    names.RemoveAll();
    int32_t n = 0;
    // Texts vary in length, so the check assumes just one byte for each.
    if (!ReadBoundedCount(archive, n, 1))
        return;
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        VokText text;
        archive.TransferText(text);
        names.InsertAt(text, -1);
    }
}

void GaugeTransferValues(StoreArchive& archive, DynArray<double>& values)
{
    if (archive.IsWriting()) {
        int32_t n = values.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.TransferDouble(values.At(i));
        return;
    }
    values.RemoveAll();
    int32_t n = 0;
    if (!ReadBoundedCount(archive, n, 4))
        return;
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        double v = 0;
        archive.TransferDouble(v);
        values.InsertAt(v, -1);
    }
}

// Without values, nothing is stored in their place, so reading and writing must pass the same
// withValues for a table.
void TransferTable(StoreArchive& archive, GaugeSizeTable& table, bool withValues)
{
    TransferSizes(archive, table.sizes);
    archive.Transfer(table.selected);
    TransferNames(archive, table.names);
    if (withValues)
        GaugeTransferValues(archive, table.values);
}

} // namespace

void GaugeSizeTable::CopyFrom(const GaugeSizeTable& other)
{
    sizes = other.sizes;
    names = other.names;
    values = other.values;
    selected = other.selected;
}

GaugeDef::GaugeDef()
    : useCount(0), thickness(0), price(0), signedValue1(0), signedValue2(0), wallAllowance(0),
      extraValue1(0), extraValue2(0), number(0), numberFlag(1), partOption(1), fabLabour(0),
      erectLabour(0), weightPerArea(0), fabRate(0), erectRate(0)
{
}

GaugeDef::GaugeDef(double thick, int32_t gaugeNumber) : GaugeDef()
{
    thickness = thick;
    number = gaugeNumber;
}

GaugeDef::~GaugeDef() = default;

uint32_t GaugeDef::ClassId() const
{
    return ClassIdValue;
}

Storable* GaugeDef::Create()
{
    return new GaugeDef();
}

// The call order is the stored layout. Table 0 is spread over the first section, with its sizes
// and selection near the start and its names at the end, while the other tables are stored whole.
// useCount and the values of tables 0 and 3 are not stored.
void GaugeDef::Serialise(StoreArchive& archive)
{
    // Holds a place in the layout: an empty text is written, and whatever is read there is
    // dropped.
    VokText reserved;
    archive.TransferDouble(thickness);
    archive.Transfer(number);
    TransferSizes(archive, sizeTables[0].sizes);
    archive.Transfer(sizeTables[0].selected);
    archive.TransferDouble(price);
    archive.TransferDouble(signedValue1);
    archive.Transfer(numberFlag);
    archive.TransferText(reserved);
    archive.TransferDouble(fabLabour);
    archive.Transfer(fabRate);
    archive.TransferDouble(erectLabour);
    archive.Transfer(erectRate);
    archive.TransferDouble(weightPerArea);
    archive.Transfer(partOption);
    archive.TransferDouble(signedValue2);
    archive.TransferDouble(wallAllowance);
    archive.TransferDouble(extraValue1);
    archive.TransferDouble(extraValue2);
    TransferNames(archive, sizeTables[0].names);
    archive.NextSection();
    TransferTable(archive, sizeTables[1], true);
    archive.NextSection();
    TransferTable(archive, sizeTables[2], true);
    TransferTable(archive, sizeTables[3], false);
    archive.EndObject();
    // Only a read can leave the lists of a table at different lengths, as each carries its own
    // count.
    if (archive.IsReading())
        PadTables();
}

// Three sizes with one stored name get two empty names. Missing values in table 1 become Unset,
// the same result GetValue gives for an entry without a value. Nothing is shortened.
void GaugeDef::PadTables()
{
    for (GaugeSizeTable& t : sizeTables) {
        while (t.names.Count() < t.sizes.Count())
            t.names.InsertAt(VokText(), -1);
    }
    GaugeSizeTable& t1 = sizeTables[1];
    while (t1.values.Count() < t1.sizes.Count())
        t1.values.InsertAt(Unset, -1);
    if (t1.selected < 0 || t1.selected >= t1.sizes.Count())
        t1.selected = 0;
}

// Copies useCount as well, which Serialise leaves out.
GaugeDef& GaugeDef::Assign(const GaugeDef& other)
{
    if (&other == this)
        return *this;
    useCount = other.useCount;
    for (int32_t k = 0; k < TableCount; ++k)
        sizeTables[k].CopyFrom(other.sizeTables[k]);
    thickness = other.thickness;
    price = other.price;
    signedValue1 = other.signedValue1;
    signedValue2 = other.signedValue2;
    wallAllowance = other.wallAllowance;
    extraValue1 = other.extraValue1;
    extraValue2 = other.extraValue2;
    number = other.number;
    numberFlag = other.numberFlag;
    partOption = other.partOption;
    fabLabour = other.fabLabour;
    erectLabour = other.erectLabour;
    weightPerArea = other.weightPerArea;
    fabRate = other.fabRate;
    erectRate = other.erectRate;
    return *this;
}

GaugeSizeTable* GaugeDef::Table(int32_t table)
{
    return ValidTable(table) ? &sizeTables[table] : nullptr;
}

const GaugeSizeTable* GaugeDef::Table(int32_t table) const
{
    return ValidTable(table) ? &sizeTables[table] : nullptr;
}

int32_t GaugeDef::GetSizeCount(int32_t table) const
{
    const GaugeSizeTable* t = Table(table);
    return t ? t->sizes.Count() : 0;
}

const Size2D& GaugeDef::GetSize(int32_t i, int32_t table) const
{
    static Size2D zero;
    // The fallback is one object shared by all calls, so it is set back to zero each time.
    zero = Size2D();
    const GaugeSizeTable* t = Table(table);
    if (!t || i < 0 || i >= t->sizes.Count())
        return zero;
    return const_cast<GaugeSizeTable*>(t)->sizes.At(i);
}

const VokText& GaugeDef::GetSizeName(int32_t i, int32_t table) const
{
    static VokText empty;
    empty.Clear();
    const GaugeSizeTable* t = Table(table);
    if (!t || i < 0 || i >= t->names.Count())
        return empty;
    return const_cast<GaugeSizeTable*>(t)->names.At(i);
}

Size2D GaugeDef::GetSelectedSize(int32_t table) const
{
    const GaugeSizeTable* t = Table(table);
    if (!t || t->sizes.Count() == 0)
        return Size2D();
    DynArray<Size2D>& sizes = const_cast<DynArray<Size2D>&>(t->sizes);
    if (t->selected >= 0 && t->selected < sizes.Count())
        return sizes.At(t->selected);
    return sizes.At(0);
}

// Appends to sizes and names together so that their indexes stay matched. A table number out of
// range does nothing.
void GaugeDef::AddSize(const Size2D& size, int32_t table, double value)
{
    GaugeSizeTable* t = Table(table);
    if (!t)
        return;
    t->sizes.InsertAt(size, -1);
    t->names.InsertAt(VokText(), -1);
    // Table 1 entries start as Unset and only table 2 takes the value passed in; tables 0 and 3
    // keep no values.
    if (table == 1)
        t->values.InsertAt(Unset, -1);
    else if (table == 2)
        t->values.InsertAt(value, -1);
    // The first entry of a table becomes its selection, replacing any index left from before.
    if (t->sizes.Count() == 1)
        t->selected = 0;
    // The inner call works on table 0 and so goes no deeper.
    if (table == 3)
        AddSize(size, 0, value);
}

bool GaugeDef::RemoveSize(int32_t i, int32_t table)
{
    GaugeSizeTable* t = Table(table);
    if (!t || i < 0 || i >= t->sizes.Count())
        return false;
    t->sizes.RemoveAt(i);
    // Names and values may be shorter than sizes, so each is checked on its own.
    if (i < t->names.Count())
        t->names.RemoveAt(i);
    if (i < t->values.Count())
        t->values.RemoveAt(i);
    // Keeps the selection on the same entry when an earlier one goes: removing 1 turns selection 3
    // into 2. Removing the selected entry moves the selection to the one before it, and 0 stays 0.
    if (t->selected >= i && t->selected > 0)
        --t->selected;
    // Removes by the same index and not by comparing sizes; the result for table 0 is ignored.
    if (table == 3)
        RemoveSize(i, 0);
    return true;
}

// A missing entry gives Unset in table 1 but 0 in table 2, and tables 0 and 3 always give 0.
double GaugeDef::GetValue(int32_t i, int32_t table) const
{
    if (table != 1 && table != 2)
        return 0.0;
    const GaugeSizeTable& t = sizeTables[table];
    if (i < 0 || i >= t.values.Count())
        return table == 1 ? Unset : 0.0;
    return const_cast<GaugeSizeTable&>(t).values.At(i);
}

double GaugeDef::GetValueForWidth(double width, double tolerance) const
{
    GaugeSizeTable& t = const_cast<GaugeSizeTable&>(sizeTables[1]);
    int32_t best = -1;
    double bestDiff = 0;
    for (int32_t i = 0; i < t.sizes.Count(); ++i) {
        double d = t.sizes.At(i).Width() - width;
        // The smallest difference wins and the first entry wins a tie. For width 500 and tolerance
        // 1, widths 400, 600 and 1000 differ by -100, 100 and 500, so 600 is chosen. An entry
        // narrower by exactly the tolerance is left out.
        if (d > -tolerance && (best < 0 || d < bestDiff)) {
            best = i;
            bestDiff = d;
        }
    }
    return best >= 0 ? GetValue(best, 1) : Unset;
}

// Thickness is always compared. Flag 8 adds the number and numberFlag, flag 4 the labour, price,
// weight and names, and flag 1 the remaining lengths and the size tables. The cheaper checks come
// first and the first difference ends the comparison.
bool GaugeDef::Compare(const GaugeDef& other, int32_t flags) const
{
    const double t = GaugeLengthTolerance();
    if (!GaugeNear(thickness, other.thickness, t))
        return false;
    if ((flags & 8) && (number != other.number || numberFlag != other.numberFlag))
        return false;
    GaugeSizeTable* mine = const_cast<GaugeSizeTable*>(sizeTables);
    GaugeSizeTable* theirs = const_cast<GaugeSizeTable*>(other.sizeTables);
    if (flags & 4) {
        // These are not lengths, so they use a fixed margin in place of the setup's tolerance; the
        // weight must match exactly.
        if (!GaugeNear(fabLabour, other.fabLabour, 0.00001) ||
            !GaugeNear(erectLabour, other.erectLabour, 0.00001) || !GaugeNear(price, other.price, 0.00001) ||
            weightPerArea != other.weightPerArea)
            return false;
        for (int32_t k = 0; k < TableCount; ++k) {
            if (mine[k].names.Count() != theirs[k].names.Count())
                return false;
            for (int32_t i = 0; i < mine[k].names.Count(); ++i)
                if (mine[k].names.At(i) != theirs[k].names.At(i))
                    return false;
        }
    }
    if (!(flags & 1))
        return true;
    if (!GaugeNear(signedValue1, other.signedValue1, t) || !GaugeNear(signedValue2, other.signedValue2, t) ||
        !GaugeNear(extraValue1, other.extraValue1, t) || !GaugeNear(extraValue2, other.extraValue2, t) ||
        !GaugeNear(wallAllowance, other.wallAllowance, t))
        return false;
    // Entries are compared by position, so the same sizes in another order count as different.
    for (int32_t k = 0; k < 3; ++k) {
        if (mine[k].sizes.Count() != theirs[k].sizes.Count())
            return false;
        for (int32_t i = 0; i < mine[k].sizes.Count(); ++i) {
            const Size2D& a = mine[k].sizes.At(i);
            const Size2D& b = theirs[k].sizes.At(i);
            if (!GaugeNear(a.Width(), b.Width(), t) || !GaugeNear(a.Height(), b.Height(), t))
                return false;
            if (k == 0)
                continue;
            // GetValue supplies the same fallback on both sides, so two entries without a value
            // match.
            if (!GaugeNear(GetValue(i, k), other.GetValue(i, k), t))
                return false;
            // Names in table 1 count here even when flag 4 is not set.
            if (k == 1 && GetSizeName(i, 1) != other.GetSizeName(i, 1))
                return false;
        }
    }
    return true;
}

bool GaugeDef::Equals(const GaugeDef& other, bool deep) const
{
    if (!GaugeNear(thickness, other.thickness, GaugeLengthTolerance()) || number != other.number)
        return false;
    // 255 sets every flag that Compare tests.
    return !deep || Compare(other, 255);
}

VokText GaugeDef::GetText(bool useNumber) const
{
    const SetupInfo& setup = VokDatabase::Get()->setup;
    VokText text;
    // Number 0 stands for no number here and shows the thickness instead.
    if (useNumber && setup.useGaugeNumbers && number != 0)
        text.SetInteger(number);
    else
        text.Format(setup.GetValueFormat(0, false).CStr(), thickness);
    return text;
}

bool GaugeDef::FindSizesNear(const Size2D& target, const Size2D& tolerance,
                             DynArray<int32_t>& list, int32_t table) const
{
    bool any = false;
    for (int32_t i = 0; i < GetSizeCount(table); ++i) {
        const Size2D& s = GetSize(i, table);
        // The limits are strict, so a tolerance of 0 finds nothing, not even an identical size.
        // Matches are added behind whatever the list already holds.
        if (std::fabs(s.Width() - target.Width()) < tolerance.Width() &&
            std::fabs(s.Height() - target.Height()) < tolerance.Height()) {
            list.InsertAt(i, -1);
            any = true;
        }
    }
    return any;
}

// Builds the order by inserting each index in front of the first entry that must follow it. With
// 1000 x 500, 500 x 300 and 500 x 200, and a small tolerance, the list grows from {0} to {1, 0} to
// {2, 1, 0}. The table itself is not reordered.
void GaugeDef::GetSortedOrder(DynArray<int32_t>& list, int32_t table) const
{
    list.RemoveAll();
    const double t = VokDatabase::Get()->setup.GetTolerance();
    for (int32_t i = 0; i < GetSizeCount(table); ++i) {
        const Size2D& s = GetSize(i, table);
        if (s.Width() == 0 || s.Height() == 0) {
            list.InsertAt(i, -1);
            continue;
        }
        // -1 appends, which is what happens when no listed entry has to come after this one.
        int32_t at = -1;
        for (int32_t j = 0; j < list.Count() && at < 0; ++j) {
            const Size2D& p = GetSize(list.At(j), table);
            bool after;
            if (p.Width() == 0 && p.Height() == 0)
                after = true;
            else if (GaugeNear(p.Width(), s.Width(), t))
                after = p.Height() - s.Height() > t;
            else
                after = p.Width() > s.Width();
            if (after)
                at = j;
        }
        list.InsertAt(i, at);
    }
}
