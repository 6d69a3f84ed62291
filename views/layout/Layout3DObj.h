// Layout3DObj: a saved state of the 3D job view under a name: the camera,
// display settings, extents, named cameras, clipping planes and the job
// objects the layout shows. The job's first layout, "VOK_INTERNAL_GLOBAL",
// shows every object.
#ifndef VOK_VIEWS_LAYOUT_LAYOUT3DOBJ_H
#define VOK_VIEWS_LAYOUT_LAYOUT3DOBJ_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/kernel/Rect3D.h"
#include "persist/Storable.h"

// A job object as a layout names it: its identifier, its time stamp (0 for
// objects without one) and the external link it comes from (0 for the job).
struct LayoutMember
{
    uint64_t id;
    uint64_t stamp;
    uint64_t link;
    bool operator==(const LayoutMember& other) const
    {
        return id == other.id && stamp == other.stamp && link == other.link;
    }
};

class Layout3DObj : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1901071;
    // Classes stored inside a layout; their objects are kept as read.
    static constexpr uint32_t CameraClassId = 22010701;
    static constexpr uint32_t ClippingPlaneClassId = 104111602;
    static constexpr const char16_t* GlobalName = u"VOK_INTERNAL_GLOBAL";

    Layout3DObj();
    ~Layout3DObj() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Everything but the key.
    void Assign(const Layout3DObj& other);
    Layout3DObj* Clone() const;
    bool Equals(const Layout3DObj& other) const;

    // The name equals the global layout's under the natural comparison.
    int32_t IsInternalGlobal() const;
    VokText GetName() const { return name; }
    void SetName(const char16_t* text) { name = text; }
    VokText GetTitle() const;
    void SetTitle(const char16_t* text);
    bool HasTitle() const { return !title.IsEmpty(); }

    int32_t AddMember(const LayoutMember& member);
    int32_t RemoveMember(const LayoutMember& member);
    int32_t FindMember(const LayoutMember& member, int32_t start);
    // A member stored without time stamp takes the identity's stamp the
    // first time its object is met.
    bool ContainsMember(const LayoutMember& member);
    int32_t MemberCount() const { return members.Count(); }

    VokText name;
    Storable* camera;                       // kept as read; null until one is stored
    int64_t key;
    int32_t renderStyle;
    int32_t displayFlags;
    int32_t viewMode;
    int32_t viewFlags;
    DynArray<LayoutMember> members;
    Rect3D extents;
    Point3D sceneCentre;
    double sceneHalfSize;
    DynPtrArray<Storable> cameras{true};    // named cameras, kept as read
    VokText title;
    DynPtrArray<Storable> clippingPlanes{true};

private:
    Layout3DObj(const Layout3DObj&) = delete;
    Layout3DObj& operator=(const Layout3DObj&) = delete;
};

#endif
