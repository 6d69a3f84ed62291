// Island output beside drawing: element annotations, DXF entities and text
// outlines in the flat-part font.
#include "geometry/flat/Island.h"

#include <memory>

#include "exchange/dxf/DxfWriter.h"
#include "exchange/dxf/InsertInfo.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/DrawRecord.h"
#include "geometry/flat/Part.h"
#include "geometry/profile/text/PartFont.h"

// Passes an Island's Sections one after another to its outputs, skipping empty slots. Annotations
// and DXF entities are left to the Sections themselves, while text elements are turned into a
// temporary Part made from the font and drawn from that.
void Island::DrawAnnotations(DefDrawContext& context, int32_t mode)
{
    for (int32_t s = 0; s < sections.Count(); ++s) {
        if (Section* section = sections.Items()[s])
            section->DrawAnnotations(context, mode);
    }
}

void Island::WriteDxf(DxfWriter& writer, int32_t mode)
{
    // Set once before the Sections write, so that their entities follow the island's layer.
    writer.SetLayerFromIsland(this, mode);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        if (Section* section = sections.Items()[s])
            section->WriteDxf(writer, mode);
    }
}

// False means only that the font is not loaded; true is returned even if the Island holds no text.
// A text whose placement or outline cannot be made is skipped and the rest are still drawn.
bool Island::DrawTextOutlines(DefDrawContext& context, const Box2D* clipBox, ColourInfo* colours)
{
    if (!PartFont::IsLoaded())
        return false;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            Def* d = section->ElementAt(e);
            if (!d || d->kind != Def::KindText)
                continue;
            TextDef* text = static_cast<TextDef*>(d);
            // Placement and outline live for one text only and are freed at each turn, also on
            // continue.
            std::unique_ptr<InsertInfo> placement(text->MakeInsert());
            if (!placement)
                continue;
            std::unique_ptr<Part> outline(
                PartFont::MakeTextPart(text->text, 0, *placement, 0, 0));
            if (!outline)
                continue;
            DrawRecord record(context);
            record.clipBox = clipBox;
            record.colours = colours;
            record.showAllSections = 1;
            record.drawDimensions = 1;
            record.layerFlags = 1025;
            outline->Draw(record, false);
        }
    }
    return true;
}
