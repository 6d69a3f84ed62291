// Numbered labels of a fitting's ends and holes, and the size dimensions of
// a reducer's end, in the 3D model.
#include <cmath>

#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/PatternElement.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Dimensions and texts use separate colour numbers. The methods below add to a model the caller
// supplies and do nothing without one.
constexpr int32_t kEndLabelsDimColour = 63;
constexpr int32_t kEndLabelsTextColour = 127;

}  // namespace

// across and deep are half the width and half the depth turned by t, so going one of them either
// way from a point spans a full side. Only directions pass through t, which means the ends'
// centres must already be in model coordinates.
void Pattern::AddReducerDimensions3D(Pattern3D* model, const DuctEnd& first,
                                     const DuctEnd& second, const Matrix3D& t, double length,
                                     int32_t i, int32_t j, int32_t k, int32_t flags)
{
    if (!model)
        return;
    const double w = second.Width, d = second.Depth, r = second.RadW;
    const Point3D c = second.Centre;
    const Point3D across = t.TransformedDirection(Point3D(w / 2, 0, 0));
    const Point3D deep = t.TransformedDirection(Point3D(0, 0, d / 2));
    const Point3D along = t.TransformedDirection(Point3D(0, -length, 0));
    const Point3D q1 = c + deep;
    const Point3D q2 = c + across;
    // Also true for a square, since only the two sizes are compared.
    const bool round = w == d;

    if (IsDimAnnotated(i, false)) {
        // Unequal sides put the width on the edge, half a depth from the centre; equal sides put
        // it through the centre.
        if (!round)
            model->AddDimension(i, q1 + across, q1 - across, kEndLabelsDimColour, 1, &along);
        else
            model->AddDimension(i, q2, q2 - across - across, kEndLabelsDimColour, 1, &along);
    }
    // A full circle is already described by its one diameter, so the depth is left out when the
    // radius is half the width.
    if (IsDimAnnotated(j, false) && (!round || r != w / 2))
        model->AddDimension(j, q2 + deep, q2 - deep, kEndLabelsDimColour, 1, &along);
    if (IsDimAnnotated(k, false)) {
        if (flags & 0x80) {
            // Measuring between the centres gives the length only if the ends are not offset. With
            // a length of 300 and a sideways shift of 100 they are about 316.2 apart, so nothing
            // is drawn.
            const double between = first.Centre.DistanceTo(second.Centre);
            const double run = along.DistanceTo(Point3D(0, 0, 0));
            const Point3D& plane = w > d ? across : deep;
            if (std::fabs(between - run) <= 0.001)
                model->AddDimension(k, first.Centre, second.Centre, kEndLabelsDimColour, 1,
                                    &plane);
        } else {
            model->AddDimension(k, q1, q1 + along, kEndLabelsDimColour, 1, &deep);
        }
    }
}

// For an element with an owner, the owner decides whether labels are wanted. A number of -1 means
// the label is worked out: a = 2 and b = 3 give #6.
void Pattern::AddNumberLabel3D(Pattern3D* model, const Point3D& point, int32_t a, int32_t b,
                               int32_t c, int32_t number)
{
    if (!model)
        return;
    PatternElement* element = dynamic_cast<PatternElement*>(this);
    Pattern* judge = element && element->owner ? element->owner : this;
    if (!judge->WantsDimAnnotations())
        return;
    VokText text;
    text.Format(u"#%i", number == -1 ? a + b + 1 : number);
    Pattern* main = GetMainElement();
    const uint32_t tag = main ? main->EndPieceTag(c) : 0;
    model->AddText(text, point, kEndLabelsTextColour, 0, 0, static_cast<int32_t>(tag));
}

void Pattern::AddHoleNumberLabel3D(Pattern3D* model, const Point3D& point, int32_t a, int32_t b,
                                   int32_t c, int32_t number, const HoleOnFlat* hole)
{
    // Written as negated comparisons so that a NaN size is rejected too.
    if (!hole || !(hole->width > 0) || !(hole->depth > 0))
        return;
    AddNumberLabel3D(model, point, a, b, c, number);
}
