# GoogleTest and Google Benchmark are built natively with g++ from the Debian
# sources and linked into the Winelib test programs.
include(ExternalProject)

set(VOK_GTEST_PREFIX ${CMAKE_BINARY_DIR}/googletest)
ExternalProject_Add(googletest_native
  SOURCE_DIR /usr/src/googletest
  INSTALL_DIR ${VOK_GTEST_PREFIX}
  CMAKE_ARGS
    -DCMAKE_C_COMPILER=gcc
    -DCMAKE_CXX_COMPILER=g++
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DCMAKE_INSTALL_LIBDIR=lib
    -DBUILD_GMOCK=OFF
    -DINSTALL_GTEST=ON
  BUILD_BYPRODUCTS ${VOK_GTEST_PREFIX}/lib/libgtest.a
  UPDATE_COMMAND ""
)
file(MAKE_DIRECTORY ${VOK_GTEST_PREFIX}/include)

add_library(gtest_native STATIC IMPORTED GLOBAL)
set_target_properties(gtest_native PROPERTIES
  IMPORTED_LOCATION ${VOK_GTEST_PREFIX}/lib/libgtest.a
  INTERFACE_INCLUDE_DIRECTORIES ${VOK_GTEST_PREFIX}/include)
add_dependencies(gtest_native googletest_native)

set(VOK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)

# Test sources are compiled for a quick build rather than for speed: the code
# under test comes optimised from the libraries, and line tables are all a
# failing test's backtrace needs. A Debug build keeps its own flags.
set(VOK_TEST_COMPILE_OPTIONS -O0 -g1 CACHE STRING
  "Compile options of the test sources in builds other than Debug")

# The entry point and test folders of every test program, compiled once with
# the precompiled header that all test programs reuse.
add_library(vok_test_support OBJECT
  ${CMAKE_SOURCE_DIR}/testing/VokTestMain.cpp ${CMAKE_SOURCE_DIR}/testing/VokTestFolder.cpp
  ${CMAKE_SOURCE_DIR}/testing/VokStreamCuts.cpp)
target_link_libraries(vok_test_support PRIVATE gtest_native)
# A GoogleTest check under an unbraced if expands to an if-else of its own.
target_compile_options(vok_test_support PRIVATE -Wno-dangling-else
  "$<$<NOT:$<CONFIG:Debug>>:${VOK_TEST_COMPILE_OPTIONS}>")
target_precompile_headers(vok_test_support PRIVATE ${CMAKE_SOURCE_DIR}/testing/VokTestPch.h)

# A picture of a window for the tests that show one (testing/VokTestPicture.h).
add_library(vok_test_picture STATIC ${CMAKE_SOURCE_DIR}/testing/VokTestPicture.cpp)
target_link_libraries(vok_test_picture PUBLIC gui)

# vok_wineprefix_fixture(<fixture> <prefix>): test steps that make the prefix
# and start its Wine server before the tests that need the fixture, and stop
# it after them. Started here, the server and Wine's own services hold none of
# a test program's output pipes, so ctest sees each program end when it ends.
function(vok_wineprefix_fixture fixture prefix)
  get_property(_made GLOBAL PROPERTY VOK_WINEPREFIX_FIXTURES)
  if(fixture IN_LIST _made)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY VOK_WINEPREFIX_FIXTURES ${fixture})
  add_test(NAME ${fixture}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/wineprefix-init.sh ${prefix} --serve)
  add_test(NAME ${fixture}_stop
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/wineprefix-init.sh ${prefix} --stop)
  set_tests_properties(${fixture} PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 300)
  set_tests_properties(${fixture}_stop PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60)
endfunction()

# vok_add_test_program(<folder-name> [OWN_DESKTOP] <library> [more libraries])
# One test program per top folder: <folder>/tests/*.cpp linked with the folder's library.
# OWN_DESKTOP runs the program under a Wine prefix and on an X display of its own:
# programs sharing a wineserver share one foreground window, and programs sharing
# a display share its input focus, so tests of focus and activation would see the
# windows of the other programs running beside them.
function(vok_add_test_program name)
  set(_libs ${ARGN})
  set(_prefix ${VOK_WINEPREFIX})
  set(_fixture wineprefix)
  set(_display)
  list(FIND _libs OWN_DESKTOP _own)
  if(_own GREATER -1)
    list(REMOVE_AT _libs ${_own})
    set(_prefix ${CMAKE_BINARY_DIR}/wineprefix-${name})
    set(_fixture ${name}_desktop)
    # X input focus is shared by the programs of one display, so these run
    # on an X server of their own as well.
    set(_display ${CMAKE_SOURCE_DIR}/scripts/own-display.sh)
  endif()
  vok_wineprefix_fixture(${_fixture} ${_prefix})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT _srcs)
    # A folder that is a test program of its own (testing/road).
    file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name}_tests ${_srcs} $<TARGET_OBJECTS:vok_test_support>)
  target_link_libraries(${name}_tests PRIVATE ${_libs} gtest_native pthread)
  target_link_options(${name}_tests PRIVATE -mconsole)
  target_compile_options(${name}_tests PRIVATE -Wno-dangling-else
    "$<$<NOT:$<CONFIG:Debug>>:${VOK_TEST_COMPILE_OPTIONS}>")
  target_precompile_headers(${name}_tests REUSE_FROM vok_test_support)
  # Test files keep short file-local helper names; only the libraries are unity-built.
  set_target_properties(${name}_tests PROPERTIES UNITY_BUILD OFF)
  add_test(NAME ${name}
    COMMAND ${_display} wine $<TARGET_FILE:${name}_tests>.so
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # A hung test program fails instead of holding the whole run.
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 900
    FIXTURES_REQUIRED ${_fixture}
    ENVIRONMENT "WINEPREFIX=${_prefix};WINEDEBUG=-all;LANG=en_US.UTF-8;LC_ALL=;WINEDLLOVERRIDES=mscoree,mshtml=")
endfunction()

# vok_split_test_program(<folder-name> <part> <filter> [<part> <filter> ...]): runs a
# test program that would take over a minute on two cores as several ctest entries
# that run side by side: each <folder>_<part> runs the cases its GoogleTest filter
# names, and <folder> itself runs every case that no part's positive patterns
# name.
function(vok_split_test_program name)
  get_test_property(${name} ENVIRONMENT _environment)
  get_test_property(${name} FIXTURES_REQUIRED _fixture)
  set(_taken)
  set(_args ${ARGN})
  list(LENGTH _args _n)
  while(_n GREATER 1)
    list(POP_FRONT _args _part _filter)
    add_test(NAME ${name}_${_part}
      COMMAND wine $<TARGET_FILE:${name}_tests>.so
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}_${_part} PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED ${_fixture}
      ENVIRONMENT "${_environment};GTEST_FILTER=${_filter}")
    string(REGEX REPLACE "-.*" "" _positive "${_filter}")
    list(APPEND _taken "${_positive}")
    list(LENGTH _args _n)
  endwhile()
  list(JOIN _taken ":" _taken)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=*-${_taken}")
endfunction()

# vok_compile_resources(<name> <file.rc>): compiles an .rc file with Wine's wrc into
# ${CMAKE_CURRENT_BINARY_DIR}/<name>.res; the result is linked by vok_link_resources.
function(vok_compile_resources name rcfile)
  find_program(VOK_WRC wrc REQUIRED)
  get_filename_component(_dir ${rcfile} DIRECTORY)
  set(_res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
  file(GLOB _deps CONFIGURE_DEPENDS ${_dir}/*)
  add_custom_command(OUTPUT ${_res}
    COMMAND ${VOK_WRC} --nostdinc -I${_dir} -I${CMAKE_SOURCE_DIR}
            -I/usr/include/wine/windows -I/usr/include/wine/wine/windows
            -D_WIN32 -DUNICODE -o ${_res} ${rcfile}
    DEPENDS ${rcfile} ${_deps}
    COMMENT "Compiling ${name} resources")
  add_custom_target(${name} DEPENDS ${_res})
  set_property(GLOBAL PROPERTY VOK_RES_${name} ${_res})
endfunction()

# vok_link_resources(<target> <name>...): links compiled resources into a program.
function(vok_link_resources target)
  foreach(_name ${ARGN})
    get_property(_res GLOBAL PROPERTY VOK_RES_${_name})
    add_dependencies(${target} ${_name})
    target_link_options(${target} PRIVATE ${_res})
    # A changed resource file links the program again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_res})
  endforeach()
endfunction()
