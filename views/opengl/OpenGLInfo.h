// OpenGLInfo: the program-wide OpenGL settings (OpenGL path, view font,
// lighting, line width, print resolution, trace and feature switches),
// kept per user in "OPENGL.VOK" and read directly by views and 3D models.
#ifndef VOK_VIEWS_OPENGLINFO_H
#define VOK_VIEWS_OPENGLINFO_H

#include <cstdint>

#include "gui/dialogs/VokFont.h"
#include "persist/Storable.h"

class OpenGLInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 11070501;

    OpenGLInfo();
    OpenGLInfo(const OpenGLInfo&) = delete;
    OpenGLInfo& operator=(const OpenGLInfo&) = delete;
    ~OpenGLInfo() override;

    static Storable* Create();
    // Puts the class into the class registry once.
    static void RegisterStoredClass();
    uint32_t ClassId() const override { return ClassIdValue; }
    // Forty-six stored positions, retired ones written as constants; show
    // normals is not stored.
    void Serialise(StoreArchive& archive) override;
    void CopyFrom(const OpenGLInfo& other);

    // 16, plus 1 while the model detail choice is 0.
    int32_t ModelDetailMask() const { return 16 + (modelDetail == 0 ? 1 : 0); }
    bool ModelDetailAllows(int32_t mask) const { return (mask & 0xFF & ModelDetailMask()) != 0; }

    // The database's instance; the defaults while the database has none.
    static const OpenGLInfo& Current();

    // The user's settings file was there but did not read: it is not
    // written over.
    bool LoadFailed() const { return loadFailed != 0; }

    int32_t useOpenGL;          // 3D models may use surface primitives
    int32_t lineWidth;          // 1 to 4 pixels
    VokFont viewFont;
    int32_t ambientLight;       // 0 to 10
    int32_t lightLevel;         // 0 to 10
    int32_t glTrace;
    int32_t reserved1;
    int32_t reserved2;
    int32_t reserved3;
    int32_t compatibilityMode;
    int32_t overlayBuffers;
    int32_t overlayRestore;
    int32_t showNormals;        // not stored
    int32_t modelDetail;        // 1: 3D models use single faces, no strips
    int32_t linePatternUse;
    int32_t meshAcceleration;
    int32_t strokeText;
    int32_t normalRepair;
    int32_t offScreenCopy;
    int32_t printResolution;    // dots per inch; 0 automatic
    int32_t textureCompression;

private:
    friend bool LoadOpenGLSettings(OpenGLInfo& info, bool reportErrors);
    int32_t loadFailed = 0;     // not stored, not copied
};

// Reads "OPENGL.VOK" from the user's folder, else from the database folder,
// into info; values the file does not hold are kept. False when no file
// read.
bool LoadOpenGLSettings(OpenGLInfo& info, bool reportErrors);
// Writes info to "OPENGL.VOK" in the user's folder, never over a file
// that failed to load; true when written.
bool SaveOpenGLSettings(OpenGLInfo& info);

#endif
