#include "views/opengl/OpenGLInfo.h"

#include <new>

#include "database/VokDatabase.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

VokFont OpenGLDefaultViewFont()
{
    SIZE size;
    size.cx = 0;
    size.cy = 80;
    return VokFont(u"Arial", size, 0, 0, 0, 0);
}

// A retired position: the constant is written, whatever is read is dropped.
void OpenGLPlaceholderInt(StoreArchive& archive, int32_t value)
{
    archive.TransferInt32(value);
}

void OpenGLPlaceholderDouble(StoreArchive& archive, double value)
{
    archive.TransferDouble(value);
}

} // namespace

OpenGLInfo::OpenGLInfo()
    : useOpenGL(1), lineWidth(1), ambientLight(2), lightLevel(5), glTrace(0), reserved1(0),
      reserved2(0), reserved3(0), compatibilityMode(1), overlayBuffers(1), overlayRestore(1),
      showNormals(0), modelDetail(0), linePatternUse(0), meshAcceleration(1), strokeText(0),
      normalRepair(1), offScreenCopy(0), printResolution(0), textureCompression(1)
{
    VokFont font = OpenGLDefaultViewFont();
    viewFont.CopyFrom(font);
}

OpenGLInfo::~OpenGLInfo() = default;

Storable* OpenGLInfo::Create()
{
    return new (std::nothrow) OpenGLInfo();
}

void OpenGLInfo::RegisterStoredClass()
{
    // The view font is stored with the settings.
    VokFont::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &OpenGLInfo::Create, ClassIdValue, u"OpenGLInfo");
}

void OpenGLInfo::CopyFrom(const OpenGLInfo& o)
{
    useOpenGL = o.useOpenGL;
    lineWidth = o.lineWidth;
    viewFont.CopyFrom(o.viewFont);
    ambientLight = o.ambientLight;
    lightLevel = o.lightLevel;
    glTrace = o.glTrace;
    reserved1 = o.reserved1;
    reserved2 = o.reserved2;
    reserved3 = o.reserved3;
    compatibilityMode = o.compatibilityMode;
    overlayBuffers = o.overlayBuffers;
    overlayRestore = o.overlayRestore;
    showNormals = o.showNormals;
    modelDetail = o.modelDetail;
    linePatternUse = o.linePatternUse;
    meshAcceleration = o.meshAcceleration;
    strokeText = o.strokeText;
    normalRepair = o.normalRepair;
    offScreenCopy = o.offScreenCopy;
    printResolution = o.printResolution;
    textureCompression = o.textureCompression;
}

void OpenGLInfo::Serialise(StoreArchive& a)
{
    a.TransferInt32(useOpenGL);
    OpenGLPlaceholderInt(a, 1);
    for (int32_t i = 0; i < 4; ++i)
        OpenGLPlaceholderInt(a, 0);
    OpenGLPlaceholderInt(a, 9);
    OpenGLPlaceholderDouble(a, 1.8);
    OpenGLPlaceholderInt(a, 2);
    OpenGLPlaceholderDouble(a, 5.0);
    OpenGLPlaceholderDouble(a, 5.0);
    for (int32_t i = 0; i < 3; ++i)
        OpenGLPlaceholderInt(a, 1);
    for (int32_t i = 0; i < 3; ++i)
        OpenGLPlaceholderDouble(a, 0.0);
    a.TransferObject(&viewFont);
    a.TransferInt32(ambientLight);
    a.TransferInt32(lightLevel);
    OpenGLPlaceholderInt(a, 2);
    OpenGLPlaceholderInt(a, 0);
    OpenGLPlaceholderInt(a, 0);
    a.TransferInt32(lineWidth);
    OpenGLPlaceholderInt(a, 0);
    a.TransferInt32(glTrace);
    a.TransferInt32(reserved2);
    a.TransferInt32(reserved3);
    a.TransferInt32(compatibilityMode);
    OpenGLPlaceholderInt(a, 0);
    a.TransferInt32(reserved1);
    a.TransferInt32(overlayBuffers);
    OpenGLPlaceholderInt(a, 0);
    a.TransferInt32(modelDetail);
    a.TransferInt32(meshAcceleration);
    OpenGLPlaceholderInt(a, 0);
    a.TransferInt32(overlayRestore);
    OpenGLPlaceholderInt(a, 0);
    a.TransferInt32(strokeText);
    a.TransferInt32(normalRepair);
    OpenGLPlaceholderInt(a, 0);
    a.TransferInt32(printResolution);
    a.TransferInt32(textureCompression);
    OpenGLPlaceholderInt(a, 0);
    a.TransferInt32(offScreenCopy);
    a.TransferInt32(linePatternUse);
    // The program-wide instance always keeps the OpenGL path on.
    if (VokDatabase::GetDefault()->openGL == this)
        useOpenGL = 1;
    a.EndObject();
}

const OpenGLInfo& OpenGLInfo::Current()
{
    static const OpenGLInfo defaults;
    const VokDatabase* db = VokDatabase::Get();
    return db && db->openGL ? *db->openGL : defaults;
}
