// UserInterfaceOptions: options of one user rather than of the shop: the
// compression of written files, the custom job-information layout, hidden
// content owners and the start-up mode ("useropt.VOK" in the user's folder).
#ifndef VOK_DATABASE_USERINTERFACEOPTIONS_H
#define VOK_DATABASE_USERINTERFACEOPTIONS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class UserInterfaceOptions : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 30100101;
    static constexpr int32_t FileVersion = 1;
    // File kinds of GetFileCompression.
    static constexpr int32_t KindJob = 1;
    static constexpr int32_t KindItem = 2;
    static constexpr int32_t KindDatabase = 3;
    // Longest owner list read from a file.
    static constexpr int32_t MaxHiddenOwners = 65536;

    UserInterfaceOptions();
    ~UserInterfaceOptions() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    void Assign(const UserInterfaceOptions& other);

    // The compression mode writers of that kind pass to their archive; 0
    // when compression is off or the kind is unknown.
    int32_t GetFileCompression(int32_t kind) const;

    // The user's "useropt.VOK", else the one in the database folder; every
    // failure silent. A file that does not read leaves the options as they
    // were; a damaged file of the user's own is never saved over.
    bool Load();
    // Always to the user's folder.
    bool Save();
    bool LoadFailed() const { return loadFailed != 0; }

    VokText GetLayoutFilePath() const;
    VokText GetLayoutFileTitle() const;
    // The first free "<stem>[#i].CJL" in the configuration folder, kept in
    // layoutFile; empty when every name is taken.
    VokText NewLayoutFilePath();

    int32_t startMode;
    int32_t useCustomLayout;
    VokText layoutFile;
    int32_t uiInt1;
    int32_t uiInt2;
    int32_t uiInt3;
    int32_t compressFiles;
    int32_t compressJobs;
    int32_t compressItems;
    int32_t compressDatabase;
    DynArray<uint16_t> hiddenOwners;
    // Not stored: set while the user's own file is there but does not read.
    int32_t loadFailed;

private:
    UserInterfaceOptions(const UserInterfaceOptions&) = delete;
    UserInterfaceOptions& operator=(const UserInterfaceOptions&) = delete;
};

#endif
