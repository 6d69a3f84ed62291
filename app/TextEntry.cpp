/*
 * Keeps one dictionary text with its translations, stores it and makes names and time comparisons
 * from it. Serialise writes three sections, and ReadBrief must follow the same layout because it
 * reads the same data with parts left out. Translations and their times are parallel arrays that
 * EnsureTranslations grows together; after a brief read the times may be fewer, so Touch and
 * IsNewer check both counts.
 */
#include "app/TextEntry.h"
#include "app/TextCatagory.h"
#include "app/TextHolder.h"
#include "persist/StoreArchive.h"

namespace {

bool TextEntryIsAsciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

TextEntry::TextEntry(int32_t categoryId, int32_t entryId, int32_t translationCount)
    : translations(true), id(entryId), category(categoryId), flags(0), time(true)
{
    EnsureTranslations(translationCount);
}

TextEntry::~TextEntry() {}

Storable* TextEntry::Create()
{
    return new TextEntry();
}

uint32_t TextEntry::ClassId() const
{
    return ClassIdValue;
}

void TextEntry::ReadTranslations(StoreArchive& archive)
{
    int32_t count = 0;
    archive.TransferInt32(count);
    // A refused count leaves the translations as they were.
    if (!archive.CountFits(count, 4))
        return;
    for (int32_t i = 0; i < count; ++i) {
        // Existing texts are overwritten in place; new ones are made only past the present end.
        if (i >= translations.Count())
            translations.InsertAt(new VokText(), -1);
        if (!archive.TransferText(*translations.At(i)) && archive.ErrorBits())
            return;
    }
}

void TextEntry::Serialise(StoreArchive& archive)
{
    archive.TransferText(phrase);
    archive.TransferText(comment);
    archive.TransferText(positionName);
    archive.NextSection();
    archive.TransferInt32(id);
    archive.TransferInt32(category);
    archive.Transfer(time);
    archive.TransferInt32(flags);
    archive.NextSection();
    if (archive.IsWriting()) {
        int32_t count = translations.Count();
        archive.TransferInt32(count);
        for (int32_t i = 0; i < count; ++i) {
            VokText* text = translations.At(i);
            // A null slot is written as an empty text, so the later translations keep their
            // language index.
            VokText empty;
            archive.TransferText(text ? *text : empty);
        }
        int32_t times = translationTimes.Count();
        archive.TransferInt32(times);
        for (int32_t i = 0; i < times; ++i)
            archive.Transfer(translationTimes.At(i));
    } else {
        ReadTranslations(archive);
        translationTimes.RemoveAll();
        int32_t times = 0;
        archive.TransferInt32(times);
        if (archive.CountFits(times, 8)) {
            for (int32_t i = 0; i < times; ++i) {
                wFileTime t;
                archive.Transfer(t);
                translationTimes.InsertAt(t, -1);
            }
        }
        // Translations stored without a time of their own take the entry time, which therefore has
        // to be read before this point.
        while (translationTimes.Count() < translations.Count())
            translationTimes.InsertAt(time, -1);
    }
    archive.EndObject();
}

void TextEntry::ReadBrief(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        // The short form is a reader only; writing always stores everything.
        Serialise(archive);
        return;
    }
    archive.TransferText(phrase);
    // Leaves the rest of the section unread, here comment and position name; the next call does so
    // for category, time and flags.
    archive.NextSection();
    archive.TransferInt32(id);
    archive.NextSection();
    ReadTranslations(archive);
    archive.EndObject();
}

void TextEntry::Assign(const TextEntry& other)
{
    // Assigning to itself would delete the translations before they are copied.
    if (this == &other)
        return;
    id = other.id;
    phrase = other.phrase;
    comment = other.comment;
    positionName = other.positionName;
    category = other.category;
    flags = other.flags;
    translations.DeleteAll();
    for (int32_t i = 0; i < other.translations.Count(); ++i) {
        VokText* text = const_cast<TextEntry&>(other).translations.At(i);
        translations.InsertAt(new VokText(text ? *text : VokText()), -1);
    }
    translationTimes.Assign(other.translationTimes);
}

TextEntry* TextEntry::Clone() const
{
    // Starts with no translations, as Assign builds them all.
    TextEntry* copy = new TextEntry(category, id, 0);
    copy->Assign(*this);
    return copy;
}

VokText TextEntry::Translation(int32_t index, bool phraseWhenMissing) const
{
    if (index >= 0 && index < translations.Count()) {
        const VokText* text = const_cast<TextEntry*>(this)->translations.At(index);
        if (text && !text->IsEmpty())
            return *text;
    }
    return phraseWhenMissing ? phrase : VokText();
}

// Returns a reference into this entry, so it holds only as long as that text is neither changed
// nor deleted.
const VokText& TextEntry::PickText(int32_t languageIndex) const
{
    if (languageIndex >= 0 && languageIndex < translations.Count()) {
        const VokText* text = const_cast<TextEntry*>(this)->translations.At(languageIndex);
        if (text && !text->IsEmpty())
            return *text;
    }
    return phrase;
}

void TextEntry::EnsureTranslations(int32_t n)
{
    while (translations.Count() < n) {
        translations.InsertAt(new VokText(), -1);
        translationTimes.InsertAt(wFileTime(true), -1);
    }
}

// Each run of blanks becomes one underscore and other characters except ASCII letters and digits
// are dropped. A dropped character still ends a run: "a - b" gives "a__b". On failure positionName
// keeps its old value.
bool TextEntry::MakePositionName()
{
    VokText name;
    bool inBlanks = false;
    for (int32_t i = 0; i < phrase.Length(); ++i) {
        char16_t c = phrase.CStr()[i];
        if (c == u' ') {
            if (!inBlanks)
                name.AppendChar(u'_');
            inBlanks = true;
            continue;
        }
        inBlanks = false;
        if (TextEntryIsAsciiAlnum(c))
            name.AppendChar(c);
    }
    int32_t n = name.Length();
    // Takes the excess out of the middle so that start and end stay readable. For n = 40, d is 8
    // and p is 16: characters 1 to 15 and 25 to 40 remain, 31 in all.
    if (n > 32) {
        int32_t d = n - 32;
        int32_t p = n / 2 - d / 2;
        // Positions p .. p + d (1-based) go.
        VokText cut = name.Mid(1, p - 1);
        cut.Append(name.Mid(p + d + 1, n));
        name = cut;
    }
    if (name.IsEmpty())
        return false;
    positionName = u"TXTPOS_";
    positionName.Append(name);
    return true;
}

VokText TextEntry::CategoryName(TextHolder& holder) const
{
    int32_t index = holder.FindCategory(category);
    if (index < 0)
        return VokText(u"Error");
    return holder.CategoryAt(index)->name;
}

void TextEntry::Touch(int32_t index)
{
    if (index >= 0 && index < translations.Count()) {
        // Fills the gap up to the index with the entry time, so that the write below has an
        // element.
        while (translationTimes.Count() <= index)
            translationTimes.InsertAt(time, -1);
        translationTimes.At(index) = wFileTime(true);
    } else {
        time = wFileTime(true);
    }
}

// Compares the translation's times only when both entries have the translation and a time for it,
// and otherwise the entry times. Equal times are not newer.
bool TextEntry::IsNewer(const TextEntry& other, int32_t index) const
{
    auto& mine = const_cast<TextEntry*>(this)->translationTimes;
    auto& theirs = const_cast<TextEntry&>(other).translationTimes;
    if (index >= 0 && index < translations.Count() && index < other.translations.Count() &&
        index < mine.Count() && index < theirs.Count())
        return mine.At(index).Compare(theirs.At(index)) > 0;
    return time.Compare(other.time) > 0;
}
