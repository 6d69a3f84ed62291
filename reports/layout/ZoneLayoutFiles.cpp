// The files of zone layouts: a zone layout file (archive version 1), a page
// zone layout file (archive version 2) and the old binary form, which is
// read with every count and size checked and may be written again in the
// current form.
#include "reports/layout/ZoneLayout.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "persist/StoreArchive.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/StoredObjectFile.h"
#include "reports/layout/TextObject.h"
#include "reports/print/ObjectProperties.h"

namespace {

constexpr int32_t kOldLayoutVersion = 129;
// Largest old file taken into memory; the form has no room for more.
constexpr DWORD kOldLayoutMaxBytes = 16u << 20;

// A cursor over the bytes of an old file that never reads past their end.
class OldLayoutReader
{
public:
    OldLayoutReader(const uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}

    bool Int(int32_t& value) { return Bytes(&value, 4); }
    bool Float(double& value)
    {
        float f = 0;
        if (!Bytes(&f, 4))
            return false;
        value = f;
        return true;
    }
    bool Text(VokText& text)
    {
        int32_t count = 0;
        if (!Int(count) || count < 0 || uint32_t(count) > Left() / 2)
            return false;
        char16_t* buffer = new (std::nothrow) char16_t[size_t(count) + 1];
        if (!buffer)
            return false;
        Bytes(buffer, uint32_t(count) * 2);
        buffer[count] = 0;
        text = buffer;
        delete[] buffer;
        return true;
    }
    uint32_t Left() const { return m_size - m_at; }
    bool AtEnd() const { return m_at >= m_size; }

private:
    bool Bytes(void* out, uint32_t n)
    {
        if (n > Left())
            return false;
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
        return true;
    }

    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_at = 0;
};

// The whole file, or false when it cannot be read or is implausibly large.
bool ReadWholeFile(const char16_t* path, uint8_t*& data, uint32_t& size)
{
    data = nullptr;
    size = 0;
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER length;
    bool ok = GetFileSizeEx(file, &length) && length.QuadPart >= 0 &&
              length.QuadPart <= kOldLayoutMaxBytes;
    if (ok) {
        size = uint32_t(length.QuadPart);
        data = new (std::nothrow) uint8_t[size ? size : 1];
        DWORD read = 0;
        ok = data && (size == 0 || (::ReadFile(file, data, size, &read, nullptr) && read == size));
    }
    CloseHandle(file);
    if (!ok) {
        delete[] data;
        data = nullptr;
    }
    return ok;
}

// An old side entry: the list, the index and the joinable flag. Edge
// indices -1 to -4 stand for the layout's edges; the current form keeps an
// edge as -1 - side.
bool ReadOldSide(OldLayoutReader& in, ZoneRect& zone, int32_t side, int32_t horizontalCount,
                 int32_t verticalCount)
{
    int32_t list = 0, index = 0, joinable = 0;
    if (!in.Int(list) || !in.Int(index) || !in.Int(joinable))
        return false;
    const bool vertical = side == 0 || side == 2;
    const int32_t count = vertical ? verticalCount : horizontalCount;
    // A line of the other list, or any index outside this side's list,
    // binds the side to its edge.
    const bool ownList = (list != 0) == vertical;
    zone.lineIndex[side] = (ownList && index >= 0 && index < count) ? index : -1 - side;
    zone.joinable[side] = joinable != 0 ? 1 : 0;
    return true;
}

bool ReadOldProperties(OldLayoutReader& in, ObjectProperties& properties)
{
    int32_t unused = 0, bold = 0, italic = 0, underlined = 0;
    VokText face;
    double x = 0, y = 0;
    int32_t text = 0, back = 0, hAlign = 0, styleWord = 0, ruleLine = 0;
    if (!in.Int(unused) || !in.Int(bold) || !in.Int(italic) || !in.Int(underlined) ||
        !in.Text(face) || !in.Float(x) || !in.Float(y) || !in.Int(text) || !in.Int(back) ||
        !in.Int(hAlign) || !in.Int(styleWord) || !in.Int(ruleLine))
        return false;
    properties.bold = bold;
    properties.italic = italic;
    properties.underlined = underlined;
    properties.faceName = face;
    properties.fontScale = Point2D(x, y);
    properties.textColour = RGBColour(uint32_t(text));
    properties.backColour = RGBColour(uint32_t(back));
    properties.hAlign = hAlign;
    properties.styleWord = styleWord;
    properties.ruleLine = ruleLine;
    return true;
}

// The zone takes properties of its object's kind carrying the given values,
// or none when the dictionary does not know its object.
void RefreshZoneProperties(ZoneRect& zone, const ObjectProperties* given)
{
    const TextObject* prototype =
        zone.objectId > 0 ? DataDictionary::Instance().Find(zone.objectId) : nullptr;
    if (!prototype) {
        delete zone.properties;
        zone.properties = nullptr;
        return;
    }
    ObjectProperties* fresh = prototype->CreateProperties();
    if (!fresh)
        return;
    if (given)
        fresh->Assign(*given);
    else if (zone.properties)
        fresh->Assign(*zone.properties);
    delete zone.properties;
    zone.properties = fresh;
}

// Whether path names the file a load failed to read.
bool IsFailedFile(const VokText& failed, const char16_t* path)
{
    if (failed.IsEmpty() || !path)
        return false;
    VokText a(failed), b(path);
    a.ReplaceChar(u'\\', u'/');
    b.ReplaceChar(u'\\', u'/');
    return a.EqualsNoCase(b.CStr());
}

}  // namespace

bool ZoneLayout::Save(const char16_t* path, bool report)
{
    const bool ok = !IsFailedFile(loadFailedPath, path) &&
                    WriteStoredObjectFile(path, this, 1,
                                          StoreArchive::ErrorCannotOpen |
                                              StoreArchive::ErrorCannotCreate);
    if (!ok && report)
        UiMessageBox(path ? path : u"", UiText(6549), MB_OK | MB_ICONERROR);
    return ok;
}

bool ZoneLayout::Load(const char16_t* path)
{
    PageZoneLayout::RegisterStoredClasses();
    bool read = false;
    {
        StoreArchive archive(path, StoreArchive::Reading, 1, StoreArchive::ErrorEndOfFile, nullptr,
                             false, StoreArchive::TextModeDefault);
        if (archive.ErrorBits() == 0) {
            // Read into a copy first: a damaged file leaves this layout
            // cleared, never half read.
            ZoneLayout loaded;
            archive.TransferObject(&loaded);
            read = archive.ErrorBits() == 0;
            if (read)
                CopyFrom(loaded);
        }
        archive.CloseFile();
    }
    if (read) {
        loadFailedPath.Clear();
        return true;
    }
    Clear();
    return ReadOldFormat(path);
}

bool ZoneLayout::ReadOldFormat(const char16_t* path)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    loadFailedPath = path ? VokText(path) : VokText();
    if (!path || !ReadWholeFile(path, data, size)) {
        Clear();
        return false;
    }
    OldLayoutReader in(data, size);
    int32_t version = 0;
    if (!in.Int(version) || version != kOldLayoutVersion) {
        delete[] data;
        UiMessageBox(path, UiText(249), MB_OK | MB_ICONINFORMATION);
        Clear();
        return false;
    }
    ZoneLayout read;
    int32_t h = 0, v = 0, z = 0;
    // Every count must fit in what is left of the file: a line takes 4
    // bytes, a zone at least 12 x 4 + 11 x 4.
    bool ok = in.Int(h) && in.Int(v) && in.Int(z) && h >= 0 && v >= 0 && z >= 0 &&
              uint64_t(h) * 4 + uint64_t(v) * 4 + uint64_t(z) * 92 <= in.Left();
    for (int32_t i = 0; ok && i < h; ++i) {
        double at = 0;
        ok = in.Float(at);
        if (ok)
            read.horizontal.InsertAt(new ZoneLine(at), -1);
    }
    for (int32_t i = 0; ok && i < v; ++i) {
        double at = 0;
        ok = in.Float(at);
        if (ok)
            read.vertical.InsertAt(new ZoneLine(at), -1);
    }
    for (int32_t i = 0; ok && i < z; ++i) {
        ZoneRect* zone = new ZoneRect();
        for (int32_t side = 0; ok && side < 4; ++side)
            ok = ReadOldSide(in, *zone, side, h, v);
        ok = ok && in.Int(zone->objectId);
        ObjectProperties given;
        ok = ok && ReadOldProperties(in, given);
        if (ok) {
            RefreshZoneProperties(*zone, &given);
            read.zones.InsertAt(zone, -1);
        } else {
            delete zone;
        }
    }
    int32_t closing = 0;
    ok = ok && in.Int(closing) && closing == kOldLayoutVersion;
    delete[] data;
    if (!ok) {
        Clear();
        return false;
    }
    CopyFrom(read);
    loadFailedPath.Clear();
    VokText question;
    question.Format(u"The layout file\n\n %s\n\nis an old version which may not be supported in "
                    u"future releases.\n\nSave it now in a newer format?",
                    path);
    if (UiMessageBox(question.CStr(), u"File Version conflict", MB_YESNO | MB_ICONQUESTION) ==
        IDYES)
        Save(path, true);
    return true;
}

bool PageZoneLayout::Save(const char16_t* path)
{
    return !IsFailedFile(loadFailedPath, path) && WriteStoredObjectFile(path, this, 2, 0);
}

bool PageZoneLayout::Load(const char16_t* path, bool report)
{
    RegisterStoredClasses();
    const uint32_t silent = report ? (StoreArchive::ErrorEndOfFile | StoreArchive::ErrorVersion)
                                   : 0xFFFFFFFFu;
    uint32_t errors = 0;
    bool read = false;
    {
        StoreArchive archive(path, StoreArchive::Reading, 2, silent, nullptr, false,
                             StoreArchive::TextModeDefault);
        errors = archive.ErrorBits();
        if (errors == 0) {
            PageZoneLayout loaded;
            archive.TransferObject(&loaded);
            errors = archive.ErrorBits();
            read = errors == 0;
            if (read)
                CopyFrom(loaded);
        }
        archive.CloseFile();
    }
    if (errors == StoreArchive::ErrorVersion) {
        // A zone layout file of version 1 is the header.
        Clear();
        headerHeight = 8;
        footerHeight = 0;
        read = header.Load(path);
    }
    loadFailedPath = read || !path ? VokText() : VokText(path);
    return read;
}
