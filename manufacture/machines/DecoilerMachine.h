// DecoilerMachine: the coil line that makes parts from coil: its options,
// label fields, values per coil and output naming; one file per decoiler in
// the database's "DECOILER" folder.
#ifndef VOK_MANUFACTURE_MACHINES_DECOILERMACHINE_H
#define VOK_MANUFACTURE_MACHINES_DECOILERMACHINE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class DecoilerMachine : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 19019901;
    // Longest list read from a file.
    static constexpr int32_t MaxStoredCount = 100000;

    explicit DecoilerMachine(const char16_t* name = nullptr);
    ~DecoilerMachine() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Database folder + "/DECOILER/" + name (this record's when null) + ".VOK".
    VokText FilePath(const char16_t* otherName = nullptr) const;
    bool EnsureFolder() const;
    // Reads the record from its file and keeps its own name; true when the
    // file read without error. Quiet shows no error at all.
    // A file that is there but does not read leaves the record as it was
    // and is never saved over.
    bool Load(bool quiet = false);
    bool Save();
    bool LoadFailed() const { return loadFailed != 0; }
    // The value paired with the option key; 0 when absent.
    int32_t GetOption(int32_t key) const;

    VokText name;
    VokText linkedFile;
    VokText outputFolder;
    VokText fileExtension;
    VokText fixedFileName;
    int32_t useNCFolder;
    int32_t namingMode;
    DynArray<int32_t> labelFields;
    DynArray<int32_t> list2;
    int32_t switches[5];
    double values[5];
    int32_t ints[3];
    DynArray<int32_t> optionKeys;
    DynArray<int32_t> optionValues;
    DynPtrArray<VokText> texts;      // owning
    DynPtrArray<VokText> coilKeys;   // owning
    DynArray<int32_t> coilValues;
    int32_t sequenceNumber;
    // Not stored: set while the file is there but does not read.
    int32_t loadFailed;

private:
    DecoilerMachine(const DecoilerMachine&) = delete;
    DecoilerMachine& operator=(const DecoilerMachine&) = delete;
};

#endif
