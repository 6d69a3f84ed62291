/*
 * Turns a view's own settings into copies and archive records, and keeps its viewport and colour
 * lists usable afterwards. One Serialise per class runs for both reading and writing, so the
 * sequence of transfers is the record layout. Viewports travel as separately created objects,
 * which is why their class has to be registered before an archive is read, while colours are
 * transferred in place. A read ends by repairing what the stream left unusable: an empty viewport
 * list, an empty style name, the font and the colour table. Copying goes through CopyFrom, which
 * rebuilds both lists from fresh objects so that two views never share an entry.
 */
#include "views/settings/ViewerOverrides.h"

#include <new>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// More viewports or colours than this is taken for a damaged stream.
constexpr int32_t kOverrideMaxRecords = 4096;

// A built-in display colour: its id, the number of the UI text that names it, and the red, green
// and blue it starts with.
struct OverrideColourRow
{
    int32_t id;
    int32_t text;
    int32_t red, green, blue;
};

// The complete set of ids a colour table may hold: EnsureDefaultColours removes entries whose id
// is not here and adds the ones that are lacking. Missing colours are appended in row order, so an
// empty table ends up with 204 ahead of 202. The row for 200, for example, gives UI text 115 and
// the colour 255, 255, 0.
const OverrideColourRow kOverrideColours[] = {
    {100, 1927, 255, 255, 255}, {101, 1920, 0, 0, 255},   {102, 911, 0, 0, 255},
    {200, 115, 255, 255, 0},    {201, 114, 0, 255, 255},  {204, 7451, 0, 255, 255},
    {202, 6527, 255, 255, 0},   {203, 6528, 0, 255, 255}, {205, 3498, 255, 0, 0},
    {700, 7880, 255, 0, 0},     {701, 5249, 255, 0, 0},   {702, 3762, 0, 0, 0},
    {703, 7977, 255, 255, 255},
};

// Keeps the place of a text that no member holds any more: writes an empty one and discards
// whatever is read. Dropping the call would shift every later field of the record.
void OverrideRetiredText(StoreArchive& a)
{
    VokText none;
    a.TransferText(none);
}

// The same placeholder for an integer: writes 0 and ignores the value read.
void OverrideConstInt(StoreArchive& a)
{
    int32_t zero = 0;
    a.Transfer(zero);
}

// Guards the read loops against an absurd count. Negative numbers, anything above 4096 and counts
// the archive says cannot fit become 0, so the loop that follows does not run; 4096 itself still
// passes.
int32_t OverrideCheckedCount(StoreArchive& a, int32_t count)
{
    if (count < 0 || count > kOverrideMaxRecords || !a.CountFits(count, 8)) {
        // An error raised earlier stays as it is; the damage error is added only when there is
        // none yet.
        if (!a.ErrorBits())
            a.RaiseError(StoreArchive::ErrorDamaged);
        return 0;
    }
    return count;
}

} // namespace

// ---- ViewportInfo -------------------------------------------------------------------------

ViewportInfo::ViewportInfo(int32_t number)
    : id(number), left(0), top(0), width(100), height(100), viewKind(0), renderMode(6),
      transparent(0), showHidden(0), showAnnotations(0), showIndicators(0), maxIndicatorSize(0),
      symbolSize(48), runtimeValue(0), viewportSwitch5(0)
{
}

Storable* ViewportInfo::Create()
{
    return new (std::nothrow) ViewportInfo();
}

void ViewportInfo::CopyFrom(const ViewportInfo& o)
{
    if (this == &o)
        return;
    id = o.id;
    name = o.name;
    left = o.left;
    top = o.top;
    width = o.width;
    height = o.height;
    viewKind = o.viewKind;
    renderMode = o.renderMode;
    transparent = o.transparent;
    showHidden = o.showHidden;
    showAnnotations = o.showAnnotations;
    showIndicators = o.showIndicators;
    maxIndicatorSize = o.maxIndicatorSize;
    symbolSize = o.symbolSize;
    runtimeValue = o.runtimeValue;
    viewportSwitch5 = o.viewportSwitch5;
}

ViewportInfo* ViewportInfo::Clone() const
{
    ViewportInfo* copy = new (std::nothrow) ViewportInfo();
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

// A name of the viewport's own wins. Otherwise position 3 gives the UI text 285, a space and "3";
// with a position of 0 or less the empty name is returned.
VokText ViewportInfo::DisplayName(int32_t position) const
{
    if (!name.IsEmpty() || position <= 0)
        return name;
    VokText number;
    number.SetInteger(position);
    VokText text(UiText(285));
    text += u" ";
    text += number;
    return text;
}

// The order here is the stored layout and differs from the order of the members, so a new member
// must not simply be slotted in where it is declared. The two retired texts hold their old places.
void ViewportInfo::Serialise(StoreArchive& a)
{
    OverrideRetiredText(a);
    a.TransferDouble(left);
    a.TransferDouble(top);
    a.TransferDouble(width);
    a.TransferDouble(height);
    a.Transfer(viewKind);
    a.Transfer(renderMode);
    a.Transfer(transparent);
    a.Transfer(showAnnotations);
    a.Transfer(showIndicators);
    OverrideRetiredText(a);
    a.Transfer(symbolSize);
    a.Transfer(id);
    a.Transfer(viewportSwitch5);
    a.TransferText(name);
    a.Transfer(showHidden);
    a.TransferDouble(maxIndicatorSize);
    a.EndObject();
}

// Codes 102 to 105 share the texts of 2 to 5, but 106 shares the text of 10, not that of 6.
VokText ViewKindName(int32_t kind)
{
    int32_t text = 0;
    switch (kind) {
    case 0: text = 1352; break;
    case 1: text = 1353; break;
    case 2: case 102: text = 1709; break;
    case 3: case 103: text = 1710; break;
    case 4: case 104: text = 1189; break;
    case 5: case 105: text = 1191; break;
    case 6: text = 7165; break;
    case 7: text = 7166; break;
    case 8: text = 7167; break;
    case 9: text = 7168; break;
    case 10: case 106: text = 1926; break;
    default: break;
    }
    return text ? VokText(UiText(text)) : VokText();
}

// ---- ViewerOverrides ----------------------------------------------------------------------

ViewerOverrides::ViewerOverrides()
    : firstViewSwitch(0), secondViewSwitch(0), multiViewportSwitch(1), thirdViewSwitch(0),
      styleName(u"Default"), viewChoice(0), multiViewportChoice(1), nodeSize(50.0),
      font(u"Arial", SIZE{0, 80}, VARIABLE_PITCH, ANSI_CHARSET, 0, 0), frameShape(1),
      frameMargin(2), arrowSize(4), rounding(0), decimalPlaces(2), numberFormat(-1), leaderEnd(9),
      dropTrailingZeros(1), dimensionOption(0), smoothText(1), fitMargin(5), dimensionOffset(5),
      dimensionSwitch1(1), dimensionSwitch2(1), dimensionSwitch3(1), dimensionMinimum1(0),
      dimensionMinimum2(0), dimensionMinimum3(0), nodeOptionFlag(0), maximiseButton(0)
{
}

ViewerOverrides::~ViewerOverrides() = default;

// Unlike the plain constructor, which leaves the colour list empty, this also fills in the
// built-in colours. It is the factory handed to the registry.
Storable* ViewerOverrides::Create()
{
    ViewerOverrides* made = new (std::nothrow) ViewerOverrides();
    if (made)
        made->EnsureDefaultColours();
    return made;
}

// Can be called repeatedly, since each class is registered here only if the registry lacks it. The
// colour and font classes are registered by their owners because Serialise transfers objects of
// both.
void ViewerOverrides::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ViewportInfo::ClassIdValue))
        RegisterStorableClass(registry, &ViewportInfo::Create, ViewportInfo::ClassIdValue,
                              u"ViewportInfo");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ViewerOverrides::Create, ClassIdValue,
                              u"ViewerOverrides");
    ViewerInfo::RegisterStoredClasses();
    VokFont::RegisterStoredClass();
}

// Replaces both lists with copies of the other's entries, skipping null ones. nodeOptionFlag and
// maximiseButton are not copied and keep the values they have here.
void ViewerOverrides::CopyFrom(const ViewerOverrides& o)
{
    // Essential, not just a shortcut: copying onto itself would empty the lists below before they
    // are read.
    if (this == &o)
        return;
    viewports.DeleteAll();
    for (int32_t i = 0; i < o.viewports.Count(); ++i)
        if (const ViewportInfo* vp = o.viewports.Items()[i])
            viewports.InsertAt(vp->Clone(), -1);
    colours.DeleteAll();
    for (int32_t i = 0; i < o.colours.Count(); ++i)
        if (const ColourObject* c = o.colours.Items()[i])
            colours.InsertAt(new ColourObject(*c), -1);
    firstViewSwitch = o.firstViewSwitch;
    secondViewSwitch = o.secondViewSwitch;
    multiViewportSwitch = o.multiViewportSwitch;
    thirdViewSwitch = o.thirdViewSwitch;
    styleName = o.styleName;
    viewChoice = o.viewChoice;
    multiViewportChoice = o.multiViewportChoice;
    nodeSize = o.nodeSize;
    font.CopyFrom(o.font);
    frameShape = o.frameShape;
    frameMargin = o.frameMargin;
    arrowSize = o.arrowSize;
    rounding = o.rounding;
    decimalPlaces = o.decimalPlaces;
    numberFormat = o.numberFormat;
    leaderEnd = o.leaderEnd;
    dropTrailingZeros = o.dropTrailingZeros;
    dimensionOption = o.dimensionOption;
    smoothText = o.smoothText;
    fitMargin = o.fitMargin;
    dimensionOffset = o.dimensionOffset;
    dimensionSwitch1 = o.dimensionSwitch1;
    dimensionSwitch2 = o.dimensionSwitch2;
    dimensionSwitch3 = o.dimensionSwitch3;
    dimensionMinimum1 = o.dimensionMinimum1;
    dimensionMinimum2 = o.dimensionMinimum2;
    dimensionMinimum3 = o.dimensionMinimum3;
}

ViewerOverrides* ViewerOverrides::Clone() const
{
    ViewerOverrides* copy = new (std::nothrow) ViewerOverrides();
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

// Counts from 1, so n = 1 is item 0, whereas SetViewportRect and RemoveViewport take the index
// from 0.
ViewportInfo* ViewerOverrides::GetViewport(int32_t n) const
{
    return n >= 1 && n <= viewports.Count() ? viewports.Items()[n - 1] : nullptr;
}

// Appends to the end of the list and returns the stored object, or null when memory runs out. The
// number is not checked against those in use, and the remaining fields keep their constructor
// values.
ViewportInfo* ViewerOverrides::AddViewport(int32_t number, double l, double t, double w,
                                           double h, int32_t kind)
{
    ViewportInfo* vp = new (std::nothrow) ViewportInfo(number);
    if (!vp)
        return nullptr;
    vp->left = l;
    vp->top = t;
    vp->width = w;
    vp->height = h;
    vp->viewKind = kind;
    // Annotations start switched on except for kinds 6 and 106.
    vp->showAnnotations = kind == 6 || kind == 106 ? 0 : 1;
    viewports.InsertAt(vp, -1);
    return vp;
}

// An index past the end means the last viewport: with three viewports, 7 removes index 2. Index 0,
// negative indexes and a list of one are left alone.
void ViewerOverrides::RemoveViewport(int32_t i)
{
    if (i <= 0 || viewports.Count() <= 1)
        return;
    if (i >= viewports.Count())
        i = viewports.Count() - 1;
    viewports.RemoveAt(i, true);
}

void ViewerOverrides::SetViewportRect(int32_t i, double l, double t, double w, double h)
{
    if (i < 0 || i >= viewports.Count() || !viewports.Items()[i])
        return;
    ViewportInfo* vp = viewports.Items()[i];
    vp->left = l;
    vp->top = t;
    vp->width = w;
    vp->height = h;
}

// Returns the first match, or null. The pointer refers to the entry in the list, so it must not be
// kept across a read, CopyFrom or EnsureDefaultColours, which can delete entries.
ColourObject* ViewerOverrides::FindColour(int32_t id) const
{
    for (int32_t i = 0; i < colours.Count(); ++i) {
        ColourObject* c = colours.Items()[i];
        if (c && c->colourId == id)
            return c;
    }
    return nullptr;
}

int64_t ViewerOverrides::GetColourValue(int32_t id) const
{
    const ColourObject* c = FindColour(id);
    return c ? int64_t(c->colour.Word()) : -1;
}

// The colour argument counts only when the id is new. For an id already in the table just the name
// is replaced, which lets EnsureDefaultColours refresh the names without resetting the view's own
// colours. A null name is stored as an empty one.
void ViewerOverrides::SetColour(int32_t id, RGBColour colour, const char16_t* colourName)
{
    if (ColourObject* c = FindColour(id))
        c->name = colourName ? colourName : u"";
    else
        colours.InsertAt(new ColourObject(id, colourName ? colourName : u"", colour), -1);
}

// Brings the table to exactly the ids of kOverrideColours: unknown and null entries go, missing
// ones are added with their default colour, and existing ones keep their colour but take the
// current UI text as name.
void ViewerOverrides::EnsureDefaultColours()
{
    // Runs backwards so that a removal does not shift entries still to be checked.
    for (int32_t i = colours.Count() - 1; i >= 0; --i) {
        const ColourObject* c = colours.Items()[i];
        bool known = false;
        for (const OverrideColourRow& row : kOverrideColours)
            known = known || (c && c->colourId == row.id);
        if (!known)
            colours.RemoveAt(i, true);
    }
    for (const OverrideColourRow& row : kOverrideColours)
        SetColour(row.id, RGBColour(row.red, row.green, row.blue), UiText(row.text));
}

int32_t ViewerOverrides::DecimalPlaces() const
{
    if (decimalPlaces != -1)
        return decimalPlaces;
    // Without a database the answer stays 2. The second value is needed only for the call and is
    // then dropped.
    int32_t n = 2, most = 4;
    if (VokDatabase* db = VokDatabase::Get())
        db->setup.GetDecimalPlaces(n, most);
    return n;
}

// Reading and writing differ only in the two lists; from firstViewSwitch on, both directions run
// the same calls, and their order must stay the same for stored records to load.
void ViewerOverrides::Serialise(StoreArchive& a)
{
    const bool reading = a.IsReading();
    DynPtrArray<ViewportInfo> setAside(true);
    int32_t count = viewports.Count();
    if (reading) {
        // A stream without viewports keeps the view's layout.
        for (int32_t i = 0; i < viewports.Count(); ++i)
            if (const ViewportInfo* vp = viewports.Items()[i])
                setAside.InsertAt(vp->Clone(), -1);
        viewports.DeleteAll();
        count = 0;
        a.Transfer(count);
        count = OverrideCheckedCount(a, count);
        for (int32_t i = 0; i < count && !a.ErrorBits(); ++i) {
            // The archive chooses the class of the object, so the type is checked before it is
            // kept. Anything else is deleted, and the list can therefore end up shorter than the
            // stored count.
            Storable* made = a.ReadNewObjectSkipping();
            ViewportInfo* vp = dynamic_cast<ViewportInfo*>(made);
            if (vp)
                viewports.InsertAt(vp, -1);
            else
                delete made;
        }
        colours.DeleteAll();
        int32_t m = 0;
        a.Transfer(m);
        m = OverrideCheckedCount(a, m);
        for (int32_t i = 0; i < m && !a.ErrorBits(); ++i) {
            // Read into a scratch object first, so a record that fails halfway never enters the
            // table.
            ColourObject scratch;
            a.TransferObject(&scratch);
            if (!a.ErrorBits())
                colours.InsertAt(new ColourObject(scratch), -1);
        }
    } else {
        a.Transfer(count);
        for (int32_t i = 0; i < viewports.Count(); ++i)
            a.WriteObject(viewports.Items()[i]);
        int32_t m = colours.Count();
        a.Transfer(m);
        for (int32_t i = 0; i < colours.Count(); ++i)
            a.TransferObject(colours.Items()[i]);
    }
    a.Transfer(firstViewSwitch);
    OverrideConstInt(a);
    a.Transfer(secondViewSwitch);
    a.TransferText(styleName);
    // Restores the constructor's style name when the record holds an empty one.
    if (reading && styleName.IsEmpty())
        styleName = u"Default";
    a.Transfer(viewChoice);
    // Also applies when the count was rejected or no record proved to be a viewport: a view that
    // had three viewports gets those three back. They are cloned again because setAside and
    // viewports must not hold the same objects.
    if (reading && viewports.Count() == 0)
        for (int32_t i = 0; i < setAside.Count(); ++i)
            viewports.InsertAt(setAside.Items()[i]->Clone(), -1);
    a.Transfer(multiViewportSwitch);
    a.Transfer(multiViewportChoice);
    a.Transfer(thirdViewSwitch);
    a.TransferDouble(nodeSize);
    a.TransferObject(&font);
    // Always written as 0; a record with another value here carries a font size in points, which
    // is applied after the read.
    int32_t points = 0;
    a.Transfer(points);
    a.Transfer(frameShape);
    a.Transfer(frameMargin);
    a.Transfer(arrowSize);
    OverrideConstInt(a);
    OverrideConstInt(a);
    a.Transfer(rounding);
    a.Transfer(decimalPlaces);
    a.Transfer(leaderEnd);
    a.Transfer(dropTrailingZeros);
    a.Transfer(dimensionOption);
    a.Transfer(smoothText);
    a.Transfer(fitMargin);
    a.Transfer(dimensionOffset);
    a.Transfer(dimensionSwitch1);
    a.Transfer(dimensionSwitch2);
    a.Transfer(dimensionSwitch3);
    a.TransferDouble(dimensionMinimum1);
    a.TransferDouble(dimensionMinimum2);
    a.TransferDouble(dimensionMinimum3);
    a.Transfer(numberFormat);
    if (reading) {
        // Overrides the height that came with the font object, so it has to follow that transfer.
        // Height is in tenths of a point: 8 points give 80, the constructor's default.
        if (points != 0)
            font.height = points * 10;
        font.width = 0;
        // An empty face or "Default" in any letter case is replaced by a definite font. This
        // differs from the Arial of a newly constructed object.
        if (font.face.IsEmpty() || font.face.EqualsNoCase(u"Default"))
            font.face = u"Scribe.fnt";
        // Comes after the colour list has been read, so stored colours survive and only gaps are
        // filled; a stream with no colours yields the full default table.
        EnsureDefaultColours();
    }
    a.EndObject();
}
