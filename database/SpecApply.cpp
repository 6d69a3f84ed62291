// Applying item and insulation specifications to an item, and the checks
// items make against a specification.
#include "database/SpecInfo.h"

#include "database/DbEntry.h"
#include "database/SpecDatabase.h"
#include "database/SpecItem.h"
#include "database/VokDatabase.h"

namespace {

// Turns a rule value into an entry number by dropping the fraction. NaN and values outside the
// int32_t range give 0 instead of an undefined conversion.
int32_t Entry(double value)
{
    return value > -2147483648.0 && value < 2147483648.0 ? int32_t(value) : 0;
}

// 256 for pipework, else 512 for cable tray, else the end's shape bit.
int32_t EndCategory(const SpecItem& item, bool skin, int32_t index)
{
    // Pipework and cable tray are decided for the whole item, so the shape of the end is not asked
    // for. Otherwise shape codes 1, 2 and 3 become the bits 2, 4 and 8, and other codes give 0.
    if (item.IsPipework())
        return 256;
    if (item.IsCableTray())
        return 512;
    switch (item.EndShape(skin, index)) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 8;
    default: return 0;
    }
}

// The index of the extra name equal to name (case counts); -1.
int32_t ExtraNameIndex(const DynPtrArray<VokText>& names, const VokText& name)
{
    // An element without an alternative name must use the plain field, even if the list holds an
    // empty name.
    if (name.IsEmpty())
        return -1;
    for (int32_t k = 0; k < names.Count(); ++k) {
        const VokText* extra = names.Items()[k];
        if (extra && DbEntry::SameText(*extra, name))
            return k;
    }
    return -1;
}

// The result field for an element: the extra-name result when the element's
// alternative name is one of the names and that result is given, else field.
int32_t FieldForName(const SpecCauseEffect& rule, int32_t field, int32_t extraBase,
                     const DynPtrArray<VokText>& names, const VokText& altName)
{
    // If the alternative name is at index 3 of the list, the field is extraBase + 3, provided the
    // rule gives a value there; otherwise the plain field is used.
    const int32_t k = ExtraNameIndex(names, altName);
    if (k >= 0 && rule.ValueOf(extraBase + k) != DbValue::NotGiven)
        return extraBase + k;
    return field;
}

// The lookups of one application: the item's material, class and length,
// with a flag that falls when a lookup finds no rule.
struct ItemLookup
{
    // Specification and item are held by reference, so a lookup must not outlive the call that
    // creates it.
    const SpecInfo& spec;
    const SpecItem& item;
    int32_t material;
    int32_t itemClass;
    double length;
    bool failed;

    // The field serves to choose which size of the item is measured; it is not passed on to the
    // rule search. A rule that is found may therefore still give no value for that field.
    const SpecCauseEffect* Find(int32_t field, int32_t index, int32_t category, bool swapDeep)
    {
        double width = 0, depth = 0;
        item.GetSize(field, index, width, depth);
        // Puts the larger side first, so a 300 by 500 element is looked up as 500 by 300.
        if (swapDeep && depth > width) {
            const double w = width;
            width = depth;
            depth = w;
        }
        const SpecCauseEffect* rule =
            spec.FindRuleForItem(category, material, width, depth, length, itemClass);
        // The flag is not reset by later successes, so one missing rule makes the whole
        // application answer false while the remaining elements are still handled.
        if (!rule)
            failed = true;
        return rule;
    }
};

} // namespace

// Gives 255, 2 or 1. The test for 255 comes first, so an item without a pattern gets 255 even if
// it would also meet the conditions for 2.
int32_t SpecItem::ItemClass() const
{
    if (!HasPattern() || CategoryMask() == 16)
        return 255;
    const int32_t kind = ItemKind();
    const int32_t pattern = PatternNumber();
    if (IsCoilItemBySetup() || kind == 2 || kind == 3 || kind == 6 || pattern == 2040 ||
        pattern == 2041 || pattern == 2875 || pattern == 3041)
        return 2;
    return 1;
}

// A null item is passed on as it is; both functions called here test for it themselves.
bool SpecInfo::ApplyToItem(SpecItem* item) const
{
    if (kind == KindItem)
        return ApplyItemSpec(item);
    if (kind == KindInsulation)
        return ApplyInsulationSpec(item);
    return false;
}

bool SpecInfo::AcceptsItem(const SpecItem* item, bool withMaterial) const
{
    if (!item)
        return false;
    // The order matters because callers use only the first so many queries: one tests the category
    // alone, two add the class, three add the material.
    const SpecQuery queries[] = {{SpecField::Category, double(item->CategoryBit())},
                                 {SpecField::ItemClass, double(item->ItemClass())},
                                 {SpecField::Material, double(item->Material())}};
    if (kind == KindItem)
        return HasRuleForAll(queries, withMaterial ? 3 : 2, false);
    if (kind == KindInsulation)
        return HasRuleForAll(queries, 1, false);
    return false;
}

// Returns true when the rules already cover the item's material, or when the material is taken
// from a rule. Setting the default material returns false, so the answer does not tell whether the
// item was changed.
bool SpecInfo::CheckItemMaterial(SpecItem* item) const
{
    if (!item || kind != KindItem || item->MaterialFixed())
        return false;
    if (rules.Count() == 0 || !RuleAt(0))
        return false;
    const int32_t category = item->CategoryBit();
    const int32_t itemClass = item->ItemClass();
    // The material stands first so that all + 1 with a count of 2 asks for category and class
    // alone.
    const SpecQuery all[] = {{SpecField::Material, double(item->Material())},
                             {SpecField::Category, double(category)},
                             {SpecField::ItemClass, double(itemClass)}};
    if (HasRuleForAll(all, 3, false))
        return true;
    // A default other than -1 is preferred to the rules and is set without checking that a rule
    // covers it.
    if (defaultMaterial != -1) {
        item->SetMaterial(defaultMaterial);
        return false;
    }
    const int32_t first = FindFirstRuleForAll(all + 1, 2, false);
    if (first < 0)
        return false;
    item->SetMaterial(Entry(RuleAt(first)->ValueOf(SpecField::Material)));
    return true;
}

// Fills in each part from the rule found for it. Parts without a rule keep their values in most
// cases, and the answer is false if any lookup failed, so false can still mean that much of the
// item was changed.
bool SpecInfo::ApplyItemSpec(SpecItem* item) const
{
    if (!item)
        return false;
    VokDatabase* database = VokDatabase::Get();

    int32_t restore = 0;
    // The item is switched for the time of the application and put back at the end. There is no
    // return in between; one added there would have to call LeaveThicknessAdjusted first.
    const bool switched = !item->IsThicknessAdjusted() && item->ThicknessTest();
    if (switched)
        restore = item->EnterThicknessAdjusted(false);

    // Lookups for the item as a whole, such as gauge and decoiler length, use the single category
    // bit. Seams, stiffeners, support and similar parts use the mask.
    const int32_t bit = item->CategoryBit();
    const int32_t mask = item->CategoryMask();
    // The length starts at 0 and stays 0 unless the specification tests lengths.
    ItemLookup look{*this, *item, item->Material(), item->ItemClass(), 0, false};

    // The length queried: the default length, or the item's own when a rule
    // covers it.
    if (TestsLength()) {
        const double byDefault = GetDefaultLength(bit, look.material, look.itemClass);
        if (item->LengthFromSpec()) {
            look.length = byDefault;
        } else {
            const double own = database->setup.ConvertUnits(item->Length(), 0, 256);
            const SpecQuery queries[] = {{SpecField::Material, double(look.material)},
                                         {SpecField::Category, double(bit)},
                                         {SpecField::ItemClass, double(look.itemClass)},
                                         {SpecField::Length, own}};
            // The first three queries leave the length out. If they already fail, the length is
            // not the reason and the item's own is kept. If they succeed and all four fail, the
            // rules fit the item but not its length: with an own length of 900 and rules only for
            // a default of 1250, 1250 is used.
            if (!HasRuleForAll(queries, 3, false))
                look.length = own;
            else if (!HasRuleForAll(queries, 4, false))
                look.length = byDefault;
            else
                look.length = own;
        }
    }

    // A locked gauge skips the lookup as well, so a missing rule is not counted as a failure. The
    // gauge is set before the ends because pipework ends read it back from the item.
    if (!item->GaugeLocked()) {
        if (const SpecCauseEffect* rule = look.Find(SpecField::Gauge, 0, bit, false))
            item->SetGauge(Entry(rule->ValueOf(SpecField::Gauge)));
    }

    for (int32_t i = 0; i < item->EndCount(false); ++i) {
        // The end is refreshed before its shape is read for the category. The category is worked
        // out for each end, so one end may use the rules of category 2 and the next those of
        // category 4.
        item->RefreshEnd(false, i);
        const int32_t category = EndCategory(*item, false, i);
        const SpecCauseEffect* rule = look.Find(SpecField::Connector, i, category, false);
        if (rule) {
            int32_t field = SpecField::Connector;
            // Ends other than the first run end prefer the other connector when the rule gives
            // one. An extra connector chosen by the end's alternative name then takes precedence
            // over both.
            if (i != item->FirstRunEnd() &&
                rule->ValueOf(SpecField::OtherConnector) != DbValue::NotGiven)
                field = SpecField::OtherConnector;
            field = FieldForName(*rule, field, SpecField::ExtraConnector, extraConnectorNames,
                                 item->EndAltName(false, i));
            // The lock is tested after the lookup: a locked end keeps its connector, but a missing
            // rule for it still makes the answer false.
            if (!item->EndLocked(false, i))
                item->SetEndConnector(false, i, Entry(rule->ValueOf(field)));
        }
        double pipeValue = DbValue::NotGiven;
        if (category == 256) {
            const double given = rule ? rule->ValueOf(SpecField::PipeEnd) : DbValue::NotGiven;
            GaugeDef* gauge = database->materials.GetGauge(item->Material(), item->Gauge());
            // A value of 0 counts like one not given: the gauge's value for the end's width is
            // used instead. If the item has no gauge entry either, the rule's value is passed on
            // unchanged.
            if (given != 0 && given != DbValue::NotGiven) {
                pipeValue = given;
            } else if (gauge) {
                double width = 0, depth = 0;
                item->GetSize(SpecField::Connector, i, width, depth);
                pipeValue = gauge->GetValueForWidth(width, database->setup.GetTolerance());
            } else {
                pipeValue = given;
            }
        }
        // This is set on each end, locked or not; ends outside category 256 receive the marker for
        // not given.
        item->SetEndPipeworkValue(i, pipeValue);
    }

    if (const SpecCauseEffect* rule = look.Find(SpecField::DecoilerLength, 0, bit, false))
        item->SetDecoilerLength(rule->ValueOf(SpecField::DecoilerLength));

    for (int32_t i = 0; i < item->SeamCount(false); ++i) {
        const SpecCauseEffect* rule = look.Find(SpecField::Seam, i, mask, false);
        if (!rule || item->SeamLocked(false, i))
            continue;
        const int32_t field = FieldForName(*rule, SpecField::Seam, SpecField::ExtraSeam,
                                           extraSeamNames, item->SeamAltName(false, i));
        item->SetSeam(false, i, Entry(rule->ValueOf(field)));
    }

    // The count is read once, so the loop bound stays fixed while stiffener counts are set inside
    // the loop.
    const int32_t stiffeners = item->StiffenerCount();
    for (int32_t i = 0; i < stiffeners; ++i) {
        const SpecCauseEffect* rule = look.Find(SpecField::Stiffener, i, mask, false);
        if (!rule)
            continue;
        const bool locked = item->StiffenerLocked(i);
        if (!locked)
            item->SetStiffener(i, Entry(rule->ValueOf(SpecField::Stiffener)));
        const double value = rule->ValueOf(SpecField::StiffenerSpacing);
        // With basis 2 the value is a number of stiffeners, and n of them divide the length into n
        // + 1 spaces: 3 on a length of 1200 gives 300. A negative number gives the full length,
        // which also keeps -1 from dividing by zero.
        if (stiffenerBasis == 2) {
            const int32_t n = Entry(value);
            const double length = item->StiffenedLength(i);
            item->SetStiffenerSpacing(i, n < 0 ? length : length / (n + 1));
            if (!locked)
                item->SetStiffenerCount(i, n);
        } else if (stiffenerBasis == 1) {
            // With basis 1 the value is the spacing itself. Any other basis leaves the spacing as
            // it was. The lock guards the stiffener and its count, not the spacing.
            item->SetStiffenerSpacing(i, value);
        }
    }
    // Laid out once after the loop, when type, count and spacing have been set for all stiffeners.
    if (stiffeners > 0)
        item->LayOutStiffeners();

    if (const SpecCauseEffect* rule = look.Find(SpecField::Support, 0, mask, false)) {
        if (!item->SupportLocked()) {
            item->SetSupport(Entry(rule->ValueOf(SpecField::Support)));
            item->SetSupportSpacing(rule->ValueOf(SpecField::SupportSpacing));
        }
    }

    for (int32_t i = 0; i < item->SplitterCount(); ++i) {
        const SpecCauseEffect* rule = look.Find(SpecField::Splitter, i, mask, false);
        // A place that does not accept a splitter is cleared even if it is locked or no rule was
        // found. Airturns below follow the same order of tests.
        if (!item->AcceptsSplitter(i))
            item->SetSplitter(i, 0);
        else if (rule && !item->SplitterLocked(i))
            item->SetSplitter(i, Entry(rule->ValueOf(SpecField::Splitter)));
    }

    for (int32_t i = 0; i < item->AirturnCount(); ++i) {
        // This is the one lookup that may swap the sides, and it does so only when the
        // specification tests depths.
        const SpecCauseEffect* rule = look.Find(SpecField::Airturn, i, mask, TestsDepth());
        if (!item->AcceptsAirturn(i))
            item->SetAirturn(i, 0);
        else if (rule && !item->AirturnLocked(i))
            item->SetAirturn(i, Entry(rule->ValueOf(SpecField::Airturn)));
    }

    for (int32_t i = 0; i < item->SeamElementCount(); ++i) {
        // Seam elements choose their category by their own form, not by the item's mask, so one
        // item can draw on rules of both categories.
        const int32_t category = item->SeamElementIsOval(i) ? 8 : 4;
        if (const SpecCauseEffect* rule = look.Find(SpecField::SecondSeam, i, category, false))
            item->SetSeamElementSeam(i, Entry(rule->ValueOf(SpecField::SecondSeam)));
    }

    for (int32_t i = 0; i < item->DamperCount(); ++i) {
        const SpecCauseEffect* rule = look.Find(SpecField::Damper, i, mask, false);
        if (!rule)
            continue;
        if (!item->DamperLocked(i))
            item->SetDamper(i, Entry(rule->ValueOf(SpecField::Damper)));
        // The damper is resized even when its type is locked, but not when no rule was found.
        item->ResizeDamper(i);
    }

    if (item->HasSealant()) {
        // A text result reads as 0.
        if (const SpecCauseEffect* rule = look.Find(SpecField::Sealant, 0, mask, false))
            item->SetSealant(Entry(rule->ValueOf(SpecField::Sealant)));
    }

    if (item->HasSilencer())
        item->ResizeSilencer();

    if (switched)
        item->LeaveThicknessAdjusted(restore);
    return !look.failed;
}

// Returns true where the item's settings leave nothing to do, and false for an item already
// switched to adjusted thickness. A single wall ends after the insulation material; the lookups
// for the second skin run for a double wall only.
bool SpecInfo::ApplyInsulationSpec(SpecItem* item) const
{
    if (!item || item->IsThicknessAdjusted())
        return false;
    if (item->DoubleWallLocked())
        return true;

    // The special number is not zero but must not count as a double wall, so it is excluded here
    // and handled in its own branch below.
    const bool doubled = doubleWall != 0 && doubleWall != DbValue::SpecialSpec;
    if (doubled && !item->DoubleWallAllowed())
        return true;
    item->SetDoubleWall(doubled ? 1 : 0);

    if (doubleWall == DbValue::SpecialSpec) {
        // The special number takes the insulation and second skin off.
        if (!item->DimensionSideLocked())
            item->SetDimensionSide(0);
        if (!item->InsulationSideLocked())
            item->SetSkinSide(0);
        if (!item->SkinMaterialLocked())
            item->SetSkinMaterial(-1, -1);
        // Each property has its own lock, so a partly locked item loses only the unlocked ones. No
        // rule is looked up in this branch.
        if (!item->InsulationMaterialLocked())
            item->SetInsulationMaterial(-1, -1);
        if (!item->InsulationSideLocked())
            item->SetInsulationPosition(0);
        return true;
    }

    if (doubled) {
        // For a double wall the stored switches are turned round: 0 becomes side 1 and any other
        // value side 0. The single wall below passes insideDimensions on directly.
        if (!item->DimensionSideLocked())
            item->SetDimensionSide(insideDimensions == 0 ? 1 : 0);
        if (!item->InsulationSideLocked())
            item->SetSkinSide(insideSwitch == 0 ? 1 : 0);
    } else {
        if (!item->InsulationMaterialLocked())
            item->SetInsulationPosition(insideSwitch != 0 ? 1 : 2);
        if (!item->DimensionSideLocked())
            item->SetDimensionSide(insideDimensions);
    }

    const int32_t bit = item->CategoryBit();
    // Material, class and length are given as 0, so these lookups vary by category and size alone.
    ItemLookup look{*this, *item, 0, 0, 0, false};
    if (item->InsulationMaterialLocked()) {
        if (!doubled)
            return true;
    } else {
        const SpecCauseEffect* rule = look.Find(SpecField::InsulationMaterial, 0, bit, false);
        if (rule) {
            const int32_t material = Entry(rule->ValueOf(SpecField::InsulationMaterial));
            item->SetInsulationMaterial(material,
                                        Entry(rule->ValueOf(SpecField::InsulationGauge)));
            if (!doubled) {
                // A negative material means no insulation, so the position set further up is taken
                // back to 0 unless it is locked.
                if (material < 0 && !item->InsulationSideLocked())
                    item->SetInsulationPosition(0);
                return true;
            }
        } else if (!doubled) {
            return false;
        }
    }

    int32_t restore = 0;
    // The reverse of the item specification: here the switch is made when the thickness test is
    // false. The insulation material has to be set beforehand, while the item is not yet switched.
    const bool switched = !item->ThicknessTest();
    if (switched)
        restore = item->EnterThicknessAdjusted(true);

    if (!item->SkinMaterialLocked()) {
        if (const SpecCauseEffect* rule = look.Find(SpecField::SkinMaterial, 0, bit, false))
            item->SetSkinMaterial(Entry(rule->ValueOf(SpecField::SkinMaterial)),
                                  Entry(rule->ValueOf(SpecField::SkinGauge)));
    }

    // Passing true addresses the ends of the second skin. They are handled like the item's own
    // ends, but without a separate connector for the other ends.
    for (int32_t i = 0; i < item->EndCount(true); ++i) {
        item->RefreshEnd(true, i);
        const SpecCauseEffect* rule =
            look.Find(SpecField::SkinConnector, i, EndCategory(*item, true, i), false);
        if (!rule || item->EndLocked(true, i))
            continue;
        const int32_t field =
            FieldForName(*rule, SpecField::SkinConnector, SpecField::SkinExtraConnector,
                         extraConnectorNames, item->EndAltName(true, i));
        item->SetEndConnector(true, i, Entry(rule->ValueOf(field)));
    }

    for (int32_t i = 0; i < item->SeamCount(true); ++i) {
        const SpecCauseEffect* rule = look.Find(SpecField::SkinSeam, i, item->CategoryMask(), false);
        if (!rule || item->SeamLocked(true, i))
            continue;
        const int32_t field = FieldForName(*rule, SpecField::SkinSeam, SpecField::SkinExtraSeam,
                                           extraSeamNames, item->SeamAltName(true, i));
        item->SetSeam(true, i, Entry(rule->ValueOf(field)));
    }

    if (switched)
        item->LeaveThicknessAdjusted(restore);
    return !look.failed;
}

// A negative number stands for the specification the item itself names. A database of another kind
// is refused before the item is asked for anything.
bool SpecDatabase::ApplyToItem(SpecItem* item, int32_t number)
{
    if (!item || kind != KindItem)
        return false;
    if (number < 0)
        number = item->SpecNumber();
    const SpecInfo* spec = GetSpec(number, true);
    // The placeholder counts as no specification: the item stays untouched and the answer is
    // false.
    return spec && spec != &placeholder && spec->ApplyToItem(item);
}
