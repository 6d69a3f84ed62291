// IniFile: a settings file of the INI form, read into and written from the
// program variables bound to it by iniStruct entries.
#ifndef VOK_PERSIST_INIFILE_H
#define VOK_PERSIST_INIFILE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class iniStruct;
template <class T> class DynArray;

// The file is not held open: every operation loads its lines afresh and drops
// them again, so edits made between two calls survive.
class IniFile
{
public:
    explicit IniFile(const char16_t* path);
    ~IniFile();

    const VokText& Path() const { return m_path; }

    // Takes the entry over; null is ignored.
    void Add(iniStruct* item);

    // Every entry whose section and key equal the filters (ignoring case; a
    // null filter lets all pass) reads its variable, first to last; a missing
    // file gives every variable its default. Returns whether the file could
    // be read.
    bool Read(const char16_t* section = nullptr, const char16_t* key = nullptr);

    // Every passing entry puts its value into the lines, last to first; the
    // lines are then saved. A missing file is created; an existing file
    // that cannot be read is left alone. Returns whether the file was saved.
    bool Write(const char16_t* section = nullptr, const char16_t* key = nullptr);

    // Replaces the first line of the section (header matched exactly) whose
    // key is key by key=value. Returns the number of lines replaced (0 or 1).
    // The file is not saved; the lines stay loaded for the next Read or
    // Write.
    int32_t ReplaceValue(const char16_t* section, const char16_t* key, const char16_t* value);

    // Appends to the list the section names (section empty), the keys of a
    // section (key empty) or the value of one key; case matters. The lines
    // stay loaded. Returns the number of texts appended.
    int32_t ListEntries(const char16_t* section, const char16_t* key, DynArray<VokText>& list);

    void ClearLines();

private:
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    bool Load();
    bool Save();
    bool Passes(const iniStruct* item, const char16_t* section, const char16_t* key) const;
    void ReportSaveFailure();

    VokText m_path;
    DynPtrArray<iniStruct> m_items;
    DynPtrArray<VokText> m_lines;
    uint32_t m_loaded;
};

#endif
