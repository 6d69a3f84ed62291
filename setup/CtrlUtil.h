// CtrlUtil: pictures for the page controls, decoded from a module's resources.
#ifndef VOK_SETUP_CTRLUTIL_H
#define VOK_SETUP_CTRLUTIL_H

#include <windows.h>

class CtrlUtil
{
public:
    // The picture resource name of type (PNG, JPEG, BMP and the other
    // formats GDI+ reads) as a 32-bit premultiplied bitmap, which the caller
    // deletes; null when the module has no such resource or it does not decode.
    static HBITMAP GetBitmapFromModule(HMODULE module, LPCWSTR name, LPCWSTR type);
};

#endif
