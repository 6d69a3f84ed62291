// The 3D build driver: the one place that finds or builds a pattern's model,
// one pass per skin, sharing it through the pattern cache.
#include "patterns/base/Pattern.h"

#include <new>

#include "patterns/base/PatternArgs.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternCache.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "geometry/shell/Shell3D.h"
#include "item/ConnDef.h"

namespace {

// The sub-assembly pattern meshes no end pieces into its shell.
const int32_t SubAssemblyShellNumber = 937;

} // namespace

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
            // A shared model is enough unless a shell is asked for and it
            // has none. Building the shell into the shared model would add
            // this pattern's faces a second time to every user's model: the
            // pattern leaves the entry and builds a model of its own.
            if (!args.withShell || shared->GetDisplayShell()) {
                model3D = shared;
                return 2;
            }
            cache->Release(this);
        }
    } else if (model3D) {
        if (cache->Release(this) < 0)
            delete model3D;
        model3D = nullptr;
    }

    const bool created = model3D == nullptr;
    Pattern3D* model = model3D ? model3D : new (std::nothrow) Pattern3D(this);
    if (!model)
        return 0;
    model->SetPrivateBuild(args.privateModel ? 1 : 0);
    model->SetShowAnnotations(args.showAnnotations);
    model->SetBuildOption(args.annotationStyle);
    model3D = model;
    Shell3D* shell = nullptr;
    if (args.withShell) {
        shell = new (std::nothrow) Shell3D(args.shellValue);
        if (shell)
            model->SetDisplayShell(shell, 1);
    }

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

    if (shell) {
        // A group per end: 1000 + j for an end without a connector, else 2
        // for a second skin inside the sheet, 1 otherwise.
        if (number != SubAssemblyShellNumber) {
            for (int32_t j = 0; j < model->EndMarkers().Count(); ++j) {
                CADEndInfo3D* marker = model->EndMarkers().Items()[j];
                if (!marker)
                    continue;
                const int32_t n = marker->GetEndNumber() + 1;
                const bool connected = item && GetEndConnDef(n, 0) && GetEndConnDef(n, 0)->connector;
                const int32_t group = !connected ? 1000 + j
                                      : HasSecondSkin() && GetSkinThickness() < 0 ? 2
                                                                                 : 1;
                model->GetShell(group, 1);
            }
        }
        shell->NormaliseNormals();
        if (!args.keepShellLayout)
            shell->Compact(true);
    }
    model->RecomputeBounds();
    if (args.useCache && !args.privateModel && created)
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
