// A converter library for the tests of the program's binding: its behaviour
// comes from the environment variable VOK_TEST_CONVERTER (a version number
// to report, "fail", "crash", "notemp", "raster"), and it records its calls
// in VOK_TEST_CONVERTER_CALLS.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "exchange/entity/EntityRecords.h"

namespace {

uint32_t g_mask = 0;
char16_t g_path[MAX_PATH] = {};

std::u16string Setting()
{
    char16_t buffer[64] = {};
    GetEnvironmentVariableW(reinterpret_cast<LPCWSTR>(u"VOK_TEST_CONVERTER"),
                            reinterpret_cast<LPWSTR>(buffer), 64);
    return buffer;
}

void Called(const char16_t* name)
{
    char16_t buffer[512] = {};
    GetEnvironmentVariableW(reinterpret_cast<LPCWSTR>(u"VOK_TEST_CONVERTER_CALLS"),
                            reinterpret_cast<LPWSTR>(buffer), 400);
    std::u16string calls(buffer);
    calls += name;
    calls += u";";
    SetEnvironmentVariableW(reinterpret_cast<LPCWSTR>(u"VOK_TEST_CONVERTER_CALLS"),
                            reinterpret_cast<LPCWSTR>(calls.c_str()));
}

// True when the setting asks for a fault. No C++ objects: the frames that
// fault must not need unwinding (see ImportPDF).
bool CrashWanted()
{
    char16_t buffer[16] = {};
    GetEnvironmentVariableW(reinterpret_cast<LPCWSTR>(u"VOK_TEST_CONVERTER"),
                            reinterpret_cast<LPWSTR>(buffer), 16);
    const char16_t crash[] = u"crash";
    for (int i = 0; i < 6; ++i)
        if (buffer[i] != crash[i])
            return false;
    return true;
}

int32_t ImportBody(const char16_t* path, int32_t page,
                   int32_t(__cdecl* progress)(double, void*), void* context);

}  // namespace

extern "C" {

int32_t __cdecl GetVersionPDF()
{
    Called(u"version");
    std::u16string s = Setting();
    if (!s.empty() && s[0] >= u'0' && s[0] <= u'9')
        return s[0] - u'0';
    return 3;
}

void __cdecl SetSupportedEntitiesPDF(uint32_t mask)
{
    g_mask = mask;
}

uint32_t __cdecl GetSupportedEntitiesPDF()
{
    return g_mask;
}

// The fault is raised in a frame without C++ objects: the unwinder cannot
// walk the cleanup frames of a Winelib module's C++ code.
int32_t __cdecl ImportPDF(const char16_t* path, int32_t mode, int32_t page,
                          const char16_t* password,
                          int32_t(__cdecl* progress)(double, void*), void* context)
{
    Called(u"import");
    if (CrashWanted()) {
        volatile int* nowhere = nullptr;
        return *nowhere;
    }
    return ImportBody(path, page, progress, context);
}

}  // extern "C"

namespace {

int32_t ImportBody(const char16_t* path, int32_t page,
                   int32_t(__cdecl* progress)(double, void*), void* context)
{
    std::u16string s = Setting();
    if (s == u"fail")
        return 0;
    if (progress && progress(50, context))
        Called(u"stopped");
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    std::u16string name = std::u16string(temp) + u"converter-test.tmp";
    if (s == u"notemp") {
        name = path;
        name = name.substr(0, name.rfind(u'.')) + u".tmp";
    }
    memcpy(g_path, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    EntityStream stream;
    if (!stream.OpenWrite(g_path))
        return 0;
    if (s == u"raster" && g_mask == 128) {
        // A picture instead of records: a 1 x 1 bitmap file.
        static const uint8_t bmp[] = { 'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0,
                                       0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       255, 0, 0, 0 };
        stream.Write(bmp, sizeof(bmp));
        stream.Close();
        return 1;
    }
    Entity_Layer layer;
    layer.SetName(u"Walls");
    layer.m_number = 7;
    layer.SetTrueColour(uint8_t(10), uint8_t(20), uint8_t(30));
    layer.Write(stream);
    Entity_Polyline line;
    line.AllocatePoints(2);
    line.AddPoint(0, 0, 0);
    line.AddPoint(page, 10, 0);
    line.m_layerNumber = 7;
    line.Write(stream);
    stream.Close();
    return 1;
}

}  // namespace

extern "C" {

const char16_t* __cdecl GetTempFilenamePDF()
{
    return Setting() == u"notemp" ? nullptr : g_path;
}

void __cdecl GetErrorDesc(char16_t* buffer, int32_t size)
{
    const char16_t text[] = u"The test drawing cannot be read";
    if (size > static_cast<int32_t>(sizeof(text) / 2))
        memcpy(buffer, text, sizeof(text));
}

int32_t __cdecl GetPageCountPDF(const char16_t* path, const char16_t* password)
{
    if (CrashWanted()) {
        volatile int* nowhere = nullptr;
        return *nowhere;
    }
    return 4;
}

int32_t __cdecl IsPasswordedPDF(const char16_t* path)
{
    return 1;
}

}  // extern "C"
