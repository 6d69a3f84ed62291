// Built without the Win32 platform macros and outside unity builds: libpng
// and libjpeg must see the platform they were built for. No Windows header
// may be included here.
#include "gui/draw/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "core/ByteBuffer.h"

namespace {

// Both sides are limited before they are multiplied, so the product cannot overflow, and the later
// stride of width * 3 fits 32 bits. 32767 by 2048 gives 67106816 pixels and passes; 32767 by 2049
// exceeds 64 Mi and fails. Encoders turn negative sizes into 0, which is refused here.
bool CodecSizeUsable(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= uint64_t(ImageCodecMaxSide)
           && height <= uint64_t(ImageCodecMaxSide) && width * height <= ImageCodecMaxPixels;
}

// libjpeg reports errors by calling error_exit, which must not return.
struct CodecJpegError
{
    // Must stay the first member: libjpeg hands the callbacks a pointer to this manager, and they
    // cast it to the whole CodecJpegError.
    jpeg_error_mgr manager;
    jmp_buf jump;
    // Set by CodecJpegMessage when the input runs out and read at the end of CodecJpegRead.
    int truncated;
};

void CodecJpegExit(j_common_ptr info)
{
    // Control returns to the setjmp in CodecJpegRead or CodecJpegWrite, which then reports false.
    // The value 1 tells this return from the first pass, where setjmp gives 0.
    longjmp(reinterpret_cast<CodecJpegError*>(info->err)->jump, 1);
}

// A negative level marks a warning. At the end of the input libjpeg's memory source just warns and
// supplies an end marker, so decoding would finish normally with part of the picture missing; the
// flag turns that into a failure. Other warnings and trace messages are dropped.
void CodecJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<CodecJpegError*>(info->err)->truncated = 1;
}

// Replaces the standard handler, which prints to stderr.
void CodecJpegSilent(j_common_ptr)
{
}

void CodecJpegErrors(CodecJpegError& error)
{
    // Has to come first, because it fills in all the handlers, including the three replaced below.
    jpeg_std_error(&error.manager);
    error.manager.error_exit = CodecJpegExit;
    error.manager.emit_message = CodecJpegMessage;
    error.manager.output_message = CodecJpegSilent;
    error.truncated = 0;
}

// The decoding itself; kept apart so that no object with a destructor lives
// in the frame that longjmp leaves.
bool CodecJpegRead(jpeg_decompress_struct* info, CodecJpegError* error, const uint8_t* data,
                   uint64_t size, ByteBuffer* pixels, int32_t* width, int32_t* height)
{
    // info, error and pixels belong to the caller, so they remain usable after a jump back to this
    // point. Each false return leaves info as it is, and DecodeJpegImage destroys it.
    if (setjmp(error->jump))
        return false;
    // The cast loses nothing even where unsigned long has 32 bits, since DecodeJpegImage refuses
    // sizes above 0x7fffffff.
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    // The header alone gives the size, so this check precedes both libjpeg's working memory and
    // the pixel buffer.
    if (!CodecSizeUsable(info->image_width, info->image_height))
        return false;
    // Must stand between jpeg_read_header, which picks a default output space, and
    // jpeg_start_decompress, which acts on it. JCS_EXT_BGR is the libjpeg-turbo extension that
    // delivers blue, green, red.
    info->out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(info);
    if (info->output_components != 3)
        return false;
    uint64_t stride = uint64_t(info->output_width) * 3;
    pixels->Resize(stride * info->output_height);
    // A buffer that did not reach the requested size is caught here, before rows are written into
    // it.
    if (pixels->Size() != stride * info->output_height)
        return false;
    while (info->output_scanline < info->output_height) {
        // jpeg_read_scanlines advances output_scanline itself, so the row address is computed anew
        // on each pass and the loop needs no counter.
        JSAMPROW row = pixels->Data() + stride * info->output_scanline;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    *width = int32_t(info->output_width);
    *height = int32_t(info->output_height);
    // Tested after jpeg_finish_decompress, which reads on to the end marker and can itself run out
    // of input.
    return !error->truncated;
}

bool CodecJpegWrite(jpeg_compress_struct* info, CodecJpegError* error, const uint8_t* pixels,
                    int32_t width, int32_t height, int32_t quality, unsigned char** memory,
                    unsigned long* bytes)
{
    if (setjmp(error->jump))
        return false;
    // memory and bytes are the caller's variables, so the buffer that libjpeg allocates can still
    // be released after an error jump.
    jpeg_mem_dest(info, memory, bytes);
    info->image_width = JDIMENSION(width);
    info->image_height = JDIMENSION(height);
    info->input_components = 3;
    info->in_color_space = JCS_EXT_BGR;
    // The defaults depend on in_color_space, so that is set before; quality comes after, because
    // the defaults would overwrite it.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    uint64_t stride = uint64_t(width) * 3;
    while (info->next_scanline < info->image_height) {
        // The row type of libjpeg is not const, hence the cast; compression just reads the pixels.
        JSAMPROW row = const_cast<uint8_t*>(pixels) + stride * info->next_scanline;
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

} // namespace

bool DecodePngImage(const uint8_t* data, uint64_t size, uint32_t background, ByteBuffer& pixels,
                    int32_t& width, int32_t& height)
{
    if (!data || size == 0)
        return false;
    png_image image;
    // libpng requires a zeroed structure with its version set before the first call.
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size_t(size)))
        return false;
    if (!CodecSizeUsable(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // The format has no alpha channel, and that is what makes png_image_finish_read blend
    // transparent parts with the colour passed to it.
    image.format = PNG_FORMAT_BGR;
    uint64_t stride = uint64_t(image.width) * 3;
    pixels.Resize(stride * image.height);
    png_color colour;
    // Each cast keeps the low eight bits: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    colour.red = png_byte(background >> 16);
    colour.green = png_byte(background >> 8);
    colour.blue = png_byte(background);
    int ok = pixels.Size() == stride * image.height
             && png_image_finish_read(&image, &colour, pixels.Data(), png_int_32(stride), nullptr);
    // Needed on each path from here: if the buffer size did not match, png_image_finish_read never
    // ran and the read state is still held.
    png_image_free(&image);
    if (!ok) {
        // A failed read may have filled part of the rows, so the caller gets an empty buffer
        // instead.
        pixels.Clear();
        return false;
    }
    width = int32_t(image.width);
    height = int32_t(image.height);
    return true;
}

bool DecodeJpegImage(const uint8_t* data, uint64_t size, ByteBuffer& pixels, int32_t& width,
                     int32_t& height)
{
    if (!data || size == 0 || size > 0x7fffffff)
        return false;
    jpeg_decompress_struct info;
    CodecJpegError error;
    CodecJpegErrors(error);
    // The error manager must be attached before jpeg_create_decompress, which keeps this pointer
    // while it clears the rest of info.
    info.err = &error.manager;
    jpeg_create_decompress(&info);
    bool ok = CodecJpegRead(&info, &error, data, size, &pixels, &width, &height);
    jpeg_destroy_decompress(&info);
    if (!ok)
        pixels.Clear();
    return ok;
}

bool EncodePngImage(const uint8_t* pixels, const uint8_t* indexes, const uint8_t* colourMap,
                    int32_t colours, int32_t width, int32_t height, ByteBuffer& out)
{
    out.Clear();
    if (!CodecSizeUsable(uint64_t(width > 0 ? width : 0), uint64_t(height > 0 ? height : 0)))
        return false;
    // The indexed form needs the map, the indexes and 1 to 256 colours together. If one of these
    // is absent the picture is written from pixels, which may be null just in the indexed case.
    bool mapped = colourMap && indexes && colours > 0 && colours <= 256;
    if (!mapped && !pixels)
        return false;
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_BGR;
    const void* buffer = pixels;
    // Rows are unpadded in both forms: three bytes a pixel here, one byte a pixel once an index
    // buffer is used.
    png_int_32 stride = png_int_32(width) * 3;
    if (mapped) {
        image.format |= PNG_FORMAT_FLAG_COLORMAP;
        image.colormap_entries = png_uint_32(colours);
        buffer = indexes;
        stride = png_int_32(width);
    }
    png_alloc_size_t bytes = 0;
    // With a null target libpng just works out the size needed and stores it in bytes; the second
    // call below writes into a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, buffer, stride, colourMap)
        || bytes == 0) {
        png_image_free(&image);
        return false;
    }
    out.Resize(bytes);
    int ok = out.Size() == bytes
             && png_image_write_to_memory(&image, out.Data(), &bytes, 0, buffer, stride, colourMap);
    png_image_free(&image);
    if (!ok) {
        out.Clear();
        return false;
    }
    // The second call sets bytes to the amount really written, so the buffer is brought to that
    // length.
    out.Resize(bytes);
    return true;
}

bool EncodeJpegImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t quality,
                     ByteBuffer& out)
{
    out.Clear();
    if (!pixels || !CodecSizeUsable(uint64_t(width > 0 ? width : 0),
                                    uint64_t(height > 0 ? height : 0)))
        return false;
    // Out-of-range quality is pulled to the nearest limit rather than refused: 0 becomes 1 and 250
    // becomes 100.
    if (quality < 1)
        quality = 1;
    if (quality > 100)
        quality = 100;
    jpeg_compress_struct info;
    CodecJpegError error;
    CodecJpegErrors(error);
    info.err = &error.manager;
    jpeg_create_compress(&info);
    // Starting from null makes jpeg_mem_dest allocate the buffer itself and lets free below accept
    // the case where nothing was allocated.
    unsigned char* memory = nullptr;
    unsigned long bytes = 0;
    bool ok = CodecJpegWrite(&info, &error, pixels, width, height, quality, &memory, &bytes);
    jpeg_destroy_compress(&info);
    if (ok && memory && bytes > 0)
        out.Assign(memory, bytes);
    // libjpeg allocates this buffer with malloc and jpeg_destroy_compress does not release it, so
    // it is freed here on success and failure alike, after out has its copy.
    free(memory);
    return ok && out.Size() == bytes;
}
