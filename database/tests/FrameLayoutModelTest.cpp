/*
 * Tests the model behind the frame layout view: a layout owns surfaces, the face surface holds the
 * objects, and the layout hands out their ids. WriteLayout and ReadLayout send a layout through a
 * memory block, so the tests compare the object read back with the one written. PlaceObject and
 * SizedConstraints prepare the contents. The remaining tests work on the layout in memory: adding
 * copies and taking them back, patching constraints by id, and assigning or cloning.
 */
#include "testing/VokTest.h"

#include <memory>

#include "core/ByteBuffer.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"
#include "views/framelayout/ConstraintPatch.h"
#include "views/framelayout/FrameLayoutObj.h"
#include "views/framelayout/Surface.h"
#include "views/framelayout/SurfaceObject.h"

void RegisterDatabaseClasses();

namespace {

bool WriteLayout(Storable& object, ByteBuffer& block)
{
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    return out.WriteObjectToBuffer(&object, block);
}

// The archive creates the object from what the block says, so the caller does not choose its
// class. The result is null when nothing was read or the object is no layout.
std::unique_ptr<FrameLayoutObj> ReadLayout(const ByteBuffer& block)
{
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(block);
    EXPECT_EQ(0u, in.ErrorBits());
    FrameLayoutObj* layout = dynamic_cast<FrameLayoutObj*>(made);
    // An object of another class would have no owner after the failed cast, so it is deleted here.
    if (made && !layout)
        delete made;
    return std::unique_ptr<FrameLayoutObj>(layout);
}

// NewObject gives the object its id but does not put it on the surface; the insert at the end does
// that. The layout keeps the object, and the returned pointer is for the test's use only.
SurfaceObject* PlaceObject(FrameLayoutObj& layout, int32_t kind, const char16_t* name,
                           const char16_t* service)
{
    SurfaceObject* object = layout.NewObject(FrameLayoutObj::FaceSlot);
    object->kind = kind;
    object->name = name;
    object->serviceName = service;
    layout.GetSurface(FrameLayoutObj::FaceSlot)->Data().objects.InsertAt(object, -1);
    return object;
}

DesignConstraints SizedConstraints(double diameter, int32_t shape)
{
    DesignConstraints c;
    // The three values are the same, so a test on the diameter does not depend on which of them is
    // taken. Width and depth use different values for the opposite reason.
    c.diameterRange.Set(diameter, diameter, diameter);
    c.widthRange.Set(300, 400, 350);
    c.depthRange.Set(100, 200, 150);
    c.shape = shape;
    return c;
}

class FrameLayoutModelTest : public ::testing::Test
{
protected:
    FrameLayoutModelTest() { RegisterDatabaseClasses(); }
    InstalledDatabase db;
};

} // namespace

TEST_F(FrameLayoutModelTest, LayoutReadsBackWithItsFaceAndObjects)
{
    FrameProperties properties;
    properties.name = u"Riser";
    properties.width = 900;
    FrameLayoutObj layout(3, properties);
    layout.description = u"level 2";
    layout.SetId(44);
    EXPECT_EQ(u"Riser {level 2}", Text(layout.DisplayName()));
    // The name is left empty on purpose; reading fills it from the service name.
    SurfaceObject* duct = PlaceObject(layout, SurfaceObject::KindService, u"", u"Supply");
    duct->constraints.Assign(SizedConstraints(250, 1));
    duct->position = Point2D(120, 40);
    PlaceObject(layout, SurfaceObject::KindBoundary, u"Wall", u"");

    ByteBuffer block;
    ASSERT_TRUE(WriteLayout(layout, block));
    std::unique_ptr<FrameLayoutObj> back = ReadLayout(block);
    ASSERT_TRUE(back);
    EXPECT_EQ(3, back->entryNumber);
    EXPECT_EQ(44, back->GetId());
    // The two objects have ids 1 and 2. The next id must still be 3 after reading, or a new object
    // would share an id with an old one.
    EXPECT_EQ(3, back->nextObjectId);
    EXPECT_EQ(u"Riser", Text(back->Properties().name));
    EXPECT_EQ(900, back->Properties().width);
    EXPECT_EQ(layout.timeStamp.Get(), back->timeStamp.Get());
    for (int32_t slot = 0; slot < FrameLayoutObj::SurfaceSlots; ++slot)
        EXPECT_EQ(slot == FrameLayoutObj::FaceSlot, back->GetSurface(slot) != nullptr) << slot;
    DynPtrArray<SurfaceObject>& objects = back->GetSurface(FrameLayoutObj::FaceSlot)->Data().objects;
    ASSERT_EQ(2, objects.Count());
    // A service read without a name takes its service's name.
    EXPECT_EQ(u"Supply", Text(objects.At(0)->name));
    EXPECT_EQ(u"Supply", Text(objects.At(0)->DisplayName()));
    EXPECT_EQ(120, objects.At(0)->position.X());
    EXPECT_TRUE(objects.At(0)->constraints.Equals(duct->constraints));
    EXPECT_EQ(2, objects.At(1)->id);

    // Once the name differs from the service, both are shown. While they are equal, as above, the
    // text appears only once.
    objects.At(0)->name = u"Main";
    EXPECT_EQ(u"Main (Supply)", Text(objects.At(0)->DisplayName()));
}

TEST_F(FrameLayoutModelTest, SkipFlagLeavesOutTheEntryFieldsOnce)
{
    FrameLayoutObj layout(8, FrameProperties());
    layout.description = u"entry";
    // The flag works for one write and is reset by it, so the second write below is complete
    // without further action.
    layout.skipEntryFields = 1;
    ByteBuffer skipped;
    ASSERT_TRUE(WriteLayout(layout, skipped));
    EXPECT_EQ(0, layout.skipEntryFields);
    ByteBuffer full;
    ASSERT_TRUE(WriteLayout(layout, full));
    EXPECT_LT(skipped.Size(), full.Size());

    std::unique_ptr<FrameLayoutObj> back = ReadLayout(skipped);
    ASSERT_TRUE(back);
    EXPECT_EQ(-1, back->entryNumber) << "the factory's entry number stays";
    EXPECT_EQ(u"", Text(back->description));
    back = ReadLayout(full);
    ASSERT_TRUE(back);
    EXPECT_EQ(8, back->entryNumber);
    EXPECT_EQ(u"entry", Text(back->description));
}

TEST_F(FrameLayoutModelTest, PasteAndUndoRestoreTheIds)
{
    FrameLayoutObj layout(1, FrameProperties());
    for (int32_t i = 0; i < 6; ++i)
        PlaceObject(layout, SurfaceObject::KindMark, u"m", u"");
    EXPECT_EQ(7, layout.nextObjectId);
    DynPtrArray<SurfaceObject>& objects = layout.GetSurface(FrameLayoutObj::FaceSlot)->Data().objects;
    // This list does not own its objects: they are the layout's own, and deleting them here as
    // well would free them twice.
    DynPtrArray<SurfaceObject> source(false);
    source.InsertAt(objects.At(0), -1);
    source.InsertAt(objects.At(1), -1);

    DynPtrArray<SurfaceObject> added(false);
    int64_t previous = 0;
    // The copies get new ids, 7 and 8, and previous receives the counter as it was before them.
    layout.AddObjectCopies(source, &added, &previous);
    EXPECT_EQ(7, previous);
    ASSERT_EQ(2, added.Count());
    EXPECT_EQ(7, added.At(0)->id);
    EXPECT_EQ(8, added.At(1)->id);
    EXPECT_EQ(8, objects.Count());
    // Takes back both the objects and the counter. Without the stored 7 the next object would get
    // 9, and ids after an undo would differ from those before.
    layout.RemoveObjects(added, &previous);
    EXPECT_EQ(6, objects.Count());
    EXPECT_EQ(7, layout.nextObjectId);
}

TEST_F(FrameLayoutModelTest, PatchesApplyByIdAndCompareWithoutOrder)
{
    FrameLayoutObj layout(1, FrameProperties());
    SurfaceObject* a = PlaceObject(layout, SurfaceObject::KindService, u"a", u"");
    SurfaceObject* b = PlaceObject(layout, SurfaceObject::KindService, u"b", u"");

    DynPtrArray<ConstraintPatch> patches(true);
    patches.InsertAt(new ConstraintPatch(b->id, SizedConstraints(315, 2)), -1);
    // No object has the id 99; the patch is passed over and does not stop the others from being
    // applied.
    patches.InsertAt(new ConstraintPatch(99, SizedConstraints(100, 1)), -1);
    layout.ApplyConstraintPatches(patches);
    // The patched object takes the second value of a range: 400 from 300, 400, 350 for the width
    // and 200 from 100, 200, 150 for the depth. The object without a patch keeps its 10.
    EXPECT_EQ(315, b->diameter);
    EXPECT_EQ(400, b->width);
    EXPECT_EQ(200, b->depth);
    EXPECT_EQ(SurfaceObject::ShapeOval, b->shape);
    EXPECT_EQ(10, a->diameter);

    DynPtrArray<ConstraintPatch> reordered(true);
    reordered.InsertAt(new ConstraintPatch(99, SizedConstraints(100, 1)), -1);
    reordered.InsertAt(new ConstraintPatch(b->id, SizedConstraints(315, 2)), -1);
    EXPECT_TRUE(PatchListsEqual(patches, reordered));
    reordered.At(0)->objectId = 98;
    EXPECT_FALSE(PatchListsEqual(patches, reordered));
    reordered.At(0)->objectId = 99;
    // The ids match again, so only the changed shape can make the lists differ.
    reordered.At(1)->constraints.shape = 3;
    EXPECT_FALSE(PatchListsEqual(patches, reordered));
}

TEST_F(FrameLayoutModelTest, AssignKeepsTheTargetsFlatFlagAndCopiesDeeply)
{
    FrameLayoutObj flat(2, FrameProperties());
    flat.SetFlat(1);
    PlaceObject(flat, SurfaceObject::KindMark, u"mark", u"");
    FrameLayoutObj upright(5, FrameProperties());
    // Takes the contents and the entry number 2, but not the flat flag, which belongs to the
    // target. Clone below carries the flag over too.
    upright.Assign(flat);
    EXPECT_EQ(0, upright.GetFlat());
    EXPECT_EQ(2, upright.entryNumber);
    DynPtrArray<SurfaceObject>& copied = upright.GetSurface(FrameLayoutObj::FaceSlot)->Data().objects;
    ASSERT_EQ(1, copied.Count());
    EXPECT_NE(flat.GetSurface(FrameLayoutObj::FaceSlot)->Data().objects.At(0), copied.At(0));
    // Assigning keeps the ids of the objects, unlike AddObjectCopies, which gives out new ones.
    EXPECT_EQ(1, copied.At(0)->id);

    std::unique_ptr<FrameLayoutObj> clone(flat.Clone());
    EXPECT_EQ(1, clone->GetFlat());
    EXPECT_TRUE(clone->IsSameEntry(&flat, 1));
}
