// ViewMapping: the drawing context of every flat drawing, fitted to a device
// rectangle at one scale, with the text, marker and arrow operations, the
// part drawing entry points and the labels and caption gathered for it.
// PartViewMapping draws one part.
#ifndef VOK_JOB_ITEMPROPS_VIEWMAPPING_H
#define VOK_JOB_ITEMPROPS_VIEWMAPPING_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "job/itemprops/AnnotationLabels.h"
#include "job/itemprops/DefDrawContext.h"

class Def;
class Display;
class Island;
class ItemStruct;
class Nest;
class Part;

class ViewMapping : public DefDrawContext
{
public:
    // Bounds of a part as drawn: cut elements, no lead-ins or notches.
    static constexpr int32_t PartBoundsFilter = 751;

    ViewMapping();
    ~ViewMapping();
    ViewMapping(const ViewMapping&) = delete;
    ViewMapping& operator=(const ViewMapping&) = delete;

    // Centres the box in the rectangle at the largest scale that fits both
    // ways; nothing without a display.
    void Fit(Display* display, const IntRect& rect, const Box2D& box);
    using DefDrawContext::Fit;
    // The rectangle first loses the percent of its size on every side.
    bool FitPart(Part* part, Display* display, const IntRect& rect, int32_t marginPercent);
    // 1 no flips, 2 both, 3 x only, other y only.
    void SetOrientation(int32_t orientation, bool refit);

    double LengthToDeviceX(double length) const;
    double LengthToDeviceY(double length) const;
    double DeviceToLengthX(double length) const;
    double DeviceToLengthY(double length) const;
    IntRect BoxToDevice(const Box2D& box, bool inclusive) const;
    Box2D RectToWorld(const IntRect& rect, bool widen) const;

    // horizontal / vertical: 0 centred, 1 right / bottom on the point, other
    // values the top-left corner on the point.
    void DrawTextAt(const Point2D& point, const char16_t* text, int32_t horizontal,
                    int32_t vertical);
    void DrawMarker(const Point2D& point, double radiusMm, bool cross);
    void DrawStartMarker(Island* island, double radiusMm);
    void DrawStartMarkers(Part* part, double radiusMm);
    // False when the element gives no piece at the distance.
    bool DrawArrowHead(Def* element, double distance, bool reverse, double sizeMm);
    void DrawDirectionArrow(Island* island, double distanceMm, double sizeMm);
    // A direction arrow on every island of every part of the nest.
    void DrawNestArrows(Nest* nest, double distanceMm, double sizeMm);
    void DrawPart(Part* part);
    void DrawObject(Def* element);

    // One label per seam or connector section (and per section when lengths
    // are asked); with merge, equal neighbours become one. Returns how many
    // were added.
    int32_t BuildSectionLabels(Part* part, ItemStruct* item, const AnnotationOptions& options,
                               bool merge);
    // The part's bending text, centred on its bounds.
    bool BuildBendCaption(Part* part);
    void DrawLabels();
    void ClearLabels();
    int32_t LabelCount() const { return labels.Count(); }
    const AnnotationLabel* LabelAt(int32_t i) const
    {
        return i >= 0 && i < labels.Count() ? labels.Items()[i] : nullptr;
    }
    // The mapping takes the label.
    void AddLabel(AnnotationLabel* label);

    IntRect deviceRect;
    Box2D worldBox;
    DynPtrArray<AnnotationLabel> labels;
    VokText caption;
    Point2D captionPoint;
};

class PartViewMapping : public ViewMapping
{
public:
    explicit PartViewMapping(Part* part);

    // Fits to the part's bounds by the filter and draws it; the device
    // rectangle of those bounds, empty without display or part.
    IntRect FitAndDraw(Display* display, const IntRect& rect, int32_t boundsFilter);
    IntRect FitBoxAndDraw(Display* display, const IntRect& rect, const Box2D& box);

    Part* part;
};

#endif
