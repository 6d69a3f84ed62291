# Winelib: Win32 programs built as Linux ELF objects against Wine's headers.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER winegcc)
set(CMAKE_CXX_COMPILER wineg++)
set(CMAKE_LIBRARY_ARCHITECTURE x86_64-linux-gnu)
set(CMAKE_C_FLAGS_INIT "-fno-short-wchar")
set(CMAKE_CXX_FLAGS_INIT "-fno-short-wchar")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fno-short-wchar")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fno-short-wchar")
