/*
 * Keeps a section's settings, tool list and owned elements, and creates, copies, compares and
 * stores them. CopySettings is the shared base of copying: the copy constructor uses it alone,
 * while Clone adds the attributes and the elements. Tool names and allowances are separate lists
 * that both start with one entry, and reading restores that state if the stored lists are empty.
 * Serialise handles reading and writing in one sequence of calls, so the order of its transfers is
 * the stored format.
 */
#include "geometry/flat/Section.h"

#include <cmath>
#include <new>

#include "geometry/elements/Def.h"
#include "geometry/elements/DrawAttrib.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

bool SameAttrib(const DrawAttrib* a, const DrawAttrib* b)
{
    // Two missing attribute sets count as equal; one missing and one present do not.
    if (!a || !b)
        return !a && !b;
    return a->Equals(b);
}

bool SameAllowances(DynArray<double>& a, DynArray<double>& b)
{
    if (a.Count() != b.Count())
        return false;
    // Allowances are compared exactly, without a tolerance, and their order matters.
    for (int32_t i = 0; i < a.Count(); ++i) {
        if (a.At(i) != b.At(i))
            return false;
    }
    return true;
}

bool HasNtCode(const VokText& name)
{
    // The code may stand anywhere in the name, not just at its start.
    return name.Find(u"NT", 1, false, false) > 0;
}

} // namespace

Section::Section(const char16_t* toolName, int32_t kerf_)
    : elements(true), mirrored(0), type(TypeContour), kerf(kerf_), pocketValue(UnsetValue),
      joinKind(Standard), allowanceOn(0), joinIndex(0), joinSide(0), joinNumber(-1),
      spareValue1(0), spareValue2(0), connectorOption(0), stitchValue(NoStitch), seamLetter(0),
      holeMark(0), notchTag(0), connectorFirstOnly(0), attrib(nullptr), marks(0), islandMark(-1),
      bevel(BevelNone)
{
    insertBase[0] = insertBase[1] = 0;
    // One entry goes into each list, so index 0 exists from the start; a null name becomes an
    // empty one.
    toolNames.InsertAt(VokText(toolName ? toolName : u""), -1);
    allowances.InsertAt(0.0, -1);
}

Section::Section(const Section& source)
    : Storable(), elements(true), mirrored(0), type(TypeContour), kerf(0),
      pocketValue(UnsetValue), joinKind(Standard), allowanceOn(0), joinIndex(0), joinSide(0),
      joinNumber(-1), spareValue1(0), spareValue2(0), connectorOption(0), stitchValue(NoStitch),
      seamLetter(0), holeMark(0), notchTag(0), connectorFirstOnly(0), attrib(nullptr), marks(0),
      islandMark(-1), bevel(BevelNone)
{
    insertBase[0] = insertBase[1] = 0;
    // The lists are still empty here and get their entries from the source. The attributes, stitch
    // value and notch tag keep the defaults set above, and no elements are copied.
    CopySettings(source, *this, true);
}

Section::~Section()
{
    delete attrib;
    attrib = nullptr;
    toolNames.RemoveAll();
    // The section owns its elements, so they are destroyed here and not just dropped from the
    // list.
    elements.DeleteAll();
    allowances.RemoveAll();
}

uint32_t Section::ClassId() const
{
    return ClassIdValue;
}

Storable* Section::Create()
{
    // Gives null instead of throwing when memory runs out.
    return new (std::nothrow) Section(nullptr, 0);
}

void Section::RegisterStoredClass()
{
    // A stored section can contain a DrawAttrib object, so that class has to be registered as
    // well. The check below lets this function be called repeatedly without registering Section
    // twice.
    DrawAttrib::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Section::Create, ClassIdValue, u"Section");
}

void Section::CopySettings(const Section& from, Section& to, bool withKerf)
{
    if (&from == &to)
        return;
    // The elements, attrib, notchTag and stitchValue are not touched here; Clone copies them
    // itself. A new setting has to be added here to reach both kinds of copy.
    to.mirrored = from.mirrored;
    to.type = from.type;
    to.toolNames.Assign(from.toolNames);
    if (withKerf)
        to.kerf = from.kerf;
    to.joinKind = from.joinKind;
    to.joinIndex = from.joinIndex;
    to.joinSide = from.joinSide;
    to.allowanceOn = from.allowanceOn;
    to.joinNumber = from.joinNumber;
    to.spareValue1 = from.spareValue1;
    to.spareValue2 = from.spareValue2;
    to.connectorOption = from.connectorOption;
    to.allowances.Assign(from.allowances);
    to.seamLetter = from.seamLetter;
    to.holeMark = from.holeMark;
    to.connectorFirstOnly = from.connectorFirstOnly;
    to.bevel = from.bevel;
    to.islandMark = from.islandMark;
    to.pocketValue = from.pocketValue;
    to.marks = from.marks;
}

void Section::CopyToolNames(const Section* from)
{
    if (from && from != this)
        toolNames.Assign(from->toolNames);
}

Section* Section::Clone(const Section& source)
{
    // The kerf is already passed to the constructor, which is why CopySettings is called without
    // it.
    Section* copy = new (std::nothrow) Section(nullptr, source.kerf);
    if (!copy)
        return nullptr;
    CopySettings(source, *copy, false);
    copy->notchTag = source.notchTag;
    copy->stitchValue = source.stitchValue;
    if (source.attrib)
        copy->attrib = source.attrib->Clone();
    // Empty slots and elements that fail to clone are left out, so the copy can be shorter than
    // the source and its indexes can differ.
    for (int32_t i = 0; i < source.elements.Count(); ++i) {
        if (const Def* d = source.elements.Items()[i]) {
            if (Def* c = d->Clone())
                copy->elements.InsertAt(c, -1);
        }
    }
    return copy;
}

bool Section::SameSettings(const Section& other) const
{
    // The casts only give access to the list entries; neither section is changed.
    Section& a = const_cast<Section&>(*this);
    Section& b = const_cast<Section&>(other);
    if (kerf != other.kerf)
        return false;
    if (a.toolNames.Count() != b.toolNames.Count())
        return false;
    for (int32_t i = 0; i < a.toolNames.Count(); ++i) {
        if (!a.toolNames.At(i).EqualsExact(b.toolNames.At(i)))
            return false;
    }
    if (!SameAllowances(a.allowances, b.allowances))
        return false;
    if (joinKind != other.joinKind || joinIndex != other.joinIndex ||
        joinSide != other.joinSide || joinNumber != other.joinNumber ||
        seamLetter != other.seamLetter || holeMark != other.holeMark ||
        notchTag != other.notchTag || connectorFirstOnly != other.connectorFirstOnly)
        return false;
    // A connector mark on either section rules out a match, even when both carry the same one.
    if ((marks & MarkConnector) || (other.marks & MarkConnector))
        return false;
    // Two unset pocket values differ by 0 and pass. Written as a negated less-than, the test also
    // rejects a difference that is not a number.
    if (!(std::fabs(pocketValue - other.pocketValue) < Def::LengthTolerance()))
        return false;
    return SameAttrib(attrib, other.attrib);
}

bool Section::Compare(const Section& other, bool loose) const
{
    Section& a = const_cast<Section&>(*this);
    Section& b = const_cast<Section&>(other);
    if (elements.Count() != other.elements.Count())
        return false;
    if (!SameAllowances(a.allowances, b.allowances))
        return false;
    // Neither mode contains the other. The strict one checks joinNumber, allowanceOn,
    // connectorOption and seamLetter, which the loose one ignores; the loose one checks notchTag
    // and connectorFirstOnly, which the strict one ignores.
    if (!loose) {
        if (joinKind != other.joinKind || joinIndex != other.joinIndex ||
            joinSide != other.joinSide || joinNumber != other.joinNumber ||
            allowanceOn != other.allowanceOn || connectorOption != other.connectorOption ||
            seamLetter != other.seamLetter || holeMark != other.holeMark)
            return false;
    } else {
        if (joinKind != other.joinKind || joinIndex != other.joinIndex ||
            joinSide != other.joinSide || holeMark != other.holeMark ||
            notchTag != other.notchTag || connectorFirstOnly != other.connectorFirstOnly)
            return false;
    }
    if (!SameAttrib(attrib, other.attrib))
        return false;
    bool same = true;
    for (int32_t i = 0; i < elements.Count() && same; ++i) {
        const Def* x = elements.Items()[i];
        const Def* y = other.elements.Items()[i];
        // An empty slot on either side matches whatever the other section has at that index.
        if (!x || !y)
            continue;
        same = x->IsSame(*y);
    }
    return same;
}

Def* Section::ElementAt(int32_t i) const
{
    return (i >= 0 && i < elements.Count()) ? elements.Items()[i] : nullptr;
}

void Section::InsertElement(Def* element, int32_t i)
{
    if (element)
        elements.InsertAt(element, i);
}

int32_t Section::CountTools(bool all) const
{
    Section& self = const_cast<Section&>(*this);
    if (all)
        return toolNames.Count();
    int32_t n = 0;
    for (int32_t i = 0; i < self.toolNames.Count(); ++i) {
        if (!HasNtCode(self.toolNames.At(i)))
            ++n;
    }
    return n;
}

bool Section::IsUncutWithOneTool() const
{
    // The count leaves out names with NT, yet the first name must be NT0 or NT3. A list of NT0 and
    // T5 counts 1 and passes, while NT0 alone counts 0 and fails. A count of 1 also ensures that
    // At(0) exists.
    if (CountTools(false) != 1)
        return false;
    const VokText& first = const_cast<Section&>(*this).toolNames.At(0);
    return first.EqualsNoCase(u"NT0") || first.EqualsNoCase(u"NT3");
}

void Section::SetSeam(int32_t index, int32_t side, int32_t allowance, int32_t number,
                      int32_t letter)
{
    // This always records a long seam; connectorOption keeps its earlier value.
    joinKind = LongSeam;
    joinIndex = index;
    joinSide = side;
    allowanceOn = allowance;
    joinNumber = number;
    seamLetter = letter;
}

void Section::SetConnector(int32_t index, int32_t side, int32_t allowance, int32_t option,
                           int32_t number, int32_t notchForm)
{
    joinIndex = index;
    // The side is stored as given, whereas GetJoinSide adds 1 for connectors, so a side of 0
    // passed here reads back as 1.
    joinSide = side;
    joinKind = notchForm ? NotchConnector : EdgeConnector;
    allowanceOn = allowance;
    connectorOption = option;
    joinNumber = number;
}

void Section::SetConnectorMark(int32_t number)
{
    // Without this, masking -1 with 0xFF would store it as number 255.
    if (number == -1)
        number = 0;
    marks = (marks & ~MarkConnectorNumber) + MarkConnector + ((number & 0xFF) << 4);
}

void Section::SetSeamMark(int32_t side)
{
    // Both side bits are cleared first, so exactly one of them is set afterwards.
    marks &= ~(MarkSeamSide0 | MarkSeamSide1);
    marks |= side ? MarkSeamSide1 : MarkSeamSide0;
}

void Section::SetAttrib(const DrawAttrib& a)
{
    // The attribute object is made on first use and reused later. If it cannot be allocated, the
    // section stays without attributes.
    if (!attrib)
        attrib = new (std::nothrow) DrawAttrib();
    if (attrib)
        attrib->Assign(a);
}

bool Section::AttribEquals(const DrawAttrib& a) const
{
    // A section without attributes equals no attribute set, not even a default one.
    return attrib && attrib->Equals(&a);
}

void Section::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    // Reading replaces the present contents, so the lists are emptied before new entries are
    // appended.
    if (reading) {
        elements.DeleteAll();
        toolNames.RemoveAll();
        allowances.RemoveAll();
    }
    // The first tool name is stored here and again in the full list further down. When reading,
    // this copy is used only if that list turns out empty.
    VokText firstTool;
    if (!reading && toolNames.Count() > 0)
        firstTool.Assign(toolNames.At(0));
    archive.TransferText(firstTool);
    archive.TransferInt32(mirrored);
    archive.TransferInt32(type);
    archive.TransferInt32(kerf);

    int32_t n = elements.Count();
    archive.TransferInt32(n);
    if (!reading) {
        for (int32_t i = 0; i < n; ++i) {
            if (Def* d = elements.Items()[i]) {
                archive.WriteObject(d);
            } else {
                // An empty slot is written as a plain placeholder object, so that the number of
                // objects still agrees with the count written before them.
                Storable none;
                archive.BeginObject(&none);
                archive.EndObject();
            }
        }
    } else if (n < 0) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
    } else if (n > 0 && archive.CountFits(n, 12)) {
        for (int32_t i = 0; i < n && archive.ErrorBits() == 0; ++i) {
            // Objects that are not elements are deleted and not inserted, so fewer than n elements
            // may result. The loop ends at the first archive error.
            Storable* object = archive.ReadNewObjectSkipping();
            Def* d = dynamic_cast<Def*>(object);
            if (object && !d)
                delete object;
            if (d)
                elements.InsertAt(d, -1);
        }
    }

    archive.TransferInt32(joinKind);
    // A kind above the highest one in the enum is read as no join.
    if (reading && (joinKind > JoinCNotch))
        joinKind = Standard;
    archive.TransferInt32(joinIndex);
    archive.TransferInt32(joinSide);
    // These two slots are written as 0. A positive index read from them describes an edge
    // connector and overrides the join read before it.
    int32_t oldIndex = 0, oldSide = 0;
    archive.TransferInt32(oldIndex);
    archive.TransferInt32(oldSide);
    if (reading) {
        // A positive index under a kind without one makes the join a long seam: Standard with
        // index 3 becomes LongSeam with index 3. A notch connector keeps its kind.
        if (joinIndex > 0 && joinKind != EdgeConnector && joinKind != LongSeam &&
            joinKind != CrossSeam)
            joinKind = joinKind == NotchConnector ? NotchConnector : LongSeam;
        if (oldIndex > 0) {
            joinKind = EdgeConnector;
            joinIndex = oldIndex;
            joinSide = oldSide;
        }
    }
    archive.TransferInt32(allowanceOn);
    archive.TransferDouble(spareValue1);
    archive.TransferDouble(spareValue2);
    archive.TransferInt32(connectorOption);
    archive.TransferInt32(joinNumber);
    double firstAllowance = 0.0;
    if (!reading && allowances.Count() > 0)
        firstAllowance = allowances.At(0);
    archive.TransferDouble(firstAllowance);
    archive.TransferInt32(seamLetter);
    archive.TransferInt32(holeMark);
    archive.TransferDouble(stitchValue);
    archive.TransferInt32(bevel);

    int32_t hasAttrib = attrib ? 1 : 0;
    // The old attributes are freed before reading, so a section stored without any ends up with
    // none.
    if (reading) {
        delete attrib;
        attrib = nullptr;
        hasAttrib = 0;
    }
    archive.TransferInt32(hasAttrib);
    if (hasAttrib == 1) {
        if (!reading) {
            archive.WriteObject(attrib);
        } else {
            Storable* object = archive.ReadNewObject();
            // The class is checked before the static cast; an object of another class is deleted.
            if (object && object->ClassId() == DrawAttrib::ClassIdValue)
                attrib = static_cast<DrawAttrib*>(object);
            else
                delete object;
        }
    }

    int32_t m = toolNames.Count();
    archive.TransferInt32(m);
    if (!reading) {
        for (int32_t i = 0; i < m; ++i)
            archive.TransferText(toolNames.At(i));
    } else if (m < 0) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
    } else if (m > 0 && archive.CountFits(m, 4)) {
        for (int32_t i = 0; i < m && archive.ErrorBits() == 0; ++i) {
            VokText name;
            archive.TransferText(name);
            toolNames.InsertAt(name, -1);
        }
    }
    int32_t k = allowances.Count();
    archive.TransferInt32(k);
    if (!reading) {
        for (int32_t i = 0; i < k; ++i)
            archive.TransferDouble(allowances.At(i));
    } else if (k < 0) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
    } else if (k > 0 && archive.CountFits(k, 4)) {
        for (int32_t i = 0; i < k && archive.ErrorBits() == 0; ++i) {
            double v = 0;
            archive.TransferDouble(v);
            allowances.InsertAt(v, -1);
        }
    }
    // Both lists must have an entry at index 0, so an empty one gets the single value stored
    // earlier.
    if (reading) {
        if (toolNames.Count() == 0)
            toolNames.InsertAt(firstTool, -1);
        if (allowances.Count() == 0)
            allowances.InsertAt(firstAllowance, -1);
    }
    archive.TransferDouble(pocketValue);
    // The NextSection calls belong to the stored layout and must keep their places between these
    // fields.
    archive.NextSection();
    archive.TransferInt32(marks);
    archive.NextSection();
    archive.TransferInt32(connectorFirstOnly);
    archive.EndObject();
}
