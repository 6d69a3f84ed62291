// The cladding panel's 3D model: the face and the flange faces as folded.
#include "patterns/cladding/CladdingPanel.h"

#include "patterns/model3d/Pattern3D.h"

void CladdingPanel::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    for (int32_t i = 0; i < faces.Count(); ++i) {
        const Facet3D* f = faces.Items()[i];
        if (f)
            model->AddQuad(f->GetCorner(0), f->GetCorner(1), f->GetCorner(2), f->GetCorner(3), 15);
    }
    const Point3D centre((cornerBottomLeft.x + cornerTopRight.x) / 2,
                         (cornerBottomLeft.y + cornerTopRight.y) / 2, 0);
    if (endCodes.Count() >= 1)
        model->AddEndInfo(centre, 0, 1);
    Add3DDimensions(model);
}
