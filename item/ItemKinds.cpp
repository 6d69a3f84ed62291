// The small questions the system asks an item: its category bits and their
// names, the pattern-number groups, the IFC entity kind, its names and GUID
// text, flags, flow, sub-item links and its transform.
#include "item/ItemStruct.h"

#include <initializer_list>
#include <new>

#include "core/UiText.h"
#include "core/wFileTime.h"
#include "design/ProductRegistry.h"
#include "database/SectionDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "database/services/ServiceEntry.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "item/ConnDef.h"
#include "item/DecoilerFolds.h"
#include "item/SealantDef.h"
#include "item/SilencerDef.h"
#include "item/SupportDef.h"
#include "geometry/elements/Def.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "item/DecoilerInfo.h"
#include "item/FlowInfo.h"
#include "item/SubAssemblyInfo.h"
#include "item/TimeLineItemInfo.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternOption.h"

namespace {

// Name texts of category bits 0-16.
const int32_t kKindsCategoryText[17] = {183, 34, 142, 143, 144, 2198, 181, 333, 4451,
                                        4779, 5684, 2704, 5170, 6563, 4116, 8150, 8149};
// Stands in for an empty result: no category bit set, or a flow kind other than 1 to 3.
const int32_t kKindsNoneText = 162;
const int32_t kKindsOutOfRangeText = 251;

// Scans the list from the front, so the order of the numbers has no bearing on the answer.
bool KindsIn(int32_t n, std::initializer_list<int32_t> list)
{
    for (int32_t x : list)
        if (x == n)
            return true;
    return false;
}

// The value of option i of the pattern, 0 when it has none.
double KindsOption(Pattern* pattern, int32_t i)
{
    const PatternOption* option = pattern->GetOption(i);
    return option ? option->value : 0.0;
}

// Takes four bits at a time from the top, so exactly the asked number of digits comes out, leading
// zeros included, and bits above them are dropped. With value 0x1A and 4 digits the shifts 12, 8,
// 4 and 0 give 001a.
void KindsAppendHex(VokText& text, uint64_t value, int32_t digits)
{
    static const char16_t hex[] = u"0123456789abcdef";
    for (int32_t shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        text.AppendChar(hex[(value >> shift) & 15]);
}

} // namespace

// The argument is a bit index, not a mask. The range test comes first, so the shift never sees a
// negative count.
bool ItemStruct::HasCategory(int32_t bit) const
{
    return bit >= 0 && bit <= 16 && (categoryFlags & (1 << bit)) != 0;
}

// Exact asks for the same set of bits, otherwise one shared bit is enough. With fabrication bits
// 6, asking for 2 fails exactly but matches loosely; asking loosely for 0 never matches.
bool ItemStruct::MatchFabricationBits(int32_t bits, bool exact) const
{
    const int32_t masked = GetFabricationBits();
    return exact ? masked == bits : (masked & bits) != 0;
}

// Returns a mask, not a bit index. The order of the list settles items with several bits: one
// marked both pipework and round counts as pipework. 0 means none of the six is set.
int32_t ItemStruct::GetMainCategory() const
{
    for (int32_t bit : {Pattern::CategoryCableTray, Pattern::CategoryPipework,
                        Pattern::CategoryRectangular, Pattern::CategoryRound,
                        Pattern::CategoryFlatOval, Pattern::CategorySheetPart})
        if (categoryFlags & bit)
            return bit;
    return 0;
}

// The bit number is also the index into kKindsCategoryText, so that table must keep its 17 entries
// in bit order. Names come out lowest bit first with a slash between them.
VokText ItemStruct::GetCategoryNames() const
{
    VokText names;
    for (int32_t bit = 0; bit <= 16; ++bit) {
        if (!(categoryFlags & (1 << bit)))
            continue;
        if (!names.IsEmpty())
            names.AppendChar(u'/');
        names.AppendStr(UiText(kKindsCategoryText[bit]));
    }
    if (names.IsEmpty())
        names = UiText(kKindsNoneText);
    return names;
}

int32_t ItemStruct::GetPatternNumber() const
{
    return pattern ? pattern->number : 0;
}

// Pattern 1162 is decided by its option 3 instead of the list: it is a length item when the option
// is 0 or missing, as KindsOption reads a missing option as 0.
bool ItemStruct::IsLengthItem() const
{
    if (!pattern)
        return false;
    const int32_t n = pattern->number;
    if (n == 1162)
        return KindsOption(pattern, 3) == 0;
    return KindsIn(n, {1, 25, 35, 36, 40, 41, 78, 101, 120, 165, 410, 411, 866, 877, 910, 948,
                       977, 978, 1129, 2040, 2041, 3041, 940, 994, 1107, 1158});
}

bool ItemStruct::IsDesignInlineComponent() const
{
    return pattern && KindsIn(pattern->number, {501, 507, 509, 514, 518, 519, 527, 533, 535, 555,
                                                556, 868, 914});
}

bool ItemStruct::IsDesignCoupledItem() const
{
    return pattern && KindsIn(pattern->number, {522, 1112, 1113, 1522, 2522, 3522, 4522});
}

bool ItemStruct::IsCapEnd() const
{
    return pattern && KindsIn(pattern->number, {12, 60, 121, 127, 222, 401, 802, 2060, 3060});
}

bool ItemStruct::IsSupport() const
{
    return pattern && pattern->number == 838;
}

bool ItemStruct::IsFlangeOrOvalBranch() const
{
    return pattern && KindsIn(pattern->number, {504, 580});
}

// Without testOption the pattern number alone decides. With it, option 5 must also be above 0, so
// a pattern lacking that option is not flexible.
bool ItemStruct::IsFlexible(bool testOption) const
{
    if (!pattern || !KindsIn(pattern->number, {873, 2873, 3873}))
        return false;
    return !testOption || KindsOption(pattern, 5) > 0;
}

// Patterns 149 and 1049 read option 4, but with flag set it counts only while option 5 is above 0.
// With option 4 at 12 and option 5 at 0, flag gives 0 and no flag gives 12, and both return true.
// For other patterns the result is false and out keeps its value; out may be null.
bool ItemStruct::GetSpecialOptionValue(double* out, bool flag) const
{
    if (!pattern)
        return false;
    const int32_t n = pattern->number;
    double value;
    if (n == 149 || n == 1049)
        value = flag && !(KindsOption(pattern, 5) > 0) ? 0.0 : KindsOption(pattern, 4);
    else if (n == 972 || n == 1972)
        value = KindsOption(pattern, 23);
    else
        return false;
    if (out)
        *out = value;
    return true;
}

// A cid of -1 is accepted before the pattern is looked at, so such an item passes even with no
// pattern. Pipework and cable tray are refused whatever the pattern says.
bool ItemStruct::CanDoubleWall() const
{
    if (cid == -1)
        return true;
    if (cid == 910 || (categoryFlags & (Pattern::CategoryPipework | Pattern::CategoryCableTray)))
        return false;
    return pattern && pattern->CanDoubleWall();
}

bool ItemStruct::CanHaveSplitters() const
{
    return pattern && (pattern->CanHaveSplitters() || pattern->HasSplitters());
}

// A decoiler record is not enough by itself: the cut type must be 2, 3 or 6 as well. The skin's
// record counts only while doubleWall is set.
bool ItemStruct::HasDecoilerCut() const
{
    const bool record = decoiler || (doubleWall != 0 && skinDecoiler);
    return record && pattern && (cutType == 2 || cutType == 3 || cutType == 6);
}

// Cut type 7 rules the price list out unless the item carries the empty category. UsesFabTimes
// makes no such exception.
bool ItemStruct::UsesPriceList() const
{
    if (costType == 1 || costType == 3 || costType == 4)
        return false;
    return !(cutType == 7 && !(categoryFlags & Pattern::CategoryEmpty));
}

bool ItemStruct::UsesFabTimes() const
{
    return !(cutType == 7 || costType == 1 || costType == 3 || costType == 4);
}

// Cost type 2 is what excludes install times, whereas types 1, 3 and 4 exclude the price list and
// fabrication times.
bool ItemStruct::UsesInstallTimes() const
{
    return !(cutType == 7 || costType == 2);
}

// A negative lengthCosted means undecided. The first call on a length item settles it as 1 and
// stores that, which is why the method is not const; a stored 0 stays a no. Items that are not
// length items leave the field untouched.
bool ItemStruct::IsCostedByLength()
{
    if (!IsLengthItem())
        return false;
    if (cost.lengthCosted < 0)
        cost.lengthCosted = 1;
    return cost.lengthCosted != 0;
}

// Only the first group depends on more than serviceType: it is a segment when costed by length and
// a fitting otherwise. That question can store lengthCosted, so this getter may change the item.
// Numbers in no range, such as 33, 37 or 54, end as the proxy.
const char16_t* ItemStruct::GetIfcEntityName()
{
    const int32_t t = serviceType;
    if ((t >= 1 && t <= 4) || (t >= 30 && t <= 32) || t == 59)
        return IsCostedByLength() ? u"IfcFlowSegment" : u"IfcFlowFitting";
    if ((t >= 34 && t <= 36) || t == 53)
        return u"IfcFlowController";
    if (t >= 38 && t <= 40)
        return u"IfcFlowTerminal";
    if ((t >= 41 && t <= 45) || (t >= 47 && t <= 51))
        return u"IfcFlowMovingDevice";
    if (t == 46)
        return u"IfcFlowTreatmentDevice";
    if (t == 52)
        return u"IfcFlowStorageDevice";
    if (t == 55)
        return u"IfcBeam";
    return u"IfcBuildingElementProxy";
}

// Number A1 with description Bend gives "A1 (Bend)". When both are the same text it appears once.
VokText ItemStruct::GetDisplayName() const
{
    if (number.IsEmpty() || number.Equals(description))
        return description;
    // A number with no description stands alone, not before empty brackets.
    if (description.IsEmpty())
        return number;
    VokText text(number);
    text.AppendStr(u" (");
    text.Append(description);
    text.AppendChar(u')');
    return text;
}

// Returns a reference into the item, so it must not be kept beyond the item's life, and it shows
// later changes to the field.
const VokText& ItemStruct::GetListName() const
{
    return (categoryFlags & Pattern::CategoryEmpty) || cutType == 11 ? description : fileName;
}

// A negative type asks for the item's own cut type. The range test comes after that substitution,
// so an odd stored value also gets the out-of-range text and not a read past the table.
VokText ItemStruct::GetCutTypeName(int32_t type) const
{
    static const int32_t texts[13] = {162, 177, 2923, 179, 251, 181, 182, 1502, 4018, 4116, 4451, 6276, 8103};
    if (type < 0)
        type = cutType;
    return VokText(UiText(type >= 0 && type <= 12 ? texts[type] : kKindsOutOfRangeText));
}

// Works as GetCutTypeName does, with costType for a negative argument and five known values.
VokText ItemStruct::GetCostTypeName(int32_t type) const
{
    static const int32_t texts[5] = {2009, 2605, 2606, 8251, 8252};
    if (type < 0)
        type = costType;
    return VokText(UiText(type >= 0 && type <= 4 ? texts[type] : kKindsOutOfRangeText));
}

VokText ItemStruct::GetFlowKindName(int32_t kind) const
{
    if (kind < 0)
        kind = flowKind;
    switch (kind) {
    case 1: return VokText(UiText(4052));
    case 2: return VokText(UiText(4053));
    case 3: return VokText(UiText(38));
    default: return VokText(UiText(kKindsNoneText));
    }
}

// Joins created as the upper 64 bits and handle as the lower 64. The long form is lower-case hex
// grouped 8-4-4-4-12, and the compact form packs the same 128 bits into 22 characters. Since
// created is part of it, a forced StampCreated changes the text.
VokText ItemStruct::GetGuidText(bool compact) const
{
    const uint64_t high = created, low = handle;
    VokText text;
    if (!compact) {
        KindsAppendHex(text, high >> 32, 8);
        text.AppendChar(u'-');
        KindsAppendHex(text, (high >> 16) & 0xFFFF, 4);
        text.AppendChar(u'-');
        KindsAppendHex(text, high & 0xFFFF, 4);
        text.AppendChar(u'-');
        KindsAppendHex(text, low >> 48, 4);
        text.AppendChar(u'-');
        KindsAppendHex(text, low & 0xFFFFFFFFFFFFull, 12);
        return text;
    }
    static const char16_t digits[] =
        u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    // 22 digits of 6 bits from the least significant end; the first digit
    // carries the top 2 bits.
    char16_t out[22];
    uint64_t hi = high, lo = low;
    for (int32_t i = 21; i >= 0; --i) {
        out[i] = digits[lo & 63];
        // The two halves shift as one 128-bit number: the low 6 bits of hi move into the 6 places
        // just freed at the top of lo. This must happen before hi itself is shifted, or those bits
        // would be lost.
        lo = (lo >> 6) | (hi << 58);
        hi >>= 6;
    }
    for (char16_t c : out)
        text.AppendChar(c);
    return text;
}

// Hands back the former value, so a caller can put it back afterwards.
int32_t ItemStruct::SetCatalogueFlag(int32_t value)
{
    const int32_t old = catalogueFlag;
    catalogueFlag = value;
    return old;
}

// The value is stored whatever it is; the result only tells whether it is 0 or 1.
bool ItemStruct::SetBoughtOut(int32_t value)
{
    boughtOut = value;
    return value == 0 || value == 1;
}

// The shift is done unsigned so that bit 31 is well defined; bits outside 0 to 31 read as not set.
bool ItemStruct::TestOptionBit(int32_t bit) const
{
    return bit >= 0 && bit < 32 && (optionBits & (int32_t(1u << bit))) != 0;
}

bool ItemStruct::SetOptionBit(bool on, int32_t bit)
{
    if (bit >= 0 && bit < 32)
        SetOptionBits(int32_t(1u << bit), on);
    return true;
}

// A negative fixCentreLine means no explicit choice, and the pattern number then supplies the
// default. A stored 0 is a real choice and overrides the listed patterns.
int32_t ItemStruct::GetFixCentreLine() const
{
    if (fixCentreLine >= 0)
        return fixCentreLine;
    return pattern && KindsIn(pattern->number, {58, 64, 378, 751, 871, 875, 886, 1111, 1137,
                                                2751, 2875})
               ? 1
               : 0;
}

// An index outside the list gives -1, which a caller can't tell from a stored -1.
int32_t ItemStruct::GetExtraInt(int32_t i) const
{
    if (i < 0 || i >= extraInts.Count())
        return -1;
    return const_cast<DynArray<int32_t>&>(extraInts).At(i);
}

// Resets auxIndex along with the list. The result tells whether there was anything to clear.
bool ItemStruct::ClearExtraInts()
{
    const bool had = extraInts.Count() > 0;
    extraInts.RemoveAll();
    auxIndex = 0;
    return had;
}

// An item with neither parts nor a pattern has nothing to be made of material, and cut type 9 is
// excluded too.
bool ItemStruct::NeedsMaterial() const
{
    if (categoryFlags & Pattern::CategoryEmpty)
        return false;
    if (partCount == 0 && !pattern)
        return false;
    return cutType != 9;
}

// The order of the tests matters when several bits are set: rectangular with round gives 1, while
// pipework with rectangular gives 2. Pipework and round share index 2, and 0 stands for both cable
// tray and no shape.
int32_t ItemStruct::GetShapeIndex() const
{
    if (categoryFlags & Pattern::CategoryCableTray)
        return 0;
    if (categoryFlags & Pattern::CategoryPipework)
        return 2;
    if (categoryFlags & Pattern::CategoryRectangular)
        return 1;
    if (categoryFlags & Pattern::CategoryRound)
        return 2;
    if (categoryFlags & Pattern::CategoryFlatOval)
        return 3;
    return 0;
}

// Brings the flow record in line with flowKind, so it belongs after a change of kind. Switching
// between 1 and 2 keeps the record and its value; other kinds delete it.
void ItemStruct::SyncFlowRecord()
{
    if (flowKind == 1 || flowKind == 2) {
        if (!flow)
            flow = new (std::nothrow) FlowInfo();
    } else {
        delete flow;
        flow = nullptr;
    }
}

// Creates the record whatever flowKind is, so a later SyncFlowRecord may delete it again. Returns
// the former flow, or 0 when the record can't be allocated and nothing is stored.
double ItemStruct::SetFlow(double value)
{
    if (!flow)
        flow = new (std::nothrow) FlowInfo();
    if (!flow)
        return 0;
    const double old = flow->flow;
    flow->flow = value;
    return old;
}

double ItemStruct::GetFlow() const
{
    return flow ? flow->flow : 0.0;
}

// Only links an item already listed in the sub-assembly, so the entry must be added first. The
// handle and the pointer are set together so that both name the same parent.
bool ItemStruct::LinkSubItem(ItemStruct* subItem)
{
    if (!subItem || FindSubItem(subItem) < 0)
        return false;
    subItem->parentHandle = handle;
    subItem->parentItem = this;
    return true;
}

// Compares pointers, not contents: an equal copy of a sub-item is not found. Empty entries are
// skipped but still count in the index.
int32_t ItemStruct::FindSubItem(const ItemStruct* subItem) const
{
    if (!subAssembly || !subItem)
        return -1;
    for (int32_t i = 0; i < subAssembly->subItems.Count(); ++i) {
        const SubItemEntry* entry = subAssembly->subItems.Items()[i];
        if (entry && entry->item == subItem)
            return i;
    }
    return -1;
}

// Without force, an existing stamp is kept, yet the walk still goes down, so a new sub-item under
// an already stamped parent gets its own stamp. With force the whole tree is stamped anew.
void ItemStruct::StampCreated(bool force)
{
    if (force || created == 0)
        created = wFileTime(true).Get();
    if (!subAssembly)
        return;
    for (int32_t i = 0; i < subAssembly->subItems.Count(); ++i) {
        SubItemEntry* entry = subAssembly->subItems.Items()[i];
        // An entry pointing back at this item is skipped, as it would make the call recurse
        // without end.
        if (entry && entry->item && entry->item != this)
            entry->item->StampCreated(force);
    }
}

// The transform is made on first need and starts as identity, so a caller can build on it at once.
// Null comes back only when the allocation fails.
Matrix3D* ItemStruct::EnsureTransform()
{
    if (!transform) {
        transform = new (std::nothrow) Matrix3D();
        if (transform)
            transform->SetIdentity();
    }
    return transform;
}

void ItemStruct::SetTransform(const Matrix3D& matrix)
{
    if (EnsureTransform())
        *transform = matrix;
}

// Without an item transform it returns false and leaves out alone, even if placements exist. Only
// the first placement is combined. With its origin at (5,0,0) and an item transform of a quarter
// turn about z, the point (0,0,0) goes to (5,0,0) and then to (0,5,0).
bool ItemStruct::GetTransform(Matrix3D& out) const
{
    if (!transform)
        return false;
    out = *transform;
    if (usePlacements && placements && placementCount > 0) {
        const ItemPlacement& p = placements[0];
        const Matrix3D first(Point3D(p.xAxis[0], p.xAxis[1], p.xAxis[2]),
                             Point3D(p.yAxis[0], p.yAxis[1], p.yAxis[2]),
                             Point3D(p.zAxis[0], p.zAxis[1], p.zAxis[2]),
                             Point3D(p.origin[0], p.origin[1], p.origin[2]));
        // The placement first, then the item transform.
        out.Multiply(first);
    }
    return true;
}

// An item without a transform hands the point back unchanged, so placements alone do not move it.
Point3D ItemStruct::TransformPoint(const Point3D& point) const
{
    Matrix3D m;
    if (!GetTransform(m))
        return point;
    return m.Transformed(point);
}

double ItemStruct::GetLength() const
{
    return pattern ? pattern->GetCentreLineLength() : 0.0;
}

// Does nothing once a main record exists. Otherwise the skin's record is replaced by a clone, so
// both skins start out equal; if the main record can't be allocated, the skin's old one stays.
void ItemStruct::CreateDecoilers()
{
    if (decoiler)
        return;
    decoiler = new (std::nothrow) DecoilerInfo();
    if (!decoiler)
        return;
    delete skinDecoiler;
    skinDecoiler = decoiler->Clone();
}

// A forced width is marked as fixed, and unforced calls then leave it alone until
// TakeDecoilerChanged clears the mark. Forcing 1250 and then offering 1500 keeps 1250; after
// TakeDecoilerChanged the 1500 would be taken.
void ItemStruct::SetDecoilerWidth(double width, bool secondSkin, bool force)
{
    // A reference to the member pointer, so that deleting, clearing and allocating below change
    // the item itself and not a local copy.
    DecoilerInfo*& record = secondSkin ? skinDecoiler : decoiler;
    const bool coilMade = IsLengthItem() || KindsIn(GetPatternNumber(), {32, 33, 150, 340});
    // An item not made from coil, or a width that is not above 0, loses its record. Writing the
    // test as a negated comparison also catches a NaN width.
    if (!coilMade || !(width > 0)) {
        delete record;
        record = nullptr;
        return;
    }
    if (!record)
        record = new (std::nothrow) DecoilerInfo();
    if (!record)
        return;
    if (force) {
        record->coilWidth = width;
        record->widthFixed = 1;
    } else if (!record->widthFixed) {
        record->coilWidth = width;
    }
}

// Carries over only the width and its fixed mark, and leaves the rest of an existing skin record,
// such as its folds, as it was. Without a main record the skin's is deleted.
void ItemStruct::SyncSkinDecoiler()
{
    if (!decoiler) {
        delete skinDecoiler;
        skinDecoiler = nullptr;
        return;
    }
    if (!skinDecoiler)
        skinDecoiler = new (std::nothrow) DecoilerInfo();
    if (!skinDecoiler)
        return;
    skinDecoiler->coilWidth = decoiler->coilWidth;
    skinDecoiler->widthFixed = decoiler->widthFixed;
}

// Reading clears the marks, so a second call gives false until a width is forced again. The loop
// does not stop at the first hit, because both records must be cleared.
bool ItemStruct::TakeDecoilerChanged()
{
    bool changed = false;
    for (DecoilerInfo* record : {decoiler, skinDecoiler}) {
        if (record && record->widthFixed) {
            changed = true;
            record->widthFixed = 0;
        }
    }
    return changed;
}

// Items without time line data or without a stamp count as present. A view time equal to the stamp
// does too.
bool ItemStruct::IsPresentAtView() const
{
    if (!timeLineInfo || created == 0)
        return true;
    return timeLineInfo->viewTime.Get() >= created;
}

namespace {

// The target gets clones, so the source keeps its own elements. Null elements and failed clones
// are left out. The result is the full count in the target, including earlier elements when
// replace is off. The two arrays must differ, since replace empties the target before the source
// is read.
int32_t KindsCopyElements(DynPtrArray<Def>& target, const DynPtrArray<Def>& source, bool replace)
{
    if (replace)
        target.DeleteAll(true);
    for (int32_t i = 0; i < source.Count(); ++i) {
        const Def* element = source.Items()[i];
        Def* copy = element ? element->Clone() : nullptr;
        if (copy)
            target.InsertAt(copy, -1);
    }
    return target.Count();
}

} // namespace

// The box overwrites the old one even when elements are only added; the two are not merged.
int32_t ItemStruct::SetPlanSymbol(const DynPtrArray<Def>& elements, const Box2D& box, bool replace)
{
    planSymbolBox = box;
    return KindsCopyElements(planSymbol, elements, replace);
}

int32_t ItemStruct::CopyPlanSymbol(DynPtrArray<Def>& elements, Box2D& box, bool replace) const
{
    box = planSymbolBox;
    return KindsCopyElements(elements, planSymbol, replace);
}

// With adopt, the given list itself is used if the registry can add a reference to it; failing
// that, Intern supplies the list to hold. A null list just drops the present one.
void ItemStruct::SetProduct(CatLibList* list, bool adopt)
{
    if (list == product)
        return;
    ProductRegistry& registry = ProductRegistry::Instance();
    CatLibList* taken = nullptr;
    if (list)
        taken = adopt && registry.AddRef(list) ? list : registry.Intern(list);
    // Released only after the new list is taken, so if Intern hands back the list already held, it
    // never loses its last reference in between.
    registry.Release(product);
    product = taken;
}

// The pattern decides when there is one. Without it, an item with no parts or with the empty
// category gets 9, and others get 1.
int32_t ItemStruct::GetDefaultCutType() const
{
    if (pattern)
        return pattern->GetItemKind();
    return partCount == 0 || (categoryFlags & Pattern::CategoryEmpty) ? 9 : 1;
}

// The present type, the default and types 9 and 11 pass for each item; the rest depend on category
// or pattern. A round item whose default is 1 may take 8 or 10, but takes 2 only with pattern 866
// or when it has it already.
bool ItemStruct::IsCutTypeAllowed(int32_t type) const
{
    const int32_t defaultType = GetDefaultCutType();
    if (type == cutType || type == defaultType || type == 9 || type == 11)
        return true;
    if (type == 7)
        return !(categoryFlags & Pattern::CategoryEmpty);
    if (type == 10)
        return (categoryFlags & (Pattern::CategoryRound | Pattern::CategoryPipework)) != 0;
    if (type == 8)
        return defaultType == 1 || defaultType == 8;
    if (type == 1 || type == 2)
        return pattern && pattern->number == 866;
    return false;
}

// Looks the service up on each call, so nothing goes stale in the item. The database must exist,
// but its service table may be absent, which gives null.
ServiceType* ItemStruct::GetService() const
{
    ServicingInfo* services = VokDatabase::Get()->services;
    return services ? services->GetService(service) : nullptr;
}

ServiceEntry* ItemStruct::GetServiceTypeRecord() const
{
    ServiceType* entry = GetService();
    return entry ? entry->GetEntry(serviceType) : nullptr;
}

SpecInfo* ItemStruct::GetSpecEntry() const
{
    return VokDatabase::Get()->specs.GetSpec(specification, true);
}

// Status 0 ends the search before the material number is used, so a leftover number on an
// uninsulated item has no effect.
MaterialDef* ItemStruct::GetInsulationMaterial() const
{
    if (insulation.status == 0)
        return nullptr;
    return VokDatabase::Get()->materials.GetMaterial(insulation.material, true);
}

// Kinds 0 and 4 read the two layers of the service entry, 2 the section name and 5 the status
// name. Other kinds, and records that are not found, give an empty text.
VokText ItemStruct::GetFieldText(int32_t kind) const
{
    if (kind == 0 || kind == 4) {
        const ServiceEntry* entry = GetServiceTypeRecord();
        return entry ? (kind == 0 ? entry->firstLayer : entry->secondLayer) : VokText();
    }
    if (kind == 2) {
        SectionDatabase* sections = VokDatabase::Get()->jobSections;
        const ItemSectionInfo* info = sections ? sections->GetSection(section, true) : nullptr;
        return info ? info->name : VokText();
    }
    if (kind != 5)
        return VokText();
    ServicingInfo* services = VokDatabase::Get()->services;
    const int32_t at = services ? services->statuses.IndexOfId(status.GetValue()) : -1;
    const CustomType* entry = at >= 0 ? services->statuses.At(at) : nullptr;
    return entry ? entry->name : VokText();
}

const DynPtrArray<Def>& ItemStruct::GetPlanSymbol(Box2D* boxOut) const
{
    if (boxOut)
        *boxOut = planSymbolBox;
    return planSymbol;
}

// An end that is neither main end gets the first one. With main ends 0 and 2, end 0 gives 2, end 2
// gives 0 and end 5 gives 0.
int32_t ItemStruct::GetOtherMainEnd(int32_t end) const
{
    int32_t first = -1, second = -1;
    if (!pattern || !pattern->GetMainEnds(nullptr, &first, &second))
        return -1;
    return end == first ? second : first;
}

// 255 needs the sheet part bit to be the only fabrication bit, or the pattern to be absent. Cut
// types 2, 3 and 6 are the same ones HasDecoilerCut accepts.
int32_t ItemStruct::GetMaterialKind() const
{
    if (!pattern || GetFabricationBits() == Pattern::CategorySheetPart)
        return 255;
    if (cutType == 2 || cutType == 3 || cutType == 6 ||
        KindsIn(pattern->number, {2040, 2041, 2875, 3041}))
        return 2;
    return 1;
}

// The silencer holds dimension indexes into the pattern, so this must run again after those
// dimensions change. An index the pattern does not have gives size 0.
void ItemStruct::ResizeSilencer()
{
    if (!silencer || !pattern)
        return;
    auto size = [this](int32_t dim) {
        return dim >= 0 && dim < pattern->GetDimCount() ? pattern->GetDimValue(dim) : 0.0;
    };
    silencer->SetSizes(size(silencer->dimA), size(silencer->dimB), size(silencer->dimC));
}

// With supportSpacingOnSupports on, an item that is not a support has the value replaced by 0, and
// that 0 is still stored through SetSupport. A locked record is left alone.
bool ItemStruct::SetSupportValue(int32_t value)
{
    if (!support || support->locked)
        return false;
    if (VokDatabase::Get()->supportSpacingOnSupports && !IsSupport())
        value = 0;
    return support->SetSupport(value);
}

void ItemStruct::SetSealantValue(int32_t value)
{
    if (sealant)
        sealant->Assign(value);
}

// fold is matched against the piece number of each record, not used as a position; the first match
// decides. A missing record, piece or index gives 0, the same as a fold at position 0.
double ItemStruct::GetDecoilerFoldValue(int32_t fold, int32_t index, bool main) const
{
    const DecoilerInfo* record = main ? decoiler : skinDecoiler;
    if (!record)
        return 0;
    for (int32_t i = 0; i < record->folds.Count(); ++i) {
        DecoilerFolds* folds = record->folds.Items()[i];
        if (folds && folds->piece == fold)
            return index >= 0 && index < folds->foldPositions.Count() ? folds->foldPositions.At(index)
                                                                       : 0.0;
    }
    return 0;
}

ItemPlacement ItemStruct::IdentityPlacement()
{
    return ItemPlacement{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
}

// Writes to the database's working size, which is shared and not part of the item. It needs a
// pattern, a nonzero setting and a valid end; otherwise both sizes stay as they were.
void ItemStruct::SetCurrentSizeFromEnd(int32_t end)
{
    VokDatabase* db = VokDatabase::Get();
    const int32_t* setting = db ? db->localSettings.GetValuePtr(7, 0) : nullptr;
    if (!pattern || !setting || !*setting)
        return;
    const ConnDef* connector = end >= 0 && end < connectors.Count() ? connectors.Items()[end] : nullptr;
    if (!connector)
        return;
    db->workingWidth = connector->width;
    db->workingDepth = connector->depth;
}
