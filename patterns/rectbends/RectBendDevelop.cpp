// The rectangular bend's flat development and 3D model, both through its
// element.
#include "patterns/rectbends/RectBend.h"

#include <memory>
#include <new>

#include "geometry/elements/VNotchDef.h"
#include "patterns/elements/rect/RectBendElement.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// A V-notch of the option pair; a depth option on its choice takes the
// depth from the neighbouring edges.
VNotchDef* RbdNotch(Pattern& bend, int32_t depthOption, int32_t angleOption)
{
    const double depth = bend.GetOptionValue(depthOption);
    return new (std::nothrow) VNotchDef(depth >= PatternOption::ChoiceBase ? -1 : depth,
                                        bend.GetOptionValue(angleOption), 1, 1, 0);
}

} // namespace

void RectBend::Develop()
{
    Calculate(0);
    ResetParts(0, 1);
    if (!element)
        return;
    std::unique_ptr<VNotchDef> throatNotch(RbdNotch(*this, 6, 8));
    std::unique_ptr<VNotchDef> seamNotch(RbdNotch(*this, 7, 9));
    mirrorAboutOrigin = 1;
    element->mirrorAboutOrigin = 1;
    const int32_t concentric = IsOptionUsed(15) && GetOptionValue(15) == 1 && throatRadius > 0;
    element->holes = &branches;
    element->hasHoles = branches.Count() > 0 ? 1 : 0;
    element->Develop(throatNotch.get(), seamNotch.get(), throatAllowance, heelAllowance,
                     heelInPieces, foldedHeel, heelPiecesValue, number != 3, concentric);
    element->holes = nullptr;
    mirrorAboutOrigin = 0;
}

void RectBend::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!element)
        return;
    Pattern3D* target = model ? model : model3D;
    element->Build3D(target, origin, 15);
    PlaceBranches3D(target);
    if (target)
        target->AddEndLabels(0, -1, 0, 0, nullptr, 73);
}
