// Compiled without the Win32 platform macros: the Linux calls the save tests
// use to make a folder immutable, so that not even the root user can create
// files in it (the test's way to make a folder read-only).
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

extern "C" int JobTestSetImmutable(const char* unixPath, int on)
{
    int fd = open(unixPath, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return 0;
    int flags = 0;
    int ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}
