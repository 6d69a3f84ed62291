// The host-services object through which the drawing reader asks its host for
// support files (fonts, hatch patterns, referenced drawings), root folders and
// the alternate font. HostApp answers from the process's search path and the
// program's own file.
#ifndef VOK_DWG_DWGHOSTSERVICES_H
#define VOK_DWG_DWGHOSTSERVICES_H

#include <cstdint>

const int DwgStatusOk = 0;
const int DwgStatusFileNotFound = 76;
const int DwgStatusNoFolder = 366;

// File kinds a file search may name.
enum DwgFileHint
{
    DwgHintShape = 2,
    DwgHintTrueType = 3,
    DwgHintNoDefault = 4,
    DwgHintDrawing = 5,
    DwgHintPattern = 6,
    DwgHintModule = 7,
    DwgHintFontMap = 8,
};

class DwgHostServices
{
public:
    explicit DwgHostServices(int flag) : m_flag(flag) {}
    virtual ~DwgHostServices() {}
    virtual int FindFile(char16_t* out, int outLength, const char16_t* name, const void* database,
                         int hint);
    virtual int GetRootFolder(const char16_t*& folder);
    virtual int GetSecondRootFolder(const char16_t*& folder);
    virtual const char16_t* GetAlternateFont();
    virtual const char16_t* GetFontMapFile();

private:
    int m_flag;
};

class HostApp : public DwgHostServices
{
public:
    HostApp() : DwgHostServices(1) {}
    ~HostApp() override {}
    int FindFile(char16_t* out, int outLength, const char16_t* name, const void* database,
                 int hint) override;
    int GetRootFolder(const char16_t*& folder) override;
    int GetSecondRootFolder(const char16_t*& folder) override;
    const char16_t* GetAlternateFont() override { return u"txt.shx"; }
    const char16_t* GetFontMapFile() override { return u""; }

    // The default extension of a file-kind hint; null when it has none.
    static const char16_t* DefaultExtension(int hint);
};

// The process's installed host-services object (null when none).
DwgHostServices* DwgInstalledHostServices();
int DwgSetHostServices(DwgHostServices* services);
int DwgValidateSetup(int language);
void DwgCleanUp();

#endif
