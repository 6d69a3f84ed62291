/*
 * Keeps one contact record, made of an id, texts reached by field index, an extra text and a
 * number, and stores, searches, compares and copies it. Field index 11 stands for the number,
 * which GetText formats on request and TextAt refuses. Copying ends in the assignment operator, so
 * a new member has to be added there as well as in Serialise, Equals and Clear.
 */
#include "job/jobinfo/AddressBookInfo.h"

#include <cmath>
#include <new>

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

AddressBookInfo::AddressBookInfo(int32_t recordId) : id(recordId), number(0.0) {}

AddressBookInfo::AddressBookInfo(const AddressBookInfo& other) : Storable(other), id(0), number(0.0)
{
    *this = other;
}

AddressBookInfo& AddressBookInfo::operator=(const AddressBookInfo& other)
{
    if (this == &other)
        return *this;
    Storable::operator=(other);
    id = other.id;
    for (int32_t i = 0; i < FieldCount; ++i)
        texts[i] = other.texts[i];
    extraText = other.extraText;
    number = other.number;
    return *this;
}

AddressBookInfo::~AddressBookInfo() = default;

Storable* AddressBookInfo::Create()
{
    return new (std::nothrow) AddressBookInfo(0);
}

void AddressBookInfo::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &AddressBookInfo::Create, ClassIdValue, u"AddressBookInfo");
}

void AddressBookInfo::Serialise(StoreArchive& archive)
{
    // The transfer order is the stored layout. These three fill slots that have no member; they
    // are written empty and zero, so a record saved again is not combined a second time when read.
    VokText formerSix, formerSeven;
    int32_t formerNine = 0;
    archive.Transfer(id);
    for (int32_t i = 0; i <= 5; ++i)
        archive.TransferText(texts[i]);
    archive.TransferText(formerSix);
    archive.TransferText(texts[6]);
    archive.TransferText(formerSeven);
    archive.TransferText(texts[7]);
    archive.TransferText(texts[8]);
    archive.TransferText(texts[10]);
    archive.TransferText(extraText);
    archive.Transfer(formerNine);
    archive.TransferText(texts[9]);
    archive.TransferText(texts[12]);
    archive.TransferDouble(number);
    archive.TransferText(texts[13]);
    archive.TransferText(texts[14]);
    archive.EndObject();
    if (!archive.IsReading())
        return;
    // Older records kept a leading part of two texts and a number apart.
    if (!formerSix.IsEmpty())
        texts[6] = formerSix + u" " + texts[6];
    if (!formerSeven.IsEmpty())
        texts[7] = formerSeven + u" " + texts[7];
    // The number only fills a gap: a text already present wins, and 0 counts as no number.
    if (texts[9].IsEmpty() && formerNine != 0)
        texts[9].SetInteger(formerNine);
}

VokText AddressBookInfo::GetText(int32_t index) const
{
    if (index == FieldNumber) {
        VokText text;
        text.SetReal(number, 0, 5);
        return text;
    }
    if (index < 0 || index >= FieldCount)
        return VokText();
    return texts[index];
}

VokText* AddressBookInfo::TextAt(int32_t index)
{
    if (index < 0 || index >= FieldCount || index == FieldNumber)
        return nullptr;
    // Points into the record itself, so writing through it changes the contact.
    return &texts[index];
}

int32_t AddressBookInfo::FindText(const char16_t* search, bool nameOnly) const
{
    // Index 11 is left out because its value lives in number, not in a text.
    static const int32_t order[] = {0, 10, 1, 2, 3, 4, 5, 9, 12, 6, 7, 8, 13, 14};
    VokText words(search ? search : u"");
    // Tabs become spaces so that they part words too.
    words.ReplaceChar(u'\t', u' ');
    const int32_t tried = nameOnly ? 1 : int32_t(sizeof(order) / sizeof(order[0]));
    for (int32_t i = 0; i < tried; ++i)
        if (texts[order[i]].ContainsAllWords(words.CStr()))
            return order[i];
    return -1;
}

bool AddressBookInfo::Equals(const AddressBookInfo& other) const
{
    // Numbers up to 0.001 apart count as equal: 2.0005 matches 2.
    if (id != other.id || std::fabs(number - other.number) > 0.001)
        return false;
    for (int32_t i = 0; i < FieldCount; ++i)
        if (!texts[i].EqualsExact(other.texts[i]))
            return false;
    return extraText.EqualsExact(other.extraText);
}

void AddressBookInfo::Clear()
{
    id = 0;
    for (int32_t i = 0; i < FieldCount; ++i)
        texts[i].Clear();
    extraText.Clear();
    number = 0.0;
}

AddressBookInfo* AddressBookInfo::Clone() const
{
    AddressBookInfo* copy = new (std::nothrow) AddressBookInfo(id);
    // Null when memory runs out; otherwise the caller owns the copy.
    if (copy)
        *copy = *this;
    return copy;
}
