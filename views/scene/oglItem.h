// oglItem: the scene object of one job item. It compiles the faces and edges
// of the item's 3D model into display lists in model coordinates and draws
// them under the item's placement; its first list is its pick name.
#ifndef VOK_VIEWS_SCENE_OGLITEM_H
#define VOK_VIEWS_SCENE_OGLITEM_H

#include "views/scene/oglDrawable.h"

class ItemStruct;
class Pattern3D;

class oglItem : public oglDrawable
{
public:
    // Lists: faces, edges.
    static constexpr int32_t ListFaces = 0;
    static constexpr int32_t ListEdges = 1;
    static constexpr int32_t ListCount = 2;

    oglItem(ItemStruct* item, ManualNestJob* fromJob);
    ~oglItem() override;

    int32_t Build(JobOpenGL3DView* view, int32_t flag) override;
    int32_t GetPassCount(JobOpenGL3DView* view) override;
    int32_t Draw(JobOpenGL3DView* view, int32_t pass, int32_t drawStyle,
                 int32_t transparent) override;
    void DrawOutline(JobOpenGL3DView* view) override;
    int32_t GetKind() const override { return KindItem; }
    int32_t GetPickNameCount(JobOpenGL3DView* view) override { return 1; }
    Matrix3D* GetMatrix() const override;
    Shell3D* GetShell() const override;
    int64_t GetMemoryUsage() const override { return oglDrawable::GetMemoryUsage() + 16492; }
    VokText GetName() const override;
    int64_t GetObjectId() const override;
    int32_t Transform(JobOpenGL3DView* view, const Matrix3D& matrix) override;
    Rect3D GetBounds(JobOpenGL3DView* view) override;
    int32_t IsEmpty() const override;
    oglDrawable* Clone(JobOpenGL3DView* view, int32_t flag) override;
    int32_t GetEditFlags() const override { return 64; }

    ItemStruct* Item() const { return static_cast<ItemStruct*>(object); }
    // The model drawn: the item's own, else the one its source was drawn with.
    Pattern3D* Model() const;

    // The annotations the item shows, by kind, each once.
    void AddAnnotation(int32_t kind);
    const DynArray<int32_t>& Annotations() const { return annotations; }

    Pattern3D* sourceModel;
    int32_t isClone;
    int32_t faceCount;

private:
    DynArray<int32_t> annotations;
    void CompileModel(JobOpenGL3DView* view);
    void MultiplyPlacement(JobOpenGL3DView* view);
};

#endif
