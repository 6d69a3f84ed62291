/*
 * Keeps the nest drawing options as plain integers and moves them by copying, by the stored
 * archive and by the print settings file. Copying and storing also hand over to ObjectProperties
 * for the inherited fields, while the settings path covers the nest options alone. An option added
 * to the class therefore needs a line in CopyNestOptions, Serialise and BindPrintSettings.
 */
#include "reports/print/NestObjectProperties.h"

#include "persist/IniFile.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/iniStruct.h"

namespace {

// Ordered as the overlay enum: index 2, SHEET, is OverlaySheet. The count 6 given in
// BindPrintSettings must follow the length of this table.
const char16_t* const kNestOverlayWords[] = {u"NONE",   u"ITEMNO",   u"SHEET",
                                             u"GLOBAL", u"ITEMONLY", u"DISPLAYTEXT"};
const char16_t* const kNestNoYesWords[] = {u"NO", u"YES"};

} // namespace

NestObjectProperties::NestObjectProperties() : ObjectProperties(KindNest)
{
}

NestObjectProperties::NestObjectProperties(const NestObjectProperties& other)
    : ObjectProperties(other)
{
    // The base copy has already taken the kind, font and placement; this replaces the default
    // option values.
    CopyNestOptions(other);
}

NestObjectProperties& NestObjectProperties::operator=(const NestObjectProperties& other)
{
    if (this != &other) {
        Assign(other);
        CopyNestOptions(other);
    }
    return *this;
}

NestObjectProperties::~NestObjectProperties()
{
}

Storable* NestObjectProperties::Create()
{
    return new NestObjectProperties;
}

void NestObjectProperties::RegisterStoredClass()
{
    ObjectProperties::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    // The test makes repeated registration harmless; the base class is registered first and tests
    // in the same way.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &NestObjectProperties::Create, ClassIdValue,
                              u"NestObjectProperties");
}

uint32_t NestObjectProperties::ClassId() const
{
    return ClassIdValue;
}

void NestObjectProperties::Serialise(StoreArchive& archive)
{
    // The order of these calls is the stored layout, so moving one would misread data already
    // stored. The base part comes last because it closes the object with EndObject.
    archive.TransferInt32(overlay);
    archive.TransferInt32(showRemnant);
    archive.TransferInt32(showTraverses);
    archive.TransferInt32(showPierces);
    archive.TransferInt32(conditionalOverlays);
    archive.TransferInt32(showStitches);
    archive.TransferInt32(penIndex);
    archive.TransferInt32(showArrows);
    archive.TransferInt32(ripCuts);
    archive.NextSection();
    ObjectProperties::Serialise(archive);
}

ObjectProperties* NestObjectProperties::Clone() const
{
    // Goes through the copy constructor because the base Clone would build a plain
    // ObjectProperties without the nest options.
    return new NestObjectProperties(*this);
}

void NestObjectProperties::CopyNestOptions(const NestObjectProperties& other)
{
    overlay = other.overlay;
    showRemnant = other.showRemnant;
    showTraverses = other.showTraverses;
    showPierces = other.showPierces;
    conditionalOverlays = other.conditionalOverlays;
    showStitches = other.showStitches;
    penIndex = other.penIndex;
    showArrows = other.showArrows;
    ripCuts = other.ripCuts;
}

int32_t NestObjectProperties::GetPenWidth() const
{
    static const int32_t widths[] = {1, 2, 4, 6, 10};
    // Index 3 gives 6; -1 or 5 falls outside the table and gives 1.
    return penIndex >= 0 && penIndex < 5 ? widths[penIndex] : 1;
}

void NestObjectProperties::BindPrintSettings(IniFile& file, const char16_t* section)
{
    file.Add(new iniStrOpt(section, u"OVERLAY", kNestOverlayWords, &overlay, 6, 0));
    file.Add(new iniStrOpt(section, u"SHOW REMNANT", kNestNoYesWords, &showRemnant, 2, 0));
    file.Add(new iniStrOpt(section, u"SHOW TRAVERSES", kNestNoYesWords, &showTraverses, 2, 0));
    file.Add(new iniStrOpt(section, u"SHOW PIERCES", kNestNoYesWords, &showPierces, 2, 0));
    file.Add(new iniStrOpt(section, u"CONDITIONAL OVERLAYS", kNestNoYesWords,
                           &conditionalOverlays, 2, 0));
    // Both keys set the one field; the later one decides.
    file.Add(new iniStrOpt(section, u"SHOW STITCHES", kNestNoYesWords, &showStitches, 2, 1));
    file.Add(new iniStrOpt(section, u"SHOW RIPS", kNestNoYesWords, &showStitches, 2, 1));
    file.Add(new iniStrOpt(section, u"SHOW ARROWS", kNestNoYesWords, &showArrows, 2, 0));
    file.Add(new iniStrOpt(section, u"RIP CUTS", kNestNoYesWords, &ripCuts, 2, 0));
    file.Add(new iniInteger(section, u"PEN", &penIndex, 0));
}
