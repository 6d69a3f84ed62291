/*
 * Adds breaks for splitting an oversize piece to the one AutoSplitInfo a Part holds. Each adder
 * fetches the record through GetAutoSplit, hands its arguments on and returns the record's answer,
 * or 0 when no record could be made.
 */
#include "geometry/flat/Part.h"

#include <new>

#include "geometry/profile/oversize/AutoSplitInfo.h"

AutoSplitInfo* Part::GetAutoSplit()
{
    // A failed allocation leaves autoSplit null, so the next call tries again. A mere request
    // leaves a record behind, which the strict Part::Equals tells from none.
    if (!autoSplit)
        autoSplit = new (std::nothrow) AutoSplitInfo();
    return autoSplit;
}

int32_t Part::AddSplitSingle(const Point2D& point, double angle)
{
    AutoSplitInfo* info = GetAutoSplit();
    return info ? info->AddSingle(point, angle) : 0;
}

int32_t Part::AddSplitTwoPoint(const Point2D& a, const Point2D& b, double overhang)
{
    AutoSplitInfo* info = GetAutoSplit();
    return info ? info->AddTwoPoint(a, b, overhang) : 0;
}

int32_t Part::AddSplitRadial(const Point2D& centre, double startAngle, double endAngle)
{
    AutoSplitInfo* info = GetAutoSplit();
    return info ? info->AddRadial(centre, startAngle, endAngle) : 0;
}

int32_t Part::AddSplitStart(const Point2D& point, double angle, int32_t snapToEdge)
{
    AutoSplitInfo* info = GetAutoSplit();
    return info ? info->AddStart(point, angle, snapToEdge) : 0;
}

int32_t Part::AddSplitConnector(int32_t connectorEnd)
{
    AutoSplitInfo* info = GetAutoSplit();
    return info ? info->AddConnector(connectorEnd) : 0;
}
