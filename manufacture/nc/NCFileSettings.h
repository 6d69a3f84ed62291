// NCFileSettings: how the NC programs of one sheet kind are named and
// numbered (padding, the next number and its range, writing for the group).
#ifndef VOK_MANUFACTURE_NC_NCFILESETTINGS_H
#define VOK_MANUFACTURE_NC_NCFILESETTINGS_H

#include <cstdint>

#include "core/VokText.h"

class IniFile;

class NCFileSettings
{
public:
    // Sheet kind of the programs: 1 flat, 8 shear, 12 tube, 5 lathe parts.
    int32_t kind = 1;
    int32_t padToLength = 1;
    int32_t nextSheetNumber = 1;
    int32_t minimumFileNumber = 1;
    int32_t maximumFileNumber = 99999;
    int32_t writeNcForGroup = 0;

    // Decimal, zero-padded to padToLength digits (at least 1).
    VokText FormatNumber(int32_t number) const;
    // The next number, brought into [minimum, maximum] first; the next
    // number then advances by step.
    int32_t TakeNextNumber(int32_t step);

    // The settings file of a sheet kind: NC.INI, SHEAR.INI, ROTARY.INI or
    // LATHE.INI (null for another kind).
    static const char16_t* FileNameOfKind(int32_t kind);
    // Reads the "CNC FILENAMES" section of the file and keeps the file for
    // Save; missing keys take the stored defaults. Returns whether the file
    // could be read.
    bool Load(const char16_t* path);
    // Writes the section into the file of Load, keeping its other lines.
    // Returns whether the file was saved (0 for settings of no file).
    bool Save();
    const VokText& Path() const { return path; }

private:
    void Bind(IniFile& ini);

    VokText path;
};

#endif
