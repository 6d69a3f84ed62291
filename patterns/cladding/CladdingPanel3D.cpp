// The cladding panel's 3D model: the face and the flange faces as folded,
// with the tabs and notch strips of the corners.
#include "patterns/cladding/CladdingPanel.h"

#include "core/VokMath.h"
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
    AddCornerFills(model);
    const Point3D centre((cornerBottomLeft.x + cornerTopRight.x) / 2,
                         (cornerBottomLeft.y + cornerTopRight.y) / 2, 0);
    if (endCodes.Count() >= 1)
        model->AddEndInfo(centre, 0, 1);
    Add3DDimensions(model);
}

void CladdingPanel::AddCornerFills(Pattern3D* model)
{
    const int32_t mode = TruncInt32(GetOptionValue(OptionCorner));
    if (mode != CladdingCornerTool::ModeNotch && mode != CladdingCornerTool::ModeTab)
        return;
    for (CladdingCornerTool* t : {&toolTopLeft, &toolTopRight, &toolBottomRight, &toolBottomLeft}) {
        if (mode == CladdingCornerTool::ModeTab) {
            // The tab: the carrying flange's first point moved along the
            // other flange. The mitred flange's faces are cut already.
            DynArray<Point3D>& notch = t->mTabOnOut ? t->mOutNotch : t->mInNotch;
            DynArray<Point3D>& fill = t->mTabOnOut ? t->mOutNotchFill : t->mInNotchFill;
            if (t->mIn.Count() && t->mOut.Count() && notch.Count() && fill.Count())
                model->AddTriangle(t->mCorner, fill.At(0), notch.At(0), 15);
            continue;
        }
        // The strips that carry each flange on to where it meets the other.
        for (int32_t side = 0; side < 2; ++side) {
            DynArray<Point3D>& notch = side == 0 ? t->mInNotch : t->mOutNotch;
            DynArray<Point3D>& fill = side == 0 ? t->mInNotchFill : t->mOutNotchFill;
            Point3D prevFill = t->mCorner, prevNotch = t->mCorner;
            for (int32_t i = 0; i < notch.Count() && i < fill.Count(); ++i) {
                const bool moved = notch.At(i).Minus(fill.At(i)).Length() > tolerance ||
                                   prevNotch.Minus(prevFill).Length() > tolerance;
                if (moved)
                    model->AddQuad(prevFill, fill.At(i), notch.At(i), prevNotch, 15);
                prevFill = fill.At(i);
                prevNotch = notch.At(i);
            }
        }
    }
}
