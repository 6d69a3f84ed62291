// PartViewer: the definition zoom pane that shows one developed part of an
// item, with its processed copy, its nesting-angle lines and the labels of
// its sections; a click zooms in (left) or out (right), a dragged band
// zooms to the band.
#ifndef VOK_JOB_ITEMPROPS_PARTVIEWER_H
#define VOK_JOB_ITEMPROPS_PARTVIEWER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "job/itemprops/AnnotationLabels.h"
#include "job/itemprops/DefinitionZoomPane.h"

class Def;
class ItemStruct;
class Part;
class StoredPart;
class wBitmap;
class wCursor;
class wFont;

class PartViewer : public DefZoomPane
{
public:
    // A band whose end lies this close to its start is a click.
    static constexpr int32_t ClickSlack = 8;

    PartViewer(Window* parent, StdSize* sizer, uint32_t style, uint32_t extendedStyle,
               bool makeCopy, Part* part, bool ownsPart, bool prepare);
    PartViewer(Window* parent, StdSize* sizer, uint32_t style, uint32_t extendedStyle,
               StoredPart* stored, bool prepare);
    ~PartViewer() override;

    // The previous part when the viewer did not own it (the caller frees
    // it), else null.
    virtual Part* SetPart(Part* part, bool owns, ItemStruct* item, bool keepView, bool prepare);
    // Shows a copy of the stored part with its nesting angles; false (and
    // no part) without one.
    bool SetStoredPart(StoredPart* stored, bool keepView, bool prepare);
    virtual void DrawContent(const Box2D& clip);

    void SetAngles(double direction, double spread, bool repaint);
    void SetAltAngle(double angle, bool repaint);
    void SetShowAngleLines(bool on) { showAngleLines = on ? 1 : 0; }
    void SetBackgroundBitmap(const Box2D& box, wBitmap* bitmap, bool owns);
    void SetMonochrome(RGBColour background, RGBColour pen);
    // The font stays selected for all later drawing; null removes it.
    void SetLabelFont(wFont* font, bool owns);
    void SetLabelMargins(int32_t x, int32_t y);
    bool SetShowCopy(bool on);
    void ClearParts();
    Part* GetPart() const { return part; }
    Part* GetShownPart() const { return copy ? copy : part; }
    // The insulation developed from the item for the part, or null.
    Part* GetInsulationPart() const { return insulation; }
    bool HasInsulation() const { return hasInsulation != 0; }
    AnnotationOptions& Options() { return options; }
    void SetAnnotate(bool on) { annotate = on ? 1 : 0; }

    double GetDirection() const { return direction; }
    double GetSpread() const { return spread; }
    double GetAltAngle() const { return altAngle; }
    int32_t LabelMarginX() const { return labelMarginX; }
    int32_t LabelMarginY() const { return labelMarginY; }
    // How many angle lines the last painting drew.
    int32_t AngleLinesDrawn() const { return angleLinesDrawn; }
    bool IsTracking() const { return tracking != 0; }

    // The line through the point at the angle, clipped to the box; false
    // when it misses the box.
    bool AngleLine(double angle, const Point2D& point, const Box2D& box, Point2D& a,
                   Point2D& b) const;

    IntRect GetDrawRect() override;
    LRESULT OnPaint(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnChar(const WinMessage&) override { return 0; }

private:
    void InitDefaults();
    void DrawAngleLine(double angle, const Box2D& clip);
    void DrawZoomBand();
    bool BandIsClick() const;

    wCursor* zoomInCursor = nullptr;
    wCursor* zoomOutCursor = nullptr;
    int32_t ownsBitmap = 0;
    wBitmap* bitmap = nullptr;
    Box2D bitmapBox;
    int32_t monochrome = 0;
    RGBColour monochromePen;
    int32_t tracking = 0;
    int32_t trackedButton = 0;
    int32_t bandShown = 0;
    int32_t band[4] = {0, 0, 0, 0};
    int32_t labelMarginX = 8;
    int32_t labelMarginY = 8;
    int32_t defaultMarginX = 8;
    int32_t defaultMarginY = 8;
    Part* part = nullptr;
    int32_t ownsPart = 0;
    Part* copy = nullptr;
    int32_t makeCopy = 0;
    Part* insulation = nullptr;
    int32_t hasInsulation = 0;
    wFont* labelFont = nullptr;
    int32_t ownsLabelFont = 0;
    double direction = 0;
    double spread = 360;
    double altAngle = 360;
    int32_t showAngleLines = 1;
    AnnotationOptions options;
    int32_t annotate = 1;
    int32_t angleLinesDrawn = 0;
};

// PartViewerWithOversize: a part viewer that steps through a list of parts
// (the caller's), showing a copy of one at a time.
class PartViewerWithOversize : public PartViewer
{
public:
    PartViewerWithOversize(Window* parent, StdSize* sizer, uint32_t style,
                           uint32_t extendedStyle, const DynPtrArray<Part>& parts,
                           ItemStruct* item, int32_t startIndex, bool showSplitLines);
    ~PartViewerWithOversize() override;

    // An index outside the list shows no part.
    void ShowPart(int32_t index, bool keepView);
    // Round the list: after the last comes the first, before the first the last.
    void NextPart(bool keepView);
    void PrevPart(bool keepView);
    int32_t GetIndex() const { return index; }
    int32_t GetCount() const { return parts.Count(); }

    LRESULT OnPaint(const WinMessage& message) override;

private:
    int32_t index = -1;
    DynPtrArray<Def> splitLines{true};
    DynPtrArray<Part> parts;
    ItemStruct* item = nullptr;
    int32_t showSplitLines = 0;
};

#endif
