/*
 * Answers questions about a print task kind, a code from 1 to 15: which family it belongs to,
 * whether a caller may be offered it, and which texts, section, extension and printer slot go with
 * it. The label, title and slot lookups share one table, reached through KindRow, while families
 * and availability are written out as conditions and the orders are lists ended by 0. Nothing here
 * changes at run time, so calls may come in any order. A new kind has to be entered in the table,
 * the bounds checks, the family tests and the lists alike.
 */
#include "reports/tasks/PrintTaskKinds.h"

#include "core/VokPath.h"

namespace {

// Where a kind has no entry, section and zoneExtension are null and titleId is 0, but word and
// printerName are empty strings.
struct PrintKindRow
{
    int32_t kind;
    int32_t slot;
    int32_t titleId;
    const char16_t* section;
    const char16_t* word;
    const char16_t* printerName;
    const char16_t* zoneExtension;
};

// Rows must stay in kind order without gaps: KindRow takes kind 7 from index 6 and does not
// compare the kind field.
const PrintKindRow kPrintKindRows[] = {
    {1, PrinterSlotNest, 1652, u"NEST INFO", u"", u"", u".CZN"},
    {2, PrinterSlotMisc, 0, nullptr, u"", u"", nullptr},
    {3, PrinterSlotLabel, 1662, u"LABEL INFO", u"PART", u"PartLabels", u".LZN"},
    {4, PrinterSlotMisc, 0, nullptr, u"", u"", nullptr},
    {5, PrinterSlotMisc, 0, nullptr, u"", u"", nullptr},
    {6, PrinterSlotMisc, 0, nullptr, u"", u"", nullptr},
    {7, PrinterSlotLabel, 1663, u"OVERSIZE INFO", u"OVERSIZE", u"OversizedLabels", u".OZN"},
    {8, PrinterSlotLabel, 1756, u"ITEM LABEL INFO", u"ITEM", u"ItemLabels", u".IZN"},
    {9, PrinterSlotNone, 0, nullptr, u"", u"", nullptr},
    {10, PrinterSlotLabel, 2349, u"NEST LABEL INFO", u"NEST", u"NextLabels", u".SZN"},
    {11, PrinterSlotLabel, 2485, u"DECOILER INFO", u"STRAIGHT", u"DecoilerLabels", u".DZN"},
    {12, PrinterSlotLabel, 3356, u"AIRTURN INFO", u"AIRTURN", u"AirturnLabels", u".VZN"},
    {13, PrinterSlotNone, 0, nullptr, u"", u"", nullptr},
    {14, PrinterSlotMisc, 0, nullptr, u"", u"", nullptr},
    {15, PrinterSlotNone, 0, nullptr, u"", u"", nullptr},
};

const PrintKindRow* KindRow(int32_t kind)
{
    if (kind < 1 || kind > 15)
        return nullptr;
    return &kPrintKindRows[kind - 1];
}

// Holds each of the 15 kinds once. The closing 0 stops the loop in PrintKindOrder, so 0 can't
// become a kind.
const int32_t kDefaultKinds[] = {1, 10, 3, 11, 12, 7, 8, 13, 9, 2, 5, 4, 6, 14, 15, 0};
const int32_t kFixedLabelKinds[] = {3, 11, 12, 7, 8, 10, 0};

const char16_t* const kLayoutPatterns[] = {
    u"*.irp", u"*.nrp", u"*.prp", u"*.mrp", u"*.wzn", u"*.pwn", u"*.dwn",
    u"*.lbl", u"*.lzn", u"*.dzn", u"*.vzn", u"*.ozn", u"*.izn", u"*.szn",
    u"*.czn", u"*.nzn", u"*.iex", u"*.pex", u"*.jex", u"*.nex", nullptr};

} // namespace

bool IsNestKind(int32_t kind)
{
    return kind == PrintKindNest;
}

bool IsReportKind(int32_t kind)
{
    return kind == 2 || kind == 4 || kind == 5 || kind == 6 || kind == 14;
}

bool IsLabelKind(int32_t kind)
{
    return kind == 3 || kind == 7 || kind == 8 || kind == 10 || kind == 11 || kind == 12;
}

bool IsWorksheetKind(int32_t kind)
{
    return kind == 9 || kind == 13 || kind == 15;
}

// Needs two matches in the mask: the bit of the kind's family, then at least one of its content
// bits.
bool IsPrintKindAvailable(int32_t kind, int32_t mask)
{
    if (kind < 1 || kind > 15)
        return false;
    const uint32_t bits = uint32_t(mask);
    uint32_t family;
    // Tested before the worksheet family, because IsWorksheetKind accepts 15 as well and would ask
    // for 0x80000 instead.
    if (kind == 15)
        family = 1u << 30;
    else if (IsLabelKind(kind))
        family = 0x40000;
    else if (IsWorksheetKind(kind))
        family = 0x80000;
    else
        family = 0x100000;
    if ((bits & family) == 0)
        return false;
    // Any one content bit is enough: kind 12 passes with 0x40020, which is its family bit and
    // 0x20. Kind 7 fails with 0x40002, since it accepts 0x1000 alone.
    uint32_t content = 0;
    switch (kind) {
    case 15:
        return true;
    case 2: case 8: case 9:
        content = 0x1;
        break;
    case 12: case 14:
        content = 0x1 | 0x20;
        break;
    case 13:
        content = 0x100;
        break;
    case 7:
        content = 0x1000;
        break;
    case 6: case 11:
        content = 0x800 | 0x2;
        break;
    default: // 1, 3, 4, 5, 10
        content = 0x2;
        break;
    }
    return (bits & content) != 0;
}

const int32_t* DefaultPrintKinds()
{
    return kDefaultKinds;
}

int32_t PrintKindOrder(int32_t kind)
{
    // Kind 3 stands at index 2 and so gives 3; counting from 1 keeps 0 free for an unknown kind.
    for (int32_t i = 0; kDefaultKinds[i] != 0; ++i)
        if (kDefaultKinds[i] == kind)
            return i + 1;
    return 0;
}

const int32_t* FixedLabelKinds()
{
    return kFixedLabelKinds;
}

VokText LabelKindWord(int32_t kind)
{
    const PrintKindRow* row = KindRow(kind);
    return VokText(row ? row->word : u"");
}

VokText LabelKindPrinterName(int32_t kind)
{
    const PrintKindRow* row = KindRow(kind);
    return VokText(row ? row->printerName : u"");
}

const char16_t* LabelKindSection(int32_t kind)
{
    const PrintKindRow* row = KindRow(kind);
    return row ? row->section : nullptr;
}

const char16_t* LabelKindZoneExtension(int32_t kind)
{
    const PrintKindRow* row = KindRow(kind);
    return row ? row->zoneExtension : nullptr;
}

int32_t PrintKindTitleId(int32_t kind)
{
    const PrintKindRow* row = KindRow(kind);
    return row ? row->titleId : 0;
}

int32_t PrintKindPrinterSlot(int32_t kind)
{
    const PrintKindRow* row = KindRow(kind);
    return row ? row->slot : PrinterSlotNone;
}

int32_t ReportKindOfFile(const char16_t* path)
{
    VokText ext = ExtensionOf(path);
    if (ext.EqualsNoCase(u".NRP"))
        return PrintKindNestReport;
    if (ext.EqualsNoCase(u".PRP"))
        return PrintKindPartReport;
    if (ext.EqualsNoCase(u".ARP"))
        return PrintKindAncillaryReport;
    if (ext.EqualsNoCase(u".MRP"))
        return PrintKindToolReport;
    // Also reached by a path without an extension, so callers get a valid report kind for every
    // name.
    return PrintKindItemReport;
}

const char16_t* const* LayoutFilePatterns()
{
    return kLayoutPatterns;
}
