/*
 * Takes one drawing from file to item in steps that share the list of parts and the list of
 * layers. Run reads the file into a Part, and BuildItem turns the status into a message and hands
 * a Part with content to a new item. MapLayers then settles what is to happen to each layer and
 * ApplyLayers carries it out on the Part, so the mapping has to come first. The layers only point
 * at islands that live in the Part, so wherever an island or the Part goes, those pointers are set
 * to null.
 */
#include "exchange/dxf/DxfImport.h"

#include <new>

#include "app/ProgressMonitor.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/LayerDatabase.h"
#include "database/VokDatabase.h"
#include "exchange/dxf/DxfReader.h"
#include "geometry/flat/Island.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "item/ItemStruct.h"

namespace {

// Sections without elements do not count, so a Part of islands with nothing in them is empty, as
// is a null Part.
bool DxfPartHasContent(Part* part)
{
    for (int32_t i = 0; part && i < part->Count(); ++i) {
        Island* island = part->IslandAt(i);
        for (int32_t s = 0; island && s < island->Count(); ++s)
            if (island->SectionAt(s) && island->SectionAt(s)->Count() > 0)
                return true;
    }
    return false;
}

// The corner of the box of every element onto the origin.
void DxfMoveToOrigin(Part* part)
{
    // Until any is set the first usable box is taken whatever its values; starting from 0 alone
    // would miss a drawing that lies wholly at positive coordinates. Boxes with corners (5, 3) and
    // (2, 8) give the minimum (2, 3), and the Part moves by (-2, -3).
    bool any = false;
    double minX = 0, minY = 0;
    for (int32_t i = 0; i < part->Count(); ++i) {
        Island* island = part->IslandAt(i);
        for (int32_t s = 0; island && s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            for (int32_t e = 0; section && e < section->Count(); ++e) {
                Def* d = section->ElementAt(e);
                if (!d || d->IsInvalid())
                    continue;
                const Box2D& b = d->Bounds();
                if (!any || b.MinX() < minX)
                    minX = b.MinX();
                if (!any || b.MinY() < minY)
                    minY = b.MinY();
                any = true;
            }
        }
    }
    if (any && (minX != 0 || minY != 0))
        part->Move(Point2D(-minX, -minY));
}

} // namespace

DxfImport::DxfImport(const char16_t* filePath, int32_t split, int32_t keep)
    : path(filePath ? filePath : u""), status(0), done(0), singlePart(split ? 0 : 1),
      keepPosition(keep), reader(nullptr), progress(nullptr)
{
}

DxfImport::~DxfImport()
{
    delete reader;
}

int32_t DxfImport::Run(ProgressMonitor* monitor)
{
    delete reader;
    reader = nullptr;
    message.Clear();
    progress = monitor;
    // The reader's constructor already walks the file up to its ENTITIES section and fills the
    // layers from the layer table, so the status can be asked for at once.
    reader = new (std::nothrow) DxfReader(path.CStr(), this, progress, singlePart, &layers);
    if (!reader)
        return status = DxfReader::StatusCannotOpen;
    if (reader->GetStatus() == DxfReader::StatusOk) {
        Part* part = new (std::nothrow) Part();
        if (part) {
            reader->ReadEntities(part, &layers);
            if (progress && progress->IsCancelled()) {
                // The islands go with the Part, so every layer has to forget them before anything
                // looks at the layers again.
                delete part;
                for (int32_t i = 0; i < layers.Count(); ++i)
                    layers.Items()[i]->islands[0] = layers.Items()[i]->islands[1] =
                        layers.Items()[i]->islands[2] = nullptr;
            } else {
                if (!singlePart) {
                    // Loose elements become closed islands; layers keep only
                    // the islands that are still in the part.
                    IslandBuilder builder(part, progress);
                    builder.BuildIslands();
                    for (int32_t i = 0; i < layers.Count(); ++i) {
                        LayerInfo* layer = layers.Items()[i];
                        for (int32_t c = 0; c < 3; ++c) {
                            bool kept = false;
                            // Only addresses are compared, so an island that the builder has
                            // replaced is never dereferenced.
                            for (int32_t k = 0; k < part->Count() && !kept; ++k)
                                kept = part->IslandAt(k) == layer->islands[c];
                            if (!kept)
                                layer->islands[c] = nullptr;
                        }
                    }
                }
                // This has to follow the clearing above, because a layer counts as empty when its
                // three island pointers are null.
                reader->DropEmptyLayers();
                Box2D bounds;
                part->GetBounds(bounds, 2220);
                parts.InsertAt(part, -1);
            }
        }
    }
    // The status is fetched again because reading the entities can change it.
    status = reader->GetStatus();
    return status;
}

void DxfImport::BuildItem()
{
    // Success takes the default text, so the message is set for every status before the function
    // returns early on a failure.
    switch (status) {
    case DxfReader::StatusCannotOpen:
        message.Format(u"%s %s!", UiText(844), path.CStr());
        break;
    case DxfReader::StatusTruncated:
        message = UiText(845);
        break;
    case DxfReader::StatusNoBlock:
        message = UiText(846);
        break;
    case DxfReader::StatusBlockNesting:
        message = UiText(847);
        break;
    case DxfReader::StatusBinary:
        message.Format(u"%s\n%s", UiText(8817), UiText(8818));
        break;
    default:
        message = UiText(848);
        break;
    }
    if (status != DxfReader::StatusOk)
        return;
    ItemStruct* item = new (std::nothrow) ItemStruct();
    if (!item)
        return;
    item->path = path;
    item->fileName = FileNameOf(path.CStr(), false);
    items.InsertAt(item, -1);
    for (int32_t i = 0; i < parts.Count(); ++i) {
        Part* part = parts.Items()[i];
        // A Part with content goes to the item, moved first unless the position is to be kept; an
        // empty one is deleted here after the layers have dropped their pointers.
        if (DxfPartHasContent(part)) {
            if (!keepPosition)
                DxfMoveToOrigin(part);
            item->AddStoredPart(part, -1, -1, 1, false, false, false, false);
        } else {
            for (int32_t l = 0; l < layers.Count(); ++l)
                layers.Items()[l]->islands[0] = layers.Items()[l]->islands[1] =
                    layers.Items()[l]->islands[2] = nullptr;
            delete part;
        }
    }
    // By now each Part has been handed to the item or deleted, so the list must not hold on to it.
    parts.Clear();
    done = 1;
}

// BuildItem empties the list of parts, so after it the search goes through the first item's stored
// parts; null means that there is neither.
Part* DxfImport::FirstPart() const
{
    if (parts.Count() > 0)
        return parts.Items()[0];
    ItemStruct* item = items.Count() > 0 ? items.Items()[0] : nullptr;
    StoredPart* stored = item && item->storedParts.Count() > 0 ? item->storedParts.Items()[0] : nullptr;
    return stored ? stored->part : nullptr;
}

// Settings are laid down in order of rising priority: the setup's defaults, the kept assignment
// with the layer's name, then the database layer which that assignment names. A layer without an
// assignment stops at the defaults.
void DxfImport::MapLayers(ProgressMonitor* monitor)
{
    VokDatabase* db = VokDatabase::Get();
    for (int32_t i = 0; i < layers.Count(); ++i) {
        if (monitor && monitor->IsCancelled())
            return;
        LayerInfo* layer = layers.Items()[i];
        if (!layer)
            continue;
        layer->Description.Clear();
        // A code the layer's name gave stays.
        if (layer->Tag.IsEmpty())
            layer->Tag = db->setup.toolText1;
        layer->DoElements = db->setup.importChoice1;
        layer->DoText = db->setup.importChoice2;
        layer->DoPoints = db->setup.importChoice3;
        const LayerInfo* assignment = nullptr;
        const DynPtrArray<Storable>& kept = db->setup.keptLayerMappings;
        for (int32_t k = 0; k < kept.Count() && !assignment; ++k) {
            Storable* entry = kept.Items()[k];
            // The list holds objects of several possible classes, so the class is checked before
            // the cast.
            if (!entry || entry->ClassId() != LayerInfo::ClassIdValue)
                continue;
            const LayerInfo* candidate = static_cast<const LayerInfo*>(entry);
            // Ordinary layers in the list are passed over, and the first import mapping of this
            // name wins.
            if (candidate->LineType == LayerInfo::LT_IMPORTMAP && candidate->Name.Equals(layer->Name))
                assignment = candidate;
        }
        if (!assignment)
            continue;
        layer->Description = assignment->Description;
        layer->Visible = assignment->Visible;
        layer->attributes.Assign(assignment->attributes);
        // An assignment replaces even a code that came from the layer's name.
        layer->Tag = assignment->Tag;
        layer->DoElements = assignment->DoElements;
        layer->DoText = assignment->DoText;
        // A hidden assignment ends here, so a visible database layer cannot show the layer again.
        if (!assignment->Visible || !db->layers)
            continue;
        // The assignment's description is the key into the database; when nothing is found the
        // assignment's own values stand.
        if (LayerInfo* known = db->layers->FindByDescription(assignment->Description.CStr())) {
            layer->Description = known->Description;
            layer->Visible = known->Visible;
            layer->attributes.Assign(known->attributes);
            layer->Tag = known->Tag;
        }
    }
}

void DxfImport::ApplyLayers(ProgressMonitor* monitor)
{
    Part* part = FirstPart();
    if (!part)
        return;
    for (int32_t i = 0; i < layers.Count(); ++i) {
        if (monitor && monitor->IsCancelled())
            return;
        LayerInfo* layer = layers.Items()[i];
        if (!layer)
            continue;
        // The last argument is the index into the layer's three islands: 0 elements, 1 text, 2
        // points.
        ApplyTreatment(part, layer, layer->DoElements, 0);
        ApplyTreatment(part, layer, layer->DoText, 1);
        ApplyTreatment(part, layer, layer->DoPoints, 2);
    }
    part->Invalidate(true, true, true);
}

void DxfImport::ApplyTreatment(Part* part, LayerInfo* layer, int32_t treatment, int32_t elementClass)
{
    Island* island = layer->islands[elementClass];
    if (!part || !island)
        return;
    int32_t at = -1;
    // The island is looked up by address in the Part before it is used; a pointer that is no
    // longer found there is cleared and not followed.
    for (int32_t k = 0; k < part->Count() && at < 0; ++k)
        if (part->IslandAt(k) == island)
            at = k;
    if (at < 0) {
        layer->islands[elementClass] = nullptr;
        return;
    }
    // A hidden layer or a treatment of 0 takes the island out of the Part altogether.
    if (layer->Visible == 0 || treatment == 0) {
        part->islands.RemoveAt(at, true);
        layer->islands[elementClass] = nullptr;
        return;
    }
    VokText code;
    VokDatabase* db = VokDatabase::Get();
    // Treatment 1 uses the layer's own code and 2 a fixed one. Any other value, or an empty layer
    // code, falls through to the setup's text and then to the database's cut code.
    if (treatment == 1)
        code = layer->Tag;
    else if (treatment == 2)
        code = u"NT0";
    if (code.IsEmpty())
        code = db->setup.toolText1;
    if (code.IsEmpty())
        db->GetCutTypeCode(code, 0, 0);
    // The length test keeps the second character in range. A code such as CT1 or BT2 makes the
    // island Outer, while NT0 makes it Central.
    const bool cut = code.Length() >= 2 && ((code.CStr()[0] == u'C' && code.CStr()[1] == u'T')
                                            || (code.CStr()[0] == u'B' && code.CStr()[1] == u'T'));
    island->cutSide = cut ? Island::Outer : Island::Central;
    for (int32_t s = 0; s < island->Count(); ++s)
        if (Section* section = island->SectionAt(s))
            section->ToolName(0) = code;
}
