/*
 * Keeps an INI file as a list of trimmed text lines and moves values between those lines and the
 * registered iniStruct entries. Load fills the list, the entries read from it or write into it,
 * and Save writes it back through a temporary file. Read and Write drop the lines when done, so
 * the next call loads the file again. ReplaceValue and ListEntries keep them; a change by
 * ReplaceValue stays in memory until Write saves it, and a Read in between discards it.
 */
#include "persist/IniFile.h"
#include "persist/iniStruct.h"
#include "persist/VokFile.h"
#include "core/DynArray.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"

#include <windows.h>

#include <cstring>

namespace {

const int32_t kIniFileSaveCaption = 240;

const VokText& IniFileLine(DynPtrArray<VokText>& lines, int32_t i)
{
    static const VokText empty;
    VokText* line = lines.At(i);
    return line ? *line : empty;
}

// Exact comparison: case matters.
bool IniFileSame(const VokText& a, const VokText& b)
{
    return a.Length() == b.Length() &&
           memcmp(a.CStr(), b.CStr(), size_t(a.Length()) * sizeof(char16_t)) == 0;
}

// A header is a line starting with '[' whose first ']' is its last character.
bool IniFileIsHeader(const VokText& line)
{
    // Positions count from 1: [Main] has its first ] at 6, equal to its length, while [Main]x has
    // length 7 and is no header.
    return line.FirstChar() == u'[' && line.FindChar(u']') == line.Length();
}

VokText IniFileHeaderName(const VokText& line)
{
    VokText name(line);
    name.DropLast(1);
    name.Cut(1, 1);
    return name;
}

// The text before the first '=', trimmed; the whole line without one.
VokText IniFileKeyPart(const VokText& line)
{
    VokText key(line);
    int32_t p = line.FindChar(u'=');
    // Drops the = and what follows: in Width=80 the length is 8 and p is 6, so 3 characters go and
    // Width stays.
    if (p > 0)
        key.DropLast(line.Length() - p + 1);
    key.Trim(0, 0);
    return key;
}

// The text after the first '='; empty without one.
VokText IniFileValuePart(const VokText& line)
{
    int32_t p = line.FindChar(u'=');
    if (p <= 0 || p >= line.Length())
        return VokText();
    // Since p counts from 1, CStr() + p is the character after the =, which gives 80 for Width=80.
    // Spaces after the = are kept.
    return VokText(line.CStr() + p);
}

// The line index of the section's header (matched exactly), or -1.
int32_t IniFileFindHeader(DynPtrArray<VokText>& lines, const char16_t* section)
{
    VokText header(u"[");
    header.AppendStr(section);
    header.AppendChar(u']');
    for (int32_t i = 0; i < lines.Count(); ++i) {
        if (IniFileSame(IniFileLine(lines, i), header))
            return i;
    }
    return -1;
}

VokText IniFileSystemName(const VokText& path)
{
    VokText s(path);
    s.ReplaceChar(u'/', u'\\');
    return s;
}

// Creates an empty file of a new name in the target's folder; empty on
// failure.
VokText IniFileTempName(const VokText& target)
{
    // The same folder means the same volume, so the temporary file can take the target's place
    // without a copy. A bare file name has no folder part, and the current folder is used.
    VokText folder = FolderOf(target.CStr(), false);
    if (folder.IsEmpty())
        folder = u".";
    char16_t name[MAX_PATH + 1];
    if (!GetTempFileNameW(reinterpret_cast<LPCWSTR>(IniFileSystemName(folder).CStr()),
                          reinterpret_cast<LPCWSTR>(u"VOK"), 0, reinterpret_cast<LPWSTR>(name)))
        return VokText();
    return VokText(name);
}

} // namespace

IniFile::IniFile(const char16_t* path) : m_path(path), m_items(true), m_lines(true), m_loaded(0)
{
}

IniFile::~IniFile()
{
    // The entries go last to first.
    m_items.DeleteAll();
    ClearLines();
}

void IniFile::Add(iniStruct* item)
{
    if (item)
        m_items.AddUnique(item);
}

bool IniFile::Passes(const iniStruct* item, const char16_t* section, const char16_t* key) const
{
    if (!item)
        return false;
    // A null section or key sets no condition. Case is ignored here, unlike in the line searches
    // of ReplaceValue and ListEntries.
    if (section && !item->Section().EqualsNoCase(section))
        return false;
    return !key || item->Key().EqualsNoCase(key);
}

bool IniFile::Read(const char16_t* section, const char16_t* key)
{
    // When loading fails the entries still read, but from an empty list, and the false result
    // tells the caller.
    bool read = m_loaded ? true : Load();
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        iniStruct* item = m_items.At(i);
        if (Passes(item, section, key))
            item->ReadFrom(m_lines);
    }
    ClearLines();
    return read;
}

bool IniFile::Write(const char16_t* section, const char16_t* key)
{
    // A file that does not exist yet is no obstacle: the list is then empty and Save creates the
    // file.
    if (!m_loaded && !Load() && FileExists(m_path.CStr())) {
        // Saving now would put only the entries in place of what the file
        // holds.
        ClearLines();
        ReportSaveFailure();
        return false;
    }
    for (int32_t i = m_items.Count() - 1; i >= 0; --i) {
        iniStruct* item = m_items.At(i);
        if (Passes(item, section, key))
            item->WriteTo(m_lines);
    }
    bool saved = Save();
    ClearLines();
    return saved;
}

int32_t IniFile::ReplaceValue(const char16_t* section, const char16_t* key, const char16_t* value)
{
    if (!m_loaded && !Load())
        return 0;
    int32_t header = IniFileFindHeader(m_lines, section);
    if (header < 0)
        return 0;
    VokText name(key);
    for (int32_t i = header + 1; i < m_lines.Count(); ++i) {
        const VokText& line = IniFileLine(m_lines, i);
        if (IniFileIsHeader(line))
            break;
        // The whole key must match, so that a longer key sharing its
        // beginning is left alone.
        if (line.IsEmpty() || !IniFileSame(IniFileKeyPart(line), name))
            continue;
        VokText entry(name);
        entry.AppendChar(u'=');
        entry.AppendStr(value);
        // Not null here, as a null entry reads as empty and was skipped above. Spaces around the
        // old = are not kept, so Width = 80 becomes Width=90.
        m_lines.At(i)->Assign(entry);
        return 1;
    }
    return 0;
}

int32_t IniFile::ListEntries(const char16_t* section, const char16_t* key, DynArray<VokText>& list)
{
    if (!m_loaded && !Load())
        return 0;
    int32_t added = 0;
    // Three uses: without a section the header names are listed, with a section alone its keys,
    // and with a key as well the value of the first match.
    if (VokStrLen(section) == 0) {
        for (int32_t i = 0; i < m_lines.Count(); ++i) {
            const VokText& line = IniFileLine(m_lines, i);
            if (IniFileIsHeader(line)) {
                list.InsertAt(IniFileHeaderName(line), -1);
                ++added;
            }
        }
        return added;
    }
    int32_t header = IniFileFindHeader(m_lines, section);
    if (header < 0)
        return 0;
    VokText name(key);
    for (int32_t i = header + 1; i < m_lines.Count(); ++i) {
        const VokText& line = IniFileLine(m_lines, i);
        if (IniFileIsHeader(line))
            break;
        if (line.IsEmpty())
            continue;
        VokText part = IniFileKeyPart(line);
        if (name.IsEmpty()) {
            list.InsertAt(part, -1);
            ++added;
        } else if (IniFileSame(part, name)) {
            list.InsertAt(IniFileValuePart(line), -1);
            return 1;
        }
    }
    return added;
}

void IniFile::ClearLines()
{
    m_lines.DeleteAll();
    m_loaded = 0;
}

bool IniFile::Load()
{
    ClearLines();
    if (m_path.IsEmpty())
        return false;
    VokFile file(m_path.CStr());
    if (!file.Open(VokFile::ModeRead | VokFile::ModeText))
        return false;
    for (;;) {
        VokText line;
        bool ended = file.ReadLine(line, 32, 255);
        // No line end and no text means the end of the file. Text without a line end is the last
        // line; it is stored first and the loop ends below.
        if (!ended && line.IsEmpty())
            break;
        // Trimming here lets headers and keys be compared exactly; saved lines lose their outer
        // spaces.
        line.Trim(0, 0);
        m_lines.InsertAt(new VokText(line), -1);
        if (!ended)
            break;
    }
    file.Close();
    m_loaded = 1;
    return true;
}

bool IniFile::Save()
{
    if (m_path.IsEmpty())
        return false;
    // 8-bit text when the user's "WriteMode" says "ANSI", else UTF-16.
    uint32_t mode = VokFile::TextWriteMode();

    int32_t last = m_lines.Count() - 1;
    // Blank lines at the end are not written: with 5 lines of which the last 2 are empty, last
    // becomes 2 and 3 lines go out.
    while (last >= 0 && IniFileLine(m_lines, last).IsEmpty())
        --last;

    // The file is written beside the target and replaces it only when whole.
    VokText temp = IniFileTempName(m_path);
    bool ok = !temp.IsEmpty();
    if (ok) {
        VokFile file(temp.CStr());
        ok = file.Open(mode, 0, VokFile::NormalAttributes, false);
        for (int32_t i = 0; ok && i <= last; ++i) {
            VokText text(IniFileLine(m_lines, i));
            text.AppendChar(u'\n');
            // The added line end gives even an empty line something to write, so 0 means failure.
            ok = file.WriteText(text) > 0;
        }
        // A failed close counts as a failed write; the replacement is then skipped and the target
        // stays as it was.
        if (file.IsOpen() && !file.Close())
            ok = false;
    }
    if (ok)
        ok = VokFile::ReplaceWithFile(temp.CStr(), m_path.CStr());
    if (!ok) {
        if (!temp.IsEmpty())
            DeleteFileW(reinterpret_cast<LPCWSTR>(IniFileSystemName(temp).CStr()));
        ReportSaveFailure();
    }
    return ok;
}

void IniFile::ReportSaveFailure()
{
    UiMessageBox(m_path.CStr(), UiText(kIniFileSaveCaption), MB_OK | MB_ICONINFORMATION);
}
