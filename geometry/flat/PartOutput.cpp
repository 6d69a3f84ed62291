// Part output: DXF writing, drawing with plain settings, text outlines and
// the removal of lead overlaps over every Island.
#include "geometry/flat/Part.h"

#include <memory>

#include "exchange/dxf/DxfWriter.h"
#include "geometry/flat/DrawRecord.h"
#include "geometry/profile/text/PartFont.h"

// Each island is processed even after an earlier one has changed, and the part is invalidated once
// at the end. When no island reports a change, the part's cached state stays as it was.
bool Part::RemoveLeadOverlaps(double size)
{
    bool changed = false;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (island && island->RemoveLeadOverlaps(size))
            changed = true;
    }
    if (changed)
        Invalidate(true, true, false);
    return changed;
}

// With asIs false the leads are reset on a clone and the clone is written, so this part keeps its
// own leads. The clone lives until the function returns, and if it cannot be made nothing is
// written.
void Part::WriteDxf(DxfWriter& writer, bool asIs, int32_t option)
{
    Part* source = this;
    std::unique_ptr<Part> withoutLeads;
    if (!asIs) {
        withoutLeads.reset(Clone(0));
        if (!withoutLeads)
            return;
        withoutLeads->ResetLeads();
        source = withoutLeads.get();
    }
    for (int32_t i = 0; i < source->islands.Count(); ++i) {
        if (Island* island = source->islands.Items()[i])
            island->WriteDxf(writer, option);
    }
}

bool Part::WriteDxfFile(const char16_t* path, bool asIs, int32_t option)
{
    // No layer table: every entity carries its own colour and line type.
    DxfWriter writer(path, 0);
    // Finish is called on this path too, so the writer is closed whether or not it could start.
    if (!writer.IsWriting()) {
        writer.Finish();
        return false;
    }
    WriteDxf(writer, asIs, option);
    return writer.Finish();
}

void Part::DrawWith(DefDrawContext& context, const Box2D* clipBox, ColourInfo* colours,
                    int32_t showAllSections, int32_t drawStitches, int32_t layerFlags)
{
    // The settings live in a record on the stack, valid for this one Draw call.
    DrawRecord record(context);
    record.clipBox = clipBox;
    record.colours = colours;
    record.showAllSections = showAllSections;
    record.drawStitches = drawStitches;
    record.layerFlags = layerFlags;
    Draw(record, false);
}

bool Part::DrawTextOutlines(DefDrawContext& context, const Box2D* clipBox, ColourInfo* colours)
{
    // Text outlines need the part font, so without it no island is asked to draw.
    if (!PartFont::IsLoaded())
        return false;
    bool result = false;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            result = island->DrawTextOutlines(context, clipBox, colours);
    }
    return result;
}
