// The 3D build driver: the one place that finds or builds a pattern's model,
// one pass per skin, sharing it through the pattern cache.
#include "patterns/base/Pattern.h"

#include <new>

#include "patterns/base/PatternArgs.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternCache.h"
#include "patterns/model3d/Pattern3D.h"

int32_t Pattern::MakeModel3D()
{
    return MakeModel3D(MakeModelArgs());
}

int32_t Pattern::MakeModel3D(const MakeModelArgs& args)
{
    PatternCache* cache = PatternCache::Instance();
    ScopedValue<int32_t> making(making3D, 1);
    const int32_t sharing = cache->enabled && cache->cachedBuild ? 1 : 0;
    // Both switches come back on every return: a private build must not
    // leave later shared models annotated.
    CacheSwitchGuard switches(cache->cachedBuild, cache->annotateCached,
                              sharing && args.useCache ? 1 : 0,
                              args.privateModel ? 1 : cache->annotateCached);

    if (skinSwitches.doubleWallDisplay && HasSolidModel() && !(flags & 2))
        flags |= 4;
    EnsureSetUp();
    AssignDimLetters(letterLockedDims != 0 || skinSwitches.letterLockedDims != 0);
    ResolveDimValues();
    RefreshItemEndSizes(args.applySpecification);

    if (!args.privateModel) {
        Pattern3D* shared = cache->Lookup(this);
        if (model3D && model3D != shared) {
            if (cache->Release(this) < 0)
                delete model3D;
            model3D = nullptr;
        }
        if (shared) {
            model3D = shared;
            return 2;
        }
    } else if (model3D) {
        if (cache->Release(this) < 0)
            delete model3D;
        model3D = nullptr;
    }

    Pattern3D* model = new (std::nothrow) Pattern3D(this);
    if (!model)
        return 0;
    model->SetPrivateBuild(args.privateModel ? 1 : 0);
    model->SetShowAnnotations(args.showAnnotations);
    model->SetBuildOption(args.annotationStyle);
    model3D = model;

    ReleaseBuildData();
    const int32_t passes = HasSecondSkin() ? 2 : 1;
    const bool onSecondSkin = DimsOnSecondSkin();
    for (int32_t pass = 1; pass <= passes; ++pass) {
        firstPass = pass == 1;
        lastPass = pass == passes;
        dimsOnThisSkin = onSecondSkin;
        ScopedValue<int32_t> second(secondSkinPass, pass == 2 ? 1 : secondSkinPass);
        {
            SkinPassScope skinPass(*this, pass == 2, onSecondSkin ? pass == 1 : pass == 2);

            // The knock-down thickness model: a build over the dims adjusted
            // by the material thickness, before the fitting's own.
            BuildKDThicknessModel(model);

            {
                ScopedValue<int32_t> building(inBuild3D, 1);
                Build3D(model);
            }
            // The item's tags serve one pass only.
            FreeSurfaceTagTable(0);
            Add3DDimensions(model);
            delete pendingElement;
            pendingElement = nullptr;
            RefreshItemEndSizes(0);
        }
        ClearRunState();
    }

    model->RecomputeBounds();
    if (args.useCache && !args.privateModel)
        cache->Register(this);
    return 1;
}

bool Pattern::WantsDimAnnotations()
{
    if (sizesAdjusted || materialThicknessMode)
        return false;
    if (!HasSecondSkin())
        return true;
    return DimsOnSecondSkin() ? secondSkinPass != 0 : secondSkinPass == 0;
}
