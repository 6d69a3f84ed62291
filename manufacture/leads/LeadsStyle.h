// LeadsStyle: a named set of lead settings, one per kind of contour
// (external edge, internal profile, open contour); LeadArray: the shop's
// lead styles and custom leads, kept in "LEADS.VOK" in the database folder.
#ifndef VOK_MANUFACTURE_LEADS_LEADSSTYLE_H
#define VOK_MANUFACTURE_LEADS_LEADSSTYLE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "manufacture/leads/LeadsInfo.h"
#include "persist/Storable.h"

class CustomLead;
class Island;

class LeadsStyle : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 28059701;

    LeadsStyle() = default;
    LeadsStyle(const LeadsStyle& other);
    LeadsStyle& operator=(const LeadsStyle&) = delete;
    ~LeadsStyle() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // The settings for a contour kind: 0 open, 2 external, else internal.
    const LeadsInfo& For(int32_t islandKind) const;
    void LeadsFor(int32_t islandKind, LeadsInfo& target) const;

    LeadsInfo externalLeads;
    LeadsInfo internalLeads;
    LeadsInfo openLeads;
    VokText name;
};

class LeadArray : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 30059701;
    static constexpr const char16_t* FileName = u"LEADS.VOK";

    LeadArray();
    LeadArray(const LeadArray&) = delete;
    LeadArray& operator=(const LeadArray&) = delete;
    ~LeadArray() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClasses();

    int32_t StyleCount() const { return styles.Count(); }
    // The slot of style i; a shared empty slot out of range.
    LeadsStyle** StyleAt(int32_t i);
    // A negative position or one past the end appends.
    void InsertStyle(LeadsStyle* style, int32_t position);
    // A negative index removes the last.
    void RemoveStyle(int32_t i);
    void ReplaceStyles(const LeadArray& from);
    // The style whose settings for the island's kind come closest to the
    // island's leads; 0 when none scores.
    int32_t BestStyleFor(Island& island) const;

    // The file of the database folder; a file that is there but does not
    // read leaves the array as it was and is never saved over.
    bool Load(bool reportErrors);
    bool Save() const;
    bool LoadFailed() const { return loadFailed != 0; }

    DynPtrArray<LeadsStyle> styles;         // owning
    DynPtrArray<CustomLead> customLeads;    // owning

private:
    int32_t loadFailed;
};

#endif
