/*
 * Builds, stores and copies one category; the order of calls in Serialise is the stored layout for
 * reading and writing alike.
 */
#include "app/TextCatagory.h"
#include "persist/StoreArchive.h"

TextCatagory::TextCatagory(int32_t categoryId, const char16_t* categoryName)
    : id(categoryId), name(categoryName), time(true)
{
}

TextCatagory::~TextCatagory() {}

Storable* TextCatagory::Create()
{
    return new TextCatagory();
}

uint32_t TextCatagory::ClassId() const
{
    return ClassIdValue;
}

void TextCatagory::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(id);
    archive.TransferText(name);
    archive.Transfer(time);
    archive.EndObject();
}

TextCatagory* TextCatagory::Clone() const
{
    TextCatagory* copy = new TextCatagory(id, name.CStr());
    // The constructor stamped the copy with now, so the original's time is put back.
    copy->time = time;
    return copy;
}
