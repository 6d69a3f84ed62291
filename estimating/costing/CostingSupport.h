// Small helpers the costing operations of the item share: the estimating
// set-up in use (defaults without one), units and the texts of lines.
#ifndef VOK_ESTIMATING_COSTING_COSTINGSUPPORT_H
#define VOK_ESTIMATING_COSTING_COSTINGSUPPORT_H

#include <cstdint>

#include "core/VokText.h"

class CostBreakdownLine;
class EstimatingInfo;

namespace costing {

constexpr int32_t Money = 0x40000;
constexpr int32_t Each = 0x50000;
constexpr int32_t PerLength = 0x100;
constexpr int32_t NoUnit = 0xF0000;
constexpr int32_t Area = 0x101;
constexpr int32_t BaseArea = 0x1;
constexpr int32_t Weight = 0x10100;
constexpr int32_t Minutes = 0x20100;

// The set-up of the database in use, or a reset one.
const EstimatingInfo& Setup();
double Convert(double value, int32_t from, int32_t to);
// A number with the display decimals of the unit set-up.
VokText DisplayNumber(double value);
// A number with up to 4 decimals (factors and percentages of lines).
VokText FourDecimals(double value);
// A new child line (label by text id); null without a parent.
CostBreakdownLine* AddLine(CostBreakdownLine* parent, int32_t textId, int32_t perUnit,
                           int32_t valueUnit, double value);

}  // namespace costing

#endif
