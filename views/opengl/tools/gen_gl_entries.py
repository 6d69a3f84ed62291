#!/usr/bin/env python3
"""Writes views/opengl/GLEntries.inc: the GL, WGL, GLU and extension entries the
GL layer binds, in binding order, with their result, parameters and argument
names. The GL and GLU signatures are read from the system's GL/gl.h and
GL/glu.h (the names are fixed below); run it again when the list changes."""
import re
import sys

GL_NAMES = """glAccum glAlphaFunc glAreTexturesResident glArrayElement glBegin glBindTexture
glBitmap glBlendFunc glCallList glCallLists glClear glClearAccum glClearColor glClearDepth
glClearIndex glClearStencil glClipPlane glColor3b glColor3bv glColor3d glColor3dv glColor3f
glColor3fv glColor3i glColor3iv glColor3s glColor3sv glColor3ub glColor3ubv glColor3ui
glColor3uiv glColor3us glColor3usv glColor4b glColor4bv glColor4d glColor4dv glColor4f
glColor4fv glColor4i glColor4iv glColor4s glColor4sv glColor4ub glColor4ubv glColor4ui
glColor4uiv glColor4us glColor4usv glColorMask glColorMaterial glColorPointer glCopyPixels
glCopyTexImage1D glCopyTexImage2D glCopyTexSubImage1D glCopyTexSubImage2D glCullFace
glDeleteLists glDeleteTextures glDepthFunc glDepthMask glDepthRange glDisable
glDisableClientState glDrawArrays glDrawBuffer glDrawElements glDrawPixels glEdgeFlag
glEdgeFlagPointer glEdgeFlagv glEnable glEnableClientState glEnd glEndList glEvalCoord1d
glEvalCoord1dv glEvalCoord1f glEvalCoord1fv glEvalCoord2d glEvalCoord2dv glEvalCoord2f
glEvalCoord2fv glEvalMesh1 glEvalMesh2 glEvalPoint1 glEvalPoint2 glFeedbackBuffer glFinish
glFlush glFogf glFogfv glFogi glFogiv glFrontFace glFrustum glGenLists glGenTextures
glGetBooleanv glGetClipPlane glGetDoublev glGetError glGetFloatv glGetIntegerv glGetLightfv
glGetLightiv glGetMapdv glGetMapfv glGetMapiv glGetMaterialfv glGetMaterialiv
glGetPixelMapfv glGetPixelMapuiv glGetPixelMapusv glGetPointerv glGetPolygonStipple
glGetString glGetTexEnvfv glGetTexEnviv glGetTexGendv glGetTexGenfv glGetTexGeniv
glGetTexImage glGetTexLevelParameterfv glGetTexLevelParameteriv glGetTexParameterfv
glGetTexParameteriv glHint glIndexMask glIndexPointer glIndexd glIndexdv glIndexf glIndexfv
glIndexi glIndexiv glIndexs glIndexsv glIndexub glIndexubv glInitNames glInterleavedArrays
glIsEnabled glIsList glIsTexture glLightModelf glLightModelfv glLightModeli glLightModeliv
glLightf glLightfv glLighti glLightiv glLineStipple glLineWidth glListBase glLoadIdentity
glLoadMatrixd glLoadMatrixf glLoadName glLogicOp glMap1d glMap1f glMap2d glMap2f
glMapGrid1d glMapGrid1f glMapGrid2d glMapGrid2f glMaterialf glMaterialfv glMateriali
glMaterialiv glMatrixMode glMultMatrixd glMultMatrixf glNewList glNormal3b glNormal3bv
glNormal3d glNormal3dv glNormal3f glNormal3fv glNormal3i glNormal3iv glNormal3s glNormal3sv
glNormalPointer glOrtho glPassThrough glPixelMapfv glPixelMapuiv glPixelMapusv glPixelStoref
glPixelStorei glPixelTransferf glPixelTransferi glPixelZoom glPointSize glPolygonMode
glPolygonOffset glPolygonStipple glPopAttrib glPopClientAttrib glPopMatrix glPopName
glPrioritizeTextures glPushAttrib glPushClientAttrib glPushMatrix glPushName glRasterPos2d
glRasterPos2dv glRasterPos2f glRasterPos2fv glRasterPos2i glRasterPos2iv glRasterPos2s
glRasterPos2sv glRasterPos3d glRasterPos3dv glRasterPos3f glRasterPos3fv glRasterPos3i
glRasterPos3iv glRasterPos3s glRasterPos3sv glRasterPos4d glRasterPos4dv glRasterPos4f
glRasterPos4fv glRasterPos4i glRasterPos4iv glRasterPos4s glRasterPos4sv glReadBuffer
glReadPixels glRectd glRectdv glRectf glRectfv glRecti glRectiv glRects glRectsv
glRenderMode glRotated glRotatef glScaled glScalef glScissor glSelectBuffer glShadeModel
glStencilFunc glStencilMask glStencilOp glTexCoord1d glTexCoord1dv glTexCoord1f
glTexCoord1fv glTexCoord1i glTexCoord1iv glTexCoord1s glTexCoord1sv glTexCoord2d
glTexCoord2dv glTexCoord2f glTexCoord2fv glTexCoord2i glTexCoord2iv glTexCoord2s
glTexCoord2sv glTexCoord3d glTexCoord3dv glTexCoord3f glTexCoord3fv glTexCoord3i
glTexCoord3iv glTexCoord3s glTexCoord3sv glTexCoord4d glTexCoord4dv glTexCoord4f
glTexCoord4fv glTexCoord4i glTexCoord4iv glTexCoord4s glTexCoord4sv glTexCoordPointer
glTexEnvf glTexEnvfv glTexEnvi glTexEnviv glTexGend glTexGendv glTexGenf glTexGenfv
glTexGeni glTexGeniv glTexImage1D glTexImage2D glCompressedTexImage2D glTexParameterf
glTexParameterfv glTexParameteri glTexParameteriv glTexSubImage1D glTexSubImage2D
glTranslated glTranslatef glVertex2d glVertex2dv glVertex2f glVertex2fv glVertex2i
glVertex2iv glVertex2s glVertex2sv glVertex3d glVertex3dv glVertex3f glVertex3fv glVertex3i
glVertex3iv glVertex3s glVertex3sv glVertex4d glVertex4dv glVertex4f glVertex4fv glVertex4i
glVertex4iv glVertex4s glVertex4sv glVertexPointer glViewport""".split()

GLU_NAMES = """gluErrorString gluErrorUnicodeStringEXT gluGetString gluOrtho2D gluPerspective
gluPickMatrix gluLookAt gluProject gluUnProject gluScaleImage gluBuild1DMipmaps
gluBuild2DMipmaps gluNewQuadric gluDeleteQuadric gluQuadricNormals gluQuadricTexture
gluQuadricOrientation gluQuadricDrawStyle gluCylinder gluDisk gluPartialDisk gluSphere
gluQuadricCallback gluNewTess gluDeleteTess gluTessBeginPolygon gluTessBeginContour
gluTessVertex gluTessEndContour gluTessEndPolygon gluTessProperty gluTessNormal
gluTessCallback gluGetTessProperty gluNewNurbsRenderer gluDeleteNurbsRenderer gluBeginSurface
gluBeginCurve gluEndCurve gluEndSurface gluBeginTrim gluEndTrim gluPwlCurve gluNurbsCurve
gluNurbsSurface gluLoadSamplingMatrices gluNurbsProperty gluGetNurbsProperty gluNurbsCallback
gluNextContour""".split()

WGL = [
    ("BOOL", "wglCopyContext", "HGLRC src, HGLRC dst, UINT mask"),
    ("HGLRC", "wglCreateContext", "HDC dc"),
    ("HGLRC", "wglCreateLayerContext", "HDC dc, int layer"),
    ("BOOL", "wglDeleteContext", "HGLRC context"),
    ("HGLRC", "wglGetCurrentContext", "void"),
    ("HDC", "wglGetCurrentDC", "void"),
    ("PROC", "wglGetProcAddress", "LPCSTR name"),
    ("BOOL", "wglMakeCurrent", "HDC dc, HGLRC context"),
    ("BOOL", "wglShareLists", "HGLRC first, HGLRC second"),
    ("BOOL", "wglSwapLayerBuffers", "HDC dc, UINT planes"),
    ("BOOL", "wglUseFontBitmapsW", "HDC dc, DWORD first, DWORD count, DWORD listBase"),
    ("BOOL", "wglUseFontOutlinesW", "HDC dc, DWORD first, DWORD count, DWORD listBase, "
     "FLOAT deviation, FLOAT extrusion, int format, LPGLYPHMETRICSFLOAT metrics"),
    ("BOOL", "wglDescribeLayerPlane", "HDC dc, int pixelFormat, int layer, UINT bytes, "
     "LPLAYERPLANEDESCRIPTOR plane"),
    ("BOOL", "wglRealizeLayerPalette", "HDC dc, int layer, BOOL realize"),
    ("int", "wglSetLayerPaletteEntries", "HDC dc, int layer, int start, int count, "
     "const COLORREF* colours"),
]

LAZY = [
    ("HANDLE", "wglCreateBufferRegionARB", "HDC dc, int layer, UINT type"),
    ("VOID", "wglDeleteBufferRegionARB", "HANDLE region"),
    ("BOOL", "wglSaveBufferRegionARB", "HANDLE region, int x, int y, int width, int height"),
    ("BOOL", "wglRestoreBufferRegionARB",
     "HANDLE region, int x, int y, int width, int height, int xSrc, int ySrc"),
    ("void", "glWindowPos2dARB", "GLdouble x, GLdouble y"),
    ("void", "glWindowPos2fARB", "GLfloat x, GLfloat y"),
    ("void", "glWindowPos2iARB", "GLint x, GLint y"),
    ("void", "glWindowPos2sARB", "GLshort x, GLshort y"),
    ("void", "glWindowPos2dvARB", "const GLdouble* v"),
    ("void", "glWindowPos2fvARB", "const GLfloat* v"),
    ("void", "glWindowPos2ivARB", "const GLint* v"),
    ("void", "glWindowPos2svARB", "const GLshort* v"),
    ("void", "glWindowPos3dARB", "GLdouble x, GLdouble y, GLdouble z"),
    ("void", "glWindowPos3fARB", "GLfloat x, GLfloat y, GLfloat z"),
    ("void", "glWindowPos3iARB", "GLint x, GLint y, GLint z"),
    ("void", "glWindowPos3sARB", "GLshort x, GLshort y, GLshort z"),
    ("void", "glWindowPos3dvARB", "const GLdouble* v"),
    ("void", "glWindowPos3fvARB", "const GLfloat* v"),
    ("void", "glWindowPos3ivARB", "const GLint* v"),
    ("void", "glWindowPos3svARB", "const GLshort* v"),
    ("void", "glMultiDrawElements",
     "GLenum mode, const GLsizei* count, GLenum type, const void* const* indices, GLsizei drawCount"),
    ("void", "glBufferData", "GLenum target, GLsizeiptr size, const void* data, GLenum usage"),
    ("void", "glGenBuffers", "GLsizei n, GLuint* buffers"),
    ("void", "glBindBuffer", "GLenum target, GLuint buffer"),
    ("void", "glDeleteBuffers", "GLsizei n, const GLuint* buffers"),
]

def prototypes(path):
    text = open(path).read()
    found = {}
    for m in re.finditer(r'GLAPI\s+([^;{}]*?)\s*GLAPIENTRY\s+(\w+)\s*\(([^;]*?)\)\s*;', text, re.S):
        ret, name, params = m.group(1), m.group(2), ' '.join(m.group(3).split())
        found.setdefault(name, (' '.join(ret.split()), params))
    return found

def clean_params(params):
    params = params.replace('_GLUfuncptr', 'GLUcallback')
    params = params.replace('const wchar_t', 'const WCHAR')
    return params

def arg_names(params, name):
    if params.strip() in ('', 'void'):
        return ''
    names = []
    for i, p in enumerate(params.split(',')):
        p = re.sub(r'\[[^\]]*\]', '', p).strip()
        m = re.search(r'(\w+)\s*$', p)
        if not m or m.group(1) in ('GLenum', 'GLint', 'GLfloat', 'GLdouble', 'GLuint', 'void'):
            sys.exit('unnamed parameter in %s: %s' % (name, p))
        names.append(m.group(1))
    return ', '.join(names)

def main(out):
    gl = prototypes('/usr/include/GL/gl.h')
    glu = prototypes('/usr/include/GL/glu.h')
    glu['gluErrorUnicodeStringEXT'] = ('const WCHAR *', 'GLenum errCode')
    lines = ['// Generated by views/opengl/tools/gen_gl_entries.py: the entries of the GL',
             '// layer in binding order. VOK_GL_ENTRY(group, result, name, wrapper,',
             '// parameters, arguments). Groups: GL, WGL, GLU, LAZY (bound on first use),',
             '// GLRAW (no wrapper), GLHAND and WGLHAND (wrappers written by hand).',
             '// Parameter lists and argument lists are parenthesised.']
    hand = {'glCallList': 'GLHAND', 'glTexImage2D': 'GLHAND', 'glGetError': 'GLRAW',
            'wglMakeCurrent': 'WGLHAND', 'wglGetProcAddress': 'WGLHAND', 'wglCreateContext': 'WGLHAND',
            'wglCreateLayerContext': 'WGLHAND', 'wglDeleteContext': 'WGLHAND'}
    renamed = {'wglUseFontBitmapsW': 'wglUseFontBitmaps', 'wglUseFontOutlinesW': 'wglUseFontOutlines'}
    def emit(group, ret, name, params):
        params = clean_params(params)
        if params.strip() == '':
            params = 'void'
        args = arg_names(params, name)
        group = hand.get(name, group)
        wrapper = 'WRAP_' + renamed.get(name, name)
        lines.append('VOK_GL_ENTRY(%s, %s, %s, %s, (%s), (%s))' % (group, ret, name, wrapper, params, args))
    for n in GL_NAMES:
        ret, params = gl[n]
        emit('GL', ret, n, params)
    for ret, n, params in WGL:
        emit('WGL', ret, n, params)
    for n in GLU_NAMES:
        ret, params = glu[n]
        emit('GLU', ret, n, params)
    for ret, n, params in LAZY:
        emit('LAZY', ret, n, params)
    assert len(GL_NAMES) == 337 and len(WGL) == 15 and len(GLU_NAMES) == 50 and len(LAZY) == 25
    open(out, 'w').write('\n'.join(lines) + '\n')

main(sys.argv[1] if len(sys.argv) > 1 else 'views/opengl/GLEntries.inc')
