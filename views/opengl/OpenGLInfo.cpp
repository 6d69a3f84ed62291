/*
 * Holds one set of OpenGL settings, gives it defaults and moves it between memory and a settings
 * file. Loading picks the user's file or the shared one, runs Serialise on a working copy and
 * takes the values over through CopyFrom only after a successful read; saving runs the same
 * Serialise straight on the object. A user's file found damaged sets loadFailed, and saving then
 * refuses until another load clears it. The instance that the default database points to is
 * recognised by its address and has its OpenGL path forced on.
 */
#include "views/opengl/OpenGLInfo.h"

#include <new>

#include "core/VokPath.h"
#include "database/DatabaseUserFolder.h"
#include "database/SectionFile.h"
#include "database/VokDatabase.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

const char16_t kOpenGLSettingsFile[] = u"OPENGL.VOK";
const int32_t kOpenGLSettingsVersion = 1;

// The name is appended without a separator, so the folder text has to end in one. An empty result
// means that there is no user folder: loading then uses the shared file and saving gives up.
VokText OpenGLUserSettingsPath()
{
    VokText path = DatabaseUserFolder();
    if (!path.IsEmpty())
        path += kOpenGLSettingsFile;
    return path;
}

// The program-wide instance keeps the OpenGL path on.
void OpenGLForceProgramWide(OpenGLInfo& info)
{
    if (VokDatabase::GetDefault()->openGL == &info)
        info.useOpenGL = 1;
}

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
    // The archive works on this by-value parameter in both directions, so a value read from a file
    // ends here and reaches no setting.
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

// The factory given to the class registry; it gives null instead of throwing when the object's
// memory cannot be allocated.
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

// A new stored setting must be added here as well as in Serialise, because LoadOpenGLSettings
// reads into a copy and brings the values back through this method. loadFailed stays out, as it
// belongs to the target's own last load.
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

// The same calls write and read, so their order is the file format: 20 live settings and 26
// retired constants make the 46 positions. Moving or dropping one would shift the later values
// into the wrong fields.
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
    // The program-wide instance always keeps the OpenGL path on, and its
    // trace option switches the GL layer's tracing.
    if (VokDatabase::GetDefault()->openGL == this) {
        // A working copy has another address and skips this branch, so LoadOpenGLSettings forces
        // the value itself at its end.
        useOpenGL = 1;
        if (glTrace)
            OpenGLLib.EnableTrace();
        else
            OpenGLLib.DisableTrace();
    }
    a.EndObject();
}

// Gives a reference, not a copy, so callers see later changes to the database's instance. The
// fallback is built once, on first use.
const OpenGLInfo& OpenGLInfo::Current()
{
    static const OpenGLInfo defaults;
    const VokDatabase* db = VokDatabase::Get();
    return db && db->openGL ? *db->openGL : defaults;
}

bool LoadOpenGLSettings(OpenGLInfo& info, bool reportErrors)
{
    const VokText userPath = OpenGLUserSettingsPath();
    const bool userFile = !userPath.IsEmpty() && FileExists(userPath.CStr());
    const SectionFile file =
        userFile ? SectionFile::AtPath(userPath.CStr()) : SectionFile(kOpenGLSettingsFile);
    // Read into a copy so that a damaged file changes nothing; what a
    // shorter file does not hold keeps its value.
    OpenGLInfo copy;
    copy.CopyFrom(info);
    const SectionFile::ReadResult read = file.ReadObject(
        kOpenGLSettingsVersion, nullptr, reportErrors, [&](StoreArchive& a) { copy.Serialise(a); });
    if (read == SectionFile::Read)
        info.CopyFrom(copy);
    // Only a damaged file of the user's own blocks saving: saves go there.
    info.loadFailed = read == SectionFile::Damaged && userFile ? 1 : 0;
    // Needed after CopyFrom, which may have brought in a stored 0; it also runs when nothing was
    // read.
    OpenGLForceProgramWide(info);
    return read == SectionFile::Read;
}

bool SaveOpenGLSettings(OpenGLInfo& info)
{
    const VokText path = OpenGLUserSettingsPath();
    if (path.IsEmpty() || info.LoadFailed())
        return false;
    return SectionFile::AtPath(path.CStr())
        .WriteObject(kOpenGLSettingsVersion, &info, [&](StoreArchive& a) { info.Serialise(a); });
}
