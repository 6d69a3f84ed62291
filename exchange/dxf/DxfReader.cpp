// DxfReader: the tokeniser, the section walk, the layer table, the entity
// dispatch and the filing of elements by layer.
#include "exchange/dxf/DxfReader.h"

#include <cmath>
#include <cstdlib>

#include "app/ProgressMonitor.h"
#include "database/LayerDatabase.h"
#include "database/LayerInfo.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "exchange/dxf/DxfBlock.h"
#include "exchange/dxf/DxfEscapes.h"
#include "exchange/entity/EntityPalette.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

constexpr uint32_t DxfUtf8CodePage = 65001;
constexpr int32_t DxfProgressLines = 500;

} // namespace

// Returns -1 unless the text is one to six digits. That limit keeps the result at 999999 or below,
// so the sum cannot overflow, and a sign or letter is refused; ReadEntity relies on this to tell a
// type name from a number.
int32_t DxfReader::GroupCodeOf(const VokText& text)
{
    if (text.IsEmpty() || text.Length() > 6)
        return -1;
    int32_t code = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text.CStr()[i];
        if (c < u'0' || c > u'9')
            return -1;
        code = code * 10 + (c - u'0');
    }
    return code;
}

namespace {

// The tool codes new layers start from, from the setup.
VokText DxfDefaultToolCode(int32_t elementClass)
{
    VokDatabase* db = VokDatabase::Get();
    VokText code;
    if (elementClass == DxfReader::ClassText)
        code = db->setup.toolText2;
    else if (elementClass == DxfReader::ClassPoint)
        code = db->setup.toolText3;
    // Text and points first try a setup text of their own; plain elements start here, and the
    // database's cut code is the last resort.
    if (code.IsEmpty())
        code = db->setup.toolText1;
    if (code.IsEmpty())
        db->GetCutTypeCode(code, 0, 0);
    return code;
}

void DxfDefaultTreatments(LayerInfo& layer)
{
    const SetupInfo& setup = VokDatabase::Get()->setup;
    layer.DoElements = setup.importChoice1;
    layer.DoText = setup.importChoice2;
    layer.DoPoints = setup.importChoice3;
}

LayerInfo* DxfNewLayer(const VokText& name, const VokText& toolCode)
{
    LayerInfo* layer = new (std::nothrow) LayerInfo(name.CStr(), toolCode.CStr(), u"", RGBColour(), -3, u"");
    if (layer)
        DxfDefaultTreatments(*layer);
    return layer;
}

} // namespace

DxfReader::DxfReader(const char16_t* filePath, DxfImport* owner, ProgressMonitor* monitor,
                     int32_t single, DynPtrArray<LayerInfo>* layerList)
    : lineCount(0), reportedLines(0), consumed(0), offset(0), path(filePath ? filePath : u""),
      readingBlocks(0), readingEntities(0), singlePart(single), lastElement(nullptr), stop(0),
      angleA(0), angleB(0), radius(0), ratio(0), extrusionZ(1), xScale(1), yScale(1), columns(1),
      rows(1), columnSpacing(0), rowSpacing(0), flags(0), scratch(0), vertexIndex(0),
      vertexCount(0), spline(nullptr), pendingKnot(0), pendingPoint{ 0, 0, 0, 1 },
      controlPoints(0), intScratch(0), layers(layerList), jobLayers(layerList), job(owner),
      progress(monitor), status(StatusOk), finished(0), currentBlock(nullptr)
{
    attrib.Reset();
    file.SetPath(path.CStr());
    file.SetCodePage(DxfUtf8CodePage);
    // With stop set, later calls of ReadLine return at once, so a reader that failed to open can
    // still be used without harm to its status.
    if (!file.Open(VokFile::ModeRead, 0, VokFile::NormalAttributes, false)) {
        status = StatusCannotOpen;
        stop = 1;
        return;
    }
    // The mask keeps the low 31 bits, so the size never turns negative in the conversion.
    if (progress)
        progress->BeginStage(int32_t(file.Size() & 0x7FFFFFFF));
    bool first = true;
    // The walk ends just behind the name of the ENTITIES section with the file still open, and
    // ReadEntities goes on from that place.
    while (!stop) {
        if (!ReadLine(0))
            break;
        if (line.EqualsNoCase(u"SECTION")) {
            // After SECTION come the group code 2 and then the section's name, hence two reads.
            ReadLine(0);
            ReadLine(0);
            sectionName = line;
            if (sectionName.EqualsNoCase(u"BLOCKS"))
                ReadBlocks();
            else if (sectionName.EqualsNoCase(u"TABLES"))
                ReadTables();
        } else if (first && line.Find(u"BinaryDXF", 1, true) > 0) {
            // The sentinel of a binary drawing, blanks removed.
            status = StatusBinary;
        }
        if (status != StatusOk || sectionName.EqualsNoCase(u"ENTITIES"))
            break;
        first = false;
    }
    // A drawing that reaches its EOF line without an ENTITIES section has stop set, so it keeps
    // StatusOk and simply yields no elements.
    if (status == StatusOk && !sectionName.EqualsNoCase(u"ENTITIES") && !stop)
        status = StatusTruncated;
}

DxfReader::~DxfReader()
{
    if (file.IsOpen())
        file.Close();
}

// Every line of the file comes through here into the member line. Once stop is set the file is
// closed and further calls return false with line unchanged, so loops test stop as well as the
// result.
bool DxfReader::ReadLine(int32_t textMode)
{
    if (stop || !file.IsOpen())
        return false;
    VokText raw;
    // Text values take characters from the blank upwards; codes and keywords take only the range
    // from ! to ~, so padding blanks cannot spoil a comparison.
    const bool got = textMode ? file.ReadLine(raw, u' ', char16_t(0xFFFF))
                              : file.ReadLine(raw, u'!', u'~');
    line = raw;
    ++lineCount;
    offset = file.Position();
    if (progress && lineCount - reportedLines > DxfProgressLines) {
        progress->SetPosition(int32_t(file.Size() & 0x7FFFFFFF), int32_t(offset & 0x7FFFFFFF));
        reportedLines = lineCount;
    }
    // Stop can be set on a line that was read properly, so the result still tells the caller that
    // this last line is usable.
    if (!got || file.AtTextEnd())
        stop = 1;
    if (line.EqualsNoCase(u"EOF") || (progress && progress->IsCancelled()))
        stop = 1;
    if (stop) {
        file.Close();
        // Only an EOF line counts as a proper end; running out of text or a cancel leaves
        // StatusTruncated, unless an earlier error is already noted.
        if (line.EqualsNoCase(u"EOF"))
            finished = 1;
        else if (status == StatusOk)
            status = StatusTruncated;
        if (progress)
            progress->EndStage();
    }
    return got;
}

// The three lists always get the same length and start at zero, so a vertex whose bulge is never
// given reads as 0.
void DxfReader::ResetLists(int32_t n, int32_t start)
{
    xs.RemoveAll();
    ys.RemoveAll();
    bulges.RemoveAll();
    for (int32_t i = 0; i < n; ++i) {
        xs.InsertAt(0.0, -1);
        ys.InsertAt(0.0, -1);
        bulges.InsertAt(0.0, -1);
    }
    vertexIndex = start;
}

// An index outside the list, such as -1, yields the shared scratch value, so a stray write harms
// no vertex. What is read from it means nothing.
double& DxfReader::XAt(int32_t i)
{
    return i >= 0 && i < xs.Count() ? xs.At(i) : scratch;
}

double& DxfReader::YAt(int32_t i)
{
    return i >= 0 && i < ys.Count() ? ys.At(i) : scratch;
}

double& DxfReader::BAt(int32_t i)
{
    return i >= 0 && i < bulges.Count() ? bulges.At(i) : scratch;
}

double DxfReader::RealValue()
{
    // Tells PairLoop that the value line has been read; without it the loop would skip one line
    // more and take values for codes.
    consumed = 1;
    ReadLine(0);
    // A value that is not a number reads as 0.
    char narrow[64];
    line.CopyToNarrow(narrow, int32_t(sizeof narrow));
    char* end = nullptr;
    const double value = std::strtod(narrow, &end);
    // A value such as 1e999 becomes infinity in strtod, and it also reads as 0, as does a NaN.
    return std::isfinite(value) ? value : 0;
}

int32_t DxfReader::IntValue()
{
    consumed = 1;
    ReadLine(0);
    VokText copy = line;
    const int64_t value = copy.TakeInteger(false);
    // Numbers beyond 2147483647 in either direction read as 0 and are not cut down to 32 bits.
    if (value > 2147483647 || value < -2147483647)
        return 0;
    return int32_t(value);
}

VokText DxfReader::TextValue()
{
    consumed = 1;
    ReadLine(1);
    return line;
}

// Reads code and value lines in turn, offering each code to CommonGroup and then to the entity's
// handler. It stops on a code of 0 with that group's value unread, because the value is the type
// of the next entity, which the next ReadEntity fetches.
void DxfReader::PairLoop(GroupHandler handler)
{
    while (!stop) {
        if (!ReadLine(0))
            break;
        groupCode = line;
        if (groupCode.Equals(VokText(u"0")))
            break;
        consumed = 0;
        const int32_t code = GroupCodeOf(groupCode);
        if (code >= 0 && !CommonGroup(code))
            (this->*handler)(code);
        // Nobody wanted this group, so its value line is passed over to keep codes and values in
        // step. The consumed flag decides this, not the handler's result.
        if (!consumed)
            ReadLine(0);
        if (!layerName.IsEmpty() && code != 8)
            layerName = DxfDecodeEscapes(layerName);
    }
}

// Takes no group at all, for use where only the common groups matter.
bool DxfReader::NoGroup(int32_t)
{
    return false;
}

void DxfReader::SetColourNumber(int32_t number)
{
    uint8_t r = 0, g = 0, b = 0;
    // Numbers outside the palette, such as 256 or -7, leave all three parts at 0.
    if (number >= 0 && number <= 255)
        EntityPaletteColour(number, r, g, b);
    attrib.colour = RGBColour(r, g, b);
}

bool DxfReader::CommonGroup(int32_t code)
{
    switch (code) {
    case 8:
        layerName = TextValue();
        RegisterLayer();
        layerName = DxfDecodeEscapes(layerName);
        return true;
    case 6:
        attrib.lineStyle = TextValue();
        return true;
    case 62: {
        const int32_t number = IntValue();
        const RGBColour& c = attrib.colour;
        // A colour already set stays if its nearest palette entry is this number, so an exact
        // colour is not coarsened to the palette's.
        if (!attrib.HasColour() || number != EntityNearestPaletteIndex(c.Red(), c.Green(), c.Blue()))
            SetColourNumber(number);
        return true;
    }
    case 370:
        attrib.lineWeight = IntValue();
        return true;
    default:
        return false;
    }
}

// Has to run before an entity's PairLoop, or the layer and attributes of the previous entity would
// carry over to one that does not state its own.
void DxfReader::BeginEntity()
{
    layerName.Clear();
    attrib.Reset();
}

bool DxfReader::IsMirrored() const
{
    // The tolerance is 0.015625: an extrusion of -0.99 counts as mirrored, -0.98 does not.
    return std::fabs(extrusionZ + 1) < 1.0 / 64;
}

void DxfReader::ReadTables()
{
    while (!stop && ReadLine(0)) {
        if (line.EqualsNoCase(u"ENDSEC"))
            break;
        if (line.EqualsNoCase(u"TABLE")) {
            // The group code 2 is read and dropped, then the table's name. Tables other than LAYER
            // just run past until ENDSEC.
            ReadLine(0);
            ReadLine(0);
            if (line.EqualsNoCase(u"LAYER"))
                ReadLayerTable();
        }
    }
}

// Only the name needs a handler; colour, line style and line weight of the record arrive through
// CommonGroup.
bool DxfReader::LayerRecordGroup(int32_t code)
{
    if (code != 2)
        return false;
    recordName = TextValue();
    return true;
}

void DxfReader::ReadLayerTable()
{
    if (!layers)
        return;
    bool record = false;
    while (!stop) {
        // With record set, line already holds the type of the next record; reading again here
        // would lose it.
        if (!record && !ReadLine(0))
            break;
        if (line.EqualsNoCase(u"ENDTAB"))
            break;
        record = false;
        if (!line.EqualsNoCase(u"LAYER"))
            continue;
        // A record that brings no group 2 goes by the name 0.
        recordName = u"0";
        layerName.Clear();
        attrib.Reset();
        PairLoop(&DxfReader::LayerRecordGroup);
        // The pair loop stopped on a "0" code: its value is the next record's type.
        if (!stop && ReadLine(0))
            record = true;
        if (recordName.IsEmpty())
            continue;
        LayerInfo* layer = new (std::nothrow) LayerInfo(DxfDecodeEscapes(recordName).CStr(), u"", u"",
                                                        attrib.HasColour() ? attrib.colour : RGBColour(),
                                                        attrib.lineWeight, attrib.lineStyle.CStr());
        if (!layer)
            continue;
        DxfDefaultTreatments(*layer);
        layers->InsertAt(layer, -1);
    }
}

// Gives a layer that is used but missing from the table an entry of its own. Its tool code stays
// empty, which lets GetLayerIsland fill in the code from the name.
void DxfReader::RegisterLayer()
{
    if (!layers || layerName.IsEmpty())
        return;
    for (int32_t i = 0; i < layers->Count(); ++i) {
        LayerInfo* layer = layers->Items()[i];
        if (layer && layer->Name.Equals(layerName))
            return;
    }
    if (LayerInfo* layer = DxfNewLayer(layerName, VokText()))
        layers->InsertAt(layer, -1);
}

void DxfReader::ReadEntities(Part* part, DynPtrArray<LayerInfo>* layerList)
{
    readingEntities = 1;
    while (!stop) {
        ReadEntity(part, layerList);
        // A further section changes sectionName, and the test below then ends the reading unless
        // it is again ENTITIES.
        if (line.EqualsNoCase(u"SECTION")) {
            ReadLine(0);
            ReadLine(0);
            sectionName = line;
        }
        if (!sectionName.EqualsNoCase(u"ENTITIES") || line.EqualsNoCase(u"ENDSEC")) {
            // The ENTITIES section is over: what follows is not read.
            status = status == StatusTruncated ? StatusOk : status;
            if (status == StatusOk)
                finished = 1;
            if (file.IsOpen())
                file.Close();
            stop = 1;
            if (progress)
                progress->EndStage();
            break;
        }
    }
    readingEntities = 0;
}

void DxfReader::ReadEntity(Part* part, DynPtrArray<LayerInfo>* layerList)
{
    // The first call after the section's name reads the code 0, which matches no type and is let
    // through as a number; the next call then reads the type itself.
    if (!ReadLine(0))
        return;
    groupCode = line;
    // From here on layers are registered and looked up in the caller's list, whichever list was in
    // use before.
    layers = layerList;
    const VokText type = line;
    if (type.EqualsNoCase(u"HATCH"))
        SkipEntity();
    else if (type.EqualsNoCase(u"LINE"))
        ReadLineEntity(part);
    else if (type.EqualsNoCase(u"SOLID") || type.EqualsNoCase(u"3DFACE"))
        ReadSolid(part);
    else if (type.EqualsNoCase(u"CIRCLE"))
        ReadCircle(part);
    else if (type.EqualsNoCase(u"ARC"))
        ReadArc(part);
    else if (type.EqualsNoCase(u"ELLIPSE"))
        ReadEllipse(part);
    else if (type.EqualsNoCase(u"POLYLINE"))
        ReadPolyline(part);
    else if (type.EqualsNoCase(u"LWPOLYLINE"))
        ReadLwPolyline(part);
    else if (type.EqualsNoCase(u"SPLINE"))
        ReadSpline(part);
    else if (type.EqualsNoCase(u"INSERT"))
        ReadInsert(part);
    else if (type.EqualsNoCase(u"POINT"))
        ReadPoint(part);
    else if (type.EqualsNoCase(u"MTEXT"))
        ReadMText(part);
    else if (type.EqualsNoCase(u"RTEXT"))
        ReadRText(part);
    else if (type.EqualsNoCase(u"TEXT"))
        ReadText(part);
    else if (type.EqualsNoCase(u"ATTRIB")) {
        BeginEntity();
        PairLoop(&DxfReader::AttribGroup);
    }
    else if (GroupCodeOf(type) < 0 && !type.EqualsNoCase(u"ENDBLK") && !type.EqualsNoCase(u"ENDSEC")
             && !type.EqualsNoCase(u"SECTION") && !type.EqualsNoCase(u"EOF"))
        // Any other entity is passed over up to the next one, so that none of
        // its values can be taken for an entity type.
        SkipEntity();
}

bool DxfReader::ToolCodeFromSuffix(VokText& code, const char16_t* suffix, const VokText& layer)
{
    // Positions count from 1. In CUT-CT2 the hyphen is at 4, so first is 5 and the code is
    // characters 5 to 7, CT2. A name ending in -CT has no third character and is refused, with the
    // caller's code untouched.
    const int32_t at = layer.Find(suffix, 1, false);
    if (at <= 0)
        return false;
    // The two letters after the "-" and the next character.
    const int32_t first = at + 1;
    if (first + 2 > layer.Length())
        return false;
    code = layer.Mid(first, first + 2);
    return code.Length() == 3;
}

// Returns the one island that holds a layer's elements of a class, creating it on first need. A
// new island takes its code from the layer's name, else from the database layer of that name, else
// from the default. The Part holds the island; the layer entry only remembers it.
Island* DxfReader::GetLayerIsland(Part* part, const VokText& name, int32_t elementClass)
{
    if (!part || elementClass < 0 || elementClass > 2)
        return nullptr;
    LayerInfo* entry = nullptr;
    for (int32_t i = 0; layers && i < layers->Count(); ++i) {
        LayerInfo* layer = layers->Items()[i];
        if (layer && layer->Name.EqualsNoCase(name.CStr())) {
            entry = layer;
            break;
        }
    }
    if (entry && entry->islands[elementClass])
        return entry->islands[elementClass];

    VokText code = DxfDefaultToolCode(elementClass);
    static const char16_t* const suffixes[] = { u"-CT", u"-MT", u"-PT", u"-BT", u"-DT", u"-TT" };
    bool found = false;
    // The order of the list decides, not the place in the name: X-MT1-CT2 gives CT2.
    for (const char16_t* suffix : suffixes) {
        if (ToolCodeFromSuffix(code, suffix, name)) {
            found = true;
            break;
        }
    }
    if (!found) {
        VokDatabase* db = VokDatabase::Get();
        if (db->layers && !name.IsEmpty()) {
            if (LayerInfo* known = db->layers->FindByName(name.CStr()))
                if (!known->Tag.IsEmpty())
                    code = known->Tag;
        }
    }
    const bool cut = code.Length() >= 2 && ((code.CStr()[0] == u'C' && code.CStr()[1] == u'T')
                                            || (code.CStr()[0] == u'B' && code.CStr()[1] == u'T'));
    Island* island = new (std::nothrow) Island(cut ? Island::Outer : Island::Central);
    Section* section = island ? new (std::nothrow) Section(code.CStr(), 0) : nullptr;
    // This also covers a failed island, since deleting null does nothing.
    if (!section) {
        delete island;
        return nullptr;
    }
    island->InsertSection(section);
    part->InsertIsland(island);
    if (entry) {
        entry->islands[elementClass] = island;
        // A layer of the table or of a group 8 takes the code its name gives.
        if (entry->Tag.IsEmpty() && found)
            entry->Tag = code;
    } else if (!name.IsEmpty() && layers) {
        if (LayerInfo* layer = DxfNewLayer(name, code)) {
            layer->islands[elementClass] = island;
            layers->InsertAt(layer, -1);
        }
    }
    return island;
}

// Takes over the element: it is either placed or deleted. Within the layer's island, Sections
// separate elements by attributes; after a red element in a new island, a blue one opens a second
// Section and the next red one returns to the first.
void DxfReader::PlaceElement(Part* part, Def* element, int32_t elementClass)
{
    if (!element)
        return;
    Island* island = GetLayerIsland(part, layerName, elementClass);
    Section* first = island ? island->SectionAt(0) : nullptr;
    if (!first) {
        delete element;
        return;
    }
    Section* target = first;
    if (!attrib.IsDefault() && island->Count() == 1 && first->Count() == 0 && !first->GetAttrib()) {
        // The island's first element gives its first Section its attributes.
        first->SetAttrib(attrib);
    } else if (!attrib.IsDefault()) {
        target = nullptr;
        for (int32_t i = 0; i < island->Count() && !target; ++i) {
            Section* s = island->SectionAt(i);
            if (s && s->AttribEquals(attrib))
                target = s;
        }
        if (!target) {
            // The first Section without its elements, given these attributes.
            target = Section::Clone(*first);
            if (!target) {
                delete element;
                return;
            }
            target->elements.DeleteAll();
            target->elements.Clear();
            target->SetAttrib(attrib);
            island->InsertSection(target);
        }
    }
    target->InsertElement(element);
    // Set only once the element is placed, so it never points at one that was deleted above.
    lastElement = element;
}

void DxfReader::DropEmptyLayers()
{
    if (!layers)
        return;
    // Runs backwards because a removal shifts the entries behind it. Null entries are removed too.
    for (int32_t i = layers->Count() - 1; i >= 0; --i) {
        LayerInfo* layer = layers->Items()[i];
        if (layer && (layer->islands[0] || layer->islands[1] || layer->islands[2]))
            continue;
        // The entry is only taken out of the list here, and the delete that follows frees it once.
        layers->RemoveAt(i, false);
        delete layer;
    }
}
