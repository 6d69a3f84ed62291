/*
 * Holds the program-wide viewer settings: a colour table, a paper colour table, line weights,
 * named line, text and dimension styles, and many single values. LoadViewerSettings reads into a
 * copy through Serialise, takes the copy over only after a complete read, and then calls
 * Normalise, which fills in whatever colours, weights and built-in styles are absent.
 * SaveViewerSettings writes through the same Serialise, so one sequence of transfers defines the
 * format in both directions. Lengths left at UnsetReal are resolved by their getters at each call,
 * according to the open database's units. The lists own their entries, so adding hands a style
 * over and removing deletes it.
 */
#include "views/settings/ViewerInfo.h"

#include <new>

#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/DatabaseUserFolder.h"
#include "database/SectionFile.h"
#include "database/VokDatabase.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

// Looked for in the user folder first, and the only file that saving writes.
const char16_t kViewerUserFile[] = u"CADVIEW.VOK";
// Read only when the user folder or its file is absent.
const char16_t kViewerDatabaseFile[] = u"VIEWER.VOK";
// Passed to both the read and the write, so the two must keep using the same constant.
const int32_t kViewerFileVersion = 1;
// Most entries a stored list may declare.
constexpr int32_t kViewerMaxCount = 1000000;

// The display colours by id with their names and default values, in the
// order of the table.
struct ViewerColourRow
{
    // Written to the file with each colour and matched again on loading, so a changed id loses the
    // colour a user stored under the old one.
    int32_t id;
    // The UiText number of the name; names are looked up afresh on each Normalise.
    int32_t text;
    uint32_t colour;    // the colour word; 0xFFFFFFFF none
};

// Red goes in the lowest byte and blue in the third: (255, 0, 0) gives 0x0000FF and (255, 255, 0)
// gives 0x00FFFF. Each part must be 0 to 255, or it spills into its neighbour.
constexpr uint32_t ViewerRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

// Doubles as the list of permitted ids: EnsureDefaultColours deletes stored colours without a row
// here and appends a missing one with the row's default. Several rows may share a text number, so
// only the id identifies a colour.
const ViewerColourRow kViewerColours[] = {
    {100, 1927, ViewerRgb(255, 255, 255)}, {101, 1920, ViewerRgb(0, 0, 0)},
    {102, 1805, ViewerRgb(0, 0, 255)},     {103, 7248, ViewerRgb(192, 192, 192)},
    {200, 115, ViewerRgb(255, 0, 0)},      {201, 114, ViewerRgb(0, 255, 255)},
    {204, 7451, ViewerRgb(0, 255, 255)},   {202, 6527, ViewerRgb(255, 0, 0)},
    {203, 6528, ViewerRgb(0, 255, 255)},   {205, 3498, ViewerRgb(255, 0, 0)},
    {400, 1805, ViewerRgb(255, 0, 0)},     {401, 6529, ViewerRgb(0, 255, 0)},
    {500, 1604, ViewerRgb(0, 0, 255)},     {501, 1012, ViewerRgb(0, 0, 255)},
    {502, 3762, ViewerRgb(0, 255, 0)},     {503, 1470, ViewerRgb(0, 0, 255)},
    {300, 5759, ViewerRgb(0, 0, 0)},       {301, 9074, ViewerRgb(255, 255, 0)},
    {302, 9075, ViewerRgb(255, 0, 0)},     {600, 6735, ViewerRgb(255, 255, 0)},
    {601, 6736, ViewerRgb(0, 255, 0)},     {603, 6557, ViewerRgb(255, 0, 0)},
    {602, 1344, ViewerRgb(255, 0, 255)},   {604, 7488, ViewerRgb(0, 0, 0)},
    {605, 9076, ViewerRgb(0, 255, 0)},     {606, 9077, ViewerRgb(255, 0, 0)},
    {700, 7880, ViewerRgb(0, 0, 0)},       {701, 5249, ViewerRgb(192, 192, 192)},
    {702, 3762, ViewerRgb(0, 0, 0)},       {703, 7977, 0xFFFFFFFFu},
};

// Hundredths of a millimetre; -1 and -3 are the special entries.
const double kViewerLineWeights[] = {0,  5,  9,  13, 15,  18,  20,  25,  30,  35,  40,  50, 53,
                                     60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211, -1, -3};

// Keeps a slot of the format that has no member behind it. Writing puts out the given value;
// reading fills the by-value parameter, which is then dropped. Removing a call would shift every
// later field of the file.
void ViewerPlaceholderInt(StoreArchive& archive, int32_t value)
{
    archive.Transfer(value);
}

void ViewerPlaceholderDouble(StoreArchive& archive, double value)
{
    archive.TransferDouble(value);
}

// Guards the loops that follow a stored count. A count such as -1 or 1000001, or one that fails
// CountFits, marks the archive as damaged and becomes 0, so nothing is read or allocated for it.
// An error already raised is kept, not replaced.
int32_t ViewerCheckedCount(StoreArchive& archive, int32_t count, uint32_t bytesEach)
{
    if (count < 0 || count > kViewerMaxCount || !archive.CountFits(count, bytesEach)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return 0;
    }
    return count;
}

// With no database open the answer is false, so the getters below then use their non-imperial
// defaults.
bool ViewerImperial()
{
    VokDatabase* db = VokDatabase::Get();
    return db && db->setup.IsImperial();
}

// A count, then each record as an object, read into a scratch record and
// appended as a copy.
template <class T>
void ViewerTransferRecords(StoreArchive& archive, DynPtrArray<T>& list)
{
    int32_t count = list.Count();
    if (archive.IsReading()) {
        // Emptied before the count is read, so a failed read leaves the list short or empty;
        // LoadViewerSettings copes with this by reading into a copy.
        list.DeleteAll();
        if (!archive.Transfer(count))
            return;
        count = ViewerCheckedCount(archive, count, 12);
        for (int32_t i = 0; i < count && !archive.ErrorBits(); ++i) {
            // The record stays on the stack until it has been read without error, so a half-read
            // one never enters the list and nothing has to be freed.
            T scratch;
            archive.TransferObject(&scratch);
            if (!archive.ErrorBits())
                list.InsertAt(new T(scratch), -1);
        }
        return;
    }
    archive.Transfer(count);
    for (int32_t i = 0; i < list.Count(); ++i)
        archive.TransferObject(list.At(i));
}

// A count, then per position an absent flag and, when 0, the style as a
// complete object. Absent positions are not kept.
void ViewerTransferStyles(StoreArchive& archive, DynPtrArray<StyleObject>& list)
{
    // Writing counts null positions too, since each gets its flag. Reading skips them, so a list
    // of three with one null comes back with two styles.
    int32_t count = list.Count();
    if (!archive.IsReading()) {
        archive.Transfer(count);
        for (int32_t i = 0; i < list.Count(); ++i) {
            StyleObject* style = list.At(i);
            int32_t absent = style ? 0 : 1;
            archive.Transfer(absent);
            if (style)
                archive.WriteObject(style);
        }
        return;
    }
    list.DeleteAll();
    if (!archive.Transfer(count))
        return;
    // Four bytes is the least a position can take: an absent style stores its flag and nothing
    // else.
    count = ViewerCheckedCount(archive, count, 4);
    for (int32_t i = 0; i < count && !archive.ErrorBits(); ++i) {
        int32_t absent = 1;
        archive.Transfer(absent);
        if (absent)
            continue;
        // The object's class is known only once it has been read. Anything that is not a
        // StyleObject is deleted here, as no list would own it; deleting null does nothing.
        Storable* made = archive.ReadNewObjectSkipping();
        if (StyleObject* style = dynamic_cast<StyleObject*>(made))
            list.InsertAt(style, -1);
        else
            delete made;
    }
}

// Makes deep copies through Clone, so both lists own separate objects, and drops null entries. The
// target is emptied first, so the two lists must not be the same one.
void ViewerCloneStyles(DynPtrArray<StyleObject>& to, const DynPtrArray<StyleObject>& from)
{
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i)
        if (const StyleObject* style = from.Items()[i])
            to.InsertAt(style->Clone(), -1);
}

// GetPaperColour uses the position as the colour number, so entries are cut or added only at the
// end; the numbers of those that stay do not change.
void ViewerPaperColoursTo256(DynPtrArray<PaperColour>& list)
{
    while (list.Count() > ViewerInfo::PaperColourCount)
        list.RemoveAt(list.Count() - 1, true);
    while (list.Count() < ViewerInfo::PaperColourCount)
        list.InsertAt(new PaperColour(), -1);
}

// The first style of each wanted name stays, later ones go; a missing one is
// made by the maker.
void ViewerKeepFirst(DynPtrArray<StyleObject>& list, const char16_t* wanted,
                     StyleObject* (*make)())
{
    bool seen = false;
    for (int32_t i = 0; i < list.Count();) {
        StyleObject* style = list.At(i);
        if (style && style->name.EqualsNoCase(wanted)) {
            if (seen) {
                // The next entry moves into position i, so the loop goes round without advancing.
                // With "Default", "DEFAULT" and "Thin", the second is deleted and "Thin" is looked
                // at next, still at position 1.
                list.RemoveAt(i, true);
                continue;
            }
            seen = true;
        }
        ++i;
    }
    if (!seen)
        list.InsertAt(make(), -1);
}

} // namespace

// ---- the records -------------------------------------------------------------------------

ColourObject::ColourObject(int32_t id) : colourId(id), colour(0u) {}

// Unlike the constructor that takes only an id, this one also sets the name and the colour.
ColourObject::ColourObject(int32_t id, const char16_t* colourName, RGBColour value)
    : colourId(id), name(colourName), colour(value)
{
}

// Gives null when memory runs out instead of throwing, as the other Create functions here do.
Storable* ColourObject::Create()
{
    return new (std::nothrow) ColourObject(0);
}

void ColourObject::Serialise(StoreArchive& archive)
{
    archive.Transfer(colourId);
    // The name has a slot in the file but is not kept: a blank text is written and whatever is
    // read is dropped. After loading, EnsureDefaultColours sets the name from the table.
    VokText scratch;
    archive.TransferText(scratch);
    uint32_t word = colour.Word();
    archive.Transfer(word);
    colour = RGBColour(word);
    archive.EndObject();
}

Storable* PaperColour::Create()
{
    return new (std::nothrow) PaperColour();
}

void PaperColour::Serialise(StoreArchive& archive)
{
    archive.Transfer(colourNumber);
    archive.TransferText(lineStyle);
    archive.EndObject();
}

// ---- ViewerInfo ---------------------------------------------------------------------------

ViewerInfo::ViewerInfo()
    : angleStep(15.0), square90Length(UnsetReal), alwaysTakeAngle(0), delayedPicking(0),
      relativeAngleSnap(1), wheelZoomStep(1.5), lowerFrameRate(10), upperFrameRate(15),
      fillRubberBand(1), highlightWidth(1), storedOnly(0), invertVertical(0),
      overviewWithShift(0), navigationMode(3), collisionTest(0), overviewSize(0),
      navigationSpeed(1.0), accelerationFactor(1.0), boostFactor(1.0), thirdRateFactor(1.0),
      glideTurnFactor(1.0), markerLength(UnsetReal), snapLength(UnsetReal), focusMarking(0),
      hoverTracking(0), scaleFactor(1.0), showInsertions(0), overrideSwitch(0),
      farLength(UnsetReal), gradedBackground(0), viewKind(0), renderMode(6), transparent(0),
      showHidden(0), showAnnotations(0), showConnections(0), maxConnectionSize(0.0),
      annotationStyle(UiText(1604)), symbolSize(48), aperture(8), videoWidth(0), videoRate(10),
      videoChoice(0), textHeight(UnsetReal), pairLower(UnsetReal), pairUpper(UnsetReal),
      textureMemory(UnsetInt), textureFormat(2), textureThreshold(0), textureFilter(255),
      textureTile(UnsetInt), overrideValue(0), dragPreviewLimit(10)
{
}

ViewerInfo::~ViewerInfo() = default;

Storable* ViewerInfo::Create()
{
    return new (std::nothrow) ViewerInfo();
}

// Can be called repeatedly: ids that the registry already has are passed over. The style classes
// are registered by StyleObject itself.
void ViewerInfo::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    struct Row
    {
        uint32_t id;
        StorableFactory factory;
        const char16_t* name;
    };
    const Row rows[] = {
        {ColourObject::ClassIdValue, &ColourObject::Create, u"ColourObject"},
        {PaperColour::ClassIdValue, &PaperColour::Create, u"PaperColour"},
        {ViewerInfo::ClassIdValue, &ViewerInfo::Create, u"ViewerInfo"},
    };
    for (const Row& row : rows)
        if (!registry->HasClass(row.id))
            RegisterStorableClass(registry, row.factory, row.id, row.name);
    StyleObject::RegisterStoredClasses();
}

// Copies the settings and makes new objects for the list entries, so either side can be changed or
// destroyed alone. loadFailed is not copied: it describes the target's own last load. A new
// setting must be added here as well as in Serialise, or loading loses it when the read copy is
// taken over.
void ViewerInfo::CopyFrom(const ViewerInfo& o)
{
    // The lists are emptied before they are filled, so copying an object onto itself would destroy
    // its entries.
    if (this == &o)
        return;
    angleStep = o.angleStep;
    square90Length = o.square90Length;
    alwaysTakeAngle = o.alwaysTakeAngle;
    delayedPicking = o.delayedPicking;
    relativeAngleSnap = o.relativeAngleSnap;
    wheelZoomStep = o.wheelZoomStep;
    lowerFrameRate = o.lowerFrameRate;
    upperFrameRate = o.upperFrameRate;
    fillRubberBand = o.fillRubberBand;
    highlightWidth = o.highlightWidth;
    storedOnly = o.storedOnly;
    invertVertical = o.invertVertical;
    overviewWithShift = o.overviewWithShift;
    navigationMode = o.navigationMode;
    collisionTest = o.collisionTest;
    overviewSize = o.overviewSize;
    navigationSpeed = o.navigationSpeed;
    accelerationFactor = o.accelerationFactor;
    boostFactor = o.boostFactor;
    thirdRateFactor = o.thirdRateFactor;
    glideTurnFactor = o.glideTurnFactor;
    markerLength = o.markerLength;
    snapLength = o.snapLength;
    focusMarking = o.focusMarking;
    hoverTracking = o.hoverTracking;
    scaleFactor = o.scaleFactor;
    showInsertions = o.showInsertions;
    overrideSwitch = o.overrideSwitch;
    farLength = o.farLength;
    gradedBackground = o.gradedBackground;
    viewKind = o.viewKind;
    renderMode = o.renderMode;
    transparent = o.transparent;
    showHidden = o.showHidden;
    showAnnotations = o.showAnnotations;
    showConnections = o.showConnections;
    maxConnectionSize = o.maxConnectionSize;
    annotationStyle = o.annotationStyle;
    symbolSize = o.symbolSize;
    aperture = o.aperture;
    videoWidth = o.videoWidth;
    videoRate = o.videoRate;
    videoChoice = o.videoChoice;
    textHeight = o.textHeight;
    colours.DeleteAll();
    for (int32_t i = 0; i < o.colours.Count(); ++i)
        if (const ColourObject* colour = o.colours.Items()[i])
            colours.InsertAt(new ColourObject(*colour), -1);
    pairLower = o.pairLower;
    pairUpper = o.pairUpper;
    AssignStyleLists(o);
    paperColours.DeleteAll();
    for (int32_t i = 0; i < o.paperColours.Count(); ++i)
        if (const PaperColour* paper = o.paperColours.Items()[i])
            paperColours.InsertAt(new PaperColour(*paper), -1);
    textureMemory = o.textureMemory;
    textureFormat = o.textureFormat;
    textureThreshold = o.textureThreshold;
    textureFilter = o.textureFilter;
    textureTile = o.textureTile;
    overrideValue = o.overrideValue;
    dragPreviewLimit = o.dragPreviewLimit;
}

// Replaces the three style lists and the line weights and leaves other settings alone. The other
// object must be a different one, because each style list is emptied before it is copied; CopyFrom
// checks this, but a direct caller has to see to it.
void ViewerInfo::AssignStyleLists(const ViewerInfo& o)
{
    ViewerCloneStyles(lineStyles, o.lineStyles);
    ViewerCloneStyles(textStyles, o.textStyles);
    ViewerCloneStyles(dimensionStyles, o.dimensionStyles);
    lineWeights = o.lineWeights;
}

// Reads or writes, depending on the archive's direction. The order of the calls is the file
// format: inserting, moving or removing one makes existing files unreadable from that point on.
// The members' order in CopyFrom has no such meaning.
void ViewerInfo::Serialise(StoreArchive& a)
{
    a.TransferDouble(angleStep);
    a.TransferDouble(wheelZoomStep);
    a.Transfer(lowerFrameRate);
    a.Transfer(fillRubberBand);
    a.Transfer(storedOnly);
    ViewerPlaceholderDouble(a, 1.0);
    a.Transfer(invertVertical);
    a.TransferDouble(markerLength);
    ViewerPlaceholderInt(a, 0);
    a.TransferDouble(snapLength);
    ViewerPlaceholderInt(a, 0);
    a.Transfer(showInsertions);
    a.Transfer(focusMarking);
    a.TransferDouble(scaleFactor);
    ViewerPlaceholderInt(a, 0);
    a.Transfer(overrideSwitch);
    a.TransferDouble(farLength);
    a.Transfer(gradedBackground);
    a.Transfer(alwaysTakeAngle);
    a.TransferDouble(square90Length);
    a.Transfer(delayedPicking);
    a.TransferDouble(textHeight);
    ViewerPlaceholderInt(a, 0);
    ViewerTransferRecords(a, colours);
    ViewerPlaceholderInt(a, 0);
    ViewerTransferStyles(a, textStyles);
    a.TransferText(annotationStyle);
    // A text slot without a member: written blank, and dropped on reading.
    VokText none;
    a.TransferText(none);
    a.Transfer(highlightWidth);
    a.Transfer(relativeAngleSnap);
    a.Transfer(textureMemory);
    ViewerPlaceholderInt(a, 0);
    a.Transfer(textureFilter);
    a.Transfer(textureFormat);
    a.Transfer(textureTile);
    a.Transfer(textureThreshold);
    a.Transfer(navigationMode);
    a.Transfer(collisionTest);
    a.TransferDouble(navigationSpeed);
    a.TransferDouble(accelerationFactor);
    a.TransferDouble(boostFactor);
    a.TransferDouble(thirdRateFactor);
    a.Transfer(upperFrameRate);
    a.TransferDouble(glideTurnFactor);
    ViewerTransferStyles(a, lineStyles);
    ViewerTransferStyles(a, dimensionStyles);
    // On writing this is the true number of weights; on reading it is overwritten by the stored
    // number and checked, at 8 bytes for each double.
    int32_t count = lineWeights.Count();
    if (a.Transfer(count)) {
        if (a.IsReading()) {
            lineWeights.RemoveAll();
            count = ViewerCheckedCount(a, count, 8);
            for (int32_t i = 0; i < count; ++i) {
                double weight = 0.0;
                a.TransferDouble(weight);
                lineWeights.InsertAt(weight, -1);
            }
        } else {
            for (int32_t i = 0; i < count; ++i)
                a.TransferDouble(lineWeights.At(i));
        }
    }
    ViewerTransferRecords(a, paperColours);
    a.TransferDouble(pairLower);
    a.TransferDouble(pairUpper);
    a.Transfer(overrideValue);
    a.Transfer(viewKind);
    a.Transfer(renderMode);
    a.Transfer(transparent);
    a.Transfer(showAnnotations);
    a.Transfer(showConnections);
    a.Transfer(symbolSize);
    a.Transfer(aperture);
    a.Transfer(videoWidth);
    a.Transfer(videoRate);
    a.Transfer(videoChoice);
    a.Transfer(hoverTracking);
    a.Transfer(dragPreviewLimit);
    a.Transfer(overviewSize);
    a.Transfer(overviewWithShift);
    a.Transfer(showHidden);
    ViewerPlaceholderInt(a, 0);
    a.TransferDouble(maxConnectionSize);
    // Must wait until all three style lists have been read. Reading a list empties it first, so
    // styles moved over right after the text styles would be deleted again.
    if (a.IsReading()) {
        ViewerPaperColoursTo256(paperColours);
        SortReadStyles();
    }
    a.EndObject();
}

void ViewerInfo::SortReadStyles()
{
    // Older files kept every style in the text-style list.
    for (int32_t i = 0; i < textStyles.Count();) {
        StyleObject* style = textStyles.At(i);
        if (style && style->kind == StyleKindText) {
            ++i;
            continue;
        }
        // Taken out without being deleted, because the pointer goes into another list or is
        // deleted below. The index stays, as the next entry has moved into this position.
        textStyles.RemoveAt(i, false);
        if (style && style->kind == StyleKindLine)
            lineStyles.InsertAt(style, -1);
        else if (style && style->kind == StyleKindDimension)
            dimensionStyles.InsertAt(style, -1);
        else
            delete style;
    }
    // Only the exact spelling "Default" is renamed. If a "Continuous" exists already there are two
    // for a while, and EnsureBuiltInStyles later keeps the first.
    for (int32_t i = 0; i < lineStyles.Count(); ++i)
        if (StyleObject* style = lineStyles.At(i))
            if (style->name.EqualsExact(VokText(u"Default")))
                style->name = u"Continuous";
}

// Brings the object to the state the rest of the code can count on: every table colour present,
// the paper colours at their fixed number, some line weights and the built-in styles. Existing
// colour values are kept, and calling it again adds nothing more.
void ViewerInfo::Normalise()
{
    EnsureDefaultColours();
    ViewerPaperColoursTo256(paperColours);
    // Only an empty list is filled, so weights that were loaded are neither completed nor
    // reordered.
    if (lineWeights.Count() == 0)
        for (double weight : kViewerLineWeights)
            lineWeights.InsertAt(weight, -1);
    EnsureBuiltInStyles();
}

void ViewerInfo::EnsureDefaultColours()
{
    // Runs backwards so that a removal does not shift entries still to be visited. Null entries
    // count as unknown and go too.
    for (int32_t i = colours.Count() - 1; i >= 0; --i) {
        const ColourObject* colour = colours.At(i);
        bool known = false;
        for (const ViewerColourRow& row : kViewerColours)
            known = known || (colour && colour->colourId == row.id);
        if (!known)
            colours.RemoveAt(i, true);
    }
    // A colour that is already there keeps its value and only has its name refreshed; the table's
    // default applies to missing ids alone.
    for (const ViewerColourRow& row : kViewerColours) {
        if (ColourObject* colour = FindColour(row.id))
            colour->name = UiText(row.text);
        else
            colours.InsertAt(new ColourObject(row.id, UiText(row.text), RGBColour(row.colour)), -1);
    }
}

// Guarantees that each list has its built-in names exactly once, ignoring case. Surplus styles are
// deleted, so style pointers obtained earlier may be dangling after this call.
void ViewerInfo::EnsureBuiltInStyles()
{
    ViewerKeepFirst(lineStyles, u"Continuous",
                    []() -> StyleObject* { return new LineStyleObject(u"Continuous"); });
    ViewerKeepFirst(textStyles, u"Default", []() -> StyleObject* {
        return new TextStyleObject(u"Default", StyleObject::StrokeFontFace);
    });
    ViewerKeepFirst(textStyles, u"STANDARD",
                    []() -> StyleObject* { return new TextStyleObject(u"STANDARD", u"Arial"); });
    ViewerKeepFirst(dimensionStyles, u"Default",
                    []() -> StyleObject* { return new DimensionStyleObject(u"Default"); });
    ViewerKeepFirst(dimensionStyles, u"STANDARD", []() -> StyleObject* {
        DimensionStyleObject* standard = new DimensionStyleObject(u"STANDARD");
        // A reference by name to the text style "STANDARD", which was ensured above.
        standard->textStyle = u"STANDARD";
        return standard;
    });
}

// Returns the first match or null. The list keeps ownership, so the pointer lasts only until that
// entry is removed.
ColourObject* ViewerInfo::FindColour(int32_t id) const
{
    for (int32_t i = 0; i < colours.Count(); ++i)
        if (colours.Items()[i] && colours.Items()[i]->colourId == id)
            return colours.Items()[i];
    return nullptr;
}

void ViewerInfo::SetColour(int32_t id, RGBColour value, const char16_t* colourName)
{
    if (ColourObject* colour = FindColour(id))
        colour->name = colourName;
    else
        colours.InsertAt(new ColourObject(id, colourName, value), -1);
}

// A number outside the list, or an empty position, gives a shared default entry, so the caller
// needs no check. The reference must not be held across a load, which replaces the entries.
const PaperColour& ViewerInfo::GetPaperColour(int32_t number) const
{
    static const PaperColour none;
    if (number < 0 || number >= paperColours.Count() || !paperColours.Items()[number])
        return none;
    return *paperColours.Items()[number];
}

// The default is chosen at each call and never stored, so an unset height follows a change of
// database: 0.1 with imperial units, otherwise 2.5.
double ViewerInfo::TextHeight() const
{
    return textHeight != UnsetReal ? textHeight : ViewerImperial() ? 0.1 : 2.5;
}

// Each end falls back by itself. With pairLower at 20 and pairUpper unset, a non-imperial database
// gives 20 and 1000.
void ViewerInfo::LengthPair(double& lower, double& upper) const
{
    const bool imperial = ViewerImperial();
    lower = pairLower != UnsetReal ? pairLower : imperial ? 0.25 : 10.0;
    upper = pairUpper != UnsetReal ? pairUpper : imperial ? 12.0 : 1000.0;
}

double ViewerInfo::FarLength() const
{
    return farLength != UnsetReal ? farLength : ViewerImperial() ? 360.0 : 10000.0;
}

// There are three cases: unset gives the default for the units, a positive value is used as it is,
// and zero or less means the database's tolerance, or 0 without a database. Unset has to be tested
// first, before its marker value is compared with zero.
double ViewerInfo::SnapLength() const
{
    if (snapLength == UnsetReal)
        return ViewerImperial() ? 2.0 : 50.0;
    if (snapLength > 0.0)
        return snapLength;
    VokDatabase* db = VokDatabase::Get();
    return db ? db->setup.GetTolerance() : 0.0;
}

double ViewerInfo::MarkerLength() const
{
    return markerLength != UnsetReal ? markerLength : ViewerImperial() ? 4.0 : 100.0;
}

// ---- styles ------------------------------------------------------------------------------

DynPtrArray<StyleObject>* ViewerInfo::StyleList(int32_t kind)
{
    switch (kind) {
    case StyleKindLine:
        return &lineStyles;
    case StyleKindText:
        return &textStyles;
    case StyleKindDimension:
        return &dimensionStyles;
    // An unknown kind gives null, which the callers that take a kind from outside test for.
    default:
        return nullptr;
    }
}

// Shares the switch of the other overload; the cast changes nothing, since that one only returns
// an address.
const DynPtrArray<StyleObject>* ViewerInfo::StyleList(int32_t kind) const
{
    return const_cast<ViewerInfo*>(this)->StyleList(kind);
}

// Finds a style by name, ignoring case. With fallback set, an unmatched name yields the list's
// default style, and null is still possible if there is none, so callers must check the result.
StyleObject* ViewerInfo::FindStyle(const char16_t* styleName, int32_t kind, bool fallback) const
{
    const DynPtrArray<StyleObject>* list = StyleList(kind);
    if (!list)
        return nullptr;
    for (int32_t i = 0; i < list->Count(); ++i) {
        StyleObject* style = list->Items()[i];
        if (style && style->name.EqualsNoCase(styleName))
            return style;
    }
    if (!fallback)
        return nullptr;
    StyleObject* found = nullptr;
    // Runs to the end of the list, so if several styles report themselves as default the last one
    // is returned.
    for (int32_t i = 0; i < list->Count(); ++i)
        if (list->Items()[i] && list->Items()[i]->IsDefault())
            found = list->Items()[i];
    return found;
}

// Names are compared without case and within one kind only, so a line style and a text style may
// share a name. Passing the style being renamed as the exception lets "Thin" become "THIN" without
// clashing with itself.
bool ViewerInfo::IsStyleNameTaken(const char16_t* styleName, int32_t kind,
                                  const StyleObject* except) const
{
    const DynPtrArray<StyleObject>* list = StyleList(kind);
    if (!list)
        return false;
    for (int32_t i = 0; i < list->Count(); ++i) {
        const StyleObject* style = list->Items()[i];
        if (style && style != except && style->name.EqualsNoCase(styleName))
            return true;
    }
    return false;
}

// Gives an empty text when FindStyle returns nothing.
VokText ViewerInfo::DefaultStyleName(int32_t kind) const
{
    const StyleObject* style = FindStyle(nullptr, kind, true);
    return style ? style->name : VokText();
}

// On true the list owns the style and will delete it; on false, for null or an unknown kind, the
// caller still does. Duplicate names are not refused here: IsStyleNameTaken answers that
// beforehand.
bool ViewerInfo::AddStyle(StyleObject* style)
{
    DynPtrArray<StyleObject>* list = style ? StyleList(style->kind) : nullptr;
    if (!list)
        return false;
    list->InsertAt(style, -1);
    return true;
}

// Without force, a style that is not visible is refused. The entry is matched by address, not by
// name, so a copy of a listed style is not found. After true the style has been deleted and the
// caller's pointer is dead.
bool ViewerInfo::RemoveStyle(StyleObject* style, bool force)
{
    DynPtrArray<StyleObject>* list = style ? StyleList(style->kind) : nullptr;
    if (!list || (!force && !style->IsVisible(false)))
        return false;
    for (int32_t i = 0; i < list->Count(); ++i) {
        if (list->At(i) == style) {
            list->RemoveAt(i, true);
            return true;
        }
    }
    return false;
}

// Appends to the names without clearing them and returns how many were added. The default style is
// listed even when hidden; other hidden ones need the all flag. Each name is a new object that
// goes into the caller's list.
int32_t ViewerInfo::ListStyleNames(int32_t kind, DynPtrArray<VokText>& names, bool all) const
{
    const DynPtrArray<StyleObject>* list = StyleList(kind);
    if (!list)
        return 0;
    int32_t appended = 0;
    for (int32_t i = 0; i < list->Count(); ++i) {
        const StyleObject* style = list->Items()[i];
        if (style && (all || style->IsDefault() || style->IsVisible(false))) {
            names.InsertAt(new VokText(style->name), -1);
            ++appended;
        }
    }
    return appended;
}

// Fills up to three lists in one pass; a null output skips its kind. Unlike in ListStyleNames, the
// two flags are separate conditions, so a default style that is hidden appears only when both are
// set.
void ViewerInfo::CollectStyleNames(DynPtrArray<VokText>* lineNames,
                                   DynPtrArray<VokText>* textNames,
                                   DynPtrArray<VokText>* dimensionNames, bool withDefault,
                                   bool withHidden) const
{
    // Indexed by kind, so the order here must match the numbering of the StyleKind constants.
    DynPtrArray<VokText>* outputs[StyleKindCount] = {lineNames, textNames, dimensionNames};
    for (int32_t kind = 0; kind < StyleKindCount; ++kind) {
        if (!outputs[kind])
            continue;
        const DynPtrArray<StyleObject>* list = StyleList(kind);
        for (int32_t i = 0; i < list->Count(); ++i) {
            const StyleObject* style = list->Items()[i];
            if (!style || (style->IsDefault() && !withDefault) ||
                (!style->IsVisible(false) && !withHidden))
                continue;
            outputs[kind]->InsertAt(new VokText(style->name), -1);
        }
    }
}

bool ViewerInfo::IsPatternedLineStyle(const char16_t* styleName) const
{
    // Unless linePatternUse is 1, no style counts as patterned, whatever its own pattern says.
    if (OpenGLInfo::Current().linePatternUse != 1)
        return false;
    // Because of the fallback, an unknown name is answered for the default line style.
    const LineStyleObject* style =
        dynamic_cast<const LineStyleObject*>(FindStyle(styleName, StyleKindLine, true));
    return style && style->pattern != 0;
}

// ---- files ----------------------------------------------------------------------------------

bool LoadViewerSettings(ViewerInfo& info, bool reportErrors)
{
    // An empty folder leaves the path empty, which selects the database's file below.
    VokText userPath = DatabaseUserFolder();
    if (!userPath.IsEmpty())
        userPath += kViewerUserFile;
    const bool userFile = !userPath.IsEmpty() && FileExists(userPath.CStr());
    const SectionFile file =
        userFile ? SectionFile::AtPath(userPath.CStr()) : SectionFile(kViewerDatabaseFile);
    // Read into a copy: a damaged file changes nothing.
    ViewerInfo copy;
    // Starts from the current values, though they are taken back only if the whole read succeeds.
    copy.CopyFrom(info);
    const SectionFile::ReadResult read = file.ReadObject(
        kViewerFileVersion, nullptr, reportErrors, [&](StoreArchive& a) { copy.Serialise(a); });
    if (read == SectionFile::Read)
        info.CopyFrom(copy);
    // Set only when the user's own file was found damaged; SaveViewerSettings then refuses to
    // write over it. A damaged database file does not set it, and a later load that goes well
    // clears it.
    info.loadFailed = read == SectionFile::Damaged && userFile ? 1 : 0;
    // Runs after a failed read too, so the settings are complete even when false is returned.
    info.Normalise();
    return read == SectionFile::Read;
}

// Returns false without writing when there is no user folder or the last load found the user file
// damaged. The settings are not const because Serialise also serves for reading.
bool SaveViewerSettings(ViewerInfo& info)
{
    VokText path = DatabaseUserFolder();
    if (path.IsEmpty() || info.LoadFailed())
        return false;
    path += kViewerUserFile;
    return SectionFile::AtPath(path.CStr())
        .WriteObject(kViewerFileVersion, &info, [&](StoreArchive& a) { info.Serialise(a); });
}
