// The materials section's own file and the import of the legacy fixed-record
// material file.
#include "database/materials/MaterialDatabase.h"

#include <cstring>
#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/SectionFile.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Gauge slots in a legacy record. Each value has its own run of 20 four-byte floats: thickness at
// 41 to 120, height at 121 to 200, width at 201 to 280, number at 561 to 640.
constexpr int32_t kLegacySlots = 20;

VokText WithExtension(const VokText& path, const char16_t* extension)
{
    VokText result(path);
    ChangeExtension(extension, result);
    return result;
}

// A legacy text field: a length byte, then single-byte characters; a length
// beyond the field is cut to it.
VokText LegacyText(const uint8_t* field, int32_t capacity)
{
    int32_t n = field[0];
    if (n > capacity)
        n = capacity;
    VokText text;
    for (int32_t i = 0; i < n; ++i)
        text.AppendChar(char16_t(field[1 + i]));
    text.Trim();
    return text;
}

// Copies the bytes because offsets such as 37 are not aligned for a float.
float MaterialLegacyFloat(const uint8_t* record, int32_t offset)
{
    float value;
    std::memcpy(&value, record + offset, 4);
    return value;
}

// Returns true once the file opens, even if little or nothing could be read; the caller must judge
// by size.
bool ReadAll(const VokText& path, uint8_t* block, uint32_t capacity, uint32_t& size)
{
    size = 0;
    HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.CStr()), GENERIC_READ,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD got = 0;
    // One ReadFile call may return less than was asked for, so reading goes on until the block is
    // full, the file ends or a call fails.
    while (size < capacity && ReadFile(h, block + size, capacity - size, &got, nullptr) && got > 0)
        size += got;
    CloseHandle(h);
    return true;
}

} // namespace

bool MaterialDatabase::Save()
{
    if (filePath.IsEmpty())
        filePath = SectionFile(FileName).Path();
    ChangeExtension(u"x.VOK", filePath);
    // A file that could not be read is kept for the user to mend.
    if (!SectionFile::MayWrite(loadFailed != 0))
        return false;
    // Must come before the write so that the file gets the updated references; Load makes the
    // matching call with mode 2 after reading.
    UpdateSupplierReferences(VokDatabase::Get(), 1);
    return SectionFile::AtPath(filePath.CStr())
        .WriteObject(FileVersion, this, [&](StoreArchive& a) { Serialise(a); });
}

// Returns true when the own file was read or the legacy import succeeded, and false when the
// default material had to be created.
bool MaterialDatabase::Load(bool showMessages)
{
    const SectionFile file(FileName);
    filePath = file.Path();
    static const int32_t kAccepted[] = {1, 2, -1};
    // Reading goes into a temporary database, so a read that breaks off halfway leaves no partial
    // list in this one.
    MaterialDatabase copy;
    const SectionFile::ReadResult read = file.ReadObject(
        FileVersion, kAccepted, showMessages, [&](StoreArchive& a) { copy.Serialise(a); });
    // Save passes this flag to MayWrite, which decides whether the file may be replaced.
    loadFailed = read == SectionFile::Damaged ? 1 : 0;
    formatFlag = 1;
    if (read == SectionFile::Read) {
        materials.DeleteAll();
        materials.AppendAll(copy.materials);
        // The pointers now belong to this database. The temporary must let go of them, or its
        // destructor would delete materials still in use here.
        copy.materials.Clear();
        extras.DeleteAll();
        extras.AppendAll(copy.extras);
        copy.extras.Clear();
        UpdateSupplierReferences(VokDatabase::Get(), 2);
        return true;
    }

    bool result = false;
    VokText legacy = WithExtension(filePath, u"x.INF");
    if (FileExists(legacy.CStr())) {
        if (showMessages) {
            VokText text;
            text.Format(u"%s:\n\n%s\n\n%s.", UiText(342), filePath.CStr(), UiText(343));
            UiMessageBox(text.CStr(), nullptr, MB_ICONINFORMATION | MB_OK, 0, nullptr);
        }
        result = ImportLegacy(&legacy, showMessages);
    }
    if (!result)
        CreateDefault();
    return result;
}

// The current materials are deleted before the file is opened, so a failed import leaves none;
// Load then creates the default. A given path also moves filePath to the .VOK name beside it.
bool MaterialDatabase::ImportLegacy(const VokText* path, bool showMessages)
{
    materials.DeleteAll();
    if (path && !path->IsEmpty())
        filePath = WithExtension(*path, u"x.VOK");
    const VokText legacy = WithExtension(path && !path->IsEmpty() ? *path : filePath, u"x.INF");

    // Room for 9 records of 6233 bytes, 56097 in all; anything beyond that in the file is not
    // read.
    const uint32_t capacity = uint32_t(LegacyRecordSize) * LegacyRecordLimit;
    uint8_t* block = new uint8_t[capacity];
    uint32_t size = 0;
    if (!ReadAll(legacy, block, capacity, size)) {
        delete[] block;
        if (showMessages) {
            VokText text;
            text.Format(u"%s\n\n%s", UiText(240), legacy.CStr());
            UiMessageBox(text.CStr(), nullptr, MB_ICONINFORMATION | MB_OK, 0, nullptr);
        }
        return false;
    }
    // Only whole records are read; a short tail is ignored.
    const int32_t records = int32_t(size / uint32_t(LegacyRecordSize));
    // Record 0 is not taken as a material, so a full block yields at most 8.
    for (int32_t r = 1; r < records; ++r) {
        const uint8_t* record = block + size_t(r) * LegacyRecordSize;
        MaterialDef* material = new MaterialDef(MaterialDef::KindSheet);
        // Name and code are each a length byte plus text: 1 + 30 bytes from 0, then 1 + 5 bytes
        // from 31.
        material->name = LegacyText(record, 30);
        material->code = LegacyText(record + 31, 5);
        material->density = MaterialLegacyFloat(record, 37);
        material->reference.Format(u"%s%i", UiText(334), int(r));
        if (material->name.IsEmpty()) {
            delete material;
            continue;
        }
        for (int32_t slot = 0; slot < kLegacySlots; ++slot) {
            const double thickness = MaterialLegacyFloat(record, 41 + 4 * slot);
            // Written as a negated test so that NaN is skipped along with zero and negative
            // thicknesses.
            if (!(thickness > 0))
                continue;
            const double height = MaterialLegacyFloat(record, 121 + 4 * slot);
            const double width = MaterialLegacyFloat(record, 201 + 4 * slot);
            const float numberValue = MaterialLegacyFloat(record, 561 + 4 * slot);
            // Converting a float outside the int32_t range is undefined, so such values, and NaN,
            // become 0.
            const int32_t number =
                numberValue > -2147483648.0f && numberValue < 2147483647.0f ? int32_t(numberValue) : 0;
            GaugeDef* gauge = nullptr;
            // Slots with equal thickness and number are one gauge in several sheet sizes. Two
            // slots of 1.0 with number 20, at 2000 x 1000 and 2500 x 1250, give one gauge with two
            // sizes.
            for (int32_t i = 0; i < material->gauges.Count() && !gauge; ++i) {
                GaugeDef* g = material->gauges.At(i);
                if (g && g->thickness == thickness && g->number == number)
                    gauge = g;
            }
            if (!gauge) {
                gauge = new GaugeDef(thickness, number);
                material->gauges.InsertAt(gauge, -1);
            }
            gauge->AddSize(Size2D(width, height), 0, 0);
        }
        materials.InsertAt(material, -1);
    }
    delete[] block;
    return true;
}
