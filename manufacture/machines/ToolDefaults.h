// ToolDefaultInfo: per tool code, the three leads styles that go with it and
// the kind a cut section made with it gets; shared by all machines and kept
// in the database folder's "TOOLDFLT.VOK".
#ifndef VOK_MANUFACTURE_MACHINES_TOOLDEFAULTS_H
#define VOK_MANUFACTURE_MACHINES_TOOLDEFAULTS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class LeadArray;
class LeadsStyle;

class ToolDefaultInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13049902;
    static constexpr const char16_t* FileName = u"TOOLDFLT.VOK";
    static constexpr int32_t FileVersion = 1;
    static constexpr int32_t DefaultStyleText = 38;

    ToolDefaultInfo();
    ~ToolDefaultInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClasses();

    void AddEntry(const VokText& code, const VokText& style1, const VokText& style2,
                  const VokText& style3, int32_t kind, int32_t spareKind);
    // Index of the code's entry (case ignored), the default entry added
    // when the code has none.
    int32_t FindEntry(const VokText& code);
    int32_t GetEntry(const VokText& code, VokText& style1, VokText& style2, VokText& style3,
                     int32_t& kind, int32_t& spareKind);
    int32_t SetEntry(const VokText& code, const VokText& style1, const VokText& style2,
                     const VokText& style3, int32_t kind, int32_t spareKind);
    // The style of the name, else the collection's first style.
    LeadsStyle* GetFirstStyle(const VokText& code);
    // The style of the name, else null.
    LeadsStyle* GetSecondStyle(const VokText& code);
    LeadsStyle* GetThirdStyle(const VokText& code);
    // The codes whose first style is the name (case ignored), joined by ",".
    VokText CodesUsingStyle(const VokText& styleName) const;
    void Assign(const ToolDefaultInfo& other);
    int32_t Count() const { return codes.Count(); }

    DynPtrArray<VokText> codes;        // owning
    DynPtrArray<VokText> styleNames1;  // owning
    DynPtrArray<VokText> styleNames2;  // owning
    DynPtrArray<VokText> styleNames3;  // owning
    DynArray<int32_t> sectionKinds;
    DynArray<int32_t> spareKinds;
    // Not stored: the styles names are looked up in; null: the database's.
    LeadArray* leadsCollection = nullptr;
    // Not stored: set while the file is there but does not read; such a
    // file is never saved over.
    int32_t loadFailed = 0;

private:
    LeadArray* Leads() const;
    LeadsStyle* StyleOf(DynPtrArray<VokText>& names, const VokText& code);
    // Brings the name lists to the length of the code list.
    void RepairLengths();

    ToolDefaultInfo(const ToolDefaultInfo&) = delete;
    ToolDefaultInfo& operator=(const ToolDefaultInfo&) = delete;
};

// Writes the defaults to the database folder; 1 when written, 0 on an
// archived database, without the right, after a failed load, or when
// writing failed.
int32_t SaveToolDefaults(ToolDefaultInfo& defaults);
// Reads the defaults from their file; a missing or damaged file leaves them
// as they were. 1 when read.
int32_t LoadToolDefaults(ToolDefaultInfo& defaults, bool tolerant);

#endif
