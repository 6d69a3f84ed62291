/*
 * Builds the text lines of a change report: each subclass passes its own kind to the shared base,
 * keeps its texts, and formats them only when Describe is called.
 */
#include "database/DbLogEntry.h"

#include "core/UiText.h"

// A null text is kept as an empty one, here and in both subclasses.
DbLogEntry::DbLogEntry(const char16_t* sectionText, int32_t entryKind)
    : section(sectionText ? sectionText : u""), kind(entryKind)
{
}

DbLogEntry::~DbLogEntry() {}

DbLogAdd::DbLogAdd(const char16_t* sectionText, const char16_t* entryText)
    : DbLogEntry(sectionText, KindAdded), entry(entryText ? entryText : u"")
{
}

VokText DbLogAdd::Describe() const
{
    VokText text;
    // Section and kind are not in the line.
    text.Format(u"%s \"%s\"", UiText(3042), entry.CStr());
    return text;
}

DbLogReplace::DbLogReplace(const char16_t* sectionText, const char16_t* oldEntryText,
                           const char16_t* newStateText)
    : DbLogEntry(sectionText, KindReplaced),
      oldEntry(oldEntryText ? oldEntryText : u""),
      newState(newStateText ? newStateText : u"")
{
}

VokText DbLogReplace::Describe() const
{
    VokText text;
    text.Format(u"%s \"%s\" with '%s'", UiText(8816), oldEntry.CStr(), newState.CStr());
    return text;
}
