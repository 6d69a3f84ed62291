// Paths of the drawings the DWG tests read, and a folder of their own.
#ifndef VOK_DWG_TESTS_DWGTESTDATA_H
#define VOK_DWG_TESTS_DWGTESTDATA_H

#include <string>

inline std::u16string DwgTestData(const char* name)
{
    std::string path = std::string("Z:") + VOK_DWG_TESTDATA + "/" + name;
    return std::u16string(path.begin(), path.end());
}

inline std::string DwgTestDataNarrow(const char* name)
{
    return std::string(VOK_DWG_TESTDATA) + "/" + name;
}

#endif
