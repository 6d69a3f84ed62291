#include "manufacture/nesting/CutOrderPos.h"

#include <new>

#include "manufacture/leads/LeadsInfo.h"
#include "persist/StoreArchive.h"

CutOrderPos::CutOrderPos()
    : CopySpacing(0), Copies(1), Incomplete(0), PierceExplicit(0), Leads(nullptr), ProcessValue(0),
      AttachedIsle(nullptr), OrderKey(0), PartIndex(-1)
{
}

CutOrderPos::CutOrderPos(const NestLink& link, Island*) : CutOrderPos()
{
    // Islands carry no process code of their own yet; it stays 0.
    Ids.InsertAt(link, -1);
}

CutOrderPos::~CutOrderPos()
{
    delete Leads;
}

uint32_t CutOrderPos::ClassId() const
{
    return ClassIdValue;
}

Storable* CutOrderPos::Create()
{
    return new (std::nothrow) CutOrderPos();
}

void CutOrderPos::SetLeads(const LeadsInfo* leads)
{
    if (!leads) {
        delete Leads;
        Leads = nullptr;
        return;
    }
    if (!Leads)
        Leads = new (std::nothrow) LeadsInfo();
    if (Leads)
        Leads->Copy(*leads);
}

void CutOrderPos::Assign(const CutOrderPos& source)
{
    Ids.RemoveAll();
    DynArray<NestLink>& from = const_cast<DynArray<NestLink>&>(source.Ids);
    for (int32_t i = 0; i < from.Count(); ++i)
        Ids.InsertAt(from.At(i), -1);
    AttachedIsle = source.AttachedIsle;
    SetLeads(source.Leads);
    PierceLink = source.PierceLink;
    piercepoint = source.piercepoint;
    PierceExplicit = source.PierceExplicit;
    autopiercepoint = source.autopiercepoint;
    ProcessValue = source.ProcessValue;
    PartIndex = source.PartIndex;
    Incomplete = source.Incomplete;
}

bool CutOrderPos::HoldsId(int32_t id) const
{
    DynArray<NestLink>& ids = const_cast<DynArray<NestLink>&>(Ids);
    for (int32_t i = 0; i < ids.Count(); ++i)
        if (ids.At(i).Id == id)
            return true;
    return false;
}

void CutOrderPos::Serialise(StoreArchive& archive)
{
    int32_t count = Ids.Count();
    archive.Transfer(count);
    if (archive.IsReading()) {
        Ids.RemoveAll();
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            NestLink link;
            archive.TransferObject(&link);
            Ids.InsertAt(link, -1);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferObject(&Ids.At(i));
    }
    archive.NextSection();

    // No chain or bridge links are held here: links read are dropped.
    int32_t links = 0;
    archive.Transfer(links);
    for (int32_t i = 0; archive.IsReading() && i < links && !archive.HasError(); ++i)
        delete archive.ReadNewObjectSkipping();
    archive.NextSection();

    int32_t hasLeads = Leads ? 1 : 0;
    archive.Transfer(hasLeads);
    if (archive.IsReading()) {
        delete Leads;
        Leads = hasLeads ? new (std::nothrow) LeadsInfo() : nullptr;
    }
    if (hasLeads && Leads)
        archive.TransferObject(Leads);
    archive.TransferObject(&PierceLink);
    archive.TransferPoint2D(piercepoint);
    archive.Transfer(ProcessValue);
    archive.Transfer(PierceExplicit);
    archive.TransferPoint2D(autopiercepoint);
    archive.Transfer(Incomplete);
    archive.NextSection();

    archive.Transfer(OrderKey);
    archive.Transfer(PartIndex);
    archive.EndObject();
}
