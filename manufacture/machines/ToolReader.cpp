/*
 * Locates and opens the text file of tool item definitions and turns its lines into ToolDetail
 * lists. The constructors settle the path and open the file; a lookup then scans from the start
 * for a section and a key. FindValue leaves the unread rest of the matching line in currentLine,
 * where ReadItem picks up the kind letter, so no other lookup may come between the two.
 * ReadDetails does this for a comma list of codes, and the free functions extend such a list or
 * compare two detail lists.
 */
#include "manufacture/machines/ToolReader.h"

#include <new>

#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/TextHolder.h"
#include "core/UiMessage.h"
#include "core/VokPath.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

// An empty folder gives the bare file title, without a leading slash.
VokText InFolder(VokText folder)
{
    if (!folder.IsEmpty())
        folder.EnsureLast(u'/', false);
    folder.AppendStr(ToolReader::FileTitle);
    return folder;
}

// Reads the next line trimmed; false at the end of the file.
bool NextLine(VokFile& file, VokText& line)
{
    line.Clear();
    if (file.AtTextEnd())
        return false;
    file.ReadLine(line, 32, 255);
    line.Trim();
    return true;
}

// Moves the text up to the separator (trimmed) out of the line, the
// separator with it; the whole line when there is none.
VokText TakeField(VokText& line, char16_t separator)
{
    VokText field;
    // Positions count from 1. Taking '=' from "TI06=Speed,I" cuts "TI06=", drops the sign and
    // leaves "Speed,I"; a separator at position 1 gives an empty field.
    int32_t at = line.FindChar(separator);
    if (at > 0) {
        field = line.Cut(1, at);
        field.DropLast(1);
    } else {
        field = line;
        line.Clear();
    }
    field.Trim();
    return field;
}

// The sort condition of detail lists: a before b by the natural order of
// their codes; empty slots go last.
int DetailCodeBefore(const ToolDetail* a, const ToolDetail* b)
{
    if (!a || !b)
        return a && !b ? 1 : 0;
    return a->code.CompareNatural(b->code, true, false) < 0 ? 1 : 0;
}

} // namespace

ToolReader::ToolReader(bool report)
{
    VokText first = InFolder(ProgramPaths::Instance()->ExecutableFolder());
    VokText database;
    GetProgramPath(database, 9);
    VokText second = InFolder(database);
    // The executable's folder wins. An empty database path is ruled out because InFolder would
    // turn it into the bare title, which could match a file in the current folder.
    if (FileExists(first.CStr()))
        SetPath(first.CStr());
    else if (!database.IsEmpty() && FileExists(second.CStr()))
        SetPath(second.CStr());
    else
        SetPath(FileTitle);
    OpenFirst(first, report);
}

ToolReader::ToolReader(const char16_t* path)
{
    SetPath(path ? path : FileTitle);
    // The path as given is kept for the error message, since the next step may cut it down to the
    // file name.
    VokText given = Path();
    if (!FileExists(given.CStr()))
        SetPath(FileNameOf(given.CStr(), true).CStr());
    OpenFirst(given, true);
}

ToolReader::~ToolReader() = default;

void ToolReader::OpenFirst(const VokText& first, bool report)
{
    // A bare file name is looked for along the search path.
    if (!FileExists(Path().CStr())) {
        VokText found;
        if (!SearchPath(found, true))
            SetPath(first.CStr());
    }
    if (FileExists(Path().CStr()) && Open(ModeRead | ModeText))
        return;
    // Failure is not returned to the caller; FindValue answers false while no file is open.
    SetPath(first.CStr());
    if (report) {
        VokText text = Path();
        text.ReplaceChar(u'/', u'\\');
        UiMessageBox(text.CStr(), TextHolder::GetText(MissingTextId), MB_ICONERROR | MB_OK);
    }
}

// The section must equal a whole trimmed line, ignoring case, while the key must match exactly.
// Each call starts again at the top, so lookups may come in any order.
bool ToolReader::FindValue(const char16_t* section, const char16_t* key, VokText& value)
{
    currentLine.Clear();
    if (!IsOpen())
        return false;
    // UTF-16 text starts behind its byte-order mark.
    SeekTo(IsUtf16Text() ? 2 : 0);
    VokText line;
    bool inSection = false;
    while (NextLine(*this, line)) {
        if (line.EqualsNoCase(section)) {
            inSection = true;
            break;
        }
    }
    if (!inSection)
        return false;
    VokText wanted(key);
    while (NextLine(*this, currentLine)) {
        VokText lineKey = TakeField(currentLine, u'=');
        // A blank line ends the section; the heading of another section does not, as it is read
        // like a key without a value.
        if (lineKey.IsEmpty())
            return false;
        if (lineKey.EqualsExact(wanted)) {
            // For "TI06=Speed,I" the value becomes "Speed" and currentLine keeps "I" for ReadItem.
            value = TakeField(currentLine, u',');
            return !value.IsEmpty();
        }
    }
    currentLine.Clear();
    return false;
}

int32_t ToolReader::KindOfLetter(const VokText& letter)
{
    // The position in this table plus 1 is the kind number, so T gives 3; reordering the letters
    // would change the value type of the details read.
    static const char16_t* const letters[] = {u"I", u"B", u"T", u"A", u"W"};
    for (int32_t i = 0; i < 5; ++i) {
        if (letter.EqualsNoCase(letters[i]))
            return i + 1;
    }
    return 0;
}

bool ToolReader::ReadItem(const char16_t* section, const char16_t* key, VokText& value,
                          int32_t& kind)
{
    if (!FindValue(section, key, value))
        return false;
    kind = KindOfLetter(TakeField(currentLine, u','));
    return true;
}

int32_t ToolReader::ReadDetails(ToolReader& reader, const VokText& itemList,
                                DynPtrArray<ToolDetail>& details, bool append)
{
    if (!append)
        details.DeleteAll();
    // TakeField consumes its text, so the list is worked on as a copy.
    VokText rest = itemList;
    int32_t added = 0;
    for (;;) {
        VokText code = TakeField(rest, u',');
        // An empty field ends the list, even when more codes follow it.
        if (code.IsEmpty())
            break;
        // Codes that do not start with "TI" and codes missing from the file are passed over; the
        // result counts only the details added.
        if (code.Find(u"TI") != 1)
            continue;
        VokText name;
        int32_t kind = 0;
        if (!reader.ReadItem(ItemsSection, code.CStr(), name, kind))
            continue;
        if (ToolDetail* detail = new (std::nothrow) ToolDetail(code.CStr(), name.CStr(), kind)) {
            details.InsertAt(detail, -1);
            ++added;
        }
    }
    return added;
}

void AppendStandardItems(const VokText& toolCode, const VokText& supportedCodes,
                         VokText& itemList)
{
    // The comma is added only behind existing text, since a leading one would make ReadDetails
    // stop at once.
    if (!itemList.IsEmpty())
        itemList.AppendChar(u',');
    itemList.AppendStr(u"TI32,TI33");
    bool cutting = toolCode.Find(u"CT") > 0;
    bool marking = supportedCodes.Find(u"MT") > 0;
    // With tool code "CT", supported codes "MT" and the list "TI06", the result is TI06, TI32,
    // TI33, TI74, TI165 and TI215 to TI219.
    if (cutting && itemList.Find(u"TI06") > 0 && marking)
        itemList.AppendStr(u",TI74");
    if (toolCode.Find(u"DT") > 0 && marking)
        itemList.AppendStr(u",TI112");
    if (cutting)
        itemList.AppendStr(u",TI165");
    itemList.AppendStr(u",TI215,TI216,TI217");
    itemList.AppendStr(u",TI218,TI219");
}

// Fills out with copies of the details whose code is not in present, by walking both lists in
// step. Both input lists are left sorted by code. For TI06, TI32 and TI74 against TI32, out gets
// TI06 and TI74.
void MissingDetails(DynPtrArray<ToolDetail>& details, DynPtrArray<ToolDetail>& present,
                    DynPtrArray<ToolDetail>& out)
{
    out.DeleteAll();
    details.SetCondition(&DetailCodeBefore);
    present.SetCondition(&DetailCodeBefore);
    details.SortAll();
    present.SortAll();
    int32_t i = 0;
    int32_t j = 0;
    while (i < details.Count() && j < present.Count()) {
        const ToolDetail* a = details.At(i);
        const ToolDetail* b = present.At(j);
        if (!a) {
            ++i;
            continue;
        }
        if (!b) {
            ++j;
            continue;
        }
        // This must be the same comparison as in DetailCodeBefore, or the walk would miss matches.
        int order = a->code.CompareNatural(b->code, true, false);
        if (order < 0) {
            if (ToolDetail* copy = a->Clone())
                out.InsertAt(copy, -1);
            ++i;
        } else if (order == 0) {
            // Matches pair off one to one, so a code held twice in details and once in present is
            // copied once.
            ++i;
            ++j;
        } else {
            ++j;
        }
    }
    // Nothing is left in present to match, so the remaining details are all missing.
    for (; i < details.Count(); ++i) {
        if (const ToolDetail* a = details.At(i)) {
            if (ToolDetail* copy = a->Clone())
                out.InsertAt(copy, -1);
        }
    }
}
