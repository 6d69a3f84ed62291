/*
 * Reads sizing sets from a table into the services they belong to, and tests the sets a database
 * holds. Read finds the service by name, so the services must be there first, then has ReadLimit
 * turn the velocity and gradient cells into ranges, and adds a set only once its whole row has
 * passed. A set needs at least one of the two limits; the aspect ratio is optional. Check applies
 * much the same limits to the stored sets, whatever put them there, and only adds to the error
 * text.
 */
#include "config/StarterSizing.h"

#include <new>

#include "config/StarterTable.h"
#include "database/VokDatabase.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "design/DesignConstraints.h"

namespace {

// A limit range from 0 (or the minimum given) up to the maximum; unset when
// the row gives neither.
bool ReadLimit(const StarterTable& table, int32_t row, const char16_t* minColumn,
               const char16_t* maxColumn, REALRange& range, VokText& errors)
{
    // A null minColumn means that the limit has no minimum cell at all.
    const bool hasMinimum = minColumn && !table.Text(row, minColumn).IsEmpty();
    const bool hasMaximum = !table.Text(row, maxColumn).IsEmpty();
    double minimum = 0;
    double maximum = 0;
    // An empty maximum is read as 0 here without a fault; the tests below tell a missing one from
    // a typed one.
    if ((hasMinimum && !table.Number(row, minColumn, 0, minimum, errors)) ||
        !table.Number(row, maxColumn, 0, maximum, errors))
        return false;
    // No limit at all counts as success; Read decides whether the set can do without it.
    if (!hasMinimum && !hasMaximum) {
        range.SetUnset();
        return true;
    }
    // A minimum of 2 without a maximum is refused, a maximum of 5 alone gives 0 to 5, and equal
    // ends such as 5 and 5 pass. The negated test also refuses a maximum that is not a number.
    if (!hasMaximum || !(maximum > 0) || minimum < 0 || minimum > maximum) {
        VokText message;
        message.Format(u"%s needs a maximum above 0 and not below its minimum", maxColumn);
        table.Fail(row, message, errors);
        return false;
    }
    // The minimum is given so that the range's containment holds from 0 up.
    range.Set(minimum, maximum, REALRange::Unset);
    return true;
}

} // namespace

namespace StarterSizing {

bool Read(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    // The database must already have its services object; it is used here without a test.
    ServicingInfo& services = *database.services;
    // The empty word makes an empty shape cell valid as shape 0, while an unknown word leaves
    // shape at -1 and is refused.
    static const struct { const char16_t* name; int32_t shape; } shapes[] = {
        {u"", 0}, {u"round", 1}, {u"oval", 2}, {u"rectangular", 3}};
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        // The name gives an id, negative when unknown, and FindService turns the id into the
        // service.
        const int32_t id =
            services.services.FindByName(table.Text(row, u"service").CStr(), nullptr);
        ServiceType* service = id >= 0 ? services.services.FindService(id) : nullptr;
        if (!service) {
            table.Fail(row, VokText(u"no service of that name"), errors);
            ok = false;
            continue;
        }
        const VokText& name = table.Text(row, u"name");
        int32_t shape = -1;
        for (const auto& s : shapes) {
            if (table.Text(row, u"shape").EqualsNoCase(s.name))
                shape = s.shape;
        }
        if (name.IsEmpty() || shape < 0) {
            table.Fail(row, VokText(u"a sizing set needs a name; shape is round, oval, "
                                    u"rectangular or empty"),
                       errors);
            ok = false;
            continue;
        }
        // Names are unique within a service only, counting the sets it had before this table.
        bool named = false;
        for (int32_t i = 0; i < service->constraints.Count(); ++i)
            named = named || (service->constraints.At(i) &&
                              service->constraints.At(i)->name.EqualsNoCase(name.CStr()));
        if (named) {
            table.Fail(row, VokText(u"a second sizing set of this name for the service"),
                       errors);
            ok = false;
            continue;
        }
        REALRange velocity;
        REALRange gradient;
        // Tells an empty cell from a typed 0: both read as 0, but only the typed one goes through
        // the range test and is refused.
        const bool hasAspect = !table.Text(row, u"aspect").IsEmpty();
        double aspect = 0;
        if (!ReadLimit(table, row, u"minvelocity", u"maxvelocity", velocity, errors) ||
            !ReadLimit(table, row, u"mingradient", u"maxgradient", gradient, errors) ||
            !table.Number(row, u"aspect", 0, aspect, errors)) {
            ok = false;
            continue;
        }
        if (!velocity.IsSet() && !gradient.IsSet()) {
            table.Fail(row, VokText(u"a sizing set needs a velocity or pressure-gradient limit"),
                       errors);
            ok = false;
            continue;
        }
        // Both ends are allowed, so 0.2 and 5 pass. A round shape takes no ratio, but an empty
        // shape does.
        if (hasAspect && (aspect < 0.2 || aspect > 5 || shape == 1)) {
            table.Fail(row, VokText(u"an aspect ratio of 0.2 to 5, for a shape with sides"),
                       errors);
            ok = false;
            continue;
        }
        DesignConstraints* set = new (std::nothrow) DesignConstraints();
        if (!set)
            return false;
        set->name = name;
        set->shape = shape;
        set->velocityRange = velocity;
        set->pressureGradientRange = gradient;
        // The ratio goes in as the third value, which Check reads back with GetDefault; the first
        // two are the bounds that were tested above. Without a ratio the range stays as the
        // constructor left it.
        if (hasAspect)
            set->aspectRange.Set(0.2, 5, aspect);
        service->constraints.InsertAt(set, -1);
    }
    return ok;
}

void Check(VokDatabase& database, VokText& errors)
{
    ServicingInfo& services = *database.services;
    for (int32_t i = 0; i < services.services.GetCount(); ++i) {
        ServiceType* service = services.services.GetAt(i);
        for (int32_t k = 0; service && k < service->constraints.Count(); ++k) {
            const DesignConstraints* set = service->constraints.At(k);
            if (!set)
                continue;
            const REALRange* limits[] = {&set->velocityRange, &set->pressureGradientRange};
            // Two results are kept because one good limit does not excuse a bad one. Velocity 0 to
            // 5 with gradient 3 to 1 gives usable 1 but sound false and is reported; with both
            // unset, usable stays 0 and the set is reported as well.
            int32_t usable = 0;
            bool sound = true;
            for (const REALRange* range : limits) {
                if (!range->IsSet())
                    continue;
                if (range->GetMax() > 0 && range->GetMin() >= 0 &&
                    range->GetMin() <= range->GetMax())
                    ++usable;
                else
                    sound = false;
            }
            const REALRange& aspect = set->aspectRange;
            // The bounds for shape and ratio repeat those of Read, so a new shape or a wider ratio
            // has to be entered in both places.
            if (set->name.IsEmpty() || set->shape < 0 || set->shape > 3 || usable == 0 ||
                !sound ||
                (aspect.IsSet() && (aspect.GetDefault() < 0.2 || aspect.GetDefault() > 5)))
                errors.AppendFormat(u"service \"%s\": sizing set %i (\"%s\") cannot size a "
                                    u"line by its limits\n",
                                    service->name.CStr(), int(k + 1), set->name.CStr());
        }
    }
}

} // namespace StarterSizing
