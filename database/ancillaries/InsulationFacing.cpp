/*
 * Values an insulation facing by area and stores, compares and copies it. A facing may list others
 * as coatings, by their numbers in the facing database. The cost and time methods take the
 * facing's own share first and then, at depth 0, add each coating with depth 1, 2 and so on, which
 * stops a coating from adding coatings of its own. Prices, rates and coatings are looked up
 * through the current database, except where a method receives another one to work with.
 */
#include "database/ancillaries/InsulationFacing.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "database/DbHolderSections.h"
#include "database/VokDatabase.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "persist/StoreArchive.h"

namespace {

// The limit itself still counts as equal, and it applies to prices, times and rates alike.
constexpr double kFacingValueTolerance = 1e-4;
constexpr int32_t kFacingAreaUnit = 257;
constexpr int32_t kFacingMoney = 0x40000;
constexpr int32_t kFacingCount = 0x50000;
constexpr int32_t kFacingCoatingText = 8731;
// Coatings are followed one level only; a bad file cannot make more.
constexpr int32_t kFacingMaxCoatings = 10000;

bool FacingNear(double a, double b)
{
    return std::fabs(a - b) <= kFacingValueTolerance;
}

// Prices and times apply to the converted area. Without a database the area passes through
// unchanged.
double FacingArea(double area)
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.ConvertUnits(area, 1, kFacingAreaUnit) : area;
}

// Null remains possible with allowNull false, when there is no database or no default facing, so
// callers test the result.
InsulationFacing* FacingOf(VokDatabase* db, int32_t number, bool allowNull)
{
    if (!db)
        return nullptr;
    return db->facings.GetFacing(number, allowNull);
}

// Depth 0 is the facing itself and shows its plain name. A coating shows the coating text, its
// position and its name, so the second one reads "2: " before the name.
VokText FacingLineText(const VokText& name, int32_t depth)
{
    if (depth <= 0)
        return name;
    VokText text;
    text.Format(u"%s %i: %s", UiText(kFacingCoatingText), depth, name.CStr());
    return text;
}

// Without a database or its estimating data the rate is 0, which makes the labour cost 0 rather
// than failing.
double FacingRate(VokDatabase* db, int32_t index)
{
    return db && db->estimating ? db->estimating->FabricationRate(index) : 0;
}

} // namespace

InsulationFacing::InsulationFacing() = default;

InsulationFacing::~InsulationFacing() = default;

uint32_t InsulationFacing::ClassId() const
{
    return ClassIdValue;
}

Storable* InsulationFacing::Create()
{
    return new (std::nothrow) InsulationFacing();
}

void InsulationFacing::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferText(source);
    archive.TransferDouble(price);
    archive.TransferDouble(labourTime);
    archive.Transfer(labourRate);
    archive.Transfer(podAllowance);

    // The texture block of files older than TextureInfo: always written empty.
    VokText oldName;
    // These locals stay empty when writing, but the block must still be transferred to keep the
    // later fields in their place.
    double oldWidth = 0, oldHeight = 0;
    int32_t oldFinish = 0, oldFit = 0;
    archive.TransferText(oldName);
    archive.TransferDouble(oldWidth);
    archive.TransferDouble(oldHeight);
    archive.Transfer(oldFinish);
    archive.Transfer(oldFit);

    if (archive.IsReading()) {
        // Reading replaces the list, so coatings the object already had do not mix with the stored
        // ones.
        coatings.RemoveAll();
        int32_t n = 0;
        archive.Transfer(n);
        // The count is checked before the loop uses it. A negative, too large or unfitting count
        // raises the damage error and leaves the list empty.
        if (n < 0 || n > kFacingMaxCoatings || !archive.CountFits(n, 4)) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
            int32_t number = 0;
            archive.Transfer(number);
            coatings.InsertAt(number, -1);
        }
    } else {
        int32_t n = coatings.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.Transfer(coatings.At(i));
    }
    archive.TransferObject(&locker);
    archive.TransferObject(&texture);
    archive.TransferText(group);
    archive.EndObject();

    // The old block is applied after the texture object has been read, so its values win. An empty
    // old name, as written above, leaves the texture object as read.
    if (archive.IsReading() && !oldName.IsEmpty()) {
        // "./" and names outside the textures folder leave no texture.
        const VokText resolved = TextureInfo::ResolveStored(oldName);
        // When the old name resolves to the file the texture already has, its remaining settings
        // survive. Otherwise the texture is cleared, so that settings of another file do not stay
        // behind.
        if (resolved.IsEmpty() || texture.fileName.ComparePath(resolved.CStr()) != 0) {
            texture.Clear();
            texture.fileName = resolved;
        }
        texture.tileWidth = oldWidth;
        texture.tileHeight = oldHeight;
        // Finishes 0 to 2 are kept and others become 1, so a stored 7 reads as 1.
        texture.finish = oldFinish >= 0 && oldFinish <= 2 ? oldFinish : 1;
        texture.fitToSurface = oldFit ? 1 : 0;
    }
}

DbEntry* InsulationFacing::Clone() const
{
    InsulationFacing* copy = new (std::nothrow) InsulationFacing();
    if (copy)
        copy->Copy(*this);
    return copy;
}

bool InsulationFacing::RegisterReferences(DatabaseConverter*)
{
    // Coating numbers stay as they are, and the facings they name refer to
    // nothing the converter carries.
    return true;
}

bool InsulationFacing::SameContent(const DbEntry* other) const
{
    return dynamic_cast<const InsulationFacing*>(other) != nullptr;
}

// Compares facings that may live in different databases: this one's numbers are looked up in the
// current database, the other's in the given one, or in the current one for null.
bool InsulationFacing::SameDetails(VokDatabase* database, const DbEntry* other,
                                   int32_t fields) const
{
    const InsulationFacing* f = dynamic_cast<const InsulationFacing*>(other);
    if (!f || !FacingNear(labourTime, f->labourTime) || !FacingNear(price, f->price) ||
        podAllowance != f->podAllowance || !texture.Equals(f->texture))
        return false;
    VokDatabase* mine = VokDatabase::Get();
    VokDatabase* theirs = database ? database : mine;
    // Rate indexes may differ between databases, so the entries' names and rates are compared. Two
    // missing entries match, but one missing against one present does not.
    const LabourRateInfo* a =
        mine && mine->estimating ? mine->estimating->FabricationEntry(labourRate) : nullptr;
    const LabourRateInfo* b =
        theirs && theirs->estimating ? theirs->estimating->FabricationEntry(f->labourRate) : nullptr;
    if ((a == nullptr) != (b == nullptr))
        return false;
    if (a && b && (!a->name.EqualsExact(b->name) || !FacingNear(a->rate, b->rate)))
        return false;
    if (coatings.Count() != f->coatings.Count())
        return false;
    // At is called on non-const objects here; the lists are only read.
    InsulationFacing* self = const_cast<InsulationFacing*>(this);
    InsulationFacing* them = const_cast<InsulationFacing*>(f);
    for (int32_t i = 0; i < coatings.Count(); ++i) {
        // Coatings are compared pair by pair, so their order matters. A missing one is represented
        // by its database's default facing.
        const InsulationFacing* ca = FacingOf(mine, self->coatings.At(i), false);
        const InsulationFacing* cb = FacingOf(theirs, them->coatings.At(i), false);
        if (ca == this || cb == f)
            continue;   // a facing naming itself ends here
        if (!ca || !cb || !ca->Equals(theirs, cb, fields))
            return false;
    }
    return true;
}

void InsulationFacing::MarkUsed(VokDatabase* database, bool mark)
{
    // Read before the base call, so it tells whether the facing was unused until now.
    const bool first = !mark || useCount == 0;
    DbEntry::MarkUsed(database, mark);
    // Only the first mark of a facing with an owner goes on to its labour rate and coatings. Later
    // marks and unmarking end with the base call.
    if (!first || !mark || !database || !locker.HasOwner())
        return;
    if (database->estimating)
        if (LabourRateInfo* rate = database->estimating->FabricationEntry(labourRate))
            rate->MarkUsed(true);
    for (int32_t i = 0; i < coatings.Count(); ++i)
        if (InsulationFacing* coating = FacingOf(database, coatings.At(i), true))
            coating->MarkUsed(database, true);
}

// With a converted area of 10, a price of 2 and one coating priced 0.5, the result is 25. The
// facing's own line shows 20, and the coating's 5 stands in a line beneath it.
double InsulationFacing::MaterialCost(double area, CostBreakdownLine* parent, int32_t depth)
{
    const double v = FacingArea(area) * price;
    CostBreakdownLine* line =
        parent ? parent->AddChild(FacingLineText(name, depth), kFacingMoney, kFacingCount, v)
               : nullptr;
    double total = v;
    if (depth == 0) {
        VokDatabase* db = VokDatabase::Get();
        // A missing coating is skipped and adds no cost, but the positions of those after it do
        // not shift.
        for (int32_t i = 0; i < coatings.Count(); ++i)
            if (InsulationFacing* coating = FacingOf(db, coatings.At(i), true))
                total += coating->MaterialCost(area, line, i + 1);
    }
    return total;
}

// Gives the time before any rate is applied, in the unit of labourTime.
double InsulationFacing::LabourTime(double area, int32_t depth)
{
    double total = FacingArea(area) * labourTime;
    if (depth == 0) {
        VokDatabase* db = VokDatabase::Get();
        // Here a missing coating is timed as the default facing, as LabourCost also does.
        for (int32_t i = 0; i < coatings.Count(); ++i)
            if (InsulationFacing* coating = FacingOf(db, coatings.At(i), false))
                total += coating->LabourTime(area, i + 1);
    }
    return total;
}

double InsulationFacing::LabourCost(double area, CostBreakdownLine* parent, int32_t depth)
{
    VokDatabase* db = VokDatabase::Get();
    const double t = FacingArea(area) * labourTime;
    const double r = FacingRate(db, labourRate);
    // Dividing by 60 fits a time in minutes to an hourly rate: time 30 at rate 40 costs 20.
    const double c = r * t / 60;
    CostBreakdownLine* line =
        parent ? parent->AddChild(FacingLineText(name, depth), kFacingMoney, kFacingCount, c)
               : nullptr;
    if (line)
        line->detail = CostBreakdownLine::RateText(t, r);
    double total = c;
    if (depth == 0) {
        // Each coating is charged at its own labour rate, so the total cannot be had from
        // LabourTime and one rate.
        for (int32_t i = 0; i < coatings.Count(); ++i)
            if (InsulationFacing* coating = FacingOf(db, coatings.At(i), false))
                total += coating->LabourCost(area, line, i + 1);
    }
    return total;
}

// Stricter than SameDetails: rate and coating numbers must match as numbers, which has meaning
// only within one database. Coatings 2, 5 and 5, 2 differ. The group is not compared.
bool InsulationFacing::Equals(const InsulationFacing& other) const
{
    if (!name.EqualsExact(other.name) || !locker.SameOwner(other.locker) ||
        !FacingNear(labourTime, other.labourTime) || !FacingNear(price, other.price) ||
        labourRate != other.labourRate || podAllowance != other.podAllowance ||
        !texture.Equals(other.texture) || coatings.Count() != other.coatings.Count())
        return false;
    DynArray<int32_t>& a = const_cast<DynArray<int32_t>&>(coatings);
    DynArray<int32_t>& b = const_cast<DynArray<int32_t>&>(other.coatings);
    for (int32_t i = 0; i < a.Count(); ++i)
        if (a.At(i) != b.At(i))
            return false;
    return true;
}

void InsulationFacing::Copy(const InsulationFacing& other)
{
    if (&other == this)
        return;
    // The base part goes first, then the facing's own values. Coatings are copied as numbers, so
    // the copy refers to the same facings and does not duplicate them.
    CopyBase(&other);
    labourTime = other.labourTime;
    price = other.price;
    labourRate = other.labourRate;
    podAllowance = other.podAllowance;
    texture.Copy(other.texture);
    coatings.Assign(other.coatings);
}
