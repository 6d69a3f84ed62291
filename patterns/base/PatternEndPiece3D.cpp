// A short connector piece of a fitting drawn into a 3D model through an
// end placement record, and the record a placement reports into.
#include "patterns/base/Pattern.h"

#include <memory>
#include <new>

#include "geometry/kernel/AffineTransform3D.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/EndPlacement.h"
#include "patterns/model3d/Pattern3D.h"

// Copies the piece's geometry into an EndPlacementArgs and has a temporary EndPlacement put it
// into the model as skin plus marker. The placement is freed on return, so nothing may hold on to
// it. If it cannot be allocated, nothing is drawn.
void Pattern::AddEndPiece3D(Pattern3D* model, Point3D& at, double length,
                            const Point3D& position, double width, double depth,
                            double cornerRadius, int32_t facets, int32_t endNumber, double angleX,
                            double angleY, double angleZ, double rollAngle, Pattern3D* trimModel,
                            double trimDistance, int32_t tagValue, Pattern* pattern)
{
    EndPlacementArgs args;
    args.length = length;
    args.position = position;
    args.width = width;
    args.depth = depth;
    args.cornerRadius = cornerRadius;
    args.facets = facets;
    args.endNumber = endNumber;
    args.angleX = angleX;
    args.angleY = angleY;
    args.angleZ = angleZ;
    args.rollAngle = rollAngle;
    args.trimModel = trimModel;
    args.trimDistance = trimDistance;
    std::unique_ptr<EndPlacement> placement(new (std::nothrow) EndPlacement(args));
    if (!placement)
        return;
    // Without a pattern to ask for one, the piece carries tag 0.
    const int32_t tag = pattern ? static_cast<int32_t>(pattern->EndPieceTag(tagValue)) : 0;
    placement->Place(at, model, nullptr, nullptr,
                     EndPlacement::DrawSkin | EndPlacement::AddMarker, nullptr, tag);
}

void Pattern::FillEndPlacement(EndReference& record, const Point3D& point,
                               const AffineTransform3D& transform, double value)
{
    record.point = point;
    record.transform = transform;
    record.length = value;
}

// dims must hold three dimension indexes in the order width, depth, length; -1 leaves that one
// out. transform is applied to directions only, so outer's centre has to be in model coordinates
// already.
void Pattern::AddEndPieceDimensions(Pattern3D* model, const DuctEnd* root, const DuctEnd* outer,
                                    const AffineTransform3D& transform, double length,
                                    const int32_t* dims, int32_t flags)
{
    (void)root;
    (void)flags;
    if (!model || !outer || !dims)
        return;
    const Point3D c = outer->Centre;
    Point3D across[2] = {Point3D(outer->Width / 2, 0, 0), Point3D(0, 0, outer->Depth / 2)};
    for (int32_t k = 0; k < 2; ++k) {
        if (dims[k] == -1)
            continue;
        // Half a side is turned in place and then laid off both ways from the centre, so a width
        // of 200 reaches 100 to either side.
        transform.TransformVector(across[k]);
        model->AddDimension(dims[k], c.Minus(across[k]), c.Plus(across[k]), 127);
    }
    if (dims[2] != -1) {
        // The length runs from the centre towards negative y of the piece's own axes, before
        // transform turns it.
        Point3D back(0, -length, 0);
        transform.TransformVector(back);
        model->AddDimension(dims[2], c, c.Plus(back), 127);
    }
}
