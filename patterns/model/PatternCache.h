// PatternCache: one program-wide store of built 3D models that patterns with
// equal parameters share instead of building their own. An entry owns its
// model; the patterns in it only point to it and leave through Release.
#ifndef VOK_PATTERNS_MODEL_PATTERNCACHE_H
#define VOK_PATTERNS_MODEL_PATTERNCACHE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class Pattern;
class Pattern3D;
struct PatternCacheIndex;

// The patterns that use one shared model, in the order they joined. The
// first built the model and is what later patterns are compared with; the
// last is the model's owner.
class PatternCacheEntry
{
public:
    PatternCacheEntry(Pattern* first, Pattern3D* model, int32_t arcSegments);
    ~PatternCacheEntry();
    PatternCacheEntry(const PatternCacheEntry&) = delete;
    PatternCacheEntry& operator=(const PatternCacheEntry&) = delete;

    // Joins the pattern when it matches the first one and the segments per
    // circle are still those of the build; the model, or null. The caller
    // sets the pattern's model.
    Pattern3D* TryShare(Pattern* pattern);
    // -1 not in the entry, 1 others remain, 0 none remain. Clears the
    // pattern's model.
    int32_t RemovePattern(Pattern* pattern);
    // Clears the model of every member that points to it; empties the list.
    void ReleaseModel(Pattern3D* shared);

    Pattern* First() const { return patterns.Count() ? patterns.Items()[0] : nullptr; }
    Pattern* Owner() const { return patterns.Count() ? patterns.Items()[patterns.Count() - 1] : nullptr; }

    DynPtrArray<Pattern> patterns;  // not owning
    int32_t arcSegments;
    Pattern3D* model;               // owned
    // Not part of the entry's meaning: its place in the cache's index.
    uint64_t key;
    uint64_t order;
};

class PatternCache
{
public:
    PatternCache();
    ~PatternCache();
    PatternCache(const PatternCache&) = delete;
    PatternCache& operator=(const PatternCache&) = delete;

    // The program's cache; hooks itself into the pattern base on first use.
    static PatternCache* Instance();

    // Start-up: the value "CachePatterns" of the product's COMMON key (a
    // full path from "HKEY_CURRENT_USER\\" or "HKEY_LOCAL_MACHINE\\")
    // switches sharing off when it is 0; anything else switches it on.
    void Init(const VokText& commonKey);
    // 1 switched off; 0 refused because a model has two or more users.
    int32_t Disable();
    // Files the pattern's freshly built model; 1 when filed.
    int32_t Register(Pattern* pattern);
    // Detaches the pattern from its entry and finds a model it may share.
    Pattern3D* Lookup(Pattern* pattern);
    // -1 the model is in no entry, 0 others still use it, 1 it was the last
    // user (entry and model deleted).
    int32_t Release(Pattern* pattern);
    // Statistics to the debug log; FormatReport gives the same text.
    void Report();
    VokText FormatReport() const;
    // Deletes every entry with its model; jobOpen refuses.
    void Purge(bool jobOpen = false);

    int32_t EntryCount() const { return entries.Count(); }
    PatternCacheEntry* EntryAt(int32_t i) const { return entries.Items()[i]; }
    // The entry whose model this is; null.
    PatternCacheEntry* FindEntry(const Pattern3D* shared) const;

    int32_t enabled;
    DynPtrArray<PatternCacheEntry> entries;  // owning
    int32_t cachedBuild;
    int32_t annotateCached;

private:
    void RemoveEntryAt(int32_t i);
    void Unindex(PatternCacheEntry* entry);
    void Index(PatternCacheEntry* entry);

    PatternCacheIndex* m_index;
    uint64_t m_nextOrder;
};

#endif
