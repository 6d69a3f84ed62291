/*
 * Copies and stores a sub-assembly dimension together with the links it owns. The dimension writes
 * its own fields, then a link count, then each link as an object of its own, and reading rebuilds
 * the list from that count. Both classes read and write through the same calls, so a changed order
 * changes the stored layout.
 */
#include "item/SubAssemblyDim.h"

#include <new>

#include "persist/StoreArchive.h"

Storable* SubAssemblyDimLink::Create()
{
    return new (std::nothrow) SubAssemblyDimLink();
}

SubAssemblyDimLink* SubAssemblyDimLink::Clone() const
{
    SubAssemblyDimLink* copy = new (std::nothrow) SubAssemblyDimLink(subItem, dimId);
    if (copy)
        copy->label = label;
    return copy;
}

void SubAssemblyDimLink::Serialise(StoreArchive& archive)
{
    archive.Transfer(subItem);
    archive.Transfer(dimId);
    archive.TransferText(label);
    archive.EndObject();
}

SubAssemblyDim::SubAssemblyDim() : value(0), endFlags(0), links(true) {}

SubAssemblyDim::~SubAssemblyDim() = default;

Storable* SubAssemblyDim::Create()
{
    return new (std::nothrow) SubAssemblyDim();
}

SubAssemblyDim* SubAssemblyDim::Clone() const
{
    SubAssemblyDim* copy = new (std::nothrow) SubAssemblyDim();
    if (!copy)
        return nullptr;
    copy->name = name;
    copy->value = value;
    copy->endFlags = endFlags;
    // Null slots are skipped, so the copy can hold fewer links than the source.
    for (int32_t i = 0; i < links.Count(); ++i)
        if (const SubAssemblyDimLink* link = links.Items()[i])
            copy->links.InsertAt(link->Clone(), -1);
    return copy;
}

void SubAssemblyDim::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferDouble(value);
    archive.Transfer(endFlags);
    archive.NextSection();
    int32_t n = links.Count();
    archive.Transfer(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i)
            archive.WriteObject(links.At(i));
    } else {
        links.DeleteAll();
        // A count that fails CountFits leaves the list empty, and an archive error ends the loop
        // with the links read so far.
        if (n != 0 && archive.CountFits(n, 8)) {
            for (int32_t i = 0; i < n && !archive.HasError(); ++i) {
                Storable* read = archive.ReadNewObject();
                // The class is checked because static_cast does not check it; an object of another
                // class is deleted here, as no list takes it over.
                if (read && read->IsClass(SubAssemblyDimLink::ClassIdValue))
                    links.InsertAt(static_cast<SubAssemblyDimLink*>(read), -1);
                else
                    delete read;
            }
        }
    }
    archive.EndObject();
}
