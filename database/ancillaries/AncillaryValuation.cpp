// Valuation of ancillaries and kits for a use: cost, weight, fabrication and
// installation times and labour costs, with their breakdown lines, and the
// usage rows of reports.
#include "database/ancillaries/AncillaryPart.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryUsage.h"
#include "estimating/CostBreakdownLine.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/PriceList.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTable.h"
#include "estimating/TimesTableDatabase.h"

namespace {

constexpr int32_t kCount = 0x50000;
constexpr int32_t kMoney = 0x40000;
constexpr int32_t kWeight = 0x10100;
constexpr int32_t kMinutes = 0x20100;
constexpr int32_t kLength = 0x100;
// Covers the piece bits moved up by eight, 0x100 to 0x800, so one test finds a per-length value of
// any kind.
constexpr int32_t kAnyPerLength = 0xFF00;
// Kits inside kits deeper than this (a kit naming itself) value nothing.
constexpr int32_t kMaxKitDepth = 8;

// Value kinds: cost, weight, fabrication time, installation time.
enum ValuationKind { KindCost = 0, KindWeight = 1, KindFabTime = 2, KindInstallTime = 3 };
// Indexed by ValuationKind, as is kKindUnit, so both must keep the order of that enum. The
// per-length bit of a kind is its piece bit shifted left by eight: fabrication time has 0x4 and
// 0x400.
const int32_t kPieceBit[] = {0x1, 0x2, 0x4, 0x8};
const int32_t kKindUnit[] = {kMoney, kWeight, kMinutes, kMinutes};

// The last two are labour costs: they have no ValuationKind of their own and are worked out from
// the matching time.
enum Valuation { ValueCost, ValueWeight, ValueFabTime, ValueInstallTime, ValueFabCost,
                 ValueInstallCost };

// The arguments of one valuation, passed down through nested kits. ValuateKit copies it for each
// member, so a size or quantity changed for one member does not reach the next. Width and height
// may be NoSize.
struct Use
{
    Valuation what;
    double quantity;
    // The total for the whole quantity, not the length of one piece.
    double length;
    double width;
    double height;
    // Read by LabourCost alone; the other valuations pass 0.
    int32_t rateIndex;
    // The factor and percentage act on installation time, and through it on installation cost; the
    // other valuations pass 1 and 0.
    double factor;
    double percentage;
};

// Both labour costs fall to the default, so a kit's line for them is in money although times are
// looked up below it.
int32_t UnitOf(Valuation what)
{
    switch (what) {
    case ValueWeight:
        return kWeight;
    case ValueFabTime:
    case ValueInstallTime:
        return kMinutes;
    default:
        return kMoney;
    }
}

// Maps one bit of valueMask to the field it stands for, which lets OwnValues treat the four kinds
// alike. An unknown bit gives 0.
double FieldOf(const AncillaryPart& part, int32_t bit)
{
    switch (bit) {
    case 0x001: return part.costEach;
    case 0x002: return part.weightEach;
    case 0x004: return part.fabTimeEach;
    case 0x008: return part.installTimeEach;
    case 0x100: return part.costPerLength;
    case 0x200: return part.weightPerLength;
    case 0x400: return part.fabTimePerLength;
    case 0x800: return part.installTimePerLength;
    default: return 0;
    }
}

// NoSize is a marker compared exactly, so a size of 0 counts as given.
bool Given(double size)
{
    return size != AncillaryPart::NoSize;
}

// Sizes as breakdown texts show them: not given is left out.
double Shown(double size)
{
    return Given(size) ? size : 0;
}

VokText PartLabel(const AncillaryPart& part)
{
    VokText text;
    text.Format(u"%s: %s", AncillaryDatabase::AncillaryClassName(part.classCode).CStr(),
                part.name.CStr());
    return text;
}

// The percentage is taken of the value after the factor: 60 with factor 1.5 and percentage 10
// becomes 90, then 99. Factor 1 and percentage 0 leave the value as it is.
double Scaled(double value, double factor, double percentage)
{
    value *= factor;
    return value + value * percentage / 100;
}

// A null parent means no breakdown is wanted. Zero values are left out of the breakdown; the sums
// are not affected, as callers add the value themselves.
void AddLine(CostBreakdownLine* parent, const VokText& text, int32_t unit, double value)
{
    if (parent && value != 0)
        parent->AddChild(text, kCount, unit, value);
}

// The part's own per-piece and per-length values of a kind.
double OwnValues(const AncillaryPart& part, int32_t kind, double quantity, double length,
                 double factor, double percentage, CostBreakdownLine* parent)
{
    int32_t bit = kPieceBit[kind];
    int32_t unit = kKindUnit[kind];
    // The label is needed for breakdown lines alone, so its formatting is skipped without a
    // parent.
    VokText label = parent ? PartLabel(part) : VokText();
    // The two parts add up when both bits are set: 4 pieces at 2.5 each and a length of 6 at 3 per
    // length give 10 + 18 = 28. With neither bit set the result is 0.
    double result = 0;
    if (part.valueMask & bit) {
        double v = quantity * FieldOf(part, bit);
        // Only installation time is scaled here, so a factor passed with another kind would have
        // no effect.
        if (kind == KindInstallTime)
            v = Scaled(v, factor, percentage);
        AddLine(parent, CostBreakdownLine::SizeText(label, 0, 0, quantity, kCount), unit, v);
        result += v;
    }
    // Length is already the total for all pieces, so it is not multiplied by the quantity again.
    if (part.valueMask & (bit << 8)) {
        double u = length * FieldOf(part, bit << 8);
        if (kind == KindInstallTime)
            u = Scaled(u, factor, percentage);
        AddLine(parent, CostBreakdownLine::SizeText(label, 0, 0, length, kLength), unit, u);
        result += u;
    }
    return result;
}

// Outside source first, else the own values.
double ValueOfKind(AncillaryPart& part, int32_t kind, const Use& use, double factor,
                   double percentage, CostBreakdownLine* parent)
{
    // The code depends on the size, so it is worked out once here and handed to either lookup.
    VokText code = part.ProductCodeFor(use.width, use.height);
    double outside = AncillaryPart::NoValue;
    // Weight has no outside source: it keeps NoValue and goes on to the part's own values.
    if (kind == KindCost)
        outside = part.PriceListValue(use.width, use.height, code, use.quantity, use.length,
                                      parent);
    else if (kind != KindWeight)
        outside = part.TimesTableValue(kind, use.width, use.height, code, use.quantity,
                                       use.length, factor, percentage, parent);
    // Only NoValue leads to the own values. A price or time of 0 from a list or table is a result
    // and stands.
    if (outside != AncillaryPart::NoValue)
        return outside;
    return OwnValues(part, kind, use.quantity, use.length, factor, percentage, parent);
}

// Times are in minutes and the rate is per hour, hence the division by 60: 90 minutes at a rate of
// 40 cost 60.
double LabourCost(AncillaryPart& part, const Use& use, CostBreakdownLine* parent)
{
    bool fabrication = use.what == ValueFabCost;
    // Added before the value is known, so that the lines for the time can hang below it. Its
    // detail and value are filled in at the end.
    CostBreakdownLine* line =
        parent ? parent->AddChild(PartLabel(part), kCount, kMoney, 0) : nullptr;
    // Fabrication ignores the factor and percentage of the use; installation takes them into the
    // time, so the cost must not be scaled once more.
    double time = fabrication
                      ? ValueOfKind(part, KindFabTime, use, 1, 0, line)
                      : ValueOfKind(part, KindInstallTime, use, use.factor, use.percentage, line);
    EstimatingInfo* estimating = VokDatabase::Get()->estimating;
    double rate = 0;
    // Without estimating data the rate stays 0 and so does the cost, though the time lines are
    // still made.
    if (estimating)
        rate = fabrication ? estimating->FabricationRate(use.rateIndex)
                           : estimating->InstallationRate(use.rateIndex);
    double cost = rate * time / 60;
    if (line) {
        line->detail = CostBreakdownLine::RateText(time, rate);
        line->value = cost;
    }
    return cost;
}

// The length of one kit piece: the use's length is the total for its
// quantity.
double PieceLength(double quantity, double length)
{
    // 4 pieces with a total length of 10 give 2.5 each. With quantity 0 the length is passed on
    // unchanged, which avoids a division by zero.
    return quantity != 0 ? length / quantity : length;
}

// Declared ahead because ValuateKit and Valuate call each other for kits inside kits.
double Valuate(AncillaryPart& part, const Use& use, CostBreakdownLine* parent, int32_t depth);

// Members are valued for one kit piece; the sum is multiplied once.
double ValuateKit(AncillaryPart& kit, const Use& use, CostBreakdownLine* parent, int32_t depth)
{
    // Stays null without a parent, and the members given this line then add none either.
    CostBreakdownLine* line = nullptr;
    if (parent) {
        VokText text;
        text.Format(u"%s (%s)", UiText(6552), kit.name.CStr());
        text += CostBreakdownLine::MultiplierText(use.quantity, kCount);
        line = parent->AddChild(text, kCount, UnitOf(use.what), 0);
    }
    // Remains 0 when no break fits the size or the kit is nested too deeply, so the kit is worth
    // nothing rather than failing.
    double sum = 0;
    // The outermost kit has depth 0, so kits at depths 0 to 7 are opened and one at depth 8 is
    // not. This ends the recursion of a kit that contains itself.
    AncillaryKitBreak* brk = depth < kMaxKitDepth ? kit.FindKitBreak(use.width, use.height)
                                                   : nullptr;
    if (brk) {
        double pieceLength = PieceLength(use.quantity, use.length);
        for (int32_t i = 0; i < brk->entries.Count(); ++i) {
            AncillaryEntry* entry = brk->entries.Items()[i];
            if (!entry)
                continue;
            // A fresh copy for each entry: whatever Apply changes for this member must not carry
            // over to the next one.
            Use member = use;
            member.quantity = 1;
            member.length = pieceLength;
            entry->Apply(member.quantity, member.length, member.width, member.height);
            // The factor and percentage travel in the copy and take effect at the parts. The kit's
            // sum is therefore not scaled again.
            sum += Valuate(entry->Resolve(), member, line, depth + 1);
        }
    }
    // For 3 kits of total length 6, a member left unchanged by its entry sees quantity 1 and
    // length 2. At 5 each and 4 per length it gives 5 + 8 = 13, and the kit 39, the same as 3 * 5
    // + 6 * 4.
    double result = sum * use.quantity;
    // The kit's line shows the total, while the lines below it show amounts for one kit piece.
    if (line)
        line->value = result;
    return result;
}

double Valuate(AncillaryPart& part, const Use& use, CostBreakdownLine* parent, int32_t depth)
{
    // Kits are split up before the kind of value matters, so the switch below sees single parts
    // only.
    if (part.IsKit())
        return ValuateKit(part, use, parent, depth);
    // Cost, weight and fabrication time get factor 1 and percentage 0 whatever the use holds. The
    // default takes the two labour costs.
    switch (use.what) {
    case ValueCost:
        return ValueOfKind(part, KindCost, use, 1, 0, parent);
    case ValueWeight:
        return ValueOfKind(part, KindWeight, use, 1, 0, parent);
    case ValueFabTime:
        return ValueOfKind(part, KindFabTime, use, 1, 0, parent);
    case ValueInstallTime:
        return ValueOfKind(part, KindInstallTime, use, use.factor, use.percentage, parent);
    default:
        return LabourCost(part, use, parent);
    }
}

double Valuate(AncillaryPart& part, Valuation what, double quantity, double length,
               double width, double height, int32_t rateIndex, double factor,
               double percentage, CostBreakdownLine* parent)
{
    // The values are listed in the order of the fields of Use; six of them are doubles, so a
    // swapped pair would still compile.
    Use use{what, quantity, length, width, height, rateIndex, factor, percentage};
    return Valuate(part, use, parent, 0);
}

// Walks kits as Valuate does, but adds rows for the parts at the ends. A kit gets no row of its
// own; its parts are booked to the source that uses the kit.
void AddUsage(AncillaryPart& part, int32_t sourceKind, const Storable* source,
              AncillaryUsageList& list, double quantity, double length, double width,
              double height, int32_t depth)
{
    if (part.IsKit()) {
        // The same depth limit as in ValuateKit: a kit nested too deeply, or without a break for
        // the size, adds no rows.
        AncillaryKitBreak* brk = depth < kMaxKitDepth ? part.FindKitBreak(width, height)
                                                       : nullptr;
        if (!brk)
            return;
        double pieceLength = PieceLength(quantity, length);
        for (int32_t i = 0; i < brk->entries.Count(); ++i) {
            AncillaryEntry* entry = brk->entries.Items()[i];
            if (!entry)
                continue;
            double q = quantity;
            double l = pieceLength;
            double w = width;
            double h = height;
            entry->Apply(q, l, w, h);
            AddUsage(entry->Resolve(), sourceKind, source, list, q, l, w, h, depth + 1);
        }
        return;
    }
    // Used for the price and both times, and kept in the row as its product code.
    VokText code = part.ProductCodeFor(width, height);
    double cost = part.PriceListValue(width, height, code, quantity, length);
    // The same order as in ValueOfKind: outside source first, own values when it has none. No
    // parent is passed, so the report rows leave no breakdown lines.
    if (cost == AncillaryPart::NoValue)
        cost = OwnValues(part, KindCost, quantity, length, 1, 0, nullptr);
    double fabTime = part.TimesTableValue(KindFabTime, width, height, code, quantity, length, 1, 0);
    if (fabTime == AncillaryPart::NoValue)
        fabTime = OwnValues(part, KindFabTime, quantity, length, 1, 0, nullptr);
    // Factor 1 and percentage 0: the rows hold plain installation times, without the adjustments
    // that InstallTime accepts.
    double installTime =
        part.TimesTableValue(KindInstallTime, width, height, code, quantity, length, 1, 0);
    if (installTime == AncillaryPart::NoValue)
        installTime = OwnValues(part, KindInstallTime, quantity, length, 1, 0, nullptr);
    // Taken straight from the part, as weight has no list or table to ask.
    double weight = OwnValues(part, KindWeight, quantity, length, 1, 0, nullptr);
    AncillaryDatabase* database = VokDatabase::Get()->ancillaries;
    // The number identifies the ancillary within its class and is part of the row's key. Without a
    // database it is 0, and the list then drops the use.
    int32_t index = database ? database->NumberOf(&part) : 0;
    list.Add(sourceKind, source, part.classCode, index, quantity, length, cost, weight, fabTime,
             installTime, code);
}

}  // namespace

// ---- the six valuations ---------------------------------------------------

double AncillaryPart::Cost(double quantity, double length, double width, double height,
                           CostBreakdownLine* parent)
{
    // Rate index 0, factor 1 and percentage 0 are fillers here, as plain cost reads none of them.
    return Valuate(*this, ValueCost, quantity, length, width, height, 0, 1, 0, parent);
}

double AncillaryPart::Cost(double quantity, double length, CostBreakdownLine* parent)
{
    // With both sizes at NoSize the size tables are passed over, so the price comes from a product
    // list or from the part itself.
    return Cost(quantity, length, NoSize, NoSize, parent);
}

double AncillaryPart::Weight(double quantity, double length, double width, double height,
                             CostBreakdownLine* parent)
{
    return Valuate(*this, ValueWeight, quantity, length, width, height, 0, 1, 0, parent);
}

double AncillaryPart::Weight(double quantity, double length, CostBreakdownLine* parent)
{
    return Weight(quantity, length, NoSize, NoSize, parent);
}

double AncillaryPart::FabTime(double quantity, double length, double width, double height,
                              CostBreakdownLine* parent)
{
    return Valuate(*this, ValueFabTime, quantity, length, width, height, 0, 1, 0, parent);
}

double AncillaryPart::FabTime(double quantity, double length, CostBreakdownLine* parent)
{
    return FabTime(quantity, length, NoSize, NoSize, parent);
}

double AncillaryPart::FabCost(double quantity, double length, int32_t rateIndex, double width,
                              double height, CostBreakdownLine* parent)
{
    // The rate index picks the hourly rate in LabourCost. Factor and percentage are fixed, as
    // fabrication is not adjusted.
    return Valuate(*this, ValueFabCost, quantity, length, width, height, rateIndex, 1, 0,
                   parent);
}

double AncillaryPart::FabCost(double quantity, double length, int32_t rateIndex,
                              CostBreakdownLine* parent)
{
    return FabCost(quantity, length, rateIndex, NoSize, NoSize, parent);
}

double AncillaryPart::InstallTime(double quantity, double length, double width, double height,
                                  double factor, double percentage, CostBreakdownLine* parent)
{
    // A time needs no rate, so the rate index is a filler; the factor and percentage reach each
    // part, also inside kits.
    return Valuate(*this, ValueInstallTime, quantity, length, width, height, 0, factor,
                   percentage, parent);
}

double AncillaryPart::InstallTime(double quantity, double length, double factor,
                                  double percentage, CostBreakdownLine* parent)
{
    return InstallTime(quantity, length, NoSize, NoSize, factor, percentage, parent);
}

double AncillaryPart::InstallCost(double quantity, double length, int32_t rateIndex,
                                  double width, double height, double factor,
                                  double percentage, CostBreakdownLine* parent)
{
    // The one valuation that uses every field: size and length for the time, factor and percentage
    // to adjust it, and the rate index to price it.
    return Valuate(*this, ValueInstallCost, quantity, length, width, height, rateIndex, factor,
                   percentage, parent);
}

double AncillaryPart::InstallCost(double quantity, double length, int32_t rateIndex,
                                  double factor, double percentage, CostBreakdownLine* parent)
{
    return InstallCost(quantity, length, rateIndex, NoSize, NoSize, factor, percentage, parent);
}

// ---- outside sources --------------------------------------------------------

double AncillaryPart::PriceListValue(double width, double height, const VokText& code,
                                     double quantity, double length, CostBreakdownLine* parent)
{
    // NoValue from this method means that no list applies and makes the callers use the part's own
    // cost. Each path that reaches a price returns a number instead, even if it is 0.
    SupplierGroupDatabase* suppliers = VokDatabase::Get()->suppliers;
    // Both numbers must be positive to name a list; a part with either one unset is priced by its
    // own values.
    if (!suppliers || supplierGroupIndex <= 0 || priceListIndex <= 0)
        return NoValue;
    PriceList* list = suppliers->GetPriceList(supplierGroupIndex, priceListIndex, true);
    if (!list)
        return NoValue;
    VokText label = parent ? PartLabel(*this) : VokText();
    bool pieceOrLength = (valueMask & (CostEach | kAnyPerLength)) != 0;
    // A product list is searched by code, so a part without a code for this size cannot use it and
    // ends at NoValue.
    if (list->kind == PriceList::KindProducts && !code.IsEmpty()) {
        // Set by the lookup, as each product can be priced by piece or by length.
        int32_t perLength = 0;
        double p = list->GetProductPrice(code, supplierGroupIndex, true, &perLength, nullptr,
                                         nullptr);
        // A price on application counts as 0. It is still an answer of the list, so the part's own
        // cost does not step in.
        if (p == PriceList::OnApplication)
            p = 0;
        // A per-length price goes with the total length and takes precedence over the piece count:
        // 12 per length over 2.5 gives 30, whatever the quantity.
        if (perLength && pieceOrLength) {
            double value = p * length;
            AddLine(parent, CostBreakdownLine::CodeText(label, code, length, kLength), kMoney,
                    value);
            return value;
        }
        if (valueMask & CostEach) {
            double value = p * quantity;
            AddLine(parent, CostBreakdownLine::CodeText(label, code, quantity, kCount), kMoney,
                    value);
            return value;
        }
        return p;
    }
    // One given size is enough for a table lookup. The other is passed on as NoSize and shown as 0
    // in the breakdown.
    if (UsesSizeTable() && list->kind == PriceList::KindSizeTables &&
        (Given(width) || Given(height))) {
        double p = list->GetTablePrice(width, height, -1, supplierGroupIndex, true, nullptr,
                                       nullptr);
        if (p == PriceList::OnApplication)
            p = 0;
        // Here the list as a whole is priced by length or by piece, unlike a product list, where
        // the product decides.
        if (list->perLength && pieceOrLength) {
            double value = p * length;
            AddLine(parent, CostBreakdownLine::SizeText(label, Shown(width), Shown(height),
                                                        length, kLength),
                    kMoney, value);
            return value;
        }
        if (valueMask & CostEach) {
            double value = p * quantity;
            AddLine(parent, CostBreakdownLine::SizeText(label, Shown(width), Shown(height),
                                                        quantity, kCount),
                    kMoney, value);
            return value;
        }
        return p;
    }
    return NoValue;
}

double AncillaryPart::TimesTableValue(int32_t kind, double width, double height,
                                      const VokText& code, double quantity, double length,
                                      double factor, double percentage,
                                      CostBreakdownLine* parent)
{
    // Cost and weight have no times table, and the code below treats any kind but fabrication as
    // installation.
    if (kind != KindFabTime && kind != KindInstallTime)
        return NoValue;
    bool fabrication = kind == KindFabTime;
    VokDatabase* database = VokDatabase::Get();
    TimesTableDatabase* tables = fabrication ? database->fabricationTimes
                                             : database->installationTimes;
    // The part names its fabrication and installation tables separately, so one time can come from
    // a table and the other from its own values.
    int32_t number = fabrication ? fabTableIndex : installTableIndex;
    if (!tables || number <= 0)
        return NoValue;
    TimesTable* table = tables->GetTable(number, true);
    if (!table)
        return NoValue;
    int32_t bit = kPieceBit[kind];
    VokText label = parent ? PartLabel(*this) : VokText();
    if (table->kind == TimesTable::KindProduct && !code.IsEmpty()) {
        int32_t perLength = 0;
        // The time is scaled before it is multiplied: 10 minutes with factor 1.2 and percentage 25
        // become 15, and 4 pieces take 60. Callers must not scale the result again.
        double t = Scaled(table->TimeForRow(code, &perLength, fabrication ? 1 : 0), factor,
                          percentage);
        if (perLength && (valueMask & (bit | kAnyPerLength))) {
            double value = t * length;
            AddLine(parent, CostBreakdownLine::CodeText(label, code, length, kLength), kMinutes,
                    value);
            return value;
        }
        if (valueMask & bit) {
            double value = t * quantity;
            AddLine(parent, CostBreakdownLine::CodeText(label, code, quantity, kCount),
                    kMinutes, value);
            return value;
        }
        return t;
    }
    if (UsesSizeTable() && table->kind == TimesTable::KindSize &&
        (Given(width) || Given(height))) {
        // Scaled as for product rows. Fabrication callers pass factor 1 and percentage 0, so their
        // time comes through unchanged.
        double t = Scaled(table->TimeForValues(width, height, fabrication ? 1 : 0), factor,
                          percentage);
        if (table->perLength && (valueMask & bit)) {
            double value = t * length;
            AddLine(parent, CostBreakdownLine::SizeText(label, Shown(width), Shown(height),
                                                        length, kLength),
                    kMinutes, value);
            return value;
        }
        if (valueMask & bit) {
            double value = t * quantity;
            AddLine(parent, CostBreakdownLine::SizeText(label, Shown(width), Shown(height),
                                                        quantity, kCount),
                    kMinutes, value);
            return value;
        }
        return t;
    }
    // Reached when the table's kind does not suit the part, or when the code or both sizes it
    // needs are lacking; the own times are used then.
    return NoValue;
}

// ---- usage rows ---------------------------------------------------------------

void AncillaryPart::AddToUsage(int32_t sourceKind, const Storable* source,
                               AncillaryUsageList& list, double quantity, double length,
                               double width, double height)
{
    // Starts at depth 0, from which the nesting of kits is counted.
    AddUsage(*this, sourceKind, source, list, quantity, length, width, height, 0);
}

void AncillaryPart::AddToUsage(int32_t sourceKind, const Storable* source,
                               AncillaryUsageList& list, double quantity, double length)
{
    AddToUsage(sourceKind, source, list, quantity, length, NoSize, NoSize);
}
