// The offset kinds of a node whose lines do not meet, and the kinds of a
// complex node from the sections that connect it to the network.
#include <cmath>

#include "design/FittingKind.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/NodeJunction.h"

namespace {

// Gives the offset counterpart of an ordinary fitting kind. Kinds without a counterpart of their
// own fall to the general FittingOffset, so a newly added kind ends there until it gets a case
// here.
int32_t OffsetKindOf(int32_t ordinary)
{
    switch (ordinary) {
    case FittingBend: return FittingOffsetBend;
    case FittingRedILTee: return FittingOffsetTee;
    case FittingRedEOLTee: return FittingOffsetEOLTee;
    case FittingRed4Way: return FittingOffset4Way;
    case FittingRedInline: return FittingOffsetReducer;
    case FittingShapeChange: return FittingOffsetShapeChange;
    case FittingRedBend: return FittingOffsetRedBend;
    default: return FittingOffset;
    }
}

// What one connecting section contributes to the comparison. Round sections fill only the diameter
// and other shapes only width and depth; whatever is not filled stays 0, so a round and a
// rectangular section also differ in size.
struct ConnectingMeasures
{
    Point3D direction;
    int32_t shape = 0;
    double width = 0;
    double depth = 0;
    double diameter = 0;
};

} // namespace

// Rebinds this junction to the node and rebuilds it before testing, so earlier contents are lost.
// If the lines can be made to meet there is no offset, and the node's present FittingType is the
// answer.
int32_t NodeJunction::ClassifyOffset(LineNode* node)
{
    Node = node;
    BuildFromNode();
    MakeLinesMeet();
    if (LinesMeet())
        return node->FittingType;
    // Classify runs with the node's junction detached. The pointer must be put back on every path
    // out of here, or the node loses its junction.
    NodeJunction* own = node->Junction;
    node->Junction = nullptr;
    const int32_t ordinary = node->Classify(nullptr);
    node->Junction = own;
    return OffsetKindOf(ordinary);
}

int32_t NodeJunction::ClassifyComplexNode()
{
    const double tol = DesignLengthTolerance();
    DynArray<ConnectingMeasures> measures;
    for (int32_t k = 0; k < Sections.Count(); ++k) {
        const LineSection* s = Sections.Items()[k];
        ConnectingMeasures m;
        if (s) {
            m.direction = s->GetDirection();
            m.shape = s->GetShape();
            int32_t flag = 0;
            if (m.shape == LineSection::ShapeRound) {
                s->GetRoundSize(flag, m.diameter);
            } else {
                double w = 0, d = 0;
                if (s->GetRectangularSize(flag, w, d)) {
                    m.width = w;
                    m.depth = d;
                }
            }
        }
        // A null section still adds a zeroed entry, which keeps the measures at the same indexes
        // as Sections.
        measures.InsertAt(m, -1);
    }
    const int32_t n = InCount + OutCount;
    if (n == 2 && measures.Count() >= 2) {
        const ConnectingMeasures a = measures.At(0);
        const ConnectingMeasures b = measures.At(1);
        const bool shapeDiffers = a.shape != b.shape;
        // The negated comparisons make a size that is not a number count as different. Widths 12
        // and 10 with equal depths differ, so two parallel sections of one shape give
        // FittingOffsetReducer.
        const bool sizeDiffers = !(std::fabs(a.width - b.width) < tol) ||
                                 !(std::fabs(a.depth - b.depth) < tol) ||
                                 !(std::fabs(a.diameter - b.diameter) < tol);
        if (a.direction.IsParallel(b.direction, 0.01)) {
            if (shapeDiffers)
                return FittingOffsetShapeChange;
            return sizeDiffers ? FittingOffsetReducer : FittingOffset;
        }
        return shapeDiffers && sizeDiffers ? FittingOffsetRedBend : FittingOffsetBend;
    }
    if (n == 3 && measures.Count() >= 3) {
        // Section 0 is the reference: if either of the others runs parallel to it the result is a
        // tee, otherwise an end-of-line tee.
        const Point3D d0 = measures.At(0).direction;
        if (d0.IsParallel(measures.At(1).direction, tol) ||
            d0.IsParallel(measures.At(2).direction, tol))
            return FittingOffsetTee;
        return FittingOffsetEOLTee;
    }
    if (n == 4)
        return FittingOffset4Way;
    return FittingUnresolved;
}
