/*
 * Reads mesh settings from an ini file into an export context, builds that file's path beside the
 * running program and passes progress on to the caller's callback. Lookups cascade: the "Common"
 * section is read first, over built-in defaults, and its values then serve as the defaults for the
 * section of each surface kind.
 */
#include "dwg/DwgExchangeContext.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "dwg/DwgDrawing.h"

namespace {

const char16_t* const MeshSectionNames[MeshSurfaceKinds] = {
    u"Plane", u"Sphere", u"Torus", u"Cylinder", u"Cone", u"NurbSurface", u"EllipCylinder",
    u"EllipCone"
};

// Reads a text key into a 20-character buffer and converts its leading
// decimal number (0 when there is none).
double MeshReadNumber(const char16_t* ini, const char16_t* section, const char16_t* key,
                      const char16_t* fallback, char16_t* kept)
{
    // The profile call cuts longer values to 19 characters plus the terminator; a kept array must
    // also hold 20 characters, as the whole buffer is copied into it.
    char16_t buffer[20] = {};
    GetPrivateProfileStringW(reinterpret_cast<LPCWSTR>(section), reinterpret_cast<LPCWSTR>(key),
                             reinterpret_cast<LPCWSTR>(fallback),
                             reinterpret_cast<LPWSTR>(buffer), 20,
                             reinterpret_cast<LPCWSTR>(ini));
    if (kept)
        memcpy(kept, buffer, sizeof(buffer));
    char narrow[20] = {};
    // A character outside ASCII becomes '?', where strtod stops reading.
    for (int i = 0; i < 19 && buffer[i]; ++i)
        narrow[i] = buffer[i] < 128 ? static_cast<char>(buffer[i]) : '?';
    return strtod(narrow, nullptr);
}

}  // namespace

DwgExchangeContext::DwgExchangeContext()
{
    // The vector holds pointers to separately allocated pieces, so a piece keeps its address even
    // if the vector grows past this room.
    explodeBuffer.reserve(65535);
}

int32_t DwgExchangeContext::ReportProgress(double percent)
{
    if (!progress)
        return 0;
    return progress(percent, progressUser);
}

void DwgExchangeContext::ReadMeshSettings(const char16_t* iniPath)
{
    LPCWSTR ini = reinterpret_cast<LPCWSTR>(iniPath);
    LPCWSTR common = reinterpret_cast<LPCWSTR>(u"Common");
    uint32_t minU = GetPrivateProfileIntW(common, reinterpret_cast<LPCWSTR>(u"MinSubDivInU"), 0, ini);
    uint32_t maxV =
        GetPrivateProfileIntW(common, reinterpret_cast<LPCWSTR>(u"MaxSubDivInV"), 1000000, ini);
    uint32_t maxDiv =
        GetPrivateProfileIntW(common, reinterpret_cast<LPCWSTR>(u"MaxSubDiv"), 1000000, ini);
    char16_t spacing[20], angle[20], distance[20], aspect[20];
    // Here the returned numbers are dropped and the texts kept, because the profile call takes its
    // fallback as text.
    MeshReadNumber(iniPath, u"Common", u"MaxNodeSpacing", u"1000000", spacing);
    MeshReadNumber(iniPath, u"Common", u"AngTol", u"0", angle);
    MeshReadNumber(iniPath, u"Common", u"DistTol", u"0.5", distance);
    MeshReadNumber(iniPath, u"Common", u"MaxAspectRatio", u"1000000", aspect);
    for (int k = 0; k < MeshSurfaceKinds; ++k) {
        LPCWSTR section = reinterpret_cast<LPCWSTR>(MeshSectionNames[k]);
        MeshSurfaceSettings& s = meshSettings[k];
        s.MinSubDivInU =
            GetPrivateProfileIntW(section, reinterpret_cast<LPCWSTR>(u"MinSubDivInU"), minU, ini);
        s.MaxSubDivInV =
            GetPrivateProfileIntW(section, reinterpret_cast<LPCWSTR>(u"MaxSubDivInV"), maxV, ini);
        s.MaxSubDiv =
            GetPrivateProfileIntW(section, reinterpret_cast<LPCWSTR>(u"MaxSubDiv"), maxDiv, ini);
        s.MaxNodeSpacing =
            MeshReadNumber(iniPath, MeshSectionNames[k], u"MaxNodeSpacing", spacing, nullptr);
        // Planes and NURBS surfaces pass over the common angle. With AngTol=15 in "Common" a cone
        // gets 15, while a plane stays at 90 unless its own section sets a value.
        const char16_t* angleDefault =
            k == MeshPlane ? u"90" : k == MeshNurbSurface ? u"30" : angle;
        s.AngTol = MeshReadNumber(iniPath, MeshSectionNames[k], u"AngTol", angleDefault, nullptr);
        s.DistTol = MeshReadNumber(iniPath, MeshSectionNames[k], u"DistTol", distance, nullptr);
        s.MaxAspectRatio =
            MeshReadNumber(iniPath, MeshSectionNames[k], u"MaxAspectRatio", aspect, nullptr);
    }
}

void DwgMeshSettingsPath(char16_t* out, int capacity)
{
    out[0] = 0;
    DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(out), capacity);
    // A truncated path is reported as a length equal to the capacity, so that counts as failure
    // too and leaves an empty string.
    if (n == 0 || static_cast<int>(n) >= capacity) {
        out[0] = 0;
        return;
    }
    int slash = -1;
    for (int i = 0; out[i]; ++i)
        if (out[i] == u'\\' || out[i] == u'/')
            slash = i;
    const char16_t name[] = u"mesh.ini";
    // The 9 is the eight characters of the name plus its terminator. For "C:\a\b.exe" the last
    // slash is at 4, so 14 characters are needed.
    if (slash + 1 + 9 > capacity) {
        out[0] = 0;
        return;
    }
    memcpy(out + slash + 1, name, sizeof(name));
}
