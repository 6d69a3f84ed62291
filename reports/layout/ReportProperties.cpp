/*
 * Holds the settings by which a data field prints, and copies, compares and stores them. Each of
 * these tasks names the fields one by one, so a new field has to be added to the constructor,
 * CopyReportFields, SameAs and Serialise alike. Derived kinds enter through the protected
 * constructor and chain to Serialise and RegisterStoredClass for the base part.
 */
#include "reports/layout/ReportProperties.h"

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

ReportProperties::ReportProperties() : ReportProperties(KindReport)
{
}

// Several defaults mean "not set" to TextObject: 0xF in bits 16 to 23 of displayUnit asks the
// object for its own unit, negative decimals select the default count, and entryIndex -1 prints
// all the entries of a multi-valued field.
ReportProperties::ReportProperties(int32_t propertiesKind)
    : ObjectProperties(propertiesKind), unitTextSwitch(0), currencyTextSwitch(0),
      displayUnit(0xF0000), minimumDecimals(-1), maximumDecimals(-1), entryIndex(-1),
      roundingMode(0), valueBasis(0), discountSwitch(0), showUnit(1), localTime(0), nameForm(1),
      materialSide(0), optionWord5(0)
{
    // An empty face stands for the database's print face.
    faceName.Clear();
}

ReportProperties::ReportProperties(const ReportProperties& other) : ReportProperties()
{
    // Assign handles the base part and CopyReportFields the rest; both are needed for a full copy.
    Assign(other);
    CopyReportFields(other);
}

ReportProperties& ReportProperties::operator=(const ReportProperties& other)
{
    if (this != &other) {
        Assign(other);
        CopyReportFields(other);
    }
    return *this;
}

ReportProperties::~ReportProperties()
{
}

Storable* ReportProperties::Create()
{
    return new ReportProperties;
}

void ReportProperties::RegisterStoredClass()
{
    // The base class is registered too; the check below lets this be called repeatedly.
    ObjectProperties::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ReportProperties::Create, ClassIdValue,
                              u"ReportProperties");
}

uint32_t ReportProperties::ClassId() const
{
    return ClassIdValue;
}

void ReportProperties::Serialise(StoreArchive& archive)
{
    // This order is the stored format and differs from the order in the class, for example
    // valueBasis before roundingMode. Rearranging it would load existing layouts into the wrong
    // fields.
    archive.TransferText(captionText);
    archive.TransferInt32(unitTextSwitch);
    archive.Transfer(displayUnit);
    archive.TransferInt32(minimumDecimals);
    archive.TransferInt32(maximumDecimals);
    archive.TransferInt32(entryIndex);
    archive.TransferInt32(valueBasis);
    archive.TransferInt32(roundingMode);
    archive.TransferInt32(discountSwitch);
    archive.TransferInt32(nameForm);
    archive.TransferInt32(showUnit);
    archive.TransferInt32(materialSide);
    archive.TransferInt32(optionWord5);
    archive.TransferInt32(currencyTextSwitch);
    archive.TransferInt32(localTime);
    archive.NextSection();
    ObjectProperties::Serialise(archive);
}

ObjectProperties* ReportProperties::Clone() const
{
    return new ReportProperties(*this);
}

int32_t ReportProperties::IsReportProperties() const
{
    // TextObject and StringObject test this before casting from ObjectProperties, so a class that
    // doesn't derive from this one must not return non-zero.
    return 1;
}

void ReportProperties::CopyReportFields(const ReportProperties& other)
{
    captionText = other.captionText;
    unitTextSwitch = other.unitTextSwitch;
    currencyTextSwitch = other.currencyTextSwitch;
    displayUnit = other.displayUnit;
    minimumDecimals = other.minimumDecimals;
    maximumDecimals = other.maximumDecimals;
    entryIndex = other.entryIndex;
    roundingMode = other.roundingMode;
    valueBasis = other.valueBasis;
    discountSwitch = other.discountSwitch;
    showUnit = other.showUnit;
    localTime = other.localTime;
    nameForm = other.nameForm;
    materialSide = other.materialSide;
    optionWord5 = other.optionWord5;
}

bool ReportProperties::SameAs(const ReportProperties& other) const
{
    // Of the base fields only the alignments and the face are compared, so two settings that
    // differ just in text colour count as the same. Fields of derived classes aren't compared
    // either.
    return captionText == other.captionText && unitTextSwitch == other.unitTextSwitch &&
           currencyTextSwitch == other.currencyTextSwitch && displayUnit == other.displayUnit &&
           minimumDecimals == other.minimumDecimals && maximumDecimals == other.maximumDecimals &&
           entryIndex == other.entryIndex && roundingMode == other.roundingMode &&
           valueBasis == other.valueBasis && discountSwitch == other.discountSwitch &&
           showUnit == other.showUnit && localTime == other.localTime &&
           nameForm == other.nameForm && materialSide == other.materialSide &&
           optionWord5 == other.optionWord5 && hAlign == other.hAlign &&
           vAlign == other.vAlign && faceName == other.faceName;
}
