#include "database/ConnectorInfo.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "persist/StoreArchive.h"

namespace {

constexpr double kConnOpenSize = 99999.0;

double ConnLengthTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.001;
}

// Copies one value (with merge only a set one); notes a change.
class ConnCopier
{
public:
    explicit ConnCopier(bool merge) : m_merge(merge), changed(false) {}

    void operator()(int32_t& to, int32_t from)
    {
        if ((!m_merge || from != ConnectorInfo::UnsetInt) && to != from) {
            to = from;
            changed = true;
        }
    }
    void operator()(double& to, double from)
    {
        if ((!m_merge || from != ConnectorInfo::UnsetDouble) && to != from) {
            to = from;
            changed = true;
        }
    }
    void operator()(VokText& to, const VokText& from)
    {
        if ((!m_merge || !from.IsEmpty()) && !(to == from)) {
            to = from;
            changed = true;
        }
    }

private:
    bool m_merge;

public:
    bool changed;
};

void ConnKeep(int32_t& a, int32_t b)
{
    if (a != b)
        a = ConnectorInfo::UnsetInt;
}

void ConnKeep(double& a, double b, double tolerance)
{
    if (std::fabs(a - b) > tolerance)
        a = ConnectorInfo::UnsetDouble;
}

void ConnKeep(VokText& a, const VokText& b)
{
    if (!(a == b))
        a = VokText();
}

// Texts of the comparisons and join rules match in case too.
bool ConnSameText(const VokText& a, const VokText& b)
{
    if (a.Length() != b.Length())
        return false;
    const char16_t* p = a.CStr();
    const char16_t* q = b.CStr();
    for (int32_t i = 0; i < a.Length(); ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

constexpr double kConnPi = 3.14159265358979323846;

// Fixings of a rectangular end (sizes in length units).
double RectFixings(int32_t reference, int32_t count, double rate, double w, double d)
{
    if (reference == 0)
        return 0;
    if (rate > 0)
        return (count + 2 * (std::trunc(rate * w) + std::trunc(rate * d))) * 0.5;
    return count * 0.5;
}

// Fixings of a round or oval end (perimeter in length units).
double RoundFixings(int32_t reference, int32_t count, double rate, double perimeter)
{
    if (reference == 0)
        return 0;
    if (rate > 0)
        return (count + std::trunc(rate * perimeter)) * 0.5;
    return count * 0.5;
}

} // namespace

// ---- ConnectorInfo ----------------------------------------------------------

ConnectorInfo::ConnectorInfo(const char16_t* entryName)
    : shape(ShapeNone), firstNotch(0), secondNotch(0), stiffenerOffset1(NoValue),
      stiffenerOffset2(NoValue), auxLength(0), insulationOffset(NoValue), fabricationRate(0),
      installationRate(0), primaryProfile(0), secondaryProfile(0), endLength0(0), endLength1(0),
      seamSetback(TakeOffDefault), drawSpec(SpecInfo::KindConnectorDrawing), colour1(1),
      colour2(1), gender(2), drawStyle(0), drawAbsolute(0)
{
    if (entryName)
        name = entryName;
    for (int i = 0; i < 6; ++i) {
        legacyAncillaryValues[i] = 0;
        legacyInts[i] = i == 5 ? 1 : 0;
    }
    ResetDrawSpec();
}

ConnectorInfo::ConnectorInfo(const ConnectorInfo& other)
    : DbEntry(other), drawSpec(SpecInfo::KindConnectorDrawing)
{
    shape = other.shape;
    CopyFrom(&other, false);
}

ConnectorInfo::~ConnectorInfo() = default;

Storable* ConnectorInfo::Create()
{
    return new (std::nothrow) ConnectorInfo();
}

DbEntry* ConnectorInfo::Clone() const
{
    return new (std::nothrow) ConnectorInfo(*this);
}

void ConnectorInfo::ResetDrawSpec()
{
    drawSpec.DeleteRules();
    drawSpec.AddRule(-1);
}

void ConnectorInfo::Serialise(StoreArchive& archive)
{
    // The template entry: an empty first section, then the common part.
    archive.NextSection();
    SerialiseCommon(archive, 0);
}

void ConnectorInfo::SerialiseCommon(StoreArchive& archive, double oldDraw)
{
    const bool reading = archive.IsReading();
    // Section 2.
    archive.Transfer(shape);
    archive.TransferText(name);
    archive.TransferText(source);
    archive.Transfer(legacyInts[0]);
    archive.Transfer(legacyInts[1]);
    archive.Transfer(legacyInts[2]);
    archive.TransferText(group);
    archive.Transfer(legacyInts[3]);
    int32_t newFormat = reading ? 0 : 1;
    archive.Transfer(newFormat);
    archive.TransferText(jointClass);
    archive.Transfer(legacyInts[4]);
    archive.Transfer(legacyInts[5]);
    archive.TransferObject(&locker);
    // Section 3.
    archive.NextSection();
    archive.Transfer(firstNotch);
    archive.Transfer(secondNotch);
    archive.TransferDouble(auxLength);
    archive.TransferDouble(stiffenerOffset1);
    archive.TransferDouble(stiffenerOffset2);
    archive.TransferDouble(insulationOffset);
    archive.TransferDouble(endLength0);
    archive.TransferDouble(endLength1);
    archive.TransferDouble(seamSetback);
    // Section 4.
    archive.NextSection();
    for (int i = 0; i < 6; ++i)
        archive.TransferDouble(legacyAncillaryValues[i]);
    double oldValues[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        archive.TransferDouble(oldValues[i]);
    archive.TransferText(shellText);
    archive.Transfer(fabricationRate);
    archive.Transfer(installationRate);
    archive.Transfer(primaryProfile);
    archive.Transfer(colour1);
    archive.Transfer(colour2);
    archive.Transfer(gender);
    archive.Transfer(secondaryProfile);
    if (reading)
        drawSpec.DeleteRules();
    archive.TransferObject(&drawSpec);
    archive.TransferText(auxText);
    archive.Transfer(drawStyle);
    archive.Transfer(drawAbsolute);
    if (reading) {
        useCount = 0;
        drawSpec.kind = SpecInfo::KindConnectorDrawing;
        if (drawSpec.rules.Count() == 0) {
            SpecCauseEffect* band = drawSpec.AddRule(-1);
            if (band) {
                band->ValueOf(1) = kConnOpenSize;
                band->ValueOf(2) = kConnOpenSize;
                for (int i = 0; i < 6; ++i)
                    band->ValueOf(3 + i) = oldValues[i];
            }
        }
        if (newFormat == 0) {
            if (gender == 3) {
                jointClass = group.IsEmpty() ? VokText(UiText(4644)) : group;
                jointClass += u": ";
                jointClass += name;
                gender = 2;
            } else {
                jointClass = group;
            }
        }
        if ((shape == ShapeRound || shape == ShapeOval) && oldDraw != 0.0)
            for (int32_t i = 0; i < drawSpec.rules.Count(); ++i)
                drawSpec.rules.At(i)->ValueOf(9) = oldDraw;
    }
    archive.EndObject();
}

bool ConnectorInfo::SameContent(const DbEntry* other) const
{
    const ConnectorInfo* that = dynamic_cast<const ConnectorInfo*>(other);
    return that && that->shape == shape;
}

bool ConnectorInfo::SameDrawing(const ConnectorInfo* other) const
{
    return other && drawSpec.Equals(&other->drawSpec) &&
           ConnSameText(jointClass, other->jointClass) && gender == other->gender &&
           ConnSameText(shellText, other->shellText) &&
           colour1 == other->colour1 && colour2 == other->colour2;
}

bool ConnectorInfo::SameDetails(VokDatabase*, const DbEntry* other, int32_t fields) const
{
    const ConnectorInfo* that = dynamic_cast<const ConnectorInfo*>(other);
    if (!that || !ConnSameText(jointClass, that->jointClass))
        return false;
    if (fields & CompareGeometry) {
        if (auxLength != that->auxLength || stiffenerOffset1 != that->stiffenerOffset1 ||
            stiffenerOffset2 != that->stiffenerOffset2 ||
            insulationOffset != that->insulationOffset)
            return false;
        for (int i = 0; i < 3; ++i)
            if (legacyInts[i] != that->legacyInts[i])
                return false;
    }
    if ((fields & CompareDrawing) && !SameDrawing(that))
        return false;
    if (fields & CompareAncillaries) {
        for (int i = 0; i < 6; ++i)
            if (legacyAncillaryValues[i] != that->legacyAncillaryValues[i])
                return false;
        // Profiles are compared by number until the ancillaries are entries.
        if (primaryProfile != that->primaryProfile || secondaryProfile != that->secondaryProfile)
            return false;
    }
    return true;
}

void ConnectorInfo::MarkUsed(VokDatabase* database, bool mark)
{
    DbEntry::MarkUsed(database, mark);
    if (!database)
        return;
    // Referenced entries are counted whoever owns this one.
    const int32_t notchNumbers[2] = {firstNotch, secondNotch};
    for (int32_t number : notchNumbers) {
        if (number == 0)
            continue;
        if (DbEntry* notch = database->notches.GetEntry(number, true))
            notch->DbEntry::MarkUsed(database, true);
    }
}

void ConnectorInfo::CollectAncillaries(DynPtrArray<AncillaryPart>& list) const
{
    AncillaryDatabase* parts = VokDatabase::Get()->ancillaries;
    if (!parts)
        return;
    int32_t numbers[6] = {primaryProfile, secondaryProfile, 0, 0, 0, 0};
    if (const RectangularConnector* rect = dynamic_cast<const RectangularConnector*>(this)) {
        numbers[2] = rect->cornerPiece;
        numbers[3] = rect->fixingA;
        numbers[4] = rect->fixingB;
        numbers[5] = rect->perimeterAncillary;
    } else if (const CircularConnector* round = dynamic_cast<const CircularConnector*>(this)) {
        numbers[3] = round->fixingA;
        numbers[4] = round->fixingB;
        numbers[5] = round->perimeterAncillary;
    }
    for (int32_t number : numbers)
        if (number != 0)
            if (AncillaryPart* part = parts->GetAncillary(number, true))
                list.InsertAt(part, -1);
}

bool ConnectorInfo::CopyFrom(const ConnectorInfo* other, bool merge)
{
    if (!other || other == this)
        return false;
    ConnCopier copy(merge);
    if (!merge) {
        if (!(name == other->name) || !(group == other->group) || !(source == other->source) ||
            shape != other->shape || useCount != other->useCount)
            copy.changed = true;
        CopyBase(other);
        shape = other->shape;
        if (!drawSpec.Equals(&other->drawSpec)) {
            drawSpec.Assign(other->drawSpec);
            copy.changed = true;
        }
    }
    copy(firstNotch, other->firstNotch);
    copy(secondNotch, other->secondNotch);
    copy(auxLength, other->auxLength);
    copy(stiffenerOffset1, other->stiffenerOffset1);
    copy(stiffenerOffset2, other->stiffenerOffset2);
    copy(insulationOffset, other->insulationOffset);
    copy(endLength0, other->endLength0);
    copy(endLength1, other->endLength1);
    copy(jointClass, other->jointClass);
    for (int i = 0; i < 6; ++i)
        copy(legacyInts[i], other->legacyInts[i]);
    for (int i = 0; i < 6; ++i)
        copy(legacyAncillaryValues[i], other->legacyAncillaryValues[i]);
    copy(primaryProfile, other->primaryProfile);
    copy(secondaryProfile, other->secondaryProfile);
    copy(fabricationRate, other->fabricationRate);
    copy(installationRate, other->installationRate);
    copy(gender, other->gender);
    copy(shellText, other->shellText);
    copy(colour1, other->colour1);
    copy(colour2, other->colour2);
    copy(auxText, other->auxText);
    copy(drawStyle, other->drawStyle);
    copy(drawAbsolute, other->drawAbsolute);
    copy(seamSetback, other->seamSetback);
    return copy.changed;
}

void ConnectorInfo::KeepCommon(const ConnectorInfo* other)
{
    if (!other)
        return;
    const double t = ConnLengthTolerance();
    ConnKeep(firstNotch, other->firstNotch);
    ConnKeep(secondNotch, other->secondNotch);
    ConnKeep(auxLength, other->auxLength, t);
    ConnKeep(stiffenerOffset1, other->stiffenerOffset1, t);
    ConnKeep(stiffenerOffset2, other->stiffenerOffset2, t);
    ConnKeep(insulationOffset, other->insulationOffset, t);
    ConnKeep(endLength0, other->endLength0, t);
    ConnKeep(endLength1, other->endLength1, t);
    ConnKeep(seamSetback, other->seamSetback, t);
    ConnKeep(jointClass, other->jointClass);
    for (int i = 0; i < 6; ++i) {
        ConnKeep(legacyInts[i], other->legacyInts[i]);
        ConnKeep(legacyAncillaryValues[i], other->legacyAncillaryValues[i], 0.0001);
    }
    ConnKeep(primaryProfile, other->primaryProfile);
    ConnKeep(secondaryProfile, other->secondaryProfile);
    ConnKeep(fabricationRate, other->fabricationRate);
    ConnKeep(installationRate, other->installationRate);
    ConnKeep(gender, other->gender);
    ConnKeep(shellText, other->shellText);
    ConnKeep(colour1, other->colour1);
    ConnKeep(colour2, other->colour2);
    ConnKeep(auxText, other->auxText);
    ConnKeep(drawStyle, other->drawStyle);
    ConnKeep(drawAbsolute, other->drawAbsolute);
}

double ConnectorInfo::GetAllowance(int32_t) const
{
    return 0;
}

double ConnectorInfo::GetFirstAllowance() const
{
    return GetAllowance(0);
}

double ConnectorInfo::GetSecondAllowance() const
{
    return 0;
}

double ConnectorInfo::GetEndLength(int32_t forGender) const
{
    if (forGender == 0)
        return endLength0;
    if (forGender == 1)
        return endLength1;
    return 0;
}

double ConnectorInfo::GetSeamSetback(double seamLength) const
{
    if (seamSetback != TakeOffDefault)
        return seamSetback;
    return VokDatabase::Get()->takeOff.GetConnectorHolePitch(seamLength);
}

int32_t ConnectorInfo::JoinRefusal(const ConnectorInfo* first, const ConnectorInfo* second)
{
    if (!first || !second)
        return 0;
    if (!ConnSameText(first->jointClass, second->jointClass))
        return 9069;
    if (first->gender == second->gender && (first->gender == 0 || first->gender == 1))
        return 9068;
    return 0;
}

double ConnectorInfo::GetDrawValue(double width, double depth, int32_t n) const
{
    double first = width;
    double second = depth;
    int32_t secondField = 2;
    if (shape == ShapeRectangular) {
        if (depth > width) {
            first = depth;
            second = width;
        }
        secondField = 0;
    } else if (shape == ShapeRound) {
        secondField = 0;
    }
    const SpecCauseEffect* band = drawSpec.FindRuleFor(1, first, secondField, second);
    return band ? band->ValueOf(n) : 0.0;
}

void ConnectorInfo::GetSizeAdjustment(int32_t, int32_t, double& first, double& second) const
{
    first = 0;
    second = 0;
    const double v = GetSizeAdjustmentValue();
    if (v != NoValue) {
        first = v;
        second = v;
    }
    // A table lookup (v = NoValue) needs the materials' size tables: (0, 0).
}

double ConnectorInfo::InLengthUnits(double length)
{
    return VokDatabase::Get()->setup.ConvertUnits(length, 0, 0x100);
}

int32_t ConnectorInfo::ShapeTextId(int32_t s)
{
    switch (s) {
    case ShapeRectangular: return 34;
    case ShapeRound: return 142;
    case ShapeOval: return 385;
    default: return 251;
    }
}

int32_t ConnectorInfo::GenderTextId(int32_t g)
{
    return g == 0 ? 175 : g == 1 ? 176 : 38;
}

int32_t ConnectorInfo::DrawStyleTextId(int32_t style)
{
    switch (style) {
    case 1: return 5338;
    case 2: return 5339;
    case 3: return 5340;
    case 4: return 35;
    case 5: return 9513;
    default: return 144;
    }
}

// ---- RectangularConnector ---------------------------------------------------

RectangularConnector::RectangularConnector(const char16_t* entryName)
    : ConnectorInfo(entryName), allowance(0), extraAllowance(0), widthAddition(0),
      depthAddition(0), perimeterProfile(0), fixingA(0), cornerPiece(0), fixingB(0),
      perimeterAncillary(0), fixingCountA(0), fixingCountB(0), fixingRateA(0), fixingRateB(0),
      profileLayout(0), perimeterShared(0), holeStyle(0), holeSize(TakeOffDefault),
      holeWidth(TakeOffDefault), holeEdgeDistance(TakeOffDefault), holePitch(TakeOffDefault),
      holeEndDistance(TakeOffDefault), allowanceLineOffset1(0), allowanceLineOffset2(0),
      allowanceLine(0), auxFlag(0), endValue(0), endValue2(0)
{
    shape = ShapeRectangular;
}

Storable* RectangularConnector::Create()
{
    return new (std::nothrow) RectangularConnector();
}

DbEntry* RectangularConnector::Clone() const
{
    RectangularConnector* copy = new (std::nothrow) RectangularConnector();
    if (copy)
        copy->CopyFrom(this, false);
    return copy;
}

void RectangularConnector::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(allowance);
    archive.TransferDouble(extraAllowance);
    archive.TransferDouble(widthAddition);
    archive.TransferDouble(depthAddition);
    archive.Transfer(perimeterProfile);
    archive.Transfer(cornerPiece);
    archive.Transfer(fixingCountA);
    archive.Transfer(profileLayout);
    archive.Transfer(fixingA);
    archive.TransferDouble(fixingRateA);
    archive.Transfer(fixingB);
    archive.Transfer(fixingCountB);
    archive.TransferDouble(fixingRateB);
    archive.Transfer(perimeterAncillary);
    archive.Transfer(perimeterShared);
    archive.Transfer(holeStyle);
    archive.Transfer(allowanceLine);
    archive.TransferDouble(allowanceLineOffset1);
    archive.TransferDouble(allowanceLineOffset2);
    archive.Transfer(auxFlag);
    archive.TransferDouble(endValue);
    archive.TransferDouble(holeSize);
    archive.TransferDouble(holeWidth);
    archive.TransferDouble(holeEdgeDistance);
    archive.TransferDouble(holePitch);
    archive.TransferDouble(holeEndDistance);
    archive.TransferDouble(endValue2);
    archive.NextSection();
    // A split layout without a stored second profile uses the first on all sides.
    const bool split = archive.IsReading() && IsSplitLayout();
    if (split)
        secondaryProfile = -1;
    SerialiseCommon(archive, 0);
    if (split && secondaryProfile < 0)
        secondaryProfile = primaryProfile;
}

bool RectangularConnector::SameDetails(VokDatabase* database, const DbEntry* other,
                                       int32_t fields) const
{
    if (!ConnectorInfo::SameDetails(database, other, fields))
        return false;
    if (!(fields & CompareGeometry))
        return true;
    const RectangularConnector* that = dynamic_cast<const RectangularConnector*>(other);
    if (!that)
        return false;
    return allowance == that->allowance && extraAllowance == that->extraAllowance &&
           widthAddition == that->widthAddition && depthAddition == that->depthAddition &&
           perimeterProfile == that->perimeterProfile && profileLayout == that->profileLayout &&
           perimeterShared == that->perimeterShared && holeStyle == that->holeStyle &&
           allowanceLineOffset1 == that->allowanceLineOffset1 &&
           allowanceLineOffset2 == that->allowanceLineOffset2 &&
           allowanceLine == that->allowanceLine && auxFlag == that->auxFlag &&
           endValue == that->endValue;
}

bool RectangularConnector::CopyFrom(const ConnectorInfo* other, bool merge)
{
    bool changed = ConnectorInfo::CopyFrom(other, merge);
    const RectangularConnector* that = dynamic_cast<const RectangularConnector*>(other);
    if (!that || that == this || that->shape != shape)
        return changed;
    ConnCopier copy(merge);
    copy(allowance, that->allowance);
    copy(extraAllowance, that->extraAllowance);
    copy(widthAddition, that->widthAddition);
    copy(depthAddition, that->depthAddition);
    copy(perimeterProfile, that->perimeterProfile);
    copy(fixingA, that->fixingA);
    copy(cornerPiece, that->cornerPiece);
    copy(fixingB, that->fixingB);
    copy(perimeterAncillary, that->perimeterAncillary);
    copy(fixingCountA, that->fixingCountA);
    copy(fixingCountB, that->fixingCountB);
    copy(fixingRateA, that->fixingRateA);
    copy(fixingRateB, that->fixingRateB);
    copy(profileLayout, that->profileLayout);
    copy(perimeterShared, that->perimeterShared);
    copy(holeStyle, that->holeStyle);
    copy(holeSize, that->holeSize);
    copy(holeWidth, that->holeWidth);
    copy(holeEdgeDistance, that->holeEdgeDistance);
    copy(holePitch, that->holePitch);
    copy(holeEndDistance, that->holeEndDistance);
    copy(allowanceLineOffset1, that->allowanceLineOffset1);
    copy(allowanceLineOffset2, that->allowanceLineOffset2);
    copy(allowanceLine, that->allowanceLine);
    copy(auxFlag, that->auxFlag);
    copy(endValue, that->endValue);
    copy(endValue2, that->endValue2);
    return changed || copy.changed;
}

void RectangularConnector::KeepCommon(const ConnectorInfo* other)
{
    ConnectorInfo::KeepCommon(other);
    const RectangularConnector* that = dynamic_cast<const RectangularConnector*>(other);
    if (!that || that->shape != shape)
        return;
    const double t = ConnLengthTolerance();
    ConnKeep(allowance, that->allowance, t);
    ConnKeep(extraAllowance, that->extraAllowance, t);
    ConnKeep(widthAddition, that->widthAddition, t);
    ConnKeep(depthAddition, that->depthAddition, t);
    ConnKeep(holeSize, that->holeSize, t);
    ConnKeep(holeWidth, that->holeWidth, t);
    ConnKeep(holeEdgeDistance, that->holeEdgeDistance, t);
    ConnKeep(holePitch, that->holePitch, t);
    ConnKeep(holeEndDistance, that->holeEndDistance, t);
    ConnKeep(allowanceLineOffset1, that->allowanceLineOffset1, t);
    ConnKeep(allowanceLineOffset2, that->allowanceLineOffset2, t);
    ConnKeep(endValue, that->endValue, t);
    ConnKeep(fixingRateA, that->fixingRateA, 0.0001);
    ConnKeep(fixingRateB, that->fixingRateB, 0.0001);
    ConnKeep(endValue2, that->endValue2, 0.0001);
    ConnKeep(perimeterProfile, that->perimeterProfile);
    ConnKeep(fixingA, that->fixingA);
    ConnKeep(cornerPiece, that->cornerPiece);
    ConnKeep(fixingB, that->fixingB);
    ConnKeep(perimeterAncillary, that->perimeterAncillary);
    ConnKeep(fixingCountA, that->fixingCountA);
    ConnKeep(fixingCountB, that->fixingCountB);
    ConnKeep(profileLayout, that->profileLayout);
    ConnKeep(perimeterShared, that->perimeterShared);
    ConnKeep(holeStyle, that->holeStyle);
    ConnKeep(allowanceLine, that->allowanceLine);
    ConnKeep(auxFlag, that->auxFlag);
}

double RectangularConnector::GetAllowance(int32_t) const
{
    return allowance + extraAllowance;
}

bool RectangularConnector::HasAllowanceLine() const
{
    return allowanceLine != 0 && allowanceLineOffset1 + allowanceLineOffset2 < allowance;
}

double RectangularConnector::GetSizeAddition(int32_t which) const
{
    return which == 0 ? widthAddition : which == 1 ? depthAddition : 0;
}

double RectangularConnector::GetPerimeter(double width, double depth, int32_t measured) const
{
    if (measured)
        return 2 * (width + depth);
    if (perimeterProfile == 0)
        return 0;
    return 2 * (width + widthAddition + depth + depthAddition);
}

double RectangularConnector::GetFixingCountA(double width, double depth) const
{
    return RectFixings(fixingA, fixingCountA, fixingRateA, InLengthUnits(width),
                       InLengthUnits(depth));
}

double RectangularConnector::GetFixingCountB(double width, double depth) const
{
    return RectFixings(fixingB, fixingCountB, fixingRateB, InLengthUnits(width),
                       InLengthUnits(depth));
}

// ---- CircularConnector / OvalConnector --------------------------------------

CircularConnector::CircularConnector(const char16_t* entryName)
    : ConnectorInfo(entryName), allowance1(0), allowance2(0), perimeterProfile(0),
      profileLayout(0), fixingA(0), fixingB(0), perimeterAncillary(0), fixingCountA(0),
      fixingCountB(0), fixingRateA(0), fixingRateB(0), perimeterShared(0), sizeAdjustment(0)
{
    shape = ShapeRound;
}

Storable* CircularConnector::Create()
{
    return new (std::nothrow) CircularConnector();
}

DbEntry* CircularConnector::Clone() const
{
    CircularConnector* copy = new (std::nothrow) CircularConnector();
    if (copy)
        copy->CopyFrom(this, false);
    return copy;
}

void CircularConnector::Serialise(StoreArchive& archive)
{
    double oldDraw = 0;
    archive.TransferDouble(allowance1);
    archive.TransferDouble(allowance2);
    archive.Transfer(perimeterProfile);
    archive.Transfer(profileLayout);
    archive.TransferDouble(oldDraw);
    archive.Transfer(fixingA);
    archive.Transfer(fixingCountA);
    archive.TransferDouble(fixingRateA);
    archive.Transfer(fixingB);
    archive.Transfer(fixingCountB);
    archive.TransferDouble(fixingRateB);
    archive.Transfer(perimeterAncillary);
    archive.Transfer(perimeterShared);
    archive.TransferDouble(sizeAdjustment);
    archive.TransferText(sizeAdjustmentTable);
    archive.TransferText(diameterSet);
    archive.NextSection();
    SerialiseCommon(archive, archive.IsReading() ? oldDraw : 0);
}

bool CircularConnector::SameDetails(VokDatabase* database, const DbEntry* other,
                                    int32_t fields) const
{
    if (!ConnectorInfo::SameDetails(database, other, fields))
        return false;
    if (!(fields & CompareGeometry))
        return true;
    const CircularConnector* that = dynamic_cast<const CircularConnector*>(other);
    if (!that)
        return false;
    if (shape == ShapeOval && perimeterShared != that->perimeterShared)
        return false;
    return allowance1 == that->allowance1 && allowance2 == that->allowance2 &&
           sizeAdjustment == that->sizeAdjustment && perimeterProfile == that->perimeterProfile &&
           profileLayout == that->profileLayout &&
           ConnSameText(sizeAdjustmentTable, that->sizeAdjustmentTable) &&
           ConnSameText(diameterSet, that->diameterSet);
}

bool CircularConnector::CopyFrom(const ConnectorInfo* other, bool merge)
{
    bool changed = ConnectorInfo::CopyFrom(other, merge);
    const CircularConnector* that = dynamic_cast<const CircularConnector*>(other);
    if (!that || that == this || that->shape != shape)
        return changed;
    ConnCopier copy(merge);
    copy(allowance1, that->allowance1);
    copy(allowance2, that->allowance2);
    copy(perimeterProfile, that->perimeterProfile);
    copy(profileLayout, that->profileLayout);
    copy(fixingA, that->fixingA);
    copy(fixingB, that->fixingB);
    copy(perimeterAncillary, that->perimeterAncillary);
    copy(fixingCountA, that->fixingCountA);
    copy(fixingCountB, that->fixingCountB);
    copy(fixingRateA, that->fixingRateA);
    copy(fixingRateB, that->fixingRateB);
    copy(perimeterShared, that->perimeterShared);
    copy(sizeAdjustment, that->sizeAdjustment);
    copy(sizeAdjustmentTable, that->sizeAdjustmentTable);
    copy(diameterSet, that->diameterSet);
    return changed || copy.changed;
}

void CircularConnector::KeepCommon(const ConnectorInfo* other)
{
    ConnectorInfo::KeepCommon(other);
    const CircularConnector* that = dynamic_cast<const CircularConnector*>(other);
    if (!that || that->shape != shape)
        return;
    const double t = ConnLengthTolerance();
    const bool oval = shape == ShapeOval;
    ConnKeep(allowance1, that->allowance1, t);
    ConnKeep(allowance2, that->allowance2, t);
    ConnKeep(sizeAdjustment, that->sizeAdjustment, t);
    ConnKeep(fixingRateA, that->fixingRateA, oval ? t : 0.0001);
    ConnKeep(fixingRateB, that->fixingRateB, oval ? 0.00001 : 0.0001);
    ConnKeep(perimeterProfile, that->perimeterProfile);
    ConnKeep(profileLayout, that->profileLayout);
    ConnKeep(fixingA, that->fixingA);
    ConnKeep(fixingB, that->fixingB);
    ConnKeep(perimeterAncillary, that->perimeterAncillary);
    ConnKeep(fixingCountA, that->fixingCountA);
    ConnKeep(fixingCountB, that->fixingCountB);
    ConnKeep(perimeterShared, that->perimeterShared);
    ConnKeep(sizeAdjustmentTable, that->sizeAdjustmentTable);
    ConnKeep(diameterSet, that->diameterSet);
}

double CircularConnector::GetAllowance(int32_t side) const
{
    return side == 1 ? allowance2 : allowance1;
}

double CircularConnector::GetPerimeter(double width, double depth, int32_t measured) const
{
    if (!measured && perimeterProfile == 0)
        return 0;
    if (shape != ShapeOval)
        return kConnPi * width;
    const double small = width < depth ? width : depth;
    const double large = width < depth ? depth : width;
    return 2 * (large - small) + kConnPi * small;
}

double CircularConnector::GetFixingCountA(double width, double depth) const
{
    return RoundFixings(fixingA, fixingCountA, fixingRateA,
                        InLengthUnits(GetPerimeter(width, depth, 1)));
}

double CircularConnector::GetFixingCountB(double width, double depth) const
{
    return RoundFixings(fixingB, fixingCountB, fixingRateB,
                        InLengthUnits(GetPerimeter(width, depth, 1)));
}

OvalConnector::OvalConnector(const char16_t* entryName) : CircularConnector(entryName)
{
    shape = ShapeOval;
}

Storable* OvalConnector::Create()
{
    return new (std::nothrow) OvalConnector();
}

DbEntry* OvalConnector::Clone() const
{
    OvalConnector* copy = new (std::nothrow) OvalConnector();
    if (copy)
        copy->CopyFrom(this, false);
    return copy;
}
