// DockingPos and DockingLayout: positions, their order and their stored form.

#include "gui/dialogs/DockingLayout.h"

#include "core/DynArray.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The least a stored object takes: its class id and length words.
enum : uint32_t { StoredObjectMinimum = 8 };

} // namespace

// ---- DockingPos ------------------------------------------------------------------

DockingPos::DockingPos(int32_t positionId, Window* barWindow)
    : initialEdge(0), initialVisible(0), bar(barWindow), id(positionId), visible(0), edge(0),
      bandIndex(0)
{
    initialPoint.x = 0;
    initialPoint.y = 0;
    rect.left = rect.top = rect.right = rect.bottom = 0;
}

Storable* DockingPos::Create()
{
    return new DockingPos(-1, nullptr);
}

void DockingPos::Serialise(StoreArchive& archive)
{
    // The order of these calls is the stored format, shared by reading and writing, so a field
    // moved or added here changes what existing data means.
    archive.TransferInt32(id);
    archive.TransferInt32(visible);
    archive.TransferInt32(edge);
    archive.TransferInt32(bandIndex);
    // The rectangle travels as four 32-bit values through a local array. It is copied back only
    // after a successful read, so a failed transfer leaves the old rectangle in place.
    int32_t values[4] = { int32_t(rect.left), int32_t(rect.top), int32_t(rect.right),
                          int32_t(rect.bottom) };
    if (archive.TransferBytes(values, sizeof(values)) && archive.IsReading()) {
        rect.left = values[0];
        rect.top = values[1];
        rect.right = values[2];
        rect.bottom = values[3];
    }
    archive.EndObject();
}

void DockingPos::CopyState(const DockingPos& other)
{
    // The id, the bar pointer and the initial values stay as they are: they belong to the
    // registered position, not to the stored one.
    visible = other.visible;
    edge = other.edge;
    bandIndex = other.bandIndex;
    rect = other.rect;
}

void DockingPos::Reset()
{
    visible = initialVisible;
    edge = initialEdge;
    // An index of -1 sorts ahead of the recorded bands of the same edge, which count from 0.
    bandIndex = -1;
    // The rectangle collapses to the initial point, so HasEmptyRect is true and a floating bar
    // gets this corner but no explicit size.
    rect.left = rect.right = initialPoint.x;
    rect.top = rect.bottom = initialPoint.y;
}

// ---- DockingLayout ----------------------------------------------------------------

DockingLayout::DockingLayout() : m_locked(0), m_positions(true)
{
    RegisterClasses();
}

DockingLayout::~DockingLayout()
{
    // Deletes the positions only; the bar windows they point to are not touched.
    m_positions.DeleteAll();
}

Storable* DockingLayout::Create()
{
    return new DockingLayout();
}

void DockingLayout::RegisterClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(DockingPos::ClassIdValue))
        RegisterStorableClass(registry, &DockingPos::Create, DockingPos::ClassIdValue,
                              u"DockingPos");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &DockingLayout::Create, ClassIdValue, u"DockingLayout");
}

int32_t DockingLayout::AddPosition(int32_t id, Window* bar, int32_t initialEdge,
                                   POINT initialPoint, int32_t initialVisible)
{
    DockingPos* position = new DockingPos(id, bar);
    position->initialEdge = initialEdge;
    position->initialPoint = initialPoint;
    position->initialVisible = initialVisible;
    // Turns the initial values just assigned into the current state, so they have to be set first.
    position->Reset();
    m_positions.InsertAt(position, -1);
    return m_positions.Count();
}

void DockingLayout::Clear()
{
    m_positions.DeleteAll();
}

int32_t DockingLayout::FindPosition(int32_t id) const
{
    for (int32_t i = 0; i < m_positions.Count(); ++i) {
        DockingPos* position = GetPosition(i);
        // With duplicate ids the first position in the current order is found. SortPositions can
        // change that order, so an index should not be kept across a sort.
        if (position && position->id == id)
            return i;
    }
    return -1;
}

DockingPos* DockingLayout::GetPosition(int32_t index) const
{
    if (index < 0 || index >= m_positions.Count())
        return nullptr;
    return const_cast<DynPtrArray<DockingPos>&>(m_positions).At(index);
}

DockingPos* DockingLayout::PositionOf(int32_t id) const
{
    // An unknown id gives index -1, which GetPosition turns into null.
    return GetPosition(FindPosition(id));
}

int32_t DockingLayout::IsVisible(int32_t id) const
{
    DockingPos* position = PositionOf(id);
    return position ? position->visible : 0;
}

int32_t DockingLayout::GetSide(int32_t id) const
{
    DockingPos* position = PositionOf(id);
    // An unknown id gives 0 as well, the same value as a floating bar, so IsFloating is also true
    // for ids that are not registered.
    return position ? position->edge : 0;
}

void DockingLayout::SortPositions()
{
    int32_t count = m_positions.Count();
    if (count < 2)
        return;
    // The docked positions are sorted among the slots they hold; floating
    // positions keep their slots.
    DynArray<int32_t> slots;
    // The array borrows pointers that m_positions still holds, unlike the one built in Serialise,
    // whose objects are deleted there.
    DynPtrArray<DockingPos> docked(false);
    for (int32_t i = 0; i < count; ++i) {
        DockingPos* position = GetPosition(i);
        if (position && position->edge != 0) {
            // For edges 2, 0, 1 the slots are 0 and 2. Sorting the docked pair gives edges 1, 0,
            // 2, with the floating position still in the middle.
            slots.InsertAt(i, -1);
            docked.InsertAt(position, -1);
        }
    }
    // Insertion sort keeps equal keys in their order.
    for (int32_t i = 1; i < docked.Count(); ++i) {
        DockingPos* item = docked.At(i);
        int32_t j = i - 1;
        while (j >= 0 && (docked.At(j)->edge > item->edge ||
                          (docked.At(j)->edge == item->edge &&
                           docked.At(j)->bandIndex > item->bandIndex))) {
            docked.At(j + 1) = docked.At(j);
            --j;
        }
        docked.At(j + 1) = item;
    }
    for (int32_t i = 0; i < docked.Count(); ++i)
        m_positions.At(slots.At(i)) = docked.At(i);
}

void DockingLayout::Serialise(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        int32_t count = m_positions.Count();
        archive.TransferInt32(count);
        for (int32_t i = 0; i < count; ++i)
            archive.WriteObject(GetPosition(i));
        archive.TransferInt32(m_locked);
        archive.EndObject();
        return;
    }

    int32_t count = 0;
    archive.TransferInt32(count);
    // The count comes from the stored data, so it is checked against the least size of that many
    // objects before it drives the loop. A rejected count acts as an empty list, and every
    // position is then reset.
    if (count < 0 || !archive.CountFits(count, StoredObjectMinimum))
        count = 0;
    DynPtrArray<DockingPos> read(true);
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        Storable* object = archive.ReadNewObject();
        if (!object)
            continue;
        // The class is checked before the cast below, because the archive can return an object of
        // another class.
        if (object->ClassId() != DockingPos::ClassIdValue) {
            delete object;
            continue;
        }
        read.InsertAt(static_cast<DockingPos*>(object), -1);
    }
    // One mark for each registered position, set when stored data for it was found.
    DynArray<int32_t> found;
    found.AppendCopies(m_positions.Count(), 0);
    for (int32_t i = 0; i < read.Count(); ++i) {
        DockingPos* stored = read.At(i);
        int32_t index = FindPosition(stored->id);
        // Stored positions whose id is no longer registered are dropped. If an id was stored
        // twice, the later entry overwrites the earlier one.
        if (index < 0)
            continue;
        GetPosition(index)->CopyState(*stored);
        found.At(index) = 1;
    }
    // Positions without stored data, such as bars added since the layout was saved or those lost
    // to a read error, go back to their initial values instead of keeping their current state.
    for (int32_t i = 0; i < m_positions.Count(); ++i)
        if (!found.At(i))
            GetPosition(i)->Reset();
    read.DeleteAll();
    archive.TransferInt32(m_locked);
    archive.EndObject();
}
