// ConnectorInfo: one entry of the connector database, the joint detail at
// the end of a fitting, with the allowances it adds to developed edges and
// the notches cut at their ends. Real entries are rectangular or round.
#ifndef VOK_DATABASE_CONNECTORINFO_H
#define VOK_DATABASE_CONNECTORINFO_H

#include <cstdint>

#include "database/DbEntry.h"

class ConnectorInfo : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 3031297;
    enum Shape { ShapeNone = 0, ShapeRectangular = 1, ShapeRound = 2, ShapeOval = 3 };

    ConnectorInfo();
    uint32_t ClassId() const override { return ClassIdValue; }

    // The allowance of a developed edge on the side (0 or 1).
    virtual double GetAllowance(int32_t side) const;
    virtual double GetFirstAllowance() const;
    virtual double GetSecondAllowance() const;

    int32_t shape;
    int32_t firstNotch;
    int32_t secondNotch;
};

class RectangularConnector : public ConnectorInfo
{
public:
    static constexpr uint32_t ClassIdValue = 4031297;

    RectangularConnector();
    uint32_t ClassId() const override { return ClassIdValue; }
    // Both sides: allowance plus extraAllowance.
    double GetAllowance(int32_t side) const override;
    double GetFirstAllowance() const override { return allowance; }
    double GetSecondAllowance() const override { return extraAllowance; }

    double allowance;
    double extraAllowance;
};

class CircularConnector : public ConnectorInfo
{
public:
    static constexpr uint32_t ClassIdValue = 5031297;

    CircularConnector();
    uint32_t ClassId() const override { return ClassIdValue; }
    // Side 0 allowance1, side 1 allowance2, any other side 0.
    double GetAllowance(int32_t side) const override;
    double GetFirstAllowance() const override { return allowance1; }
    double GetSecondAllowance() const override { return allowance2; }

    double allowance1;
    double allowance2;
};

#endif
