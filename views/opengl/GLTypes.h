// The OpenGL, GLU and WGL types and the constants the GL layer uses. The
// program never includes the system's GL headers: every entry is bound at run
// time through OpenGLLibrary.
#ifndef VOK_VIEWS_OPENGL_GLTYPES_H
#define VOK_VIEWS_OPENGL_GLTYPES_H

#include <windows.h>

#include <cstddef>

// These sizes must match what the system's GL library expects, because its entries are called
// through pointers bound at run time and no system header checks them.
typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;
typedef void GLvoid;
// As wide as a pointer, so 8 bytes in a 64-bit build where GLsizei stays at 4.
typedef ptrdiff_t GLsizeiptr;

// Declared but never defined here: GLU creates these objects and callers only hold pointers to
// them.
struct GLUnurbs;
struct GLUquadric;
struct GLUtesselator;
// The calling convention matters in 32-bit builds, where a callback without WINAPI would leave the
// stack unbalanced.
typedef void (WINAPI* GLUcallback)();

// Constants used by the GL layer and its callers.
enum : GLenum {
    GL_NO_ERROR = 0,
    GL_UNSIGNED_BYTE = 0x1401,
    GL_ALPHA = 0x1906,
    GL_RGB = 0x1907,
    GL_RGBA = 0x1908,
    GL_LUMINANCE = 0x1909,
    GL_LUMINANCE_ALPHA = 0x190A,
    GL_BGR = 0x80E0,
    GL_BGRA = 0x80E1,
    GL_RGB4 = 0x804F,
    GL_VERSION = 0x1F02,
    GL_TEXTURE_2D = 0x0DE1,
    GL_TEXTURE_INTERNAL_FORMAT = 0x1003,
    GL_TEXTURE_COMPRESSED_IMAGE_SIZE = 0x86A0,
    GL_TEXTURE_COMPRESSED = 0x86A1,
    // Query this number first to size the array that GL_COMPRESSED_TEXTURE_FORMATS fills.
    GL_NUM_COMPRESSED_TEXTURE_FORMATS = 0x86A2,
    GL_COMPRESSED_TEXTURE_FORMATS = 0x86A3,
    GL_COMPRESSED_ALPHA = 0x84E9,
    GL_COMPRESSED_LUMINANCE = 0x84EA,
    GL_COMPRESSED_LUMINANCE_ALPHA = 0x84EB,
    GL_COMPRESSED_RGB = 0x84ED,
    GL_COMPRESSED_RGBA = 0x84EE,
    GL_COMPRESSED_RGB_FXT1_3DFX = 0x86B0,
    GL_COMPRESSED_RGBA_FXT1_3DFX = 0x86B1,
    // S3TC packs 4 by 4 texel blocks, 8 bytes each for DXT1 and 16 for DXT3 and DXT5. A 16 by 16
    // image has 16 blocks, so 128 or 256 bytes.
    GL_COMPRESSED_RGB_S3TC_DXT1_EXT = 0x83F0,
    GL_COMPRESSED_RGBA_S3TC_DXT1_EXT = 0x83F1,
    GL_COMPRESSED_RGBA_S3TC_DXT3_EXT = 0x83F2,
    GL_COMPRESSED_RGBA_S3TC_DXT5_EXT = 0x83F3,
    GL_RED_SCALE = 0x0D14,
    GL_GREEN_SCALE = 0x0D18,
    GL_BLUE_SCALE = 0x0D1A,
    GL_ALPHA_SCALE = 0x0D1C,
    // The buffer bits are masks to be combined: colour and depth together give 0x4100.
    GL_COLOR_BUFFER_BIT = 0x4000,
    GL_DEPTH_BUFFER_BIT = 0x0100,
    GL_FRONT = 0x0404,
    GL_BACK = 0x0405,
    GL_FRONT_AND_BACK = 0x0408,
    GL_AMBIENT = 0x1200,
    GL_DIFFUSE = 0x1201,
    GL_COMPILE = 0x1300,
    GL_LINES = 0x0001,
    GL_TRIANGLES = 0x0004,
    GL_INVALID_ENUM = 0x0500,
    GL_INVALID_VALUE = 0x0501,
    GL_INVALID_OPERATION = 0x0502,
};

#endif
