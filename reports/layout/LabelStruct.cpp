#include "reports/layout/LabelStruct.h"

#include "core/VokPath.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/layout/StoredObjectFile.h"

namespace {

VokText LabelFilePath(const char16_t* path)
{
    VokText text(path);
    ChangeExtension(u".LBL", text);
    return text;
}

} // namespace

LabelStruct::LabelStruct(int32_t kindValue, const char16_t* file)
{
    Reset(kindValue, file);
}

LabelStruct::~LabelStruct()
{
}

Storable* LabelStruct::Create()
{
    return new LabelStruct(KindStandard, nullptr);
}

void LabelStruct::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &LabelStruct::Create, ClassIdValue, u"LabelStruct");
}

uint32_t LabelStruct::ClassId() const
{
    return ClassIdValue;
}

void LabelStruct::Serialise(StoreArchive& archive)
{
    double x = margin.X(), y = margin.Y();
    archive.TransferDouble(x);
    archive.TransferDouble(y);
    archive.TransferDouble(labelWidth);
    archive.TransferDouble(labelHeight);
    archive.TransferDouble(pitchX);
    archive.TransferDouble(pitchY);
    archive.TransferInt32(units);
    archive.TransferText(fileName);
    archive.TransferInt32(kind);
    archive.TransferInt32(fromPaperEdge);
    if (archive.IsReading())
        margin = Point2D(x, y);
    archive.EndObject();
}

void LabelStruct::Reset(int32_t kindValue, const char16_t* file)
{
    kind = KindCustom;
    margin = Point2D(0, 0);
    fromPaperEdge = 0;
    labelWidth = labelHeight = 1;
    pitchX = pitchY = 1;
    units = UnitsMm;
    if (kindValue != KindCustom || !file || !*file)
        SetKind(kindValue);
    else
        LoadFile(file);
}

void LabelStruct::SetKind(int32_t kindValue)
{
    kind = kindValue;
    if (kindValue != KindStandard)
        return;
    // 4 7/8 x 2 7/8 inch labels on a 5 x 3 inch pitch.
    units = UnitsThirtySeconds;
    margin = Point2D(2, 2);
    labelWidth = 156;
    labelHeight = 92;
    pitchX = 160;
    pitchY = 96;
    fromPaperEdge = 0;
}

void LabelStruct::CopyFrom(const LabelStruct& other)
{
    if (this == &other)
        return;
    kind = other.kind;
    fileName = other.fileName;
    fromPaperEdge = other.fromPaperEdge;
    margin = other.margin;
    labelWidth = other.labelWidth;
    labelHeight = other.labelHeight;
    pitchX = other.pitchX;
    pitchY = other.pitchY;
    units = other.units;
}

bool LabelStruct::LoadFile(const char16_t* path)
{
    const VokText file = LabelFilePath(path);
    if (!FileExists(file.CStr()))
        return false;
    RegisterStoredClass();
    StoreArchive archive(file.CStr(), StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, false,
                         StoreArchive::TextModeDefault);
    if (archive.ErrorBits() != 0)
        return false;
    Storable* object = archive.ReadNewObject();
    const bool read = object && archive.ErrorBits() == 0 && object->ClassId() == ClassIdValue;
    if (read)
        CopyFrom(*static_cast<LabelStruct*>(object));
    delete object;
    archive.CloseFile();
    if (!read)
        return false;
    fileName = file;
    kind = KindCustom;
    return true;
}

bool LabelStruct::SaveFile(const char16_t* path)
{
    const VokText file = LabelFilePath(path);
    kind = KindCustom;
    fileName = file;
    return WriteStoredObjectFile(file.CStr(), this, 0, 0);
}
