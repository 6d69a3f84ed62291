// Island layers, activity, outline output and drawing.
#include "geometry/flat/Island.h"

#include <windows.h>

#include "app/TextHolder.h"
#include "core/DevicePointList.h"
#include "core/PointList.h"
#include "database/ColourInfo.h"
#include "database/LayerDatabase.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/DrawRecord.h"
#include "geometry/flat/StitchCutInfo.h"
#include "gui/draw/Display.h"
#include "gui/draw/wPen.h"
#include "job/itemprops/DefDrawContext.h"

namespace {

// Pushes pens on a display and pops and deletes them all at the end.
class PenStack
{
public:
    // With a null display, Push does nothing and m_count stays 0, so the destructor never touches
    // the display.
    explicit PenStack(Display* display) : m_display(display) {}
    ~PenStack()
    {
        // The destructor pops whatever lies on top, so a pen that somebody else pushes while this
        // object lives must be popped again before the scope ends. DrawRepeated does so with the
        // repeat pen; otherwise the wrong pen would be deleted here.
        while (m_count > 0) {
            delete m_display->PopPen();
            --m_count;
        }
    }
    void Push(RGBColour colour, int32_t style, int32_t width)
    {
        if (!m_display)
            return;
        m_display->PushPen(new wPen(colour, style, width));
        ++m_count;
    }

private:
    Display* m_display;
    int32_t m_count = 0;
};

void DrawSectionElements(Section* section, DefDrawContext& ctx, const Box2D* clip,
                         const Point2D* offset)
{
    section->Draw(&ctx, clip, offset);
}

// The Section drawn once, or repeatCount times repeatStep apart (later
// copies with the record's repeat pen when it has one).
void DrawRepeated(Section* section, DrawRecord& record, PenStack& pens, Display* display)
{
    // The original is drawn without an offset and with the pen already set, so a repeatCount of 1
    // or less still draws the Section once.
    DrawSectionElements(section, record.context, record.clipBox, nullptr);
    bool repeatPenOn = false;
    for (int32_t i = 1; i < record.repeatCount; ++i) {
        // The repeat pen goes on once, before the first copy, and stays on for the remaining ones.
        if (record.repeatPen && display && !repeatPenOn) {
            display->PushPen(record.repeatPen);
            repeatPenOn = true;
        }
        // Offsets are counted from the original, not from the previous copy: with repeatCount 3
        // and repeatStep 50 the Section appears at 0, 50 and 100 in y.
        const Point2D up(0, record.repeatStep * i);
        DrawSectionElements(section, record.context, record.clipBox, &up);
    }
    if (repeatPenOn)
        display->PopPen();   // the record's pen stays the caller's
}

} // namespace

// An index of zero or more is looked up in the layer database and may give null. A negative index
// selects the Island's own built-in layer: -2 gives builtInLayer 2 and text 2122. The description
// is set anew on each such call. That result points at a member, so it lives as long as the Island
// and must not be deleted.
LayerInfo* Island::GetLayer()
{
    if (layerIndex >= 0) {
        LayerDatabase* layers = VokDatabase::Get()->layers;
        return layers ? layers->GetLayer(layerIndex, true) : nullptr;
    }
    builtInLayer = -layerIndex;
    if (builtInLayer == 1)
        ownLayer.Description.AssignStr(TextHolder::GetText(43));
    else if (builtInLayer == 2)
        ownLayer.Description.AssignStr(TextHolder::GetText(2122));
    return &ownLayer;
}

// A layer that cannot be found counts as visible here and as not display-only in IsDisplayOnly, so
// for such an Island IsActive depends on IsProcessed alone.
bool Island::IsVisible()
{
    const LayerInfo* layer = GetLayer();
    return !layer || layer->IsVisible();
}

bool Island::IsDisplayOnly()
{
    const LayerInfo* layer = GetLayer();
    return layer && layer->IsDisplayOnly();
}

bool Island::IsActive()
{
    return IsVisible() && !IsDisplayOnly() && IsProcessed();
}

bool Island::IsDrawnActive(int32_t layerFlags)
{
    return (layerFlags & DrawRecord::DrawActive) && IsActive();
}

// True only if GetLayer has returned a layer, which is why Draw uses that pointer without a check.
// Index 0 and the built-in layers never use a layer pen. A hidden layer can still get its pen if
// it is display-only and DrawDisplayOnly is set.
bool Island::UsesLayerPen(int32_t layerFlags)
{
    if (layerIndex <= 0 || !(layerFlags & DrawRecord::LayerPen) || !GetLayer())
        return false;
    if (IsVisible() && (layerFlags & (DrawRecord::DrawActive | DrawRecord::DrawDisplayOnly)))
        return true;
    if (IsDrawnActive(layerFlags))
        return true;
    return IsDisplayOnly() && (layerFlags & DrawRecord::DrawDisplayOnly);
}

void Island::AppendOutline(DefDrawContext& context, PointListSet& polylines, const Box2D* clipBox,
                           const Point2D* offset, int32_t filter, bool includeNoTool)
{
    if (!IsActive() || (!includeNoTool && HasNoTool()))
        return;
    // The box is saved here and put back at the end, so bounds computed for this filter and offset
    // do not stay behind as the Island's own.
    const Box2D kept(box);
    Box2D extent;
    GetBounds(extent, filter, offset ? offset->X() : 0, offset ? offset->Y() : 0);
    if ((!clipBox || clipBox->Overlaps(extent)) && HasElements(ElementCursor::SkipNotches)) {
        polylines.NewList();
        ElementCursor walk(uint32_t(filter), this, 0);
        if (walk.IsValid()) {
            do {
                Def* d = walk.Current();
                Def* moved = nullptr;
                if (offset) {
                    moved = d->Clone();
                    // In this do-while loop, continue jumps to the walk.Next() test, so the walk
                    // still advances past an element that is skipped.
                    if (!moved)
                        continue;
                    // Only the clone is moved; the Island's element stays where it is. The clone
                    // is deleted once its points have been collected.
                    moved->Move(*offset);
                    d = moved;
                }
                // The element continues the current list: seed it with the
                // list's last point so that its start is not added twice.
                PointList* list = polylines.LastList();
                DevicePointList points;
                if (list && list->Count() > 0)
                    points.Append(list->At(list->Count() - 1));
                // Points up to this count are the seed and not new. With one seed point and four
                // added by the element, indices 1 to 4 are copied to the list.
                const int32_t seeded = points.Count();
                d->AddScreenPoints(context, points, clipBox);
                delete moved;
                // The element gave no points of its own, so the outline is interrupted. A new list
                // keeps the next visible element from being joined to the last point before the
                // gap.
                if (points.Count() == seeded) {
                    polylines.NewList();
                    continue;
                }
                for (int32_t i = seeded; list && i < points.Count(); ++i)
                    list->AddPoint(points.At(i));
            } while (!walk.Next());
        }
    }
    box.Assign(kept);
}

// Packs the arguments into a DrawRecord for Draw. The repeat settings are not touched and stay as
// the record's constructor leaves them.
void Island::DrawWith(DefDrawContext& context, const Box2D* clipBox, ColourInfo* colours,
                      int32_t showAllSections, int32_t drawStitches, int32_t layerFlags)
{
    DrawRecord record(context);
    record.clipBox = clipBox;
    record.colours = colours;
    record.showAllSections = showAllSections;
    record.drawStitches = drawStitches;
    record.layerFlags = layerFlags;
    Draw(record);
}

void Island::Draw(DrawRecord& record)
{
    Display* display = record.context.GetDisplay();
    // 96 dpi stands in when there is no display; otherwise the finer of the two axes decides how
    // wide a layer pen becomes.
    double resolution = 96;
    if (display)
        resolution = display->GetDpiX() > display->GetDpiY() ? display->GetDpiX()
                                                              : display->GetDpiY();
    const int32_t flags = record.layerFlags;
    // The layer flags can hold back only Islands with an index above 0. Those on layer 0 or on a
    // built-in layer pass whatever the flags say.
    if (layerIndex > 0 && !IsDrawnActive(flags) &&
        !(IsDisplayOnly() && (flags & DrawRecord::DrawDisplayOnly)))
        return;

    const Box2D kept(box);
    Box2D extent;
    GetBounds(extent, ElementCursor::SkipNotches);

    const bool layerPen = UsesLayerPen(flags);
    RGBColour penColour;
    int32_t penStyle = PS_SOLID, penWidth = 1;
    if (layerPen) {
        const LayerInfo* layer = GetLayer();
        penColour = layer->GetPenColour();
        penStyle = layer->GetPenStyle();
        penWidth = layer->GetPenWidth(resolution);
    }
    // The copies lie further up, so the extent must grow before the clip test: 3 copies at step 50
    // add 100 to MaxY. Without this, copies inside the clip box would be lost whenever the
    // original lies below it.
    if (record.repeatCount > 1)
        extent.MaxY() += (record.repeatCount - 1) * record.repeatStep;
    if (record.clipBox && !record.clipBox->Overlaps(extent)) {
        box.Assign(kept);
        return;
    }

    RGBColour stitchColour;
    const bool stitches = record.drawStitches && stitchCut;
    if (stitches) {
        if (record.colours)
            stitchColour = record.colours->GetColour(u"ST");
        else if (display)
            stitchColour = display->GetBkColour();
    }
    const char16_t* suffix = cutSide == Inner ? u"_I" : (cutSide == Central ? u"_C" : u"_O");
    VokText cutCode;
    VokDatabase::Get()->GetCutTypeCode(cutCode, 0, 0);

    // The Section loop changes the text colour with each new key, so the colour found here is put
    // back at the end.
    const RGBColour textColour = display ? display->GetTextColour() : RGBColour();
    {
        // The block ends the life of this PenStack, so all outline pens are gone before stitches
        // and overburn push theirs.
        PenStack pens(display);
        if (layerPen)
            pens.Push(penColour, penStyle, penWidth);
        if (IsVisible()) {
            VokText previousKey;
            bool anyKey = false;
            for (int32_t s = 0; s < sections.Count(); ++s) {
                Section* section = sections.Items()[s];
                // Overburn Sections are left out of this pass; they are drawn last, in the
                // background colour.
                if (!section || section->type == Section::TypeOverburn)
                    continue;
                if (!record.showAllSections && (section->type == Section::TypeLeadIn ||
                                                section->type == Section::TypeLeadOut ||
                                                section->type == Section::TypeCorner))
                    continue;
                // Without a layer pen, the colour follows the first tool name of the Section. A
                // key equal to the cut code also gets the suffix of the cut side, so inner,
                // central and other contours can have different colours.
                if (!layerPen && record.colours) {
                    VokText key(section->toolNames.Count() > 0 ? section->ToolName(0)
                                                                : VokText(u""));
                    if (key.Length() > 2)
                        key.KeepRange(1, 2);
                    if (key.Equals(cutCode))
                        key.AppendStr(suffix);
                    // A pen is pushed only where the key changes, so a run of Sections with the
                    // same key shares one. anyKey makes the first Section push its pen whatever
                    // its key is. Earlier pens stay below on the stack until the block ends.
                    if (!anyKey || !key.Equals(previousKey)) {
                        const RGBColour c = record.colours->GetColour(key.CStr());
                        pens.Push(c, PS_SOLID, 1);
                        if (display)
                            display->SetTextColour(c);
                        previousKey.Assign(key);
                        anyKey = true;
                    }
                }
                DrawRepeated(section, record, pens, display);
            }
        }
    }
    if (stitches) {
        PenStack pens(display);
        pens.Push(stitchColour, PS_SOLID, 3);
        stitchCut->DrawStitches(record.context, record.clipBox, nullptr);
    }
    // A negative overcut is shown by going over the overburn Sections with a pen 3 wide in the
    // background colour. This has to come after the outline, which it is meant to cover.
    if (record.showAllSections && leads.overcut < 0) {
        PenStack pens(display);
        pens.Push(display ? display->GetBkColour() : RGBColour(), PS_SOLID, 3);
        for (int32_t s = 0; s < sections.Count(); ++s) {
            Section* section = sections.Items()[s];
            if (section && section->type == Section::TypeOverburn)
                DrawSectionElements(section, record.context, record.clipBox, nullptr);
        }
    }
    if (display)
        display->SetTextColour(textColour);
    box.Assign(kept);
}
