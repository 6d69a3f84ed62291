// RegisterProgramClasses: every stored class the program reads and writes,
// registered once while the intro screen shows.
#ifndef VOK_SHELL_FRAME_PROGRAMCLASSES_H
#define VOK_SHELL_FRAME_PROGRAMCLASSES_H

void RegisterProgramClasses();

#endif
