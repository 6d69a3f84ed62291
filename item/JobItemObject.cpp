/*
 * Supplies the values a report prints for the item in its current context, each chosen by a field
 * number. GetText asks OwnText first and, when that has no text for the field, formats the result
 * of GetNumber. GetNumber settles which side of the item is meant, reads the raw value through
 * OwnNumber, converts its unit and then its value basis. The helpers at the top look up database
 * records, parts and job data, and give null, 0 or an empty text where something is absent. Values
 * are read from the item again on each call, so they follow whatever the context points at.
 */
#include "item/JobItemObject.h"

#include <cmath>

#include "core/UiText.h"
#include "core/wFileTime.h"
#include "core/wSystemTime.h"
#include "database/ItemSectionInfo.h"
#include "database/SectionDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/FreeAncillaryEntry.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "estimating/PriceList.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/kernel/Point3D.h"
#include "item/CadPosInfo.h"
#include "item/ConnDef.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "item/SilencerDef.h"
#include "job/document/ManualNestJob.h"
#include "patterns/base/Pattern.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/ReportContext.h"
#include "reports/layout/ReportProperties.h"

namespace {

// Unit codes that GetUnit hands out and Converted passes to ConvertUnits. Converted tests bits 16
// to 23 for 0xF, which switches conversion off; in these codes that byte is 0, 1, 2 or 4, so their
// values can be converted.
constexpr uint32_t kSmall = 0x00000, kArea = 0x00101, kVolume = 0x00102, kWeight = 0x10100,
                   kTime = 0x20100, kCurrency = 0x40000, kSmallArea = 0x00001;

// "*%s*" of the kept name when a number names nothing, else the entry's name.
VokText KeptName(bool found, const VokText& foundName, int32_t number, const VokText& kept)
{
    if (found)
        return foundName;
    // Number 0 means that no entry was chosen, so nothing is printed instead of an empty pair of
    // stars. A missing number 7 with the kept name "Site" gives "*Site*".
    if (number == 0)
        return VokText();
    VokText text;
    text.Format(u"*%s*", kept.CStr());
    return text;
}

VokText TableName(TimesTableDatabase* tables, int32_t number, const VokText& kept)
{
    // Without a table list the lookup counts as not found, so a non-zero number still prints its
    // kept name in stars.
    TimesTable* table = tables ? tables->Get(number, true) : nullptr;
    return KeptName(table != nullptr, table ? table->name : VokText(), number, kept);
}

// A database name in the print properties' name form: 0 the name, 1
// "description: name" (the name alone without a description), 2 the
// description; any other form nothing.
VokText NameForm(const VokText& name, const VokText& description, int32_t form)
{
    switch (form) {
    case 0: return name;
    case 1: {
        if (description.IsEmpty())
            return name;
        VokText text;
        text.Format(u"%s: %s", description.CStr(), name.CStr());
        return text;
    }
    case 2: return description;
    default: return VokText();
    }
}

VokText YesNo(bool yes)
{
    return VokText(UiText(yes ? 66 : 65));
}

// Walks back from the end over the digits 0 to 9 and adds them up: "A-012" gives 12, while "12A"
// and an empty text give 0. The sum is a double, so a long run of digits loses precision instead
// of overflowing an integer.
double TrailingNumber(const VokText& text)
{
    int32_t end = text.Length();
    int32_t start = end;
    while (start > 0 && text.CStr()[start - 1] >= u'0' && text.CStr()[start - 1] <= u'9')
        --start;
    double value = 0;
    for (int32_t i = start; i < end; ++i)
        value = value * 10 + (text.CStr()[i] - u'0');
    return value;
}

// Side 0 is the item's main material and any other value the skin's, the same rule as in
// SideGauge, Connector and Decoiler. The result is null without a database, so callers test it
// before use.
const MaterialDef* SideMaterial(const ItemStruct& item, int32_t side)
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->materials.GetMaterial(item.GetMaterialIndex(side != 0), true)
                    : nullptr;
}

const GaugeDef* SideGauge(const ItemStruct& item, int32_t side)
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->materials.GetGauge(item.GetMaterialIndex(side != 0),
                                                   item.GetGaugeIndex(side != 0))
                    : nullptr;
}

// Material name and gauge text, the way material lists show them.
VokText MaterialGaugeText(const MaterialDef* material, const GaugeDef* gauge)
{
    // The gauge is shown only behind a material; a gauge whose material is not found gives an
    // empty text.
    VokText text = material ? material->name : VokText();
    if (material && gauge)
        text.AppendFormat(u" %s", gauge->GetText(false).CStr());
    return text;
}

ConnDef* Connector(ItemStruct& item, int32_t index, int32_t side)
{
    return item.GetConnector(index, side != 0);
}

DecoilerInfo* Decoiler(const ItemStruct& item, int32_t side)
{
    return side != 0 ? item.skinDecoiler : item.decoiler;
}

const JobInfo* ItemJobInfo(const ReportContext* context, const ItemStruct& item)
{
    // The cast is unchecked: the job in the report context has to be a ManualNestJob. JobOf
    // depends on the same rule.
    const ManualNestJob* job = context ? static_cast<const ManualNestJob*>(context->GetJob()) : nullptr;
    if (!job)
        return nullptr;
    // An item can refer to the job information of the source it came from. An index outside the
    // list, or an empty slot, falls back to the information of the job itself, so the result is
    // null only when there is no job. The job keeps ownership.
    const int32_t i = item.fileRefIndex;
    if (i >= 0 && i < job->sourceJobInfos.Count() && job->sourceJobInfos.Items()[i])
        return job->sourceJobInfos.Items()[i];
    return &job->info;
}

const ManualNestJob* JobOf(const ReportContext* context)
{
    return context ? static_cast<const ManualNestJob*>(context->GetJob()) : nullptr;
}

// The name of entry id of a type list; the kept form for ids it lacks.
VokText TypeName(const CustomTypeList* list, int32_t id)
{
    // A null list and an id the list does not hold both end as index -1 or a null entry, and so as
    // an empty text.
    const int32_t at = list ? list->IndexOfId(id) : -1;
    const CustomType* entry = at >= 0 ? list->At(at) : nullptr;
    return entry ? entry->name : VokText();
}

ServicingInfo* Services()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->services : nullptr;
}

// Own-field choice lists of the kind bits: choice i stands for the bit.
const int32_t kKindChoiceBits[] = {0, 0x2, 0x4, 0x8, 0x1, 0x10, 0x20, 0x40, 0x100, 0x200};

// The cut profile of every stored part, times its pieces.
double PartsCutLength(ItemStruct& item)
{
    double length = 0;
    for (int32_t i = 0; i < item.storedParts.Count(); ++i) {
        StoredPart* stored = item.storedParts.Items()[i];
        // A part with a cut length of 300 and a quantity of 2 adds 600. Entries without a part add
        // nothing.
        if (stored && stored->part)
            length += stored->part->GetLength(Part::CutProfile) * stored->quantity;
    }
    return length;
}

// Consulted by GetText for non-numeric fields that OwnText did not handle. The fields listed print
// a formatted 0 there; the others print nothing.
bool PrintsPlainZero(int32_t field)
{
    switch (field) {
    case 112: case 113: case 148: case 202: case 242: case 259: case 322: case 328: case 329:
    case 361: case 386: case 401: case 411: case 413: case 447: case 481: case 5064: case 5107:
    case 5128: case 5310:
        return true;
    default:
        return false;
    }
}

const StatusDef* HistoryEntry(const ItemStruct& item, int32_t index)
{
    // The range test lets callers pass any row index; a row outside the history gives null, which
    // they turn into 0 or an empty text.
    if (index < 0 || index >= item.status.GetHistoryCount())
        return nullptr;
    return item.status.GetHistoryEntry(index);
}

// The run's rise: the drop between the start and finish ends along the
// start end's up axis; 0 unless the pattern's run is a length.
double RunRise(ItemStruct& item)
{
    Pattern* pattern = item.pattern;
    if (!pattern)
        return 0;
    int32_t isLength = 0;
    const double length = pattern->GetLengthOrAngle(&isLength);
    // The ends start at -1 so that the range test below rejects them if GetMainEnds leaves them
    // unset.
    int32_t start = -1, finish = -1;
    item.GetMainEnds(start, finish);
    const int32_t ends = item.GetEndCount();
    if (!isLength || length <= 0 || start < 0 || finish < 0 || start >= ends || finish >= ends)
        return 0;
    // Works on copies of the two end points, because some patterns shift one of them before the
    // rise is measured.
    Point3D s = item.GetEndPoint(start);
    Point3D e = item.GetEndPoint(finish);
    const Point3D up = item.GetEndUpPoint(start);
    switch (pattern->number) {
    // These patterns need one end moved along the up axis by the run length: here the start goes
    // back, in the next group the finish goes forward. With a unit axis, two ends at the same
    // height and a length of 500, either shift gives a rise of 500.
    case 16: case 751: case 55: case 58: case 186: case 345: s = s - up * length; break;
    case 875: case 886: case 871: e = e + up * length; break;
    default: break;
    }
    // Only the part of the distance along the up axis counts, and its sign is dropped, so it does
    // not matter which end is higher. Heights of 100 and 40 on an upright axis give 60.
    return std::fabs((s - e).ComponentAlong(up));
}

// The slope of the start end's up axis: run over rise, a whole number.
double RunSlope(ItemStruct& item)
{
    if (!item.pattern)
        return 0;
    int32_t start = -1, finish = -1;
    item.GetMainEnds(start, finish);
    if (start < 0 || start >= item.GetEndCount())
        return 0;
    const Point3D p = item.GetEndUpPoint(start);
    // A level axis would divide by zero below. It gives 0 instead, which OwnText prints as an
    // empty text.
    if (std::fabs(p.z) <= 1e-5)
        return 0;
    // Adding 0.5 before floor rounds to the nearest whole number. The axis (3, 4, 0.5) has a
    // horizontal part of 5, so the ratio is 10; a ratio below 0.5 becomes 0.
    return std::floor(std::fabs(std::sqrt(p.x * p.x + p.y * p.y) / p.z) + 0.5);
}

}  // namespace

JobItemObject::JobItemObject(int32_t id, const char16_t* caption, const char16_t* name,
                             uint32_t flags)
    : TextObject(id, caption, name, flags)
{
}

JobItemObject::~JobItemObject()
{
}

JobItemObject* JobItemObject::Clone() const
{
    // The caller owns the copy. Only the id, caption, name and format flags are handed to it.
    return new JobItemObject(Id(), caption.CStr(), Name().CStr(), formatFlags);
}

ItemStruct* JobItemObject::CurrentItem() const
{
    // The cast is unchecked, so the context must hold an ItemStruct. The value methods treat a
    // null result as no item and return 0 or an empty text.
    return context ? static_cast<ItemStruct*>(context->GetObject()) : nullptr;
}

// A side set in the print properties wins. Otherwise the stored part being printed decides, and
// without one the side of the context. The result is 0 or 1, which GetNumber and GetText rely on
// when they compare it with 1.
int32_t JobItemObject::SideOf(const ReportProperties& properties) const
{
    if (properties.materialSide == 1)
        return 0;
    if (properties.materialSide == 2)
        return 1;
    if (!context)
        return 0;
    if (const StoredPart* part = static_cast<const StoredPart*>(context->GetStoredPart()))
        return part->IsSkinPart() ? 1 : 0;
    return context->GetSide() != 0 ? 1 : 0;
}

// Names the unit in which the raw value of a field comes, the starting point for Converted. A new
// length, area, weight or time in OwnNumber needs its entry here as well; otherwise it falls
// through to NoUnit.
uint32_t JobItemObject::GetUnit(int32_t field) const
{
    const int32_t f = OwnField(field);
    if ((f >= 520 && f <= 523) || (f >= 600 && f <= 611) || (f >= 702 && f <= 715) ||
        (f >= 161 && f <= 164) || (f >= 143 && f <= 145) || (f >= 5167 && f <= 5170))
        return kSmall;
    switch (f) {
    case 23: case 26: case 27: case 80: case 141: case 177: case 230: case 300: case 420:
    case 540: case 541: case 698: case 699: case 5027: case 5047: case 5133: case 5140:
        return kSmall;
    case 147: {
        // An angle has no unit.
        ItemStruct* item = CurrentItem();
        // Starts at 1 so that the field counts as a length while there is no item or pattern to
        // ask.
        int32_t isLength = 1;
        if (item && item->pattern)
            item->pattern->GetLengthOrAngle(&isLength);
        return isLength ? kSmall : NoUnit;
    }
    case 43: case 135: case 136: case 137: case 140: case 179: case 700: case 5114: case 5115:
        return kArea;
    case 5074: return kVolume;
    case 30: case 139: case 257: case 258: case 5147: case 5303: return kWeight;
    case 76: case 77: case 78: case 224: case 225: case 226: case 301: case 302: case 303:
    case 304: case 305: case 306: case 308: case 332: case 5032: case 5033: case 5084:
    case 5085: case 5101: case 5102: case 5104: case 5144: case 5292: case 5293:
        return kTime;
    case 5054: case 5055: case 5185: case 5294: return kCurrency;
    default: return NoUnit;
    }
}

// Tells whether this object's own field can have several rows; GetValueCount says how many. A
// field listed here without a case there, such as 112, has one row as long as there is an item.
int32_t JobItemObject::IsMultiValued() const
{
    switch (m_kind) {
    case 112: case 113: case 202: case 242: case 259: case 361: case 386: case 401:
    case 5084: case 5085: case 5088: case 5106: case 5155: case 5190: case 5191:
    case 5295: case 5296: case 5297: case 5305:
    case 5311: case 5312: case 5313: case 5314: case 5316: case 5317: case 5318: case 5319:
        return 1;
    default:
        return 0;
    }
}

int32_t JobItemObject::GetValueCount(int32_t field) const
{
    ItemStruct* item = CurrentItem();
    if (!item)
        return 0;
    switch (OwnField(field)) {
    case 5106: return item->ancillaries.Count();
    case 5295: case 5296: case 5297: return item->status.GetHistoryCount();
    // One row per bend of the fitting.
    case 5311: case 5312: case 5313: case 5314: case 5316: case 5317: case 5318: case 5319:
        // The bend fields share this count, so the rows of their columns line up. An item without
        // a pattern has no rows.
        return item->pattern ? item->pattern->GetBendCount() : 0;
    case 5084: return item->GetFabTableColumnCount();
    case 5085: return item->GetInstallTableColumnCount();
    default: return 1;
    }
}

int32_t JobItemObject::NumberFormatOf(int32_t field, int32_t) const
{
    ItemStruct* item = CurrentItem();
    switch (OwnField(field)) {
    // The same field shows a length or an angle depending on the pattern, so the format has to be
    // asked from the item each time. Without a pattern the format is 0.
    case 147: {
        if (!item || !item->pattern)
            return 0;
        int32_t isLength = 0;
        item->pattern->GetLengthOrAngle(&isLength);
        return isLength ? 128 : 2;
    }
    // The cost quantity is a length for items costed by length and a number of pieces for the
    // rest, matching the two branches in OwnNumber.
    case 230: return item && item->IsCostedByLength() ? 128 : 1;
    default: return 0;
    }
}

// Expects the bits already masked with 0xF000; other bits left in give an empty text. In GetNumber
// 0x1000 is the value of one piece, 0x2000 the value per unit and 0x3000 the value of the whole
// line.
VokText JobItemObject::GetBasisText(int32_t basis)
{
    switch (basis) {
    case 0x1000: return VokText(UiText(3127));
    case 0x2000: return VokText(UiText(3128));
    case 0x3000: return VokText(UiText(3129));
    default: return VokText();
    }
}

// The counts here bound the choices whose texts ChoiceTextOf supplies, so a change to one list has
// to be made in both.
int32_t JobItemObject::GetChoiceCount() const
{
    switch (m_kind) {
    case 9: case 295: case 5063: case 5083: return 3;
    case 40: return 13;
    case 41: return 10;
    case 102: case 129: case 281: case 446: case 480: case 5028: case 5072: case 5105: case 5188:
        return 2;
    case 236: return 5;
    case 285: return 10;
    case 5086: return 4;
    case 5019: case 5295: {
        ServicingInfo* services = Services();
        // One more than the list holds, because choice 0 stands for no entry and has an empty
        // text. Three statuses give the choices 0 to 3, and choice 3 reads the entry at index 2.
        return services ? services->statuses.GetCount() + 1 : 1;
    }
    case 5025: {
        ServicingInfo* services = Services();
        return services ? services->serviceTypes.GetCount() + 1 : 1;
    }
    default: return 0;
    }
}

VokText JobItemObject::GetChoiceText(int32_t choice) const
{
    return ChoiceTextOf(m_kind, choice);
}

int32_t JobItemObject::ValueToChoice(int32_t value) const
{
    if (m_kind != 41)
        return value;
    // Finds the position of the single bit: 0x8 gives choice 3 and 0x1 gives choice 4. A value
    // with several bits set matches no entry and comes back unchanged.
    for (int32_t i = 0; i < 10; ++i)
        if (kKindChoiceBits[i] == value)
            return i;
    return value;
}

int32_t JobItemObject::ChoiceToValue(int32_t choice) const
{
    // The reverse of ValueToChoice: choice 4 gives 0x1 and choice 9 gives 0x200. For other fields,
    // and for choices outside the table, choice and value are the same number.
    if (m_kind != 41 || choice < 0 || choice >= 10)
        return choice;
    return kKindChoiceBits[choice];
}

VokText JobItemObject::ChoiceTextOf(int32_t field, int32_t choice)
{
    static const int32_t costTypeTexts[] = {2009, 2605, 2606, 8251, 8252};
    static const int32_t cutKindTexts[] = {3009, 1501, 2268};
    static const int32_t positionTexts[] = {184, 115, 114};
    if (choice < 0)
        return VokText();
    switch (field) {
    case 9: return choice < 3 ? VokText(UiText(positionTexts[choice])) : VokText();
    case FieldCutType: {
        if (choice >= 13)
            return VokText();
        // A blank item is made only to call GetCutTypeName on it. The choice names the type
        // wanted, while OwnText passes -1 to get the type of the item itself.
        ItemStruct plain;
        return plain.GetCutTypeName(choice);
    }
    case 41: {
        if (choice >= 10)
            return VokText();
        // GetCategoryNames works from the flags of an item, so a blank one is given just the bit
        // of this choice, which yields the name of that one category.
        ItemStruct plain;
        plain.categoryFlags = kKindChoiceBits[choice];
        return plain.GetCategoryNames();
    }
    case FieldCostType: return choice < 5 ? VokText(UiText(costTypeTexts[choice])) : VokText();
    case FieldCutKind: return choice < 3 ? VokText(UiText(cutKindTexts[choice])) : VokText();
    case 102: case 129: case 281: case 446: case 480: case 5028: case 5072: case 5105: case 5188:
        return choice < 2 ? YesNo(choice != 0) : VokText();
    case 5063: return VokText(UiText(choice == 0 ? 123 : choice == 1 ? 124 : 251));
    case 5083: return VokText(UiText(choice == 0 ? 2170 : choice == 1 ? 5475 : choice == 2 ? 5476 : 251));
    case 5086: return VokText(UiText(choice == 1 ? 4052 : choice == 2 ? 4053 : choice == 3 ? 38 : 162));
    case 5019: case 5295: {
        ServicingInfo* services = Services();
        // Choices count from 1 and list entries from 0, hence the minus one. Choice 0, a choice
        // beyond the list and a missing database all give an empty text.
        const CustomType* entry =
            services && choice > 0 && choice <= services->statuses.GetCount()
                ? services->statuses.At(choice - 1) : nullptr;
        return entry ? entry->name : VokText();
    }
    case 5025: {
        ServicingInfo* services = Services();
        const CustomType* entry =
            services && choice > 0 && choice <= services->serviceTypes.GetCount()
                ? services->serviceTypes.At(choice - 1) : nullptr;
        return entry ? entry->name : VokText();
    }
    default: return VokText();
    }
}

// Returns the raw value, before units and value basis, and 0 for fields it does not know. The item
// must not be null. The flag noConvert is set to true in some cases but is not cleared, so the
// caller has to start it at false.
double JobItemObject::OwnNumber(int32_t field, int32_t index, ItemStruct* item, int32_t side,
                                bool* noConvert) const
{
    Pattern* pattern = item->pattern;
    const JobInfo* info = ItemJobInfo(context, *item);
    const bool skin = side != 0;
    switch (field) {
    case 9:
        if (!item->insulation.IsSet())
            return 0;
        // The result is one of the choices of field 9. For a double-walled item the position of
        // the skin decides between 1 and 2, and the status stored with the insulation is not
        // looked at.
        if (item->doubleWall)
            return item->skinOutside == 0 ? 1 : 2;
        return item->insulation.status;
    // The item number is a text, so its closing digits are taken: "D12" gives 12. Without a job
    // the value is 0.
    case FieldNumber: return JobOf(context) ? TrailingNumber(item->number) : 0;
    case FieldThickness: {
        const GaugeDef* gauge = SideGauge(*item, side);
        return gauge ? gauge->thickness : 0;
    }
    case 26: return item->savedDimValues.Count() > 0 ? item->savedDimValues.At(0) : 0;
    case 27: return item->savedDimValues.Count() > 1 ? item->savedDimValues.At(1) : 0;
    case FieldQuantity: return item->quantity;
    case FieldWeight: return item->GetWeight();
    case 39: return item->nestPriority;
    case FieldCutType: return item->cutType;
    case 41: return item->categoryFlags;
    case FieldArea: return item->GetArea();
    case FieldFabTime: return item->GetFabTime();
    case FieldInstallTime: return item->GetInstallTime();
    case FieldCuttingTime: return item->GetCuttingTime();
    case 80: return PartsCutLength(*item);
    case FieldCatalogue: return item->IsCatalogueItem() ? 1 : 0;
    case 134: return pattern ? pattern->GetCategory2() : 99;
    // Dividing by 1e6 takes the pattern's small squared unit to the area unit that GetUnit
    // reports: 2500000 becomes 2.5.
    case 137: return pattern ? pattern->GetArea() / 1e6 : 0;
    // The line fields are the piece values passed through ScaleToItem, the same step GetNumber
    // uses to reach the whole line.
    case FieldLineWeight: return item->ScaleToItem(item->GetWeight(), true);
    case FieldLineArea: return item->ScaleToItem(item->GetArea(), true);
    case 141: return PartsCutLength(*item) * item->quantity;
    case 142: {
        const DecoilerInfo* coil = Decoiler(*item, side);
        return coil ? coil->standardQuantity : 0;
    }
    case 143: {
        const DecoilerInfo* coil = Decoiler(*item, side);
        return coil ? coil->standardLength : 0;
    }
    case 144: {
        const DecoilerInfo* coil = Decoiler(*item, side);
        if (!coil)
            return 0;
        // A short length of 0 stays 0, as otherwise the end allowances alone would print as a
        // length. With a short length of 300 and allowances of 25, this field gives 325 and field
        // 164 gives 300. The standard length works the other way round: field 143 is the stored
        // length and field 163 takes the allowances off.
        return coil->shortLength != 0 ? coil->shortLength + item->GetEndAllowances(skin) : 0;
    }
    case FieldPatternLength: return pattern ? pattern->GetLength() : 0;
    case FieldPatternAngle: return pattern ? pattern->GetAngle() : 0;
    case 147: {
        if (!pattern)
            return 0;
        int32_t isLength = 0;
        const double value = pattern->GetLengthOrAngle(&isLength);
        // An angle must not go through the length conversion; the flag makes GetNumber leave it as
        // it is.
        if (!isLength)
            *noConvert = true;
        return value;
    }
    case 152: return item->box;
    case 161: case 162: {
        const ConnDef* conn = Connector(*item, 0, side);
        if (!conn)
            return 0;
        const double a = conn->width, b = conn->depth;
        // Field 161 is the larger and 162 the smaller size of the first connector, whichever way
        // round they are stored: 200 by 400 gives 400 and 200.
        return field == 161 ? (a > b ? a : b) : (a < b ? a : b);
    }
    case 163: {
        const DecoilerInfo* coil = Decoiler(*item, side);
        return coil ? coil->standardLength - item->GetEndAllowances(skin) : 0;
    }
    case 164: {
        const DecoilerInfo* coil = Decoiler(*item, side);
        return coil ? coil->shortLength : 0;
    }
    case 174: return JobOf(context) ? TrailingNumber(item->pallet) : 0;
    case 177: {
        const GaugeDef* gauge = item->GetInsulationGauge();
        // A gauge alone does not count; the item's insulation has to be set as well, which the
        // text of field 177 checks too.
        return item->insulation.IsSet() && gauge ? gauge->thickness : 0;
    }
    case 179: return item->GetInsulationArea();
    case FieldLineFabTime: return item->ScaleToItem(item->GetFabTime(), true);
    case FieldLineInstallTime: return item->ScaleToItem(item->GetInstallTime(), true);
    case FieldLineCuttingTime: return item->ScaleToItem(item->GetCuttingTime(), true);
    case FieldCostQuantity:
        // A number of pieces is not a length, so conversion is switched off for it. Items costed
        // by length multiply instead: 3 pieces with a centre line of 1500 give 4500, which is
        // converted as usual.
        if (!item->IsCostedByLength()) {
            *noConvert = true;
            return item->quantity;
        }
        return (pattern ? pattern->GetCentreLineLength() : 0) * item->quantity;
    case FieldCostType: return item->costType;
    case 241: return item->spoolColour;
    case 257: return item->GetTotalWeight();
    case 258: return item->ScaleToItem(item->GetTotalWeight(), true);
    case 281: return item->IsExtraOverMarked() ? 1 : 0;
    case 286: return item->GetPatternNumber();
    // The fixed cost is tested first, so an item that is also priced by list still counts as 2.
    case FieldCutKind: return item->IsFixedCostItem() ? 2 : item->IsPricedByList() ? 1 : 0;
    case 300: return pattern ? pattern->GetCentreLineLength() : 0;
    case 301: {
        double time = 0;
        for (int32_t i = 0; i < item->connectors.Count(); ++i)
            if (const ConnDef* conn = item->connectors.Items()[i])
                time += conn->GetFabTime(item);
        return time;
    }
    case 305: {
        // Factor 1 and percent 0 are neutral starting values that GetSectionAdjustments receives
        // by reference. Installation time depends on the section, so they go to each connector;
        // the fabrication time in field 301 does without them.
        double factor = 1, percent = 0;
        item->GetSectionAdjustments(factor, percent);
        double time = 0;
        for (int32_t i = 0; i < item->connectors.Count(); ++i)
            if (const ConnDef* conn = item->connectors.Items()[i])
                time += conn->GetInstallTime(item, factor, percent, item->extraInstallRate);
        return time;
    }
    case 332: return item->GetInsulationFacingFabTime();
    // Shows the percentage only if the item has one from its section, which field 5188 reports.
    // Field 5187 returns it without this test.
    case 341: return item->HasSectionPercent() ? item->GetSectionPercent() : 0;
    case 344: return info ? info->date.DateKey() : 0;
    case 359: return item->scanCount;
    case 387: return item->itemVariant;
    case 389: return info ? info->numbering[1].current : 0;
    case 420: {
        // The larger size of the box over every end's sizes.
        double largest = 0;
        for (int32_t i = 0; i < item->connectors.Count(); ++i)
            if (const ConnDef* conn = item->connectors.Items()[i]) {
                largest = conn->width > largest ? conn->width : largest;
                largest = conn->depth > largest ? conn->depth : largest;
            }
        return largest;
    }
    case 446: return item->boughtOut ? 1 : 0;
    case 448: {
        int32_t pieces = 0;
        for (int32_t i = 0; i < item->storedParts.Count(); ++i)
            if (const StoredPart* part = item->storedParts.Items()[i])
                pieces += part->quantity;
        return pieces;
    }
    case 460: return info ? info->estimateNumber : 0;
    case 480: return item->HasParent() ? 1 : 0;
    case 520: case 521: case 522: case 523: {
        const ConnDef* conn = Connector(*item, field - 520, side);
        if (!conn)
            return 0;
        // Shape 2 is described by its width alone, and its depth is ignored here as in OwnText.
        // Other shapes give the larger of the two sizes.
        if (conn->shape == 2)
            return conn->width;
        return conn->width > conn->depth ? conn->width : conn->depth;
    }
    case 5027: {
        // The end with the smallest non-zero size: the smaller of its two.
        const ConnDef* smallest = nullptr;
        double least = 0;
        for (int32_t i = 0; i < item->connectors.Count(); ++i) {
            const ConnDef* conn = item->connectors.Items()[i];
            if (!conn)
                continue;
            const double a = conn->width, b = conn->depth;
            // Takes the smaller size but passes over one that is zero or negative: 200 by 300
            // gives 200, and 0 by 300 gives 300. If neither is positive, the test below skips the
            // end.
            const double low = a > 0 && (b <= 0 || a < b) ? a : b;
            if (low > 0 && (!smallest || low < least)) {
                smallest = conn;
                least = low;
            }
        }
        return smallest ? least : 0;
    }
    case FieldDoubleWall: return item->doubleWall ? 1 : 0;
    case 5032: {
        double factor = 1, percent = 0;
        item->GetSectionAdjustments(factor, percent);
        return item->GetInsulationInstallTime(factor, percent, item->extraInstallRate);
    }
    case 5033: return item->GetInsulationFabTime();
    case 5047: {
        const GaugeDef* gauge = SideGauge(*item, 1);
        return gauge ? gauge->thickness : 0;
    }
    case 5049: {
        const DecoilerInfo* coil = Decoiler(*item, side);
        return coil ? coil->coilWidth : 0;
    }
    case 5063: return item->IsLengthItem() ? 1 : 0;
    case 5065: return item->cost.Get(ItemCost::MaterialValue);
    case 5072: return item->fixRelative ? 1 : 0;
    case 5074: return item->GetVolume();
    case 5075: return item->structureType;
    case 5094: return double(item->handle);
    case FieldOptionBit: return item->optionBits & 1;
    case 5112: return item->alternate;
    case 5114: return item->GetSkinArea(true, side);
    case 5115: return item->GetSkinArea(false, side);
    case 5116: return item->GetSectionFactor();
    case 5133: {
        const ConnDef* conn = Connector(*item, 0, side);
        // The first connector supplies the size when there is one; otherwise the first two saved
        // dimensions stand in, with 0 for those the item lacks.
        if (conn)
            return conn->width > conn->depth ? conn->width : conn->depth;
        const double a = item->savedDimValues.Count() > 0 ? item->savedDimValues.At(0) : 0;
        const double b = item->savedDimValues.Count() > 1 ? item->savedDimValues.At(1) : 0;
        return a > b ? a : b;
    }
    case 104: case 5003: {
        // Pieces done (bit 0 of the part's check flags) over all pieces.
        int32_t pieces = 0, done = 0;
        for (int32_t i = 0; i < item->storedParts.Count(); ++i)
            if (const StoredPart* part = item->storedParts.Items()[i]) {
                pieces += part->quantity;
                if (part->checkFlags & 1)
                    done += part->quantity;
            }
        // Parts are weighted by quantity, and 100.0 keeps the division from being cut to a whole
        // number: 3 of 8 pieces give 37.5. An item without pieces gives 0 instead of dividing by
        // zero. OwnText prints the same counts as "3/8".
        return pieces > 0 ? 100.0 * done / pieces : 0;
    }
    case 5140: return RunRise(*item);
    case 5176: return RunSlope(*item);
    // The column count tested here is the one GetValueCount returns, so each row it announces has
    // a time; an index outside it gives 0.
    case 5084: return index >= 0 && index < item->GetFabTableColumnCount()
                          ? item->GetFabTableColumnTime(index) : 0;
    case 5085: return index >= 0 && index < item->GetInstallTableColumnCount()
                          ? item->GetInstallTableColumnTime(index) : 0;
    case 5311: case 5312: case 5313: case 5314: case 5316: case 5317: case 5318: case 5319: {
        double value = 0;
        if (item->pattern)
            item->pattern->GetBendValue(index, field, &value);
        return value;
    }
    case 5147: return item->GetSkinWeight(side);
    case 5152: {
        const GaugeDef* gauge = SideGauge(*item, side);
        return gauge ? item->GetSkinWeight(side) * gauge->price : 0;
    }
    case 5154: return item->systemGroupId;
    case 5168: case 5169: case 5170:
        if (!item->cadPosition)
            return 0;
        return field == 5168 ? item->cadPosition->point.x
             : field == 5169 ? item->cadPosition->point.y : item->cadPosition->point.z;
    case 5178: return item->systemProductId;
    case 5019: return item->status.GetValue();
    case 5025: return item->serviceType;
    case 5026: return item->service;
    case 5083: {
        ProductEntry* entry = item->GetPriceListProduct();
        // The first record is the one that counts, as for the date in field 5082. The count is
        // tested first because a product may have no records.
        return entry && entry->GetRecordCount() > 0 ? entry->Record(0).status : 0;
    }
    case 5187: return item->GetSectionPercent();
    case 5188: return item->HasSectionPercent() ? 1 : 0;
    case 5295: {
        const StatusDef* entry = HistoryEntry(*item, index);
        return entry ? entry->value : 0;
    }
    case 5296: {
        const StatusDef* entry = HistoryEntry(*item, index);
        return entry ? entry->time.TimeKey() : 0;
    }
    case 5297: {
        const StatusDef* entry = HistoryEntry(*item, index);
        return entry ? entry->userNumber : 0;
    }
    case 5303: {
        const ServiceType* service = item->GetService();
        ServicingInfo* services = Services();
        if (!service || !services)
            return 0;
        const int32_t at = services->serviceTypes.IndexOfId(item->serviceType);
        const CustomType* type = at >= 0 ? services->serviceTypes.At(at) : nullptr;
        // Volume times the density of the item's service type, so a volume of 2 and a density of
        // 1000 give 2000. A service type that is not in the list gives 0.
        return type ? item->GetVolume() * type->density : 0;
    }
    default: return 0;
    }
}

double JobItemObject::Converted(double value, int32_t field, const ObjectProperties* properties) const
{
    const uint32_t unit = GetUnit(field);
    const uint32_t wanted = GetReportProperties(properties)->displayUnit;
    // The value stays as it is when the byte in bits 16 to 23 of either unit is 0xF, or when both
    // units are equal. A missing database has the same effect below.
    if (((wanted >> 16) & 0xFF) == 0xF || ((unit >> 16) & 0xFF) == 0xF || wanted == unit)
        return value;
    VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.ConvertUnits(value, int32_t(unit), int32_t(wanted)) : value;
}

double JobItemObject::GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const
{
    ItemStruct* item = CurrentItem();
    if (!item)
        return 0;
    const ReportProperties& report = *GetReportProperties(properties);
    const int32_t side = SideOf(report);
    // A single-walled item has no second side, so a column for that side gets 0 instead of a value
    // looked up for a side that is not there.
    if (side == 1 && !item->doubleWall)
        return 0;
    const int32_t own = OwnField(field);
    bool noConvert = false;
    double value = OwnNumber(own, index, item, side, &noConvert);
    // The area fields of the pattern come in the small squared unit.
    if (own == 700)
        value = item->pattern ? item->pattern->GetArea2() / 1e6 : 0;
    // The pattern counts its sizes from 1: field 600 reads size 1 and field 612 size 13. These
    // values replace what OwnNumber returned.
    if (own >= 600 && own <= 612)
        value = item->pattern ? item->pattern->GetSize(own - 599) : 0;
    // Counts from 1 as well, with field 702 reading the first of the second set of sizes and field
    // 715 the fourteenth.
    if (own >= 702 && own <= 715)
        value = item->pattern ? item->pattern->GetSize2(own - 701) : 0;
    if (own == 135 || own == 136)
        value = 0;
    // Has to come after the pattern fields above are filled in, so that they are converted too.
    if (!noConvert)
        value = Converted(value, own, properties);
    // Value basis: to the whole line, then to the basis asked for.
    const uint32_t ownBasis = formatFlags & 0xF000;
    uint32_t wanted = uint32_t(report.valueBasis) & 0xF000;
    // No basis in the print properties means that the field's own basis is kept.
    if (wanted == 0)
        wanted = ownBasis;
    // A field without a basis of its own is not rescaled, whatever the report asks for.
    if (ownBasis != 0 && wanted != ownBasis) {
        // The whole line is the common step between any two bases. A piece value of 2.5 with a
        // quantity of 4 becomes 10; a value with the basis 0x3000 is already there and needs no
        // step.
        if (ownBasis == 0x1000)
            value *= item->quantity;
        else if (ownBasis == 0x2000)
            value = item->ScaleToItem(value, true);
        if (wanted == 0x1000) {
            // Goes back from the line to one piece, so 10 with a quantity of 4 gives 2.5. With a
            // quantity of 0 the line value is kept, because there is nothing to divide by.
            if (item->quantity != 0)
                value /= item->quantity;
        } else if (wanted == 0x2000) {
            value = item->PerUnitCost(value);
        }
    }
    return value;
}

// Converts and formats one length inside a text that OwnText puts together. Such texts do not pass
// through GetNumber, so without this step they would show the stored unit instead of the one the
// report asks for.
VokText JobItemObject::LengthText(double value, int32_t field, const ObjectProperties* properties) const
{
    return FormatNumber(Converted(value, field, properties), properties, 0);
}

// Sets handled at the start and clears it only for fields without a case. An empty text with
// handled still true therefore means that nothing is to be printed, and GetText must not replace
// it with a number. The item must not be null.
VokText JobItemObject::OwnText(int32_t field, int32_t index, ItemStruct* item, int32_t side,
                               const ObjectProperties* properties, bool* handled) const
{
    *handled = true;
    VokDatabase* database = VokDatabase::Get();
    Pattern* pattern = item->pattern;
    const JobInfo* info = ItemJobInfo(context, *item);
    const ManualNestJob* job = JobOf(context);
    const int32_t form = GetReportProperties(properties)->nameForm;
    switch (field) {
    case FieldDescription: {
        // An item without a description is named after its pattern, with text 500 followed by the
        // pattern number. If there is no pattern either, the empty description is returned.
        if (!item->description.IsEmpty() || !pattern)
            return item->description;
        VokText text;
        text.Format(u"%s %i", UiText(500), int(pattern->number));
        return text;
    }
    case FieldMaterial: return MaterialGaugeText(SideMaterial(*item, side), SideGauge(*item, side));
    case 5045: return MaterialGaugeText(SideMaterial(*item, 1), SideGauge(*item, 1));
    case FieldFileName: return item->fileName;
    case FieldText4: return item->notes;
    case 9: {
        bool unused = false;
        // The number of this field is a choice, so the rules in OwnNumber and the texts in
        // ChoiceTextOf are reused. The conversion flag has no meaning here.
        return ChoiceTextOf(9, int32_t(OwnNumber(9, index, item, side, &unused)));
    }
    case FieldText2: return item->order;
    case FieldText3: return item->comment;
    case 19: {
        const SpecInfo* spec = item->GetSpecEntry();
        return KeptName(spec != nullptr, spec ? NameForm(spec->name, spec->text, form) : VokText(),
                        item->specification, item->specName);
    }
    case 5171: {
        const SpecInfo* spec =
            database ? database->insulationSpecs.GetSpec(item->insSpec, true) : nullptr;
        return KeptName(spec != nullptr, spec ? NameForm(spec->name, spec->text, form) : VokText(),
                        item->insSpec, item->insSpecName);
    }
    case 5146: {
        const SpecInfo* spec = item->GetSpecEntry();
        // Specification 0 stands for none, so its text is left out even when GetSpecEntry returns
        // an entry.
        return spec && item->specification != 0 ? spec->text : VokText();
    }
    case FieldNumber: return item->number;
    case 22: {
        const MaterialDef* material = SideMaterial(*item, side);
        return material ? material->code : VokText();
    }
    case 5137: {
        const MaterialDef* material = SideMaterial(*item, side);
        return material ? material->category : VokText();
    }
    case FieldThickness: case 5047: case 177: {
        const GaugeDef* gauge = field == 177 ? item->GetInsulationGauge()
                                             : SideGauge(*item, field == 5047 ? 1 : side);
        if (!gauge || (field == 177 && !item->insulation.IsSet()))
            return VokText();
        // If the setup works with gauge numbers, the number is printed in place of the thickness.
        // A gauge whose number is 0 has none to show and falls back to its thickness in the
        // report's unit.
        if (database && database->setup.useGaugeNumbers && gauge->number != 0)
            return gauge->GetText(true);
        return LengthText(gauge->thickness, field, properties);
    }
    case FieldCutType: return item->GetCutTypeName(-1);
    case 41: return item->GetCategoryNames();
    case 79: return VokText(UiText(1577));
    case 102: {
        // One part with bit 0 of its check flags clear is enough for a No. An item without stored
        // parts has none to object and prints Yes.
        for (int32_t i = 0; i < item->storedParts.Count(); ++i) {
            const StoredPart* part = item->storedParts.Items()[i];
            if (part && !(part->checkFlags & 1))
                return YesNo(false);
        }
        return YesNo(true);
    }
    case 103: {
        // The position of a letter is its bit number. The flags of the item's parts are combined
        // first, so a letter appears once however many parts have it: bits 1 and 3 give "GO". Bit
        // 0 is left out because fields 102 and 104 report it, and bits from 10 up add a space.
        static const char16_t letters[] = u" GIOTEMDCL";
        uint32_t flags = 0;
        for (int32_t i = 0; i < item->storedParts.Count(); ++i)
            if (const StoredPart* part = item->storedParts.Items()[i])
                flags |= uint32_t(part->checkFlags);
        VokText text;
        for (int32_t bit = 1; bit < 32; ++bit)
            if (flags & (1u << bit))
                text += bit < 10 ? letters[bit] : u' ';
        return text;
    }
    case FieldText1: return item->alias;
    case FieldCatalogue: case 281: case 446: case 480: case FieldDoubleWall: case 5072:
    case FieldOptionBit: case 5188:
    {
        bool unused = false;
        return YesNo(OwnNumber(field, index, item, side, &unused) != 0);
    }
    case 138: case 500: case 501: case 502: {
        // Fields 500 and 501 are connectors 0 and 1. Index 2 belongs to field 138, so field 502 is
        // pushed on by one to connector 3.
        const ConnDef* conn = Connector(*item, field == 138 ? 2 : field - 500 + (field == 502), side);
        return conn ? conn->name : VokText();
    }
    case 174: return item->pallet;
    case 175: {
        if (!item->insulation.IsSet())
            return VokText();
        return MaterialGaugeText(item->GetInsulationMaterial(), item->GetInsulationGauge());
    }
    case 176: {
        const MaterialDef* material = item->insulation.IsSet() ? item->GetInsulationMaterial() : nullptr;
        return material ? NameForm(material->name, material->note, form) : VokText();
    }
    case 178: {
        const MaterialDef* material = item->insulation.IsSet() ? item->GetInsulationMaterial() : nullptr;
        return material ? material->code : VokText();
    }
    case 229: {
        SectionDatabase* sections = database ? database->jobSections : nullptr;
        const ItemSectionInfo* section = sections ? sections->GetSection(item->section, true) : nullptr;
        return KeptName(section != nullptr,
                        section ? NameForm(section->name, section->reference, form) : VokText(),
                        item->section, item->sectionName);
    }
    case FieldCostType: return item->GetCostTypeName(-1);
    case FieldPriceList: {
        // A price list is looked up by its number together with the item's supplier group, so both
        // have to match for the current name to be printed.
        PriceList* list = database && database->suppliers
                              ? database->suppliers->GetPriceList(item->supplierGroup,
                                                                  item->priceList, true)
                              : nullptr;
        return KeptName(list != nullptr, list ? list->name : VokText(), item->priceList,
                        item->priceListName);
    }
    case FieldFabTable: return TableName(database->fabricationTimes, item->fabTable, item->fabTableName);
    case FieldInstallTable:
        return TableName(database->installationTimes, item->installTable, item->installTableName);
    case FieldSupplierGroup: {
        SupplierGroup* group = database && database->suppliers
                                   ? database->suppliers->GetGroup(item->supplierGroup, true)
                                   : nullptr;
        return KeptName(group != nullptr, group ? group->name : VokText(), item->supplierGroup,
                        item->supplierGroupName);
    }
    case FieldCutKind: return item->GetPricingKindText(-1);
    case 330: case 433: {
        const DbEntry* facing = field == 330 ? item->GetInsulationFacing(true) : item->GetFacing(true);
        return facing ? facing->MarkedName() : VokText();
    }
    case 344: return info ? info->date.DateText(false, false) : VokText();
    case 345: return info ? info->projectPath : VokText();
    case 346: case 347: case 348: case 349:
        return info ? info->GetProjectLevel(field - 346) : VokText();
    case 350: return info ? info->userField1 : VokText();
    case 351: return info ? info->userField2 : VokText();
    case 352: return info ? info->companyAddress.GetText(0) : VokText();
    case 353: return info ? info->reference : VokText();
    case 354: return info ? info->companyAddress.GetText(1) : VokText();
    case 355: return info ? info->customerAddress.GetText(0) : VokText();
    case 356: return info ? info->customerAddress.GetText(1) : VokText();
    case 357: return info ? info->name : VokText();
    case 463: return info ? info->infoText6 : VokText();
    case 385: {
        VokText text;
        for (int32_t i = 0; i < item->savedDimValues.Count(); ++i) {
            // The space goes in front of every value but the first, so the text has none at its
            // ends.
            if (i > 0)
                text += u" ";
            text += FormatLength(item->savedDimValues.At(i), false, true);
        }
        return text;
    }
    case FieldPath: return item->path;
    case 491: return item->silencer ? item->silencer->MaterialName() : VokText();
    case 5015: return item->silencer ? item->silencer->MaterialName() : VokText();
    case 5016: return item->silencer ? item->silencer->FacingName() : VokText();
    case 492: return item->drawing;
    case 520: case 521: case 522: case 523: {
        const ConnDef* conn = Connector(*item, field - 520, side);
        if (!conn)
            return VokText();
        // Shape 2 prints one size. Other shapes print both in the order they are stored, such as
        // "200x400", whereas the number of the same field is the larger one, 400.
        if (conn->shape == 2)
            return LengthText(conn->width, field, properties);
        VokText text;
        text.Format(u"%sx%s", LengthText(conn->width, field, properties).CStr(),
                    LengthText(conn->depth, field, properties).CStr());
        return text;
    }
    case 550: {
        const SeamDef* seam = item->GetSeam(0, side != 0);
        return seam ? seam->name : VokText();
    }
    case 701: return pattern ? VokText(pattern->GetShortName()) : VokText();
    case 5003: case 104: {
        int32_t pieces = 0, done = 0;
        for (int32_t i = 0; i < item->storedParts.Count(); ++i)
            if (const StoredPart* part = item->storedParts.Items()[i]) {
                pieces += part->quantity;
                if (part->checkFlags & 1)
                    done += part->quantity;
            }
        // A dash sets an item without pieces apart from one with none done, which prints as "0/5".
        if (pieces == 0)
            return VokText(u"-");
        VokText text;
        text.Format(u"%i/%i", int(done), int(pieces));
        return text;
    }
    case 5019: {
        ServicingInfo* services = Services();
        return services ? TypeName(&services->statuses, item->status.GetValue()) : VokText();
    }
    case 5025: {
        ServicingInfo* services = Services();
        return services ? TypeName(&services->serviceTypes, item->serviceType) : VokText();
    }
    case 5026: {
        const ServiceType* service = item->GetService();
        // The form is fixed at 1, so the print properties do not change this field: it shows the
        // extra text in front of the name if there is any.
        return service ? NameForm(service->name, service->extraText, 1) : VokText(UiText(38));
    }
    case 5096: {
        const ServiceType* service = item->GetService();
        return service ? service->prefix : VokText();
    }
    case 5044: return item->GetProductCode();
    case 5046: case 5078: {
        const MaterialDef* material = SideMaterial(*item, field == 5046 ? 1 : side);
        return material ? NameForm(material->name, material->note, form) : VokText();
    }
    case 5056: case 5095: case 5163: {
        if (!job)
            return VokText();
        // The three fields share the job name and a slash and differ in what identifies the item
        // behind it: its number, its handle in hexadecimal, or its GUID. A handle of 255 ends the
        // text with "/ff".
        VokText text = job->info.name;
        text += u"/";
        if (field == 5056)
            text += item->number;
        else if (field == 5095)
            text.AppendFormat(u"%llx", (unsigned long long)item->handle);
        else
            text += item->GetGuidText(true);
        return text;
    }
    case 5063: return ChoiceTextOf(5063, item->IsLengthItem() ? 1 : 0);
    case 5065: {
        const double value = item->cost.Get(ItemCost::MaterialValue);
        // A cost of 0 prints text 1577, the one field 79 uses, instead of a currency amount. The
        // star below is added when PriceFound holds.
        if (value == 0)
            return VokText(UiText(1577));
        VokText text = FormatCurrency(value);
        if (item->PriceFound())
            text += u"*";
        return text;
    }
    case 5094: {
        VokText text;
        text.Format(u"%llx", (unsigned long long)item->handle);
        return text;
    }
    case 5097: return item->zone;
    case 5108: return item->HasParent() && item->parentItem ? item->parentItem->GetDisplayName() : VokText();
    case 5109: return item->HasParent() && item->parentItem ? item->parentItem->number : VokText();
    case 5110: return item->eTag;
    case 5111: return item->cadBlock;
    case 5113: return item->buttonAlias;
    case 5127: return item->spool;
    case 5132: return item->GetDisplayName();
    case 5133: {
        // For items marked noEdit the description takes the place of a size, even if there is a
        // connector.
        if (item->noEdit)
            return item->description;
        const ConnDef* conn = Connector(*item, 0, side);
        if (conn && conn->shape == 2)
            return LengthText(conn->width, field, properties);
        double a = 0, b = 0;
        if (conn) {
            a = conn->width;
            b = conn->depth;
            // Shape 1 puts its larger size first, so 200 wide and 400 deep prints as "400 x 200".
            // Other shapes, and the saved dimensions used without a connector, keep their stored
            // order.
            if (conn->shape == 1 && b > a) {
                a = conn->depth;
                b = conn->width;
            }
        } else {
            a = item->savedDimValues.Count() > 0 ? item->savedDimValues.At(0) : 0;
            b = item->savedDimValues.Count() > 1 ? item->savedDimValues.At(1) : 0;
        }
        VokText text;
        text.Format(u"%s x %s", LengthText(a, field, properties).CStr(),
                    LengthText(b, field, properties).CStr());
        return text;
    }
    case 5156: return item->GetGuidText(false);
    case 5157: return item->GetGuidText(true);
    case 5167: {
        if (!item->cadPosition)
            return VokText(UiText(6564));
        const Point3D& p = item->cadPosition->point;
        VokText text;
        // Each coordinate is passed with the number of its own field, so the text uses the same
        // units as fields 5168 to 5170.
        text.Format(u"%s %s %s", LengthText(p.x, 5168, properties).CStr(),
                    LengthText(p.y, 5169, properties).CStr(), LengthText(p.z, 5170, properties).CStr());
        return text;
    }
    case 5178: {
        VokText text;
        text.Format(u"%i", int(item->systemProductId));
        return text;
    }
    case 5295: {
        const StatusDef* entry = HistoryEntry(*item, index);
        ServicingInfo* services = Services();
        return entry && services ? TypeName(&services->statuses, entry->value) : VokText();
    }
    case 5296: {
        const StatusDef* entry = HistoryEntry(*item, index);
        if (!entry)
            return VokText();
        // History times are kept in UTC; the flag shows them in local time.
        const bool toLocal = GetReportProperties(properties)->localTime != 0;
        // An entry without a valid time shows when the item was created instead, with the same
        // choice between UTC and local time.
        if (entry->time.IsValidDate())
            return entry->time.DateTimeText(toLocal);
        wFileTime created;
        created.Set(item->created);
        return wSystemTime(created).DateTimeText(toLocal);
    }
    case 5302: return item->layer;
    case 5081: {
        const ProductEntry* entry = item->GetPriceListProduct();
        return entry ? entry->code : VokText();
    }
    case 5082: {
        ProductEntry* entry = item->GetPriceListProduct();
        if (!entry || entry->GetRecordCount() == 0)
            return VokText();
        const ProductDate& date = entry->Record(0).date;
        // The price date is kept as separate numbers, which are put together here so that it
        // prints like other dates. If they do not form a valid date, nothing is printed.
        wSystemTime time;
        time.Year(date.year);
        time.Month(date.month);
        time.Day(date.day);
        return time.IsValidDate() ? time.DateText(false, false) : VokText();
    }
    case 5083: {
        ProductEntry* entry = item->GetPriceListProduct();
        if (!entry || entry->GetRecordCount() == 0)
            return VokText();
        return ChoiceTextOf(5083, entry->Record(0).status);
    }
    case 5176: {
        double slope = RunSlope(*item);
        if (std::fabs(slope) < 1e-5)
            return VokText();
        const bool imperial = database && database->setup.IsImperial();
        // A slope of 48 becomes 4 in imperial units and prints as 1/4 followed by an inch sign,
        // the fall per foot of run. In metric units the ratio stays as it is and is printed with a
        // colon.
        if (imperial)
            slope /= 12;
        VokText text;
        text.Format(u"1:%0.1f", slope);
        text.TrimZeros(true);
        if (imperial) {
            text.ReplaceChar(u':', u'/');
            text += u"\"";
        }
        return text;
    }
    case 5308: return item->locker.Describe();
    case 5106: {
        const FreeAncillaryEntry* entry =
            index >= 0 && index < item->ancillaries.Count() ? item->ancillaries.Items()[index] : nullptr;
        // An index without an entry, or an empty slot, prints text 38 instead of nothing.
        return entry ? entry->name : VokText(UiText(38));
    }
    default:
        *handled = false;
        // With handled cleared, GetText goes on to print the field as a number.
        return VokText();
    }
}

VokText JobItemObject::GetText(int32_t field, int32_t index, const ObjectProperties* properties) const
{
    ItemStruct* item = CurrentItem();
    if (!item)
        return VokText();
    const int32_t side = SideOf(*GetReportProperties(properties));
    // Tested before OwnText so that skin columns stay empty for single-walled items; GetNumber has
    // the same test for its callers.
    if (side == 1 && !item->doubleWall)
        return VokText();
    const int32_t own = OwnField(field);
    bool handled = false;
    VokText text = OwnText(own, index, item, side, properties, &handled);
    if (handled)
        return text;
    // A text field without its record prints nothing; the fields with no
    // value of their own print the formatted 0.
    if (!IsNumeric() && own == m_kind && !PrintsPlainZero(own))
        return VokText();
    // An angle is formatted with 2 and without the report's properties, so the number settings
    // made for lengths do not apply to it.
    if (own == 147 && item->pattern) {
        int32_t isLength = 0;
        const double value = item->pattern->GetLengthOrAngle(&isLength);
        if (!isLength)
            return FormatNumber(value, nullptr, 2);
    }
    // The field is passed on as it came in, because GetNumber and NumberFormatOf call OwnField
    // themselves.
    return FormatNumber(GetNumber(field, index, properties), properties,
                        NumberFormatOf(field, index));
}

void JobItemObject::AddPrototypes(DataDictionary& dictionary)
{
    // One field to offer in the dictionary. The row lists the name text before the caption text,
    // while the constructor takes the caption first, so the two change places in the call below.
    struct Row
    {
        int32_t id;
        int32_t nameText;
        int32_t captionText;
        // Becomes the object's formatFlags. Bits 12 to 15 are 0 in these rows, so the fields have
        // no value basis and GetNumber does not rescale them.
        uint32_t flags;
    };
    static const Row rows[] = {
        {FieldDescription, 1212, 173, 0x100000},
        {FieldQuantity, 1238, 1237, 0x112},
        {FieldCutType, 1245, 1244, 0x10},
    };
    // Ids the dictionary already knows are skipped, so an earlier entry is kept and a second call
    // adds nothing twice.
    for (const Row& row : rows)
        if (!dictionary.Knows(row.id))
            dictionary.Add(new JobItemObject(row.id, UiText(row.captionText), UiText(row.nameText),
                                             row.flags));
}
