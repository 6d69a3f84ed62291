// ToolReader: the tool base text file that names the tool items ("TI" codes)
// and the standard tools; answers lookups by section and key.
#ifndef VOK_MANUFACTURE_MACHINES_TOOLREADER_H
#define VOK_MANUFACTURE_MACHINES_TOOLREADER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/VokFile.h"

class ToolDetail;

class ToolReader : public VokFile
{
public:
    static constexpr const char16_t* FileTitle = u"TOOLBASE.TXT";
    static constexpr const char16_t* ItemsSection = u"[Tool Items]";
    static constexpr const char16_t* NamesSection = u"[Tool Names]";
    static constexpr int32_t MissingTextId = 844;

    // Looks in the program folder, the database folder and along the search
    // path; with report a missing file is shown in an error box.
    explicit ToolReader(bool report);
    // The given file, else its name along the search path; a missing file
    // is always shown.
    explicit ToolReader(const char16_t* path);
    ~ToolReader() override;

    // The first comma field of the key's value in the section; false when the
    // section, the key or the field is missing. The section header ignores
    // case, the key does not.
    bool FindValue(const char16_t* section, const char16_t* key, VokText& value);
    // FindValue, then the kind number (1..5 for I, B, T, A, W; else 0) from
    // the next field; kind is left alone when the key is not found.
    bool ReadItem(const char16_t* section, const char16_t* key, VokText& value, int32_t& kind);
    // The items of a comma list of item codes as details; returns the number
    // added. An empty field ends the list.
    static int32_t ReadDetails(ToolReader& reader, const VokText& itemList,
                               DynPtrArray<ToolDetail>& details, bool append);
    static int32_t KindOfLetter(const VokText& letter);

    // The rest of the line the last lookup stopped on.
    VokText currentLine;

private:
    void OpenFirst(const VokText& first, bool report);

    ToolReader(const ToolReader&) = delete;
    ToolReader& operator=(const ToolReader&) = delete;
};

// Appends the items every tool offers to a comma list of item codes.
void AppendStandardItems(const VokText& toolCode, const VokText& supportedCodes,
                         VokText& itemList);
// Copies of the details of the first list whose codes the second lacks; both
// lists are sorted by code on the way.
void MissingDetails(DynPtrArray<ToolDetail>& details, DynPtrArray<ToolDetail>& present,
                    DynPtrArray<ToolDetail>& out);

#endif
