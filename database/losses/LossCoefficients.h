// Loss coefficients of the duct fittings by their geometry: each function
// chooses the fitting code from the shape, angle, splitters or vanes and the
// air-flow direction, writes it into codeOut and looks its table up.
// Degenerate geometry gives NoLossValue; a missing table gives 0.
#ifndef VOK_DATABASE_LOSSES_LOSSCOEFFICIENTS_H
#define VOK_DATABASE_LOSSES_LOSSCOEFFICIENTS_H

#include <cstdint>

#include "database/losses/FittingLoss.h"

class AirturnInfo;
class SplitterInfo;
class VokText;

// Air-flow kind of the extract codes; every other kind is supply.
constexpr int32_t FlowKindExtract = 2;

double GetRectTransitionLoss(VokText& codeOut, double area1, double area2, double angle,
                             int32_t secondForm, int32_t flowKind);
// Rectangular to round: supply by round area / rectangular area, extract
// the other way round.
double GetSquareToRoundLoss(VokText& codeOut, double rectArea, double roundArea, double angle,
                            int32_t flowKind);
double GetRoundTransitionLoss(VokText& codeOut, double area1, double area2, double angle,
                              int32_t flowKind);
// R: the centre-line radius.
double GetRectRadiusElbowLoss(VokText& codeOut, double width, double depth, double radius,
                              double angle, const SplitterInfo* splitter);
double GetRectSquareElbowLoss(VokText& codeOut, double width1, double width2, double depth,
                              double angle, const AirturnInfo* airturn, int32_t flowKind);
double GetRoundElbowLoss(VokText& codeOut, double diameter, double radius, double angle);
double GetRoundBendLoss(VokText& codeOut, int32_t segments, double diameter, double radius,
                        double angle);
double GetRoundMitreElbowLoss(VokText& codeOut, double angle, double diameter);
// Areas: a the common duct, b the straight-through (or outlet) and c the
// branch; q1 the straight-through flow and q2 the branch flow.
double GetTeeStraightLoss(VokText& codeOut, double areaA, double areaB, double q1, double q2,
                          int32_t flowKind);
double GetTeeBranchLoss(VokText& codeOut, double areaA, double areaB, double areaC, double q1,
                        double q2, int32_t flowKind);

#endif
