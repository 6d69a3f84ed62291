// What a specification does with another database: the entry numbers its
// rules name, turned into the numbering of the other database, and matching
// and comparison against the specifications held there.
#include "core/DynArray.h"
#include "database/DatabaseConverter.h"
#include "database/DbValues.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"

namespace {

// Truncates toward zero, so 12.7 becomes 12 and -1.9 becomes -1. Both bounds are exclusive, and
// NaN fails both comparisons; such values give 0, because converting an out-of-range double to
// int32_t is undefined in C++.
int32_t SpecTruncated(double value)
{
    return value > -2147483648.0 && value < 2147483648.0 ? int32_t(value) : 0;
}

// Compares whole values, not bits: a combined mask such as 6 (2 and 4 together) is not a shape
// here, and neither is 256.
bool SpecIsShape(int32_t category)
{
    return category == 2 || category == 4 || category == 8 || category == 16;
}

// Number results only; a text result keeps its text.
template <class Convert>
void SpecConvertNumber(SpecEffect* result, Convert convert)
{
    // Null is accepted so that callers can pass the outcome of GetResult straight in without
    // testing it first.
    if (!result || !result->IsNumber())
        return;
    // The converter works on integers, so a fraction is lost even when the number itself does not
    // change: 12.7 goes in as 12 and is written back as 12.
    int32_t number = SpecTruncated(result->number);
    convert(number);
    result->number = number;
}

// Both ends are included, so a block given as base to base + 99 covers 100 fields.
bool SpecFieldInRange(int32_t field, int32_t first, int32_t last)
{
    return field >= first && field <= last;
}

// A material result with its gauge result: converted as a pair, written back.
void SpecConvertMaterialPair(DatabaseConverter& converter, SpecCauseEffect& rule,
                            int32_t materialField, int32_t gaugeField)
{
    // The material leads the pair: without a numeric material the gauge keeps its number, since
    // nothing says which material it belongs to.
    SpecEffect* material = rule.GetResult(materialField);
    if (!material || !material->IsNumber())
        return;
    SpecEffect* gauge = rule.GetResult(gaugeField);
    int32_t m = SpecTruncated(material->number);
    // With no numeric gauge, -1 stands in so that the material can still be converted; whatever
    // the converter leaves in g is then dropped, as there is no result to hold it.
    int32_t g = gauge && gauge->IsNumber() ? SpecTruncated(gauge->number) : -1;
    converter.ConvertMaterial(m, g);
    material->number = m;
    if (gauge && gauge->IsNumber())
        gauge->number = g;
}

} // namespace

// Rewrites the specification in place, so a second call would treat the new numbers as old ones.
// For an item specification the answer tells whether each gauge result considered had a material
// condition to go with it. The other kinds return a fixed value, and the stiffener kinds return
// false even after converting, so the answer does not tell whether anything changed.
bool SpecInfo::RenumberReferences(DatabaseConverter& converter)
{
    const int32_t notGiven = int32_t(DbValue::NotGiven);
    if (kind == KindItem) {
        bool complete = true;
        // A negative default material names no entry and stays as it is. The gauge is a throwaway
        // partner, because a material is converted only together with one.
        if (defaultMaterial >= 0) {
            int32_t gauge = -1;
            converter.ConvertMaterial(defaultMaterial, gauge);
        }
        for (int32_t r = 0; r < rules.Count(); ++r) {
            SpecCauseEffect* rule = rules.Items()[r];
            if (!rule)
                continue;
            // The rule's category decides which of its results are renumbered. The same field can
            // be converted in a rule of category 4 and left alone in one of category 2.
            const int32_t c = SpecTruncated(rule->ValueOf(SpecField::Category));
            const bool shape = SpecIsShape(c);
            SpecCause* materialCondition = rule->GetCondition(SpecField::Material);
            // The wildcard is compared before truncation. It is not an entry number, so it must
            // come through the conversion unchanged.
            const bool anyMaterial =
                materialCondition && materialCondition->value == DbValue::AnyMaterial;
            const int32_t material =
                materialCondition ? SpecTruncated(materialCondition->value) : -1;
            // The new material is held back until the results have been walked; the condition is
            // written once, after the loop.
            int32_t newMaterial = material;
            bool materialDone = false;
            // Walks the results one by one instead of asking for a field, so a field that occurs
            // twice in a rule has both occurrences converted.
            for (int32_t k = 0; k < rule->results.Count(); ++k) {
                SpecEffect* result = rule->results.Items()[k];
                if (!result || !result->IsNumber())
                    continue;
                switch (result->field) {
                case SpecField::Seam:
                    if (shape)
                        SpecConvertNumber(result, [&](int32_t& n) { converter.ConvertSeam(n); });
                    break;
                case SpecField::SecondSeam:
                    // Category 2 is left out although it is a shape. Applying an item
                    // specification looks this field up with categories 8 and 4.
                    if (shape && c != 2)
                        SpecConvertNumber(result, [&](int32_t& n) { converter.ConvertSeam(n); });
                    break;
                case SpecField::Connector:
                case SpecField::OtherConnector:
                    // The marker for a value not given is stored as a number too, so it is tested
                    // first; converting it would turn it into an entry reference. Connectors have
                    // no category test.
                    if (SpecTruncated(result->number) != notGiven)
                        SpecConvertNumber(result,
                                            [&](int32_t& n) { converter.ConvertConnector(n); });
                    break;
                case SpecField::Gauge:
                    if (!(shape || c == 256))
                        break;
                    // A gauge number means something only within a material. With no material
                    // condition the gauge keeps its old number, and the false answer tells the
                    // caller that the renumbering is incomplete.
                    if (!materialCondition) {
                        complete = false;
                        break;
                    }
                    // A rule for any material has no single material to pair with, so its gauge
                    // stays as it is; this does not make the answer false.
                    if (anyMaterial)
                        break;
                    SpecConvertNumber(result, [&](int32_t& n) {
                        // Each gauge pairs with the rule's original material.
                        int32_t m = material;
                        // With original material 3 and gauges 1 and 2, the converter sees (3, 1)
                        // and then (3, 2). Passing the already converted material the second time
                        // would look up the wrong pair. The material from the last pair is the one
                        // kept.
                        converter.ConvertMaterial(m, n);
                        newMaterial = m;
                        materialDone = true;
                    });
                    break;
                case SpecField::Stiffener:
                    if (c == 2 || c == 8)
                        SpecConvertNumber(result,
                                            [&](int32_t& n) { converter.ConvertStiffener(n); });
                    break;
                case SpecField::Splitter:
                    if (c == 2)
                        SpecConvertNumber(result,
                                            [&](int32_t& n) { converter.ConvertSplitter(n); });
                    break;
                case SpecField::Airturn:
                    if (c == 2)
                        SpecConvertNumber(result,
                                            [&](int32_t& n) { converter.ConvertAirturn(n); });
                    break;
                case SpecField::Sealant:
                    if (shape)
                        SpecConvertNumber(
                            result, [&](int32_t& n) { converter.ConvertAncillary(n, 32770); });
                    break;
                case SpecField::Support:
                    if (shape || c == 256)
                        SpecConvertNumber(result,
                                            [&](int32_t& n) { converter.ConvertSupport(n); });
                    break;
                case SpecField::Damper:
                    if (shape && c != 2)
                        SpecConvertNumber(result,
                                            [&](int32_t& n) { converter.ConvertDamper(n); });
                    break;
                default:
                    break;
                }
            }
            // A rule's material is converted even without a gauge result, so
            // that it never names another database's material.
            if (materialCondition && !anyMaterial && !materialDone && material >= 0) {
                int32_t gauge = -1;
                newMaterial = material;
                converter.ConvertMaterial(newMaterial, gauge);
                materialDone = true;
            }
            // The flag is set only when a material condition exists and is not the wildcard, so
            // the pointer needs no test here and the wildcard survives.
            if (materialDone)
                materialCondition->value = newMaterial;
        }
        // The extra connector and seam results sit in blocks of 100 fields, one for each position
        // in the list of extra names. They are converted whatever the rule's category.
        for (int32_t r = 0; r < rules.Count(); ++r) {
            SpecCauseEffect* rule = rules.Items()[r];
            for (int32_t k = 0; rule && k < rule->results.Count(); ++k) {
                SpecEffect* result = rule->results.Items()[k];
                if (!result)
                    continue;
                if (SpecFieldInRange(result->field, SpecField::ExtraConnector, SpecField::ExtraConnector + 99))
                    SpecConvertNumber(result, [&](int32_t& n) { converter.ConvertConnector(n); });
                else if (SpecFieldInRange(result->field, SpecField::ExtraSeam, SpecField::ExtraSeam + 99))
                    SpecConvertNumber(result, [&](int32_t& n) { converter.ConvertSeam(n); });
            }
        }
        return complete;
    }
    if (kind == KindStiffener || kind == KindStiffener2 || kind == KindStiffener3) {
        struct AncillaryField
        {
            int32_t field;
            int32_t ancillaryKind;
        };
        // Each row ties a result field to the ancillary kind the converter needs for it. A further
        // ancillary reference in these specifications needs a row here, or it keeps its old
        // number.
        static const AncillaryField fields[] = {{3024, 5}, {3025, 1}, {3033, 32772}, {3034, 2}};
        for (int32_t r = 0; r < rules.Count(); ++r) {
            SpecCauseEffect* rule = rules.Items()[r];
            if (!rule)
                continue;
            for (const AncillaryField& f : fields)
                SpecConvertNumber(rule->GetResult(f.field), [&](int32_t& n) {
                    converter.ConvertAncillary(n, f.ancillaryKind);
                });
        }
        return false;
    }
    if (kind == KindInsulation) {
        for (int32_t r = 0; r < rules.Count(); ++r) {
            SpecCauseEffect* rule = rules.Items()[r];
            if (!rule)
                continue;
            // Insulation rules are converted without looking at their category, unlike item rules.
            SpecConvertNumber(rule->GetResult(SpecField::SkinConnector),
                                [&](int32_t& n) { converter.ConvertConnector(n); });
            SpecConvertNumber(rule->GetResult(SpecField::SkinSeam),
                                [&](int32_t& n) { converter.ConvertSeam(n); });
            // Skin and insulation each have a material and gauge of their own, so the two pairs
            // are converted separately and must not be mixed.
            SpecConvertMaterialPair(converter, *rule, SpecField::SkinMaterial, SpecField::SkinGauge);
            SpecConvertMaterialPair(converter, *rule, SpecField::InsulationMaterial,
                                   SpecField::InsulationGauge);
        }
        for (int32_t r = 0; r < rules.Count(); ++r) {
            SpecCauseEffect* rule = rules.Items()[r];
            for (int32_t k = 0; rule && k < rule->results.Count(); ++k) {
                SpecEffect* result = rule->results.Items()[k];
                if (!result)
                    continue;
                if (SpecFieldInRange(result->field, SpecField::SkinExtraConnector,
                            SpecField::SkinExtraConnector + 99))
                    SpecConvertNumber(result, [&](int32_t& n) { converter.ConvertConnector(n); });
                else if (SpecFieldInRange(result->field, SpecField::SkinExtraSeam,
                                 SpecField::SkinExtraSeam + 99))
                    SpecConvertNumber(result, [&](int32_t& n) { converter.ConvertSeam(n); });
            }
        }
        return true;
    }
    return false;
}

// Returns 0 for no match and otherwise a grade, which is 1 or what the locker comparison gives.
// Groups are not compared here; FindMatching weighs them.
int32_t SpecInfo::Match(const SpecInfo& other, int32_t mode) const
{
    if (kind != other.kind || sizeBasis != other.sizeBasis ||
        stiffenerBasis != other.stiffenerBasis || !name.EqualsExact(other.name))
        return 0;
    // The remaining kinds have no graded comparison: they must be equal as a whole, whatever the
    // mode.
    if (!IsDatabaseKind() && kind != KindStiffener && kind != KindStiffener2 &&
        kind != KindStiffener3)
        return Equals(&other) ? 1 : 0;
    // As soon as either side has an owner or a version, the lockers alone decide. This comes
    // before the mode test, so even mode 1 does not look at the contents of such specifications.
    if (IsDatabaseKind() && (locker.HasOwner() || other.locker.HasOwner() ||
                             locker.IsVersioned() || other.locker.IsVersioned()))
        return locker.CompareForMerge(other.locker);
    // Outside mode 1 the kind, both bases and the name are enough; text, lengths and rules may
    // differ.
    if (mode != 1)
        return 1;
    if (!text.EqualsExact(other.text))
        return 0;
    if (kind == KindInsulation && (insideSwitch != other.insideSwitch ||
                                   insideDimensions != other.insideDimensions ||
                                   doubleWall != other.doubleWall))
        return 0;
    if (rules.Count() != other.rules.Count() ||
        defaultLengths.Count() != other.defaultLengths.Count())
        return 0;
    for (int32_t i = 0; i < defaultLengths.Count(); ++i) {
        const SpecDefLen* a = defaultLengths.Items()[i];
        const SpecDefLen* b = other.defaultLengths.Items()[i];
        // Two empty slots count as equal and one empty slot as a difference. The first test also
        // ensures that b is set whenever a->Equals(b) runs.
        if ((a == nullptr) != (b == nullptr) || (a && !a->Equals(b)))
            return 0;
    }
    // Rules compare by their numbers: an equal rule naming entries that are
    // numbered differently in the two databases is not taken for the same.
    for (int32_t i = 0; i < rules.Count(); ++i) {
        // Rules are paired by position, so the same rules in another order do not match. SameAs,
        // in contrast, ignores their order.
        const SpecCauseEffect* a = rules.Items()[i];
        const SpecCauseEffect* b = other.rules.Items()[i];
        if ((a == nullptr) != (b == nullptr) || (a && !a->Equals(b)))
            return 0;
    }
    return 1;
}

// Returns a position counted from 1, with 0 for none. A match in the same group wins at once, even
// over an earlier one elsewhere: if index 1 matches in another group and index 4 in the same
// group, the answer is 5, not 2.
int32_t SpecDatabase::FindMatching(const SpecInfo& spec, int32_t mode, int32_t& grade) const
{
    int32_t remembered = 0;
    int32_t rememberedGrade = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const SpecInfo* entry = entries.Items()[i];
        if (!entry)
            continue;
        const int32_t g = entry->Match(spec, mode);
        if (g == 0)
            continue;
        if (entry->group.EqualsExact(spec.group)) {
            grade = g;
            return i + 1;
        }
        // Mode 1 accepts no match from another group. In other modes the first such match is kept
        // as a fallback while the search for the right group goes on.
        if (mode != 1 && remembered == 0) {
            remembered = i + 1;
            rememberedGrade = g;
        }
    }
    // Both values are still 0 when nothing matched, so the caller's grade is set on every path.
    grade = rememberedGrade;
    return remembered;
}


// A one-way test: this specification must cover the other, and may hold further rules of its own.
// Swapping the two can change the answer.
bool SpecInfo::SameAs(VokDatabase* database, const SpecInfo& other, int32_t flags) const
{
    (void)database;
    if (kind != other.kind || !name.EqualsExact(other.name) || !group.EqualsExact(other.group))
        return false;
    if (IsDatabaseKind()) {
        if (!locker.SameOwner(other.locker))
            return false;
        // A version on either side settles the matter without comparing contents: version 5 here
        // covers version 4 there, but not the reverse.
        if (locker.IsVersioned() || other.locker.IsVersioned())
            return locker.GetVersion() >= other.locker.GetVersion();
    }
    if (kind == KindItem) {
        if (sizeBasis != other.sizeBasis || stiffenerBasis != other.stiffenerBasis ||
            extraConnectorNames.Count() != other.extraConnectorNames.Count() ||
            extraSeamNames.Count() != other.extraSeamNames.Count())
            return false;
        // Extra names must agree position by position, because the position picks the result
        // field: name k belongs to the field at the base plus k. The same names in another order
        // would give the rules another meaning.
        for (int32_t i = 0; i < extraConnectorNames.Count(); ++i)
            if (!extraConnectorNames.Items()[i] != !other.extraConnectorNames.Items()[i] ||
                (extraConnectorNames.Items()[i] &&
                 !extraConnectorNames.Items()[i]->EqualsExact(*other.extraConnectorNames.Items()[i])))
                return false;
        for (int32_t i = 0; i < extraSeamNames.Count(); ++i)
            if (!extraSeamNames.Items()[i] != !other.extraSeamNames.Items()[i] ||
                (extraSeamNames.Items()[i] &&
                 !extraSeamNames.Items()[i]->EqualsExact(*other.extraSeamNames.Items()[i])))
                return false;
    }
    if (flags & 8) {
        // With this flag, an empty text or a default material of -1 in the other specification
        // makes no demand. The insulation switches below have no such open value and must agree.
        if (!other.text.IsEmpty() && !other.text.EqualsExact(text))
            return false;
        if (kind == KindItem && other.defaultMaterial != -1 &&
            other.defaultMaterial != defaultMaterial)
            return false;
        if (kind == KindInsulation &&
            (insideSwitch != other.insideSwitch || insideDimensions != other.insideDimensions ||
             doubleWall != other.doubleWall))
            return false;
    }
    // Each rule of the other takes the first rule here not taken yet.
    DynArray<int32_t> taken;
    // One mark for each rule here, so that a rule can answer for one rule of the other only. Two
    // equal rules there need two equal rules here.
    taken.AppendCopies(rules.Count(), 0);
    for (int32_t j = 0; j < other.rules.Count(); ++j) {
        const SpecCauseEffect* wanted = other.rules.Items()[j];
        if (!wanted)
            continue;
        bool found = false;
        for (int32_t i = 0; i < rules.Count() && !found; ++i) {
            const SpecCauseEffect* rule = rules.Items()[i];
            if (rule && taken.At(i) == 0 && rule->Equals(wanted)) {
                taken.At(i) = 1;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Succeeds when each specification of the other database finds a partner of its own here. Order
// and surplus entries here do not matter, and an empty other database is contained in any.
bool SpecDatabase::Contains(VokDatabase* database, const SpecDatabase& other, int32_t flags) const
{
    DynArray<int32_t> taken;
    taken.AppendCopies(entries.Count(), 0);
    for (int32_t j = 0; j < other.entries.Count(); ++j) {
        const SpecInfo* wanted = other.entries.Items()[j];
        if (!wanted)
            continue;
        bool found = false;
        for (int32_t i = 0; i < entries.Count() && !found; ++i) {
            const SpecInfo* spec = entries.Items()[i];
            // An entry already taken is skipped, so two like specifications in the other database
            // cannot both be met by a single one here.
            if (spec && taken.At(i) == 0 && spec->SameAs(database, *wanted, flags)) {
                taken.At(i) = 1;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}
