// The ancillaries a connector end consumes, valued for one end of a size:
// profile lengths, corner pieces, the two fixings and the perimeter
// ancillary, each by its own price, times or weight.
#include "database/ConnectorInfo.h"

#include <cmath>

#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"

namespace {

enum ConnValue { ConnCost, ConnFabTime, ConnInstallTime, ConnWeight };

// One valuation request, passed unchanged from the public method down to each part. Factor and
// percentage are read only for ConnInstallTime; the other requests carry 1 and 0. The breakdown
// pointer is handed on to the part and is not owned here.
struct ConnUse
{
    ConnValue what;
    double factor;
    double percentage;
    CostBreakdownLine* breakdown;
};

// Ancillary numbers gathered from the connector's own class, where 0 means none. Fields that a
// class does not fill stay 0, and ValueOfPart turns those into a value of 0.
struct ConnRefs
{
    int32_t corner = 0;
    int32_t fixingA = 0;
    int32_t fixingB = 0;
    int32_t perimeter = 0;
    bool shared = false;
};

// A circular connector has no corner piece to copy, and a connector of neither class keeps all
// four numbers at 0. The shared flag is asked of every connector.
ConnRefs RefsOf(const ConnectorInfo& connector)
{
    ConnRefs refs;
    if (const RectangularConnector* rect = dynamic_cast<const RectangularConnector*>(&connector)) {
        refs.corner = rect->cornerPiece;
        refs.fixingA = rect->fixingA;
        refs.fixingB = rect->fixingB;
        refs.perimeter = rect->perimeterAncillary;
    } else if (const CircularConnector* round = dynamic_cast<const CircularConnector*>(&connector)) {
        refs.fixingA = round->fixingA;
        refs.fixingB = round->fixingB;
        refs.perimeter = round->perimeterAncillary;
    }
    refs.shared = connector.IsPerimeterShared();
    return refs;
}

// One ancillary's value for a (quantity, length, size) use.
double ValueOfPart(int32_t number, const ConnUse& use, double quantity, double length,
                   double width, double height)
{
    // Leaves before the database is touched, so an unused ancillary or a count of 0 puts no call
    // to the part and nothing in the breakdown.
    if (number == 0 || quantity == 0)
        return 0;
    AncillaryDatabase* parts = VokDatabase::Get()->ancillaries;
    AncillaryPart* part = parts ? parts->GetAncillary(number, true) : nullptr;
    if (!part)
        return 0;
    switch (use.what) {
    case ConnCost: return part->Cost(quantity, length, width, height, use.breakdown);
    case ConnFabTime: return part->FabTime(quantity, length, width, height, use.breakdown);
    case ConnInstallTime:
        return part->InstallTime(quantity, length, width, height, use.factor, use.percentage,
                                 use.breakdown);
    case ConnWeight: return part->Weight(quantity, length, width, height, use.breakdown);
    }
    return 0;
}

// Adds up profiles, corners, both fixings and the perimeter ancillary for one end of size a by b.
// The quantities, lengths and sizes given to ValueOfPart decide the result; primaryOnWidth matters
// only in the split layout.
double ValueEnd(const ConnectorInfo& connector, double a, double b, bool primaryOnWidth,
                const ConnUse& use)
{
    const double none = AncillaryPart::NoSize;
    const ConnRefs refs = RefsOf(connector);
    const double hi = a > b ? a : b;
    const double lo = a < b ? a : b;
    // In the split layout only the cost sees the real sizes; times and weight get NoSize for the
    // profiles.
    const bool countForm = use.what != ConnCost;
    double total = 0;
    if (connector.IsSplitLayout()) {
        // The additions belong to the axes, so they are made before the swap. For 600 by 400 with
        // the primary not on the width, h becomes 400 plus the depth addition and g becomes 600
        // plus the width addition.
        double h = connector.AddWidthAddition(a);
        double g = connector.AddDepthAddition(b);
        if (!primaryOnWidth) {
            const double t = h;
            h = g;
            g = t;
        }
        const double H = ConnectorInfo::InLengthUnits(h);
        const double G = ConnectorInfo::InLengthUnits(g);
        // Half a piece of double length: with H = 3 the part gets quantity 0.5 and length 6, which
        // multiply back to 3.
        total += ValueOfPart(connector.primaryProfile, use, 0.5, 2 * H, countForm ? none : h,
                             countForm ? none : g);
        total += ValueOfPart(connector.secondaryProfile, use, 0.5, 2 * G, countForm ? none : h,
                             countForm ? none : g);
    } else {
        // Without a split the primary profile alone runs round the whole perimeter, and the larger
        // side is passed first whichever way the end lies.
        const double L = ConnectorInfo::InLengthUnits(connector.GetPerimeter(a, b, 0));
        total += ValueOfPart(connector.primaryProfile, use, 1, L, hi, lo);
    }
    total += ValueOfPart(refs.corner, use, connector.GetCornerCount(), 0, none, none);
    double fixingsA = connector.GetFixingCountA(a, b);
    double fixingsB = connector.GetFixingCountB(a, b);
    // Cost and times count whole fixings; the weight takes them as they are.
    if (use.what != ConnWeight) {
        // Truncation drops the fraction: 7.8 fixings cost and take time as 7 but weigh as 7.8, and
        // 0.6 falls to 0, which ValueOfPart values at nothing.
        fixingsA = std::trunc(fixingsA);
        fixingsB = std::trunc(fixingsB);
    }
    total += ValueOfPart(refs.fixingA, use, fixingsA, 0, none, none);
    total += ValueOfPart(refs.fixingB, use, fixingsB, 0, none, none);
    const double P = ConnectorInfo::InLengthUnits(connector.GetPerimeter(a, b, 1));
    // For a 600 by 400 end the cost is asked with 400 by 400, times and weight with 600 by 400.
    const double pw = use.what == ConnCost ? lo : hi;
    // Sharing halves both quantity and length: with P = 2 the part gets 0.5 of length 1 instead of
    // 1 of length 2.
    if (refs.shared)
        total += ValueOfPart(refs.perimeter, use, 0.5, P * 0.5, pw, lo);
    else
        total += ValueOfPart(refs.perimeter, use, 1, P, pw, lo);
    return total;
}

}  // namespace

double ConnectorInfo::GetAncillaryCost(double width, double depth, bool primaryOnWidth,
                                       CostBreakdownLine* breakdown) const
{
    return ValueEnd(*this, width, depth, primaryOnWidth, {ConnCost, 1, 0, breakdown});
}

double ConnectorInfo::GetFabricationMinutes(double width, double depth, bool primaryOnWidth,
                                            CostBreakdownLine* breakdown) const
{
    return ValueEnd(*this, width, depth, primaryOnWidth, {ConnFabTime, 1, 0, breakdown});
}

double ConnectorInfo::GetInstallationMinutes(double width, double depth, bool primaryOnWidth,
                                             double factor, double percentage,
                                             CostBreakdownLine* breakdown) const
{
    return ValueEnd(*this, width, depth, primaryOnWidth,
                    {ConnInstallTime, factor, percentage, breakdown});
}

double ConnectorInfo::GetAncillaryWeight(double width, double depth, bool primaryOnWidth,
                                         CostBreakdownLine* breakdown) const
{
    return ValueEnd(*this, width, depth, primaryOnWidth, {ConnWeight, 1, 0, breakdown});
}
