// oglPlacementCommand: the interactive command that carries a new item with
// the cursor until a point is picked, its chosen end on the point. The item
// is shown through a drawable of its own, which the command owns until it
// ends. ItemEndFrame and PlaceItemEndAt are the placing arithmetic that the
// command and the joining of item ends share.
#ifndef VOK_VIEWS_COMMANDS_OGLPLACEMENTCOMMAND_H
#define VOK_VIEWS_COMMANDS_OGLPLACEMENTCOMMAND_H

#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "views/commands/oglCommand.h"

class ItemStruct;

// An end's point, its facing and its width axis in the job, both unit and
// at right angles; false when the item has no such end.
bool ItemEndFrame(const ItemStruct* item, int32_t end, Point3D& point, Point3D& facing,
                  Point3D& width);
// Gives the item the transform that puts its end at the point, facing the
// facing with its width along the width axis (turned only as far as needed
// when the end has no width axis). False, the item unchanged, without the end.
bool PlaceItemEndAt(ItemStruct* item, int32_t end, const Point3D& point, const Point3D& facing,
                    const Point3D& width);

class oglPlacementCommand : public oglCommand
{
public:
    static constexpr int32_t KindPlace = 12;

    // Takes the drawable; the item stays the caller's.
    oglPlacementCommand(oglDrawable* drawable, ItemStruct* item, int32_t end);
    ~oglPlacementCommand() override;

    int32_t Finish(const Point3D& point, JobOpenGL3DView* view) override;
    int32_t Track(const Point3D& point, JobOpenGL3DView* view) override;
    void Begin(JobOpenGL3DView* view) override;
    void End(JobOpenGL3DView* view) override;
    VokText GetName() const override { return VokText(u"PLACE"); }
    // The keywords: X, Y and Z turn the item a quarter about that axis
    // through its end on the cursor, T puts its other main end there. 1
    // when the keyword was one of these.
    int32_t OnText(const VokText& text, JobOpenGL3DView* view) override;
    // The words the placement prompt offers, each one letter.
    static const char16_t* const Keywords[8];

    // Moves the item so that its end is at the point, keeping its turn.
    void MoveTo(const Point3D& point, JobOpenGL3DView* view);
    ItemStruct* Item() const { return item; }
    const Point3D& LastPoint() const { return lastPoint; }

private:
    oglDrawable* drawable;
    ItemStruct* item;
    int32_t end;
    int32_t shown;
    Point3D lastPoint;
};

#endif
