// ResistanceLink: which pressure-loss table applies to a set of fittings and
// how its row and column arguments are worked out from their dimensions and
// flows. ResistanceLinkInfo: the database's list of links, kept in
// "RESISTLINK.VOK".
#ifndef VOK_DATABASE_LOSSES_RESISTANCELINK_H
#define VOK_DATABASE_LOSSES_RESISTANCELINK_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ResistanceLink : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 107021301;

    ResistanceLink();
    ResistanceLink(const ResistanceLink&) = delete;
    ResistanceLink& operator=(const ResistanceLink&) = delete;
    ~ResistanceLink() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    VokText GetName() const { return name; }
    VokText GetTableName() const { return tableName; }
    int32_t IsEnabled() const { return enabled; }
    void SetName(const char16_t* text) { name = text ? text : u""; }
    void SetTableName(const char16_t* text) { tableName = text ? text : u""; }
    void SetEnabled(int32_t value) { enabled = value; }
    void SetCategory(int32_t value) { category = value; }
    void GetPatterns(DynArray<int32_t>& list) const;
    // Sorted ascending; duplicates stay.
    void SetPatterns(const DynArray<int32_t>& list);
    void GetRowExpressions(DynPtrArray<VokText>& list) const;
    void GetColumnExpressions(DynPtrArray<VokText>& list) const;
    VokText GetRowExpression(int32_t series) const;
    VokText GetColumnExpression(int32_t series) const;
    // The series at the end appends; a series further beyond is ignored.
    void SetRowExpression(const char16_t* text, int32_t series);
    void SetColumnExpression(const char16_t* text, int32_t series);
    // 1 for a series without a choice.
    int32_t GetChoice(int32_t series) const;
    void SetChoice(int32_t value, int32_t series);
    ResistanceLink* Clone() const;
    void CopyFrom(const ResistanceLink& other);
    // Appends "<number:caption>" for the used dims of each distinct pattern
    // and then "<INFLOW>" and "<OUTFLOW>"; false (nothing added) when no
    // pattern builds a fitting.
    bool ListVariables(DynPtrArray<VokText>& list) const;

    VokText name;
    DynArray<int32_t> patterns;
    VokText tableName;
    DynPtrArray<VokText> spareTexts{true};
    DynPtrArray<VokText> rowExpressions{true};
    DynPtrArray<VokText> columnExpressions{true};
    int32_t category = 0;
    DynArray<int32_t> choices;
    int32_t enabled = 1;
};

class ResistanceLinkInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 107021302;
    static constexpr int32_t FileVersion = 4;

    ResistanceLinkInfo() = default;
    ResistanceLinkInfo(const ResistanceLinkInfo&) = delete;
    ResistanceLinkInfo& operator=(const ResistanceLinkInfo&) = delete;
    ~ResistanceLinkInfo() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t GetCount() const { return links.Count(); }
    ResistanceLink* GetLink(int32_t index) const;
    int32_t Add(ResistanceLink* link);
    void CopyFrom(const ResistanceLinkInfo& other);

    DynPtrArray<ResistanceLink> links{true};
    // Set when the file was there but could not be read: it is then not
    // saved over until a load succeeds. Never stored.
    int32_t loadFailed = 0;
};

// "RESISTLINK.VOK" of the active profile's database folder; a missing file
// leaves the list as it was.
bool LoadResistanceLinkFile(ResistanceLinkInfo& links, bool report);
// Refused for an archived database and without the right to edit it.
bool SaveResistanceLinkFile(ResistanceLinkInfo& links);

#endif
