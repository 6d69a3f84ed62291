// TextureInfo: the image a facing lays over faced surfaces in the 3D views:
// its file (named relative to the textures folder when stored), a packed copy
// of the image kept for when the file is gone, its tile size and finish.
#ifndef VOK_DATABASE_ANCILLARIES_TEXTUREINFO_H
#define VOK_DATABASE_ANCILLARIES_TEXTUREINFO_H

#include <cstdint>

#include "core/ByteBuffer.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ImageKit;

// windows.h maps LoadImage to LoadImageW; the member keeps its own name.
#ifdef LoadImage
#undef LoadImage
#endif

class TextureInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25051001;
    // Program path kind of the textures folder.
    static constexpr int32_t TexturesFolderKind = 40;

    TextureInfo();
    TextureInfo(const TextureInfo& other);
    TextureInfo& operator=(const TextureInfo& other);
    ~TextureInfo() override;

    uint32_t ClassId() const override;
    // Names are written relative to the textures folder; a name read back
    // that lies outside that folder is dropped (the packed copy stays). An
    // archive without full content (item files) carries no image.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Another file empties the time and the copy; the same file (case and
    // slash direction ignored) changes nothing.
    void SetFileName(const char16_t* path);
    void Clear();
    // Fills the image from the file when it is new or changed since the copy
    // was taken (the copy is then taken again), else from the copy; false
    // when neither gives an image.
    bool LoadImage(ImageKit& image);
    // Tile sizes within the set-up's length tolerance, finish, fit and the
    // file name (letter case counts); the copy and its time are not compared.
    bool Equals(const TextureInfo& other) const;
    void Copy(const TextureInfo& other);

    // The full path of a stored name when it lies in the textures folder;
    // else empty ("./" is empty too).
    static VokText ResolveStored(const VokText& stored);

    VokText fileName;
    ByteBuffer imageData;       // packed (level 6)
    uint64_t fileTime = 0;      // zero: no copy taken
    int32_t finish = 1;         // 0 matt, 1 satin, 2 gloss
    double tileWidth = 0;
    double tileHeight = 0;
    int32_t fitToSurface = 0;
};

#endif
