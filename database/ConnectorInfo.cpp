#include "database/ConnectorInfo.h"

ConnectorInfo::ConnectorInfo() : shape(ShapeNone), firstNotch(0), secondNotch(0) {}

double ConnectorInfo::GetAllowance(int32_t) const
{
    return 0;
}

double ConnectorInfo::GetFirstAllowance() const
{
    return 0;
}

double ConnectorInfo::GetSecondAllowance() const
{
    return 0;
}

RectangularConnector::RectangularConnector() : allowance(0), extraAllowance(0)
{
    shape = ShapeRectangular;
}

double RectangularConnector::GetAllowance(int32_t) const
{
    return allowance + extraAllowance;
}

CircularConnector::CircularConnector() : allowance1(0), allowance2(0)
{
    shape = ShapeRound;
}

double CircularConnector::GetAllowance(int32_t side) const
{
    if (side == 0)
        return allowance1;
    if (side == 1)
        return allowance2;
    return 0;
}
