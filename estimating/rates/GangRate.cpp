/*
 * Works out what a crew costs over a week and turns that into a cost for given hours or weeks.
 * Each element adds up its seven days and multiplies by its head count; GangRate sums the
 * elements, skipping empty places. WeeksFor divides the wanted hours by the weekly hours, and
 * CostPerHour builds on it and on WeeklyCost. Copying, comparing and storing work on elements by
 * position, so empty places between elements are preserved.
 */
#include "estimating/rates/GangRate.h"

#include <cmath>
#include <new>

#include "persist/StoreArchive.h"

namespace {

// The limit itself still counts as equal; a value that is not a number never does.
bool GangNear(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

}  // namespace

// ---- GangDay -------------------------------------------------------------------------

Storable* GangDay::Create()
{
    return new (std::nothrow) GangDay();
}

void GangDay::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(firstHours);
    archive.TransferDouble(secondHours);
    archive.EndObject();
}

// ---- GangElement ---------------------------------------------------------------------

GangElement::GangElement() = default;

// The fields are listed by hand, so a new field must be added here too or copies made by
// GangRate::Assign will lose it.
GangElement::GangElement(const GangElement& other)
    : Storable(), name(other.name), men(other.men), firstRate(other.firstRate),
      secondRate(other.secondRate), hoursFactor(other.hoursFactor),
      dailyAmountA(other.dailyAmountA), dailyAmountB(other.dailyAmountB)
{
    for (int32_t d = 0; d < DayCount; ++d)
        days[d] = other.days[d];
}

Storable* GangElement::Create()
{
    return new (std::nothrow) GangElement();
}

void GangElement::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferDouble(men);
    archive.TransferDouble(firstRate);
    archive.TransferDouble(secondRate);
    archive.TransferDouble(hoursFactor);
    archive.TransferDouble(dailyAmountA);
    archive.TransferDouble(dailyAmountB);
    archive.NextSection();
    // On writing this stores 7; on reading the stored count replaces it. A shorter list fills only
    // the first days and leaves the others as they were, and a negative count reads none.
    int32_t count = DayCount;
    archive.Transfer(count);
    // Never more than the seven days of a week; a longer list ends there.
    if (count > DayCount)
        count = DayCount;
    for (int32_t d = 0; d < count && !archive.HasError(); ++d)
        archive.TransferObject(&days[d]);
    archive.EndObject();
}

// The factor scales the hours only, never the wages. Two men on five days of 8 first hours give 80
// hours with factor 1 and 40 with factor 0.5, at the same wages.
double GangElement::WeeklyHours() const
{
    double hours = 0;
    for (const GangDay& day : days)
        hours += (day.firstHours + day.secondHours) * hoursFactor;
    return hours * men;
}

double GangElement::WeeklyWages() const
{
    double wages = 0;
    for (const GangDay& day : days)
        wages += firstRate * day.firstHours + secondRate * day.secondHours;
    return wages * men;
}

int32_t GangElement::DaysWorked() const
{
    int32_t n = 0;
    for (const GangDay& day : days)
        if (day.IsWorked())
            ++n;
    return n;
}

// The daily amounts are added once for each worked day, whatever its length. Two men at a first
// rate of 20, on five days of 8 first hours with amounts of 10 and 5, cost (160 + 15) * 5 * 2 =
// 1750. That equals the weekly wages of 1600 plus 100 and 50 for the two amounts.
double GangElement::WeeklyCost() const
{
    double cost = 0;
    for (const GangDay& day : days)
        cost += secondRate * day.secondHours + firstRate * day.firstHours +
                (day.IsWorked() ? dailyAmountA + dailyAmountB : 0);
    return cost * men;
}

// ---- GangRate -------------------------------------------------------------------------

GangRate::GangRate(const char16_t* gangName)
{
    name.AssignStr(gangName);
}

GangRate::~GangRate() = default;

Storable* GangRate::Create()
{
    return new (std::nothrow) GangRate();
}

void GangRate::Assign(const GangRate& other)
{
    // Without this test, assigning a gang to itself would delete the elements it is about to copy.
    if (&other == this)
        return;
    name = other.name;
    annotation = other.annotation;
    elements.DeleteAll(true);
    elements.Clear();
    for (int32_t i = 0; i < other.elements.Count(); ++i) {
        const GangElement* element = other.elements.Items()[i];
        // An empty place is copied as an empty place, which keeps the positions that Matches
        // compares. A failed allocation leaves an empty place as well.
        elements.InsertAt(element ? new (std::nothrow) GangElement(*element) : nullptr, -1);
    }
}

// The caller owns the copy and must expect null when memory runs out.
GangRate* GangRate::Clone() const
{
    GangRate* copy = new (std::nothrow) GangRate();
    if (copy)
        copy->Assign(*this);
    return copy;
}

VokText GangRate::TaggedName() const
{
    VokText text(name);
    if (!annotation.IsEmpty())
        text.AppendFormat(u" {%s}", annotation.CStr());
    return text;
}

bool GangRate::Matches(VokDatabase*, const GangRate& other, int32_t mode) const
{
    if (!name.EqualsExact(other.name))
        return false;
    if (mode != 1)
        return true;
    if (elements.Count() != other.elements.Count())
        return false;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        const GangElement* a = elements.Items()[i];
        const GangElement* b = other.elements.Items()[i];
        // Two empty places at the same position match; one empty place against an element does
        // not.
        if (!a || !b) {
            if (a != b)
                return false;
            continue;
        }
        // Head counts are held to a tighter tolerance than rates, factor and hours: 1e-7 against
        // 1e-4.
        if (!a->name.EqualsExact(b->name) || !GangNear(a->men, b->men, 1e-7) ||
            !GangNear(a->firstRate, b->firstRate, 1e-4) || !GangNear(a->secondRate, b->secondRate, 1e-4) ||
            !GangNear(a->hoursFactor, b->hoursFactor, 1e-4))
            return false;
        for (int32_t d = 0; d < GangElement::DayCount; ++d)
            if (!GangNear(a->days[d].firstHours, b->days[d].firstHours, 1e-4) ||
                !GangNear(a->days[d].secondHours, b->days[d].secondHours, 1e-4))
                return false;
    }
    return true;
}

void GangRate::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferText(annotation);
    archive.NextSection();
    if (archive.IsReading()) {
        elements.DeleteAll(true);
        elements.Clear();
        int32_t count = 0;
        archive.Transfer(count);
        // The count is checked before anything is created from it. An error already raised is
        // kept, and setting the count to 0 skips the loop while still reaching EndObject.
        if (count < 0 || count > MaxStoredCount || !archive.CountFits(count, 4)) {
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            count = 0;
        }
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            // The archive may return an object of another class. It is deleted and an empty place
            // takes its position, so that later elements do not move up.
            Storable* made = archive.ReadNewObject();
            GangElement* element = dynamic_cast<GangElement*>(made);
            if (!element)
                delete made;
            elements.InsertAt(element, -1);
        }
        int32_t n = elements.Count();
        // Only empty places at the end are dropped: element, empty, element, empty becomes a list
        // of three.
        while (n > 0 && !elements.At(n - 1))
            --n;
        elements.SetSize(n);
    } else {
        // Empty places are written too, so the stored count agrees with the number of objects that
        // follow.
        int32_t count = elements.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i)
            archive.WriteObject(elements.At(i));
    }
    archive.EndObject();
}

double GangRate::WeeklyHours() const
{
    double sum = 0;
    for (int32_t i = 0; i < elements.Count(); ++i)
        if (const GangElement* e = elements.Items()[i])
            sum += e->WeeklyHours();
    return sum;
}

double GangRate::WeeklyWages() const
{
    double sum = 0;
    for (int32_t i = 0; i < elements.Count(); ++i)
        if (const GangElement* e = elements.Items()[i])
            sum += e->WeeklyWages();
    return sum;
}

// Takes the amount once per man and worked day, so it is the share of WeeklyCost that comes from
// dailyAmountA.
double GangRate::WeeklyAmountA() const
{
    double sum = 0;
    for (int32_t i = 0; i < elements.Count(); ++i)
        if (const GangElement* e = elements.Items()[i])
            sum += e->DaysWorked() * e->dailyAmountA * e->men;
    return sum;
}

double GangRate::WeeklyAmountB() const
{
    double sum = 0;
    for (int32_t i = 0; i < elements.Count(); ++i)
        if (const GangElement* e = elements.Items()[i])
            sum += e->DaysWorked() * e->dailyAmountB * e->men;
    return sum;
}

double GangRate::WeeklyCost() const
{
    double sum = 0;
    for (int32_t i = 0; i < elements.Count(); ++i)
        if (const GangElement* e = elements.Items()[i])
            sum += e->WeeklyCost();
    return sum;
}

double GangRate::WeeksFor(double hours) const
{
    if (elements.Count() == 0)
        return -1;
    const double weekly = WeeklyHours();
    // Elements without any hours would otherwise lead to a division by zero; -1 tells callers that
    // no duration can be given.
    if (weekly == 0)
        return -1;
    return hours / weekly;
}

double GangRate::CostForWeeks(double weeks) const
{
    // Negative weeks are the mark that WeeksFor returns when it has no answer, and they cost
    // nothing.
    return weeks < 0 ? 0 : WeeklyCost() * weeks;
}

double GangRate::CostPerHour(double minutes) const
{
    if (minutes <= 0)
        return 0;
    const double hours = minutes / 60;
    const double weeks = WeeksFor(hours);
    if (weeks < 0)
        return 0;
    return WeeklyCost() * weeks / hours;
}
