// Ancillaries in printouts and lists: value texts and the listing of a class.
#include "database/ancillaries/AncillaryDatabase.h"

#include <new>

#include "core/RGBColour.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"
#include "reports/print/QuickPrinter.h"
#include "reports/print/TablePrintObject.h"

namespace {

// Value columns in print order.
const int32_t kValueOrder[] = {
    AncillaryPart::CostEach, AncillaryPart::CostPerLength, AncillaryPart::WeightEach,
    AncillaryPart::WeightPerLength, AncillaryPart::FabTimeEach, AncillaryPart::FabTimePerLength,
    AncillaryPart::InstallTimeEach, AncillaryPart::InstallTimePerLength};

constexpr int32_t kCostBits = AncillaryPart::CostEach | AncillaryPart::CostPerLength;
constexpr int32_t kFabBits = AncillaryPart::FabTimeEach | AncillaryPart::FabTimePerLength;
constexpr int32_t kInstallBits =
    AncillaryPart::InstallTimeEach | AncillaryPart::InstallTimePerLength;
// The value bits left when no labour view is on. AncillaryPart::HasValue applies the same mask, so
// the two must change together.
constexpr int32_t kNoLabourMask = 0x303;
constexpr int32_t kLabourViews = 0x08 | 0x10;
constexpr int32_t kNoneText = 38;
constexpr int32_t kNameHeading = 173;

// The stars mark a name that comes from the part's stored reference and not from a table that was
// found.
VokText Starred(const VokText& text)
{
    VokText out(u"*");
    out += text;
    out += u'*';
    return out;
}

} // namespace

// A linked table goes before the part's own number. For the time tables a positive index gives the
// table's name, a negative one the stored name in stars, and 0 falls through to the number. A
// value outside the part's mask gives an empty text.
VokText AncillaryPart::ValueText(int32_t bit) const
{
    VokText text;
    if ((valueMask & bit) == 0)
        return text;
    VokDatabase* db = VokDatabase::Get();
    // A price link needs both indices. Group 3 with list -1 is linked but not found, so the stored
    // names appear as "*group: list*"; group 3 with list 0 is no link and shows the number.
    if ((bit & kCostBits) && supplierGroupIndex != 0 && priceListIndex != 0) {
        if (supplierGroupIndex > 0 && priceListIndex > 0 && db->suppliers)
            return db->suppliers->Describe(supplierGroupIndex, priceListIndex);
        VokText names(supplierGroupName);
        names += u": ";
        names += priceListName;
        return Starred(names);
    }
    if ((bit & kFabBits) && fabTableIndex != 0) {
        // Here a found table without its section loaded gives an empty text, where the price link
        // above falls back to the stored names.
        if (fabTableIndex > 0)
            return db->fabricationTimes ? db->fabricationTimes->DisplayName(fabTableIndex) : text;
        return Starred(fabTableRef);
    }
    if ((bit & kInstallBits) && installTableIndex != 0) {
        if (installTableIndex > 0)
            return db->installationTimes ? db->installationTimes->DisplayName(installTableIndex)
                                         : text;
        return Starred(installTableRef);
    }
    if (bit & kCostBits)
        text.SetReal(Value(bit), 2, 2);
    else
        text.SetReal(Value(bit), 1, 5);
    return text;
}

bool AncillaryDatabase::PrintClassListing(QuickPrinter& printer, int32_t classCode,
                                          int32_t viewFlags) const
{
    // The list must not own the parts, as they belong to the database and would otherwise be
    // deleted with it.
    DynPtrArray<AncillaryPart> parts(false);
    ListClass(classCode, true, parts);
    printer.PrintText(u"\n%s: ", AncillaryClassName(classCode).CStr());
    if (parts.Count() == 0) {
        printer.PrintText(u"%s", UiText(kNoneText));
        printer.Add(new (std::nothrow) PageBreakObject(0));
        return true;
    }

    // The columns follow the class, not the single part, so every row has the same cells; a value
    // missing from a part's own mask prints empty.
    int32_t mask = AncillaryPart::ClassValueMask(classCode);
    if ((viewFlags & kLabourViews) == 0)
        mask &= kNoLabourMask;
    // One place for each bit in kValueOrder; a longer order needs a larger array.
    int32_t bits[8];
    int32_t columns = 0;
    for (int32_t bit : kValueOrder)
        if (mask & bit)
            bits[columns++] = bit;

    TablePrintObject* table = new (std::nothrow) TablePrintObject(0);
    if (!table)
        return false;
    // A class with mask 0xF0F has eight columns in a labour view and gets the smaller font;
    // without one, four remain and the font stays.
    if (columns > 5)
        table->SetFontScale(0.75);
    // The name takes 20 and the values share 80, so the widths add up to 100 for any number of
    // columns: eight get 10 each, four get 20.
    table->AddColumn(new (std::nothrow) TableColumn(20.0, -1, 1));
    for (int32_t i = 0; i < columns; ++i)
        table->AddColumn(new (std::nothrow) TableColumn(80.0 / columns, 1, 1));

    const RGBColour grey(192, 192, 192);
    const RGBColour black(0, 0, 0);
    table->AddCell(0, 1, CellObject::Outline, UiText(kNameHeading), &grey, &black);
    for (int32_t i = 0; i < columns; ++i)
        table->AddCell(i + 1, 1, CellObject::Outline, AncillaryPart::ValueLabel(bits[i]).CStr(),
                       &grey, &black);

    for (int32_t row = 0; row < parts.Count(); ++row) {
        const AncillaryPart* part = parts.Items()[row];
        // Rows draw only their sides; the last one also closes the table at the bottom.
        const int32_t style = row + 1 == parts.Count() ? CellObject::Sides | CellObject::Bottom
                                                       : CellObject::Sides;
        table->AddCell(0, 0, style, part->name.CStr(), nullptr, nullptr);
        for (int32_t i = 0; i < columns; ++i)
            table->AddCell(i + 1, 0, style, part->ValueText(bits[i]).CStr(), nullptr, nullptr);
    }
    printer.Add(table);
    printer.Add(new (std::nothrow) PageBreakObject(0));
    return true;
}
