/*
 * Holds one language record of the dictionary and moves it to and from an archive: Create makes
 * the blank object that Serialise fills, and Clone and Assign copy the same four fields.
 */
#include "app/TextLanguage.h"
#include "persist/StoreArchive.h"

TextLanguage::TextLanguage(const char16_t* languageName)
    : name(languageName), lcid(0), codePage(0)
{
}

TextLanguage::TextLanguage(const TextLanguage& other)
    : Storable(other), name(other.name), folder(other.folder), lcid(other.lcid),
      codePage(other.codePage)
{
}

TextLanguage::~TextLanguage() {}

Storable* TextLanguage::Create()
{
    return new TextLanguage();
}

uint32_t TextLanguage::ClassId() const
{
    return ClassIdValue;
}

void TextLanguage::Serialise(StoreArchive& archive)
{
    // The same calls read and write, so their order is the stored layout.
    archive.TransferText(name);
    archive.TransferText(folder);
    archive.TransferInt32(lcid);
    archive.TransferInt32(codePage);
    archive.EndObject();
}

TextLanguage& TextLanguage::Assign(const TextLanguage& other)
{
    if (this != &other) {
        name = other.name;
        folder = other.folder;
        lcid = other.lcid;
        codePage = other.codePage;
    }
    return *this;
}

TextLanguage* TextLanguage::Clone() const
{
    return new TextLanguage(*this);
}

bool TextLanguage::Equals(const TextLanguage& other) const
{
    return name.Equals(other.name) && folder.Equals(other.folder) && lcid == other.lcid &&
           codePage == other.codePage;
}

bool TextLanguage::AddsDetail(const TextLanguage& other) const
{
    // One extra detail is enough, even if the other record has details that this one lacks.
    return (!folder.IsEmpty() && other.folder.IsEmpty()) || (lcid != 0 && other.lcid == 0) ||
           (codePage != 0 && other.codePage == 0);
}

VokText TextLanguage::DisplayText() const
{
    VokText text(name);
    // Without a folder, LCID and code page are left out even when they are set.
    if (!folder.IsEmpty())
        text.AppendFormat(u" (%s - %i:%i)", folder.CStr(), lcid, codePage);
    return text;
}
