/*
 * Models a round pipe as a diameter, a length, two end cuts and a list of owned holes, and
 * measures, compares, copies and stores it. Each end is a ring of set-backs at evenly spaced
 * stations round the axis. SetSize gives both ends the same station count, so it (or a read) comes
 * before SetEndProfile, SetEndType and AlignSlopedEnds, which work on those stations. An end that
 * is not flat keeps its area and largest set-back once asked for, so ClearCaches has to follow any
 * change before they are asked for again. One Serialise per class serves both directions, which
 * makes the order of its transfers the stored format.
 */
#include "geometry/profile/rotary/RotaryPipe.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

const double kRotaryPi = 3.14159265358979323846;

// With no database the tolerance falls back to 0.001, so ends and pipes can still be typed and
// compared.
double RotaryLengthTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

// Used for the Y of a hole's inset, which is an angle and not a length; 0.01 stands in when there
// is no database.
double RotaryAngleTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetAngleTolerance() : 0.01;
}

// Gives element access on const profiles as well, hence the cast. Write through the result only
// when the profile belongs to the object being changed, as SetEndProfile does.
double& ProfileAt(const DynArray<double>& profile, int32_t i)
{
    return const_cast<DynArray<double>&>(profile).At(i);
}

// Index of the first station with a set-back within the tolerance of 0; 0
// when there is none.
int32_t FirstZeroStation(const RotaryEnd& end, int32_t stations)
{
    // The loop is also bounded by the stored profile, since the count passed in is the pipe's. A
    // result of 0 can mean station 0 or no match; for AlignSlopedEnds both mean that this end asks
    // for no turn.
    const double tolerance = RotaryLengthTolerance();
    for (int32_t i = 0; i < stations && i < end.Profile.Count(); ++i)
        if (std::fabs(ProfileAt(end.Profile, i)) <= tolerance)
            return i;
    return 0;
}

} // namespace

// ---- RotaryEnd -------------------------------------------------------------

RotaryEnd::RotaryEnd()
    : cacheFlags(0), cachedArea(0), cachedMaxSetBack(0), Type(Complex), SlopeAngle(0),
      SlopeStartAngle(0), Diameter(0), treatmentKind(TreatNone), treatmentValue(2),
      treatmentIndex(0), treatmentExtra(0), Kerf(1)
{
}

// Delegates to the default constructor first, because Assign does not touch the cache fields and
// they would otherwise start undefined.
RotaryEnd::RotaryEnd(const RotaryEnd& other) : RotaryEnd()
{
    Assign(other);
}

RotaryEnd::~RotaryEnd() = default;

uint32_t RotaryEnd::ClassId() const
{
    return ClassIdValue;
}

Storable* RotaryEnd::Create()
{
    return new (std::nothrow) RotaryEnd();
}

void RotaryEnd::Assign(const RotaryEnd& other)
{
    if (&other == this)
        return;
    Type = other.Type;
    SlopeAngle = other.SlopeAngle;
    SlopeStartAngle = other.SlopeStartAngle;
    Diameter = other.Diameter;
    Profile = other.Profile;
    treatmentKind = other.treatmentKind;
    treatmentValue = other.treatmentValue;
    treatmentIndex = other.treatmentIndex;
    treatmentExtra = other.treatmentExtra;
    Tool = other.Tool;
    Kerf = other.Kerf;
}

// The treatment fields are transferred as kind, extra, index, value, which is not their order in
// the class. Reordering these calls would make stored ends unreadable.
void RotaryEnd::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(Type);
    archive.TransferDouble(SlopeAngle);
    archive.TransferDouble(SlopeStartAngle);
    archive.TransferDouble(Diameter);
    archive.TransferInt32(treatmentKind);
    archive.TransferInt32(treatmentExtra);
    archive.TransferInt32(treatmentIndex);
    archive.TransferInt32(treatmentValue);
    archive.TransferText(Tool);
    archive.TransferInt32(Kerf);
    archive.NextSection();
    int32_t count = Profile.Count();
    // A read discards the old stations first, so that the stored ones are not appended behind
    // them.
    if (archive.IsReading()) {
        Profile.RemoveAll();
        count = 0;
    }
    archive.TransferInt32(count);
    if (archive.IsReading()) {
        // The count is tested against the archive before the loop, so an impossible count adds no
        // stations. A transfer that fails part way ends the loop and keeps the stations read so
        // far.
        if (count > 0 && archive.CountFits(count, sizeof(double))) {
            for (int32_t i = 0; i < count; ++i) {
                double value = 0;
                if (!archive.TransferBytes(&value, sizeof(value)))
                    break;
                Profile.InsertAt(value, -1);
            }
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferBytes(&ProfileAt(Profile, i), sizeof(double));
    }
    archive.EndObject();
}

void RotaryEnd::SetDiameterAndCount(double diameter, int32_t count)
{
    Diameter = diameter;
    if (count == Profile.Count())
        return;
    Profile.RemoveAll();
    // A count of 0 or less leaves the profile empty.
    if (count > 0)
        Profile.AppendCopies(count, 0.0);
}

// Finds the start angle of a slope from the profile, so the set-backs have to be filled in before
// the type is set. Both slope values are reset first; types other than Sloped therefore end with 0
// for both.
void RotaryEnd::SetType(int32_t type, double slope)
{
    Type = type;
    SlopeAngle = 0;
    SlopeStartAngle = 0;
    if (type != Sloped)
        return;
    SlopeAngle = slope;
    const double tolerance = RotaryLengthTolerance();
    // Station 0 stands when the slope is within the tolerance. The strict comparison keeps the
    // first of several equal smallest set-backs.
    int32_t smallest = 0;
    if (std::fabs(slope) > tolerance)
        for (int32_t i = 1; i < Profile.Count(); ++i)
            if (ProfileAt(Profile, i) < ProfileAt(Profile, smallest))
                smallest = i;
    // A last station that repeats the first is the same point of the circle and must not widen the
    // division. With 13 stations, the last equal to the first, and the smallest at index 3, the
    // angle is 3 * 360 / 12 = 90 degrees.
    int32_t count = Profile.Count();
    if (count > 1 &&
        std::fabs(ProfileAt(Profile, count - 1) - ProfileAt(Profile, 0)) <= tolerance)
        --count;
    if (count > 0)
        SlopeStartAngle = smallest * 360.0 / count;
}

void RotaryEnd::RotateProfile(int32_t first)
{
    const int32_t count = Profile.Count();
    if (first <= 0 || first >= count)
        return;
    // Builds the turned ring in a second array, since moving values in place would overwrite
    // stations still to be read. With first = 2, the set-backs 5, 3, 0, 4 become 0, 4, 5, 3.
    DynArray<double> turned;
    for (int32_t j = 0; j < count; ++j)
        turned.InsertAt(ProfileAt(Profile, (j + first) % count), -1);
    Profile = turned;
}

double RotaryEnd::GetSetBackAt(int32_t index, int32_t backwards) const
{
    const int32_t count = Profile.Count();
    if (count == 0)
        return 0;
    // Treats the profile as a ring, so an index beyond either end wraps. With 12 stations, index 3
    // read backwards is 12 - 3 = 9, and index 15 gives -3, which the correction below also turns
    // into 9. The correction is needed because % keeps the sign of a negative left operand.
    int32_t k = backwards ? count - index : index;
    k %= count;
    if (k < 0)
        k += count;
    return ProfileAt(Profile, k);
}

double RotaryEnd::GetMaxSetBack()
{
    // The kept value is tested before the type, so a change of type does not show until
    // ClearCaches has run. Bit 2 of cacheFlags belongs to this value, bit 1 to the area.
    if (cacheFlags & 2)
        return cachedMaxSetBack;
    if (Type == Flat)
        return 0;
    double most = 0;
    // The first station is always taken, so a profile of only negative set-backs gives its largest
    // negative value and not 0. An empty profile gives 0.
    for (int32_t i = 0; i < Profile.Count(); ++i)
        if (i == 0 || ProfileAt(Profile, i) > most)
            most = ProfileAt(Profile, i);
    cachedMaxSetBack = most;
    cacheFlags |= 2;
    return most;
}

double RotaryEnd::GetArea()
{
    if (cacheFlags & 1)
        return cachedArea;
    if (Type == Flat)
        return 0;
    const int32_t n = Profile.Count();
    // Sums trapezoids over the unrolled circumference, w being the arc between two stations; the
    // modulo closes the ring from the last station to the first. For diameter 100 and set-backs 0,
    // 10, 20, 10, w is 78.54, the pair means add up to 40 and the result is -3141.6. The minus
    // sign lets RotaryPipe::GetArea simply add the ends.
    const double w = n > 0 ? Diameter * kRotaryPi / n : 0;
    double sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += (ProfileAt(Profile, i) + ProfileAt(Profile, (i + 1) % n)) * 0.5 * w;
    cachedArea = -sum;
    cacheFlags |= 1;
    return cachedArea;
}

void RotaryEnd::ClearCaches()
{
    cacheFlags = 0;
    cachedArea = 0;
    cachedMaxSetBack = 0;
}

// Connector and seam share the same four fields, so setting one replaces the other.
void RotaryEnd::SetConnector(int32_t entry, int32_t value, int32_t extra)
{
    treatmentKind = TreatConnector;
    treatmentIndex = entry;
    treatmentValue = value;
    treatmentExtra = extra;
}

void RotaryEnd::SetSeam(int32_t entry, int32_t value, int32_t extra)
{
    treatmentKind = TreatSeam;
    treatmentIndex = entry;
    treatmentValue = value;
    treatmentExtra = extra;
}

bool RotaryEnd::Equals(const RotaryEnd& other, int32_t ignoreTreatment) const
{
    const double tolerance = RotaryLengthTolerance();
    if (Type != other.Type || std::fabs(Diameter - other.Diameter) > tolerance ||
        std::fabs(SlopeAngle - other.SlopeAngle) > tolerance ||
        std::fabs(SlopeStartAngle - other.SlopeStartAngle) > tolerance)
        return false;
    // Only the four treatment fields can be ignored; tool, kerf and profile are compared in both
    // cases. The profile counts are matched before the loop so that one index is valid in both.
    if (!ignoreTreatment &&
        (treatmentKind != other.treatmentKind || treatmentValue != other.treatmentValue ||
         treatmentIndex != other.treatmentIndex || treatmentExtra != other.treatmentExtra))
        return false;
    if (!Tool.EqualsExact(other.Tool) || Kerf != other.Kerf ||
        Profile.Count() != other.Profile.Count())
        return false;
    for (int32_t i = 0; i < Profile.Count(); ++i)
        if (std::fabs(ProfileAt(Profile, i) - ProfileAt(other.Profile, i)) > tolerance)
            return false;
    return true;
}

double RotaryEnd::GetExtension(double distance)
{
    return Type == Flat || Type == Sloped ? distance : 0;
}

// ---- RotaryHole ------------------------------------------------------------

RotaryHole::RotaryHole(Island* island, const Point2D* inset)
    : Inset(inset ? inset->X() : 0, inset ? inset->Y() : 0), Contour(nullptr), Kerf(0), Tag(0)
{
    if (island) {
        Kerf = island->GetKerfSide();
        Tool = island->GetCutToolName();
        Contour = Island::Clone(*island);
    }
}

RotaryHole::~RotaryHole()
{
    delete Contour;
    Contour = nullptr;
}

uint32_t RotaryHole::ClassId() const
{
    return ClassIdValue;
}

Storable* RotaryHole::Create()
{
    return new (std::nothrow) RotaryHole(nullptr, nullptr);
}

void RotaryHole::Serialise(StoreArchive& archive)
{
    // The inset has no fields to transfer directly, so it goes through two locals. When writing,
    // the Set below just puts the same values back.
    double x = Inset.X(), y = Inset.Y();
    archive.TransferDouble(x);
    archive.TransferDouble(y);
    Inset.Set(x, y);
    int32_t present = Contour ? 1 : 0;
    // The old contour is released before the stored flag arrives; otherwise a stored hole without
    // a contour would keep it.
    if (archive.IsReading()) {
        delete Contour;
        Contour = nullptr;
        present = 0;
    }
    archive.TransferInt32(present);
    if (present == 1) {
        if (archive.IsWriting()) {
            archive.WriteObject(Contour);
        } else {
            Storable* object = archive.ReadNewObjectSkipping();
            // An object that is not an Island is deleted here, since nothing else would own it,
            // and the hole is left without a contour.
            Contour = dynamic_cast<Island*>(object);
            if (!Contour)
                delete object;
        }
    }
    archive.TransferText(Tool);
    archive.TransferInt32(Kerf);
    archive.TransferInt32(Tag);
    archive.EndObject();
}

RotaryHole* RotaryHole::Clone() const
{
    // The island is not handed to the constructor, because that would take tool and kerf from the
    // island, while those of this hole may have been changed since. A copy without a contour
    // results when this hole has none.
    RotaryHole* copy = new (std::nothrow) RotaryHole(nullptr, &Inset);
    if (!copy)
        return nullptr;
    copy->Tool = Tool;
    copy->Kerf = Kerf;
    copy->Tag = Tag;
    copy->Contour = Contour ? Island::Clone(*Contour) : nullptr;
    return copy;
}

double RotaryHole::GetArea() const
{
    return Contour ? Contour->GetArea() : 0;
}

bool RotaryHole::Equals(const RotaryHole* other, int32_t any) const
{
    // The null test comes before any, so a missing hole is not equal even then. Tag takes no part
    // in the comparison.
    if (!other)
        return false;
    if (any)
        return true;
    if (std::fabs(Inset.X() - other->Inset.X()) > RotaryLengthTolerance() ||
        std::fabs(Inset.Y() - other->Inset.Y()) > RotaryAngleTolerance())
        return false;
    if (!Tool.EqualsExact(other->Tool) || Kerf != other->Kerf)
        return false;
    // Two holes without contours match; one with and one without do not.
    if (!Contour || !other->Contour)
        return !Contour && !other->Contour;
    return Contour->Equals(*other->Contour, 1);
}

// ---- RotaryPipe ------------------------------------------------------------

RotaryPipe::RotaryPipe() : NSC(12), Diameter(0), Length(0), Holes(true) {}

RotaryPipe::~RotaryPipe()
{
    Holes.DeleteAll();
}

uint32_t RotaryPipe::ClassId() const
{
    return ClassIdValue;
}

Storable* RotaryPipe::Create()
{
    return new (std::nothrow) RotaryPipe();
}

// The HasClass tests make repeated calls harmless. Island comes along because a hole stores its
// contour as an object of that class.
void RotaryPipe::RegisterStoredClasses()
{
    Island::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(RotaryEnd::ClassIdValue))
        RegisterStorableClass(registry, &RotaryEnd::Create, RotaryEnd::ClassIdValue, u"RotaryEnd");
    if (!registry->HasClass(RotaryHole::ClassIdValue))
        RegisterStorableClass(registry, &RotaryHole::Create, RotaryHole::ClassIdValue,
                              u"RotaryHole");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &RotaryPipe::Create, ClassIdValue, u"RotaryPipe");
}

void RotaryPipe::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(NSC);
    archive.TransferDouble(Diameter);
    archive.TransferDouble(Length);
    archive.TransferObject(&End1);
    archive.TransferObject(&End2);
    archive.NextSection();
    if (archive.IsWriting()) {
        int32_t count = Holes.Count();
        archive.TransferInt32(count);
        for (int32_t i = 0; i < count; ++i)
            if (RotaryHole* hole = Holes.Items()[i])
                archive.WriteObject(hole);
    } else {
        Holes.DeleteAll();
        int32_t count = 0;
        archive.TransferInt32(count);
        // Each hole takes at least its header and inset.
        if (count > 0 && archive.CountFits(count, 16)) {
            for (int32_t i = 0; i < count; ++i) {
                Storable* object = archive.ReadNewObjectSkipping();
                RotaryHole* hole = dynamic_cast<RotaryHole*>(object);
                if (!hole)
                    delete object;
                // An object of another class leaves an empty slot here, so the holes after it keep
                // their positions.
                Holes.InsertAt(hole, -1);
            }
        }
        // Empty slots at the end are dropped; those between holes stay, and the other methods skip
        // them.
        while (Holes.Count() > 0 && !Holes.Items()[Holes.Count() - 1])
            Holes.RemoveAt(Holes.Count() - 1, false);
    }
    archive.EndObject();
}

void RotaryPipe::SetSize(double diameter, double length, int32_t stations)
{
    Diameter = diameter;
    Length = length;
    NSC = stations;
    End1.SetDiameterAndCount(diameter, stations);
    End2.SetDiameterAndCount(diameter, stations);
}

RotaryEnd* RotaryPipe::GetEnd(int32_t end)
{
    return end == 1 ? &End1 : end == 2 ? &End2 : nullptr;
}

int32_t RotaryPipe::SetEndProfile(int32_t end, const DynArray<double>& profile)
{
    // Needs a target profile that already has NSC stations, as SetSize leaves it, because the
    // values are written over existing elements.
    RotaryEnd* target = GetEnd(end);
    if (!target || profile.Count() != NSC)
        return 0;
    for (int32_t i = 0; i < NSC; ++i)
        ProfileAt(target->Profile, i) = ProfileAt(profile, i);
    return NSC;
}

void RotaryPipe::SetEndType(int32_t end, int32_t type, double slope)
{
    if (RotaryEnd* target = GetEnd(end))
        target->SetType(type, slope);
}

int32_t RotaryPipe::GetEndType(int32_t end) const
{
    return end == 1 ? End1.Type : end == 2 ? End2.Type : 0;
}

void RotaryPipe::AlignSlopedEnds()
{
    if (!End1.IsSloped() && !End2.IsSloped())
        return;
    // An end that is not sloped has no say and counts as 0. End 2 decides only when end 1 asks for
    // no turn.
    const int32_t first = End1.IsSloped() ? FirstZeroStation(End1, NSC) : 0;
    const int32_t second = End2.IsSloped() ? FirstZeroStation(End2, NSC) : 0;
    const int32_t by = first != 0 ? first : second;
    if (by == 0)
        return;
    // Both ends turn by the same number of stations; turning one alone would twist the two cuts
    // against each other.
    End1.RotateProfile(by);
    End2.RotateProfile(by);
}

void RotaryPipe::ExtendEnd(int32_t end, double distance)
{
    if (std::fabs(distance) <= RotaryLengthTolerance())
        return;
    // A negative distance shortens the pipe. Only Length changes; the profile of the end stays as
    // it is.
    if (RotaryEnd* target = GetEnd(end))
        Length += target->GetExtension(distance);
}

void RotaryPipe::AddHole(RotaryHole* hole)
{
    if (hole)
        Holes.InsertAt(hole, -1);
}

RotaryPipe* RotaryPipe::Clone() const
{
    RotaryPipe* copy = new (std::nothrow) RotaryPipe();
    if (!copy)
        return nullptr;
    copy->NSC = NSC;
    copy->Diameter = Diameter;
    copy->Length = Length;
    copy->End1.Assign(End1);
    copy->End2.Assign(End2);
    // Empty slots are copied as empty slots, so the copy has the same hole indices and Equals can
    // compare slot by slot. The caches of the copy start empty.
    for (int32_t i = 0; i < Holes.Count(); ++i) {
        const RotaryHole* hole = Holes.Items()[i];
        copy->Holes.InsertAt(hole ? hole->Clone() : nullptr, -1);
    }
    return copy;
}

bool RotaryPipe::Equals(const RotaryPipe* other, int32_t endsOnly) const
{
    const double tolerance = RotaryLengthTolerance();
    if (!other || NSC != other->NSC || std::fabs(Diameter - other->Diameter) > tolerance ||
        std::fabs(Length - other->Length) > tolerance)
        return false;
    if (!End1.Equals(other->End1, 0) || !End2.Equals(other->End2, 0))
        return false;
    // Size and both ends have been compared by now, so endsOnly leaves out just the holes.
    if (endsOnly)
        return true;
    if (Holes.Count() != other->Holes.Count())
        return false;
    // Holes are compared by position: the same holes in another order make the pipes unequal.
    for (int32_t i = 0; i < Holes.Count(); ++i) {
        const RotaryHole* mine = Holes.Items()[i];
        const RotaryHole* theirs = other->Holes.Items()[i];
        if (!mine || !theirs) {
            if (mine != theirs)
                return false;
            continue;
        }
        if (!mine->Equals(theirs, 0))
            return false;
    }
    return true;
}

double RotaryPipe::GetArea()
{
    // The unrolled wall plus the end areas, which are 0 or carry their own minus sign. Diameter
    // 100 and length 200 give 62831.9; an end of -3141.6 brings that to 59690.3. Holes are added
    // with the sign their contour reports.
    double area = kRotaryPi * Diameter * Length + End1.GetArea() + End2.GetArea();
    for (int32_t i = 0; i < Holes.Count(); ++i)
        if (const RotaryHole* hole = Holes.Items()[i])
            area += hole->GetArea();
    return area;
}

void RotaryPipe::ClearCaches()
{
    End1.ClearCaches();
    End2.ClearCaches();
}
