# ZtTargets.cmake: one helper per kind of deliverable, all over zt_add_target().
#
# Output names and places are the ones the loaders look up: shared libraries in
# <build>/lib, programs in <build>/bin, found through the run path, so a build
# tree runs as installed.

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")

# The run path goes in as DT_RPATH: it then serves every dlopen of the
# process, also the ones the sanitizers' interceptors make on a library's
# behalf, so the loader finds types libraries and plug-ins by bare name.
add_link_options(-Wl,--disable-new-dtags)

set(ZT_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)

if(ZT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZT_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# zt_add_target(<name> <SHARED|MODULE|EXECUTABLE> SOURCES ... [LINK ...]
#               [PUBLIC_LINK ...] [INCLUDES ...] [PUBLIC_INCLUDES ...]
#               [DEFINES ...] [OUTPUT_NAME name])
function(zt_add_target name kind)
  cmake_parse_arguments(A "" "OUTPUT_NAME"
    "SOURCES;LINK;PUBLIC_LINK;INCLUDES;PUBLIC_INCLUDES;DEFINES" ${ARGN})
  if(kind STREQUAL "EXECUTABLE")
    add_executable(${name} ${A_SOURCES})
  else()
    add_library(${name} ${kind} ${A_SOURCES})
    # Deliverable names already carry their "lib" where the product has one.
    set_target_properties(${name} PROPERTIES PREFIX "")
  endif()
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  target_compile_options(${name} PRIVATE ${ZT_WARNINGS})
  _zt_frame_scope(${name} ${kind} scope)
  if(A_INCLUDES)
    target_include_directories(${name} ${scope} ${A_INCLUDES})
  endif()
  if(A_PUBLIC_INCLUDES)
    target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDES})
  endif()
  if(A_LINK)
    target_link_libraries(${name} ${scope} ${A_LINK})
  endif()
  if(A_PUBLIC_LINK)
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_LINK})
  endif()
  if(A_DEFINES)
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  endif()
endfunction()

# zt_add_shared_library(<libName> SOURCES ... [LINK ...] [PUBLIC_LINK ...]
#                       [INCLUDES ...] [PUBLIC_INCLUDES ...])
function(zt_add_shared_library name)
  zt_add_target(${name} SHARED ${ARGN})
endfunction()

# --- Stand-in for the reworked build frame's contract, until it lands -------
# Targets defined while ZT_HIDDEN_SYMBOLS is on (the media side) already build
# the way every target will: symbols hidden unless marked for export, LINK and
# INCLUDES private to the target. Every shared library gets an export header
# <build>/include/<Base>Export.h (libRkFoundation -> RkFoundationExport.h with
# RKFOUNDATION_EXPORT), its folder a public include directory.
include(GenerateExportHeader)
function(_zt_frame_scope name kind out)
  set(scope PUBLIC)
  if(ZT_HIDDEN_SYMBOLS AND NOT kind STREQUAL "OBJECT")
    set(scope PRIVATE)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                          C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  if(kind STREQUAL "SHARED")
    string(REGEX REPLACE "^lib" "" base ${name})
    string(TOUPPER ${base} upper)
    generate_export_header(${name} BASE_NAME ${upper}
      EXPORT_FILE_NAME ${CMAKE_BINARY_DIR}/include/${base}Export.h)
    target_include_directories(${name} PUBLIC ${CMAKE_BINARY_DIR}/include)
  endif()
  set(${out} ${scope} PARENT_SCOPE)
endfunction()
# --- end of the stand-in ------------------------------------------------------

# zt_add_test(<Name> SOURCES ... [LINK ...] [LABELS label] [WORKDIR dir]
#             [DEPENDS targets...])
# One GoogleTest executable; each test case becomes a CTest entry so that
# ctest can spread them over the cores.
function(zt_add_test name)
  if(NOT ZT_BUILD_TESTS)
    return()
  endif()
  # One label per test: discovery cannot pass a list through. ctest -L takes
  # a regular expression, so "ZtCore-tsan" is selected by -L ZtCore and -L tsan.
  cmake_parse_arguments(A "" "WORKDIR;TIMEOUT;LABELS" "SOURCES;LINK;DEPENDS;INCLUDES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${ZT_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LINK} GTest::gtest GTest::gtest_main GTest::gmock
                        Threads::Threads)
  if(A_INCLUDES)
    target_include_directories(${name} PRIVATE ${A_INCLUDES})
  endif()
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  if(NOT A_WORKDIR)
    set(A_WORKDIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${A_WORKDIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${A_TIMEOUT})
endfunction()

# zt_add_types_library(<libName> SOURCES ... [LINK ...] [INCLUDES ...]
#                      [RUNTIME_UNLINKED])
# A value-type library, opened by the framework loader under its bare file
# name (<build>/lib/<libName>.so, found through the run path) or linked by
# its users. Its sources export only what crosses the library: the classes
# and the entry "NewZentorrFactory"; its allocator maps stay hidden. With
# RUNTIME_UNLINKED the library records no link to libZtRuntime and uses the
# runtime its process has already loaded (headers only at build time).
function(zt_add_types_library name)
  cmake_parse_arguments(A "RUNTIME_UNLINKED" "" "SOURCES;LINK;INCLUDES" ${ARGN})
  set(includes ${A_INCLUDES} ${CMAKE_SOURCE_DIR}/ZtTypes/Common)
  set(link ${A_LINK})
  if(A_RUNTIME_UNLINKED)
    list(APPEND includes ${CMAKE_SOURCE_DIR}/ZtCore)
  else()
    list(APPEND link libZtRuntime)
  endif()
  zt_add_target(${name} SHARED SOURCES ${A_SOURCES} INCLUDES ${includes} LINK ${link})
endfunction()
