# ZtTargets.cmake: one helper per kind of deliverable, all over zt_add_target().
#
# Output names and places are the ones the loaders look up: shared libraries in
# <build>/lib, programs in <build>/bin, found through the run path, so a build
# tree runs as installed (cmake --install lays out the same bin/ and lib/).
include(GenerateExportHeader)

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")

# The run path goes in as DT_RPATH: it then serves every dlopen of the
# process, also the ones the sanitizers' interceptors make on a library's
# behalf, so the loader finds types libraries and plug-ins by bare name.
add_link_options(-Wl,--disable-new-dtags)

# Shared libraries and plug-ins export what their export macros mark and
# nothing of the standard library's code instantiated in them.
set(ZT_LIBRARY_MAP ${CMAKE_CURRENT_LIST_DIR}/ZtLibrary.map)

# Export headers of the shared libraries (<Base>Export.h), one folder for all.
set(ZT_EXPORT_HEADER_DIR ${CMAKE_BINARY_DIR}/include)

# The one warning list. -Werror only where the compiler is known (ZT_WERROR,
# set by CI for g++ and clang); other compilers may warn differently.
set(ZT_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(ZT_WERROR)
  list(APPEND ZT_WARNINGS -Werror)
endif()

if(ZT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZT_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(ZT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZT_FUZZ needs clang (libFuzzer)")
  endif()
  # Everything is instrumented for coverage; only fuzz targets link the
  # fuzzer's main(). Undefined behaviour ends the run as a fault.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Shared libraries and plug-ins link with every symbol defined (-z defs), except in the sanitizer
# builds: clang links a sanitizer's runtime into programs only, and the type check refers to the
# type information of the values' classes, which a plug-in reaches through the loader, never by
# linking their library. The plain builds (clang's and the run command's g++ build) hold the check.
set(ZT_LINK_DEFS ON)
if(ZT_SANITIZE OR ZT_TSAN OR ZT_FUZZ)
  set(ZT_LINK_DEFS OFF)
endif()

# zt_link_type_information(<target> <library>...)
# Under the type check (ZT_SANITIZE, ZT_FUZZ) each call through a pointer names the type information
# of the pointer's class, which only the library holding the class's first out-of-line virtual
# function defines. A target that gets such objects from the loader and uses them through their
# headers links those libraries in these builds alone, so that it loads with every such name bound;
# the loader's opening by bare name then finds the same copies. The other builds name no type
# information there and keep the libraries to the loader.
# A plug-in (MODULE) named there is linked by its file, which CMake does not do for a target of that
# kind: in these builds it exports its types' information (their members stay hidden) and carries its
# file name as its own name, so that the loader's opening by that name finds the copy linked. A
# library declared later in the tree is linked once the whole tree is read.
function(zt_link_type_information target)
  if(NOT (TARGET ${target} AND (ZT_SANITIZE OR ZT_FUZZ)))
    return()
  endif()
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      zt_link_type_information_of(${target} ${lib})
    else()
      cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\"
        CALL zt_link_type_information_of \"${target}\" \"${lib}\")")
    endif()
  endforeach()
endfunction()
function(zt_link_type_information_of target lib)
  set(kind "")
  if(TARGET ${lib})
    get_target_property(kind ${lib} TYPE)
  endif()
  if(kind STREQUAL "MODULE_LIBRARY")
    target_compile_options(${lib} PRIVATE -fvisibility-ms-compat)
    target_link_options(${lib} PRIVATE -Wl,-soname,$<TARGET_FILE_NAME:${lib}>)
    target_link_libraries(${target} PRIVATE -Wl$<COMMA>$<TARGET_FILE:${lib}>)
    add_dependencies(${target} ${lib})
  else()
    target_link_libraries(${target} PRIVATE ${lib})
  endif()
endfunction()

# zt_add_target(<name> <SHARED|MODULE|STATIC|OBJECT|INTERFACE|EXECUTABLE> SOURCES ...
#               [LINK ...] [PUBLIC_LINK ...] [INCLUDES ...] [PUBLIC_INCLUDES ...]
#               [DEFINES ...] [PUBLIC_DEFINES ...] [OUTPUT_NAME name] [SUFFIX suffix]
#               [OUTPUT_DIRECTORY dir] [COMPILE_OPTIONS ...] [LINK_OPTIONS ...]
#               [DEPENDS targets...] [INTERNALS <objects>] [ENTRIES names...]
#               [REQUIRED_EXPORTS names...] [VERSION_SCRIPT file] [NO_INSTALL] [HOST_SYMBOLS])
#
# LINK, INCLUDES and DEFINES serve the target's own sources (PRIVATE);
# PUBLIC_LINK, PUBLIC_INCLUDES and PUBLIC_DEFINES are what its public headers
# need, so its users get them too.
# Symbols are hidden unless marked: a SHARED library gets the export header
# <build>/include/<Base>Export.h (Base: the name without its "lib"; macro
# <BASE>_EXPORT) for the classes and functions of its public headers; ENTRIES
# names the C entries that loaders look up in it (ZT_PLUGIN_ENTRY in
# System/ZtPluginEntry.h), REQUIRED_EXPORTS other symbols (demangled) that
# must stay exported. zt_add_export_check() then tests that it exports these
# and nothing else.
# INTERNALS also makes the sources an OBJECT library of that name, of which the
# shared library is built: tests of internals link it instead of the shared
# library (never both in one process: the globals would exist twice).
# Shared libraries and plug-ins link with the version script
# cmake/ZtLibrary.map (the standard library's code stays local);
# VERSION_SCRIPT gives a plug-in kind with a fixed list of entries its own.
# Shared libraries, plug-ins and programs are installed (lib/, bin/) unless
# NO_INSTALL.
# An INTERFACE target compiles nothing: it only hands its PUBLIC_INCLUDES,
# PUBLIC_LINK and PUBLIC_DEFINES to the targets that link it.
function(zt_add_target name kind)
  cmake_parse_arguments(A "NO_INSTALL;HOST_SYMBOLS"
    "OUTPUT_NAME;SUFFIX;OUTPUT_DIRECTORY;INTERNALS;VERSION_SCRIPT"
    "SOURCES;LINK;PUBLIC_LINK;INCLUDES;PUBLIC_INCLUDES;DEFINES;PUBLIC_DEFINES;COMPILE_OPTIONS;LINK_OPTIONS;DEPENDS;ENTRIES;REQUIRED_EXPORTS"
    ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zt_add_target(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(kind STREQUAL "INTERFACE")
    set(own SOURCES LINK INCLUDES DEFINES COMPILE_OPTIONS LINK_OPTIONS DEPENDS INTERNALS ENTRIES
            REQUIRED_EXPORTS)
    foreach(arg ${own})
      if(A_${arg})
        message(FATAL_ERROR "zt_add_target(${name}): an INTERFACE target takes no ${arg}")
      endif()
    endforeach()
    add_library(${name} INTERFACE)
    if(A_PUBLIC_INCLUDES)
      target_include_directories(${name} INTERFACE ${A_PUBLIC_INCLUDES})
    endif()
    if(A_PUBLIC_LINK)
      target_link_libraries(${name} INTERFACE ${A_PUBLIC_LINK})
    endif()
    if(A_PUBLIC_DEFINES)
      target_compile_definitions(${name} INTERFACE ${A_PUBLIC_DEFINES})
    endif()
    return()
  endif()
  if(A_INTERNALS AND NOT kind STREQUAL "SHARED")
    message(FATAL_ERROR "zt_add_target(${name}): INTERNALS is for SHARED libraries")
  endif()

  set(built ${name})
  if(kind STREQUAL "EXECUTABLE")
    add_executable(${name} ${A_SOURCES})
  elseif(kind MATCHES "^(SHARED|MODULE|STATIC|OBJECT)$")
    if(A_INTERNALS)
      # The internals carry everything the sources need, publicly, so that
      # a test linking them builds as the library does.
      add_library(${A_INTERNALS} OBJECT ${A_SOURCES})
      add_library(${name} SHARED)
      target_link_libraries(${name} PRIVATE ${A_INTERNALS})
      set(built ${name} ${A_INTERNALS})
    else()
      add_library(${name} ${kind} ${A_SOURCES})
    endif()
    # Deliverable names already carry their "lib" where the product has one.
    set_target_properties(${name} PROPERTIES PREFIX "")
  else()
    message(FATAL_ERROR "zt_add_target(${name}): unknown kind ${kind}")
  endif()
  foreach(t ${built})
    set_target_properties(${t} PROPERTIES
      CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_compile_options(${t} PRIVATE ${ZT_WARNINGS} ${A_COMPILE_OPTIONS})
  endforeach()

  if(A_INTERNALS)
    set(scope PUBLIC)
    set(target ${A_INTERNALS})
  else()
    set(scope PRIVATE)
    set(target ${name})
  endif()
  if(A_INCLUDES)
    target_include_directories(${target} ${scope} ${A_INCLUDES})
  endif()
  if(A_LINK)
    target_link_libraries(${target} ${scope} ${A_LINK})
  endif()
  if(A_DEFINES)
    target_compile_definitions(${target} ${scope} ${A_DEFINES})
  endif()
  foreach(t ${built})
    if(A_PUBLIC_INCLUDES)
      target_include_directories(${t} PUBLIC ${A_PUBLIC_INCLUDES})
    endif()
    if(A_PUBLIC_LINK)
      target_link_libraries(${t} PUBLIC ${A_PUBLIC_LINK})
    endif()
    if(A_PUBLIC_DEFINES)
      target_compile_definitions(${t} PUBLIC ${A_PUBLIC_DEFINES})
    endif()
  endforeach()
  if(kind MATCHES "^(SHARED|MODULE)$")
    # A plug-in kind with a fixed list of entries brings a script of its own.
    set(script ${ZT_LIBRARY_MAP})
    if(A_VERSION_SCRIPT)
      set(script ${A_VERSION_SCRIPT})
    endif()
    target_link_options(${name} PRIVATE -Wl,--version-script=${script})
    # A symbol no linked library defines fails the link here, not the first call that needs it at
    # run time. HOST_SYMBOLS: a test plug-in that calls into the program hosting it.
    if(ZT_LINK_DEFS AND NOT A_HOST_SYMBOLS)
      target_link_options(${name} PRIVATE -Wl,-z,defs)
    endif()
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${script})
  endif()
  if(A_LINK_OPTIONS)
    target_link_options(${name} PRIVATE ${A_LINK_OPTIONS})
  endif()
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()

  if(kind STREQUAL "SHARED")
    string(REGEX REPLACE "^lib" "" base ${name})
    generate_export_header(${name} BASE_NAME ${base}
      EXPORT_FILE_NAME ${ZT_EXPORT_HEADER_DIR}/${base}Export.h)
    foreach(t ${built})
      target_include_directories(${t} PUBLIC ${ZT_EXPORT_HEADER_DIR})
    endforeach()
    # Its public headers: the System/ folder of each public include folder
    # (included as "System/..."), or the folder itself.
    set(headers "")
    foreach(dir ${A_PUBLIC_INCLUDES})
      if(dir MATCHES "^\\$<")
        continue()
      elseif(IS_DIRECTORY ${dir}/System)
        list(APPEND headers ${dir}/System)
      else()
        list(APPEND headers ${dir})
      endif()
    endforeach()
    # Its private code: the folders of its sources (Source/, src/).
    set(private "")
    foreach(source ${A_SOURCES})
      get_filename_component(dir ${source} DIRECTORY)
      get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND private ${dir})
    endforeach()
    list(REMOVE_DUPLICATES private)
    # A library that is never installed is a test's own: its exports are no one's interface.
    if(NOT A_NO_INSTALL)
      set_property(GLOBAL APPEND PROPERTY ZT_SHARED_LIBRARIES ${name})
    endif()
    set_property(GLOBAL APPEND PROPERTY ZT_PUBLIC_HEADER_DIRS ${headers})
    set_target_properties(${name} PROPERTIES ZT_PUBLIC_HEADERS "${headers}" ZT_PRIVATE_CODE "${private}"
                          ZT_ENTRIES "${A_ENTRIES}" ZT_REQUIRED_EXPORTS "${A_REQUIRED_EXPORTS}")
  endif()

  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  # An empty SUFFIX ("the name as given") arrives as a keyword without value.
  if(DEFINED A_SUFFIX OR "SUFFIX" IN_LIST A_KEYWORDS_MISSING_VALUES)
    set_target_properties(${name} PROPERTIES SUFFIX "${A_SUFFIX}")
  endif()
  if(A_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY} RUNTIME_OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY})
  endif()

  if(NOT A_NO_INSTALL AND kind MATCHES "^(SHARED|MODULE|EXECUTABLE)$")
    install(TARGETS ${name} LIBRARY DESTINATION lib RUNTIME DESTINATION bin)
  endif()
endfunction()

# zt_add_shared_library(<libName> SOURCES ... [LINK ...] [PUBLIC_LINK ...]
#                       [INCLUDES ...] [PUBLIC_INCLUDES ...] ...)
function(zt_add_shared_library name)
  zt_add_target(${name} SHARED ${ARGN})
endfunction()

# The tests' own code is compiled without optimisation: it is two thirds of what a build with the
# tests compiles, it spends its time waiting on the code under test, and that code (the libraries
# and plug-ins) keeps the build type's optimisation. The sanitizers work as well either way.
set(ZT_TEST_OPTIMIZATION -O0 CACHE STRING "Optimisation flags of the test executables' own sources")

# g++ parses GoogleTest, GoogleMock and the standard library again for each source of a test: a
# header of them precompiled once serves every test executable (zt_add_test_pch()).
option(ZT_TEST_PCH "Share precompiled headers of the test framework between the tests (g++)" ON)

# zt_add_test(<Name> SOURCES ... [LINK ...] [INCLUDES ...] [LABELS label]
#             [WORKDIR dir] [TIMEOUT s] [PROCESSORS n] [DEPENDS targets...]
#             [COST n] [ENVIRONMENT NAME=value...] [INSTALLATION] [MANUAL])
# One GoogleTest executable; each test case becomes a CTest entry so that
# ctest can spread them over the cores. PROCESSORS is what one case keeps busy. INSTALLATION marks
# cases that each start a whole installation of processes: each holds one of the build's few
# "installations" (ZT_TEST_INSTALLATIONS), so that ctest -j runs only that many side by side
# without holding them back until enough processors are free together. COST starts the cases
# before others where no times of an earlier run are known (a new machine): for suites whose cases
# are long, which would otherwise end the run last. MANUAL builds the executable only: the
# caller adds its CTest entries (a process per scenario, a wrapper).
function(zt_add_test name)
  if(NOT ZT_BUILD_TESTS)
    return()
  endif()
  # One label per test: discovery cannot pass a list through. ctest -L takes
  # a regular expression, so "ZtCore-tsan" is selected by -L ZtCore and -L tsan.
  cmake_parse_arguments(A "MANUAL;INSTALLATION" "WORKDIR;TIMEOUT;LABELS;PROCESSORS;COST" "SOURCES;LINK;DEPENDS;INCLUDES;ENVIRONMENT"
                        ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zt_add_test(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  zt_add_target(${name} EXECUTABLE NO_INSTALL
    SOURCES ${A_SOURCES}
    LINK ${A_LINK} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads
    INCLUDES ${A_INCLUDES}
    DEPENDS ${A_DEPENDS}
    COMPILE_OPTIONS ${ZT_TEST_OPTIMIZATION})
  set_property(GLOBAL APPEND PROPERTY ZT_TEST_TARGETS ${name})
  # Tests labelled "...-tsan" also run under ThreadSanitizer (scripts/tsan.sh
  # builds them all through the target ZtTsanTests).
  if(A_LABELS MATCHES "-tsan$")
    set_property(GLOBAL APPEND PROPERTY ZT_TSAN_TESTS ${name})
  endif()
  if(A_MANUAL)
    return()
  endif()
  if(NOT A_WORKDIR)
    set(A_WORKDIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  if(NOT A_PROCESSORS)
    set(A_PROCESSORS 1)
  endif()
  set(cost)
  if(A_COST)
    set(cost COST ${A_COST})
  endif()
  if(A_INSTALLATION)
    list(APPEND cost RESOURCE_GROUPS "installations:1")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${A_WORKDIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${A_TIMEOUT} PROCESSORS ${A_PROCESSORS} ${cost})
  if(A_ENVIRONMENT)
    zt_set_discovered_environment(${name} ${A_ENVIRONMENT})
  endif()
endfunction()

# zt_set_discovered_environment(<Name> NAME=value...)
# The environment of every case that gtest_discover_tests found in <Name>. Set
# once the discovered cases exist: the discovery's own property list would
# split a list of NAME=value items and keep only the first.
function(zt_set_discovered_environment name)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${script} "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${ARGN}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# zt_set_discovered_timeout(<Name> <Case> <Seconds>)
# The timeout of the one case <Case> (Suite.Test) that gtest_discover_tests found in <Name>, in place
# of the executable's: for a case whose work takes that long on a loaded machine, while its
# siblings keep the executable's shorter bound on a hang.
function(zt_set_discovered_timeout name case seconds)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_timeout_${case}.cmake)
  file(WRITE ${script} "list(FIND ${name}_TESTS \"${case}\" at)\nif(NOT at EQUAL -1)\n  set_tests_properties(${case} PROPERTIES TIMEOUT ${seconds})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# zt_set_discovered_resource_lock(<Name> <Lock>)
# Every case that gtest_discover_tests found in <Name> holds the ctest resource <Lock> while it
# runs: for cases of several executables that share a file in their working directory.
function(zt_set_discovered_resource_lock name lock)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_resource_lock.cmake)
  file(WRITE ${script} "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES RESOURCE_LOCK ${lock})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# zt_add_test_program(<Name> SOURCES ... [LINK ...] [INCLUDES ...] [DEFINES ...]
#                     [COMPILE_OPTIONS ...] [LINK_OPTIONS ...])
# A helper program that tests run (an outside peer, a fixture generator);
# never installed.
function(zt_add_test_program name)
  zt_add_target(${name} EXECUTABLE NO_INSTALL ${ARGN})
endfunction()

# zt_add_test_module(<target> SOURCES ... [OUTPUT_NAME file] [OUTPUT_DIRECTORY dir]
#                    [LINK ...] [INCLUDES ...] [DEFINES ...])
# A library that tests dlopen (a fixture plug-in or types library), under
# exactly the file name given; never installed.
function(zt_add_test_module name)
  zt_add_target(${name} MODULE NO_INSTALL SUFFIX "" ${ARGN})
endfunction()

# zt_add_benchmark(<Name> SOURCES ... [LINK ...] [INCLUDES ...] [DEFINES ...])
# A benchmark program (built with -DZT_BUILD_BENCH=ON); never installed.
function(zt_add_benchmark name)
  zt_add_target(${name} EXECUTABLE NO_INSTALL ${ARGN})
endfunction()

# zt_add_fuzzer(<Name> SOURCES ... [LINK ...] [INCLUDES ...] [CORPUS dir] [MAX_LEN bytes])
# A libFuzzer target, built where the compiler is clang. Only a build with
# ZT_FUZZ=ON instruments the code it calls (scripts/run-fuzz.sh makes one);
# elsewhere it is built to keep it compiling. Each fuzzer is listed with the
# longest input it tries (4096 bytes unless MAX_LEN) and its seed corpus in
# <build>/fuzzers.txt for the script that runs them.
function(zt_add_fuzzer name)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS;MAX_LEN" "SOURCES;LINK;INCLUDES" ${ARGN})
  if(NOT A_MAX_LEN)
    set(A_MAX_LEN 4096)
  endif()
  zt_add_target(${name} EXECUTABLE NO_INSTALL
    SOURCES ${A_SOURCES} LINK ${A_LINK} INCLUDES ${A_INCLUDES}
    COMPILE_OPTIONS -fsanitize=fuzzer LINK_OPTIONS -fsanitize=fuzzer)
  # Test code to the layering check (cmake/ZtLayers.cmake), like the tests.
  set_property(GLOBAL APPEND PROPERTY ZT_TEST_CODE_TARGETS ${name})
  if(NOT TARGET ZtFuzzers)
    add_custom_target(ZtFuzzers)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "")
  endif()
  add_dependencies(ZtFuzzers ${name})
  file(APPEND ${CMAKE_BINARY_DIR}/fuzzers.txt "${name} ${A_MAX_LEN} ${A_CORPUS}\n")
endfunction()

# zt_add_fuzz_smoke(<TestName> TARGETS fuzzers... SECONDS s [LABELS label]
#                   [TIMEOUT s])
# A CTest entry that runs the fuzz targets named (zt_add_fuzzer) side by side
# for s seconds each through scripts/run-fuzz.sh, in the fuzz build that every
# smoke entry of this build shares (<build>/fuzz). The entry is there with any
# compiler: the script builds with clang, and the entry is skipped where clang
# is missing. TIMEOUT (300 unless given) covers the fuzz build as well as the
# run.
function(zt_add_fuzz_smoke name)
  if(NOT ZT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "SECONDS;LABELS;TIMEOUT" "TARGETS" ${ARGN})
  if(NOT A_TARGETS OR NOT A_SECONDS)
    message(FATAL_ERROR "zt_add_fuzz_smoke(${name}): TARGETS and SECONDS are needed")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_test(NAME ${name}
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/run-fuzz.sh ${CMAKE_BINARY_DIR}/fuzz ${A_SECONDS} ${A_TARGETS})
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${A_TIMEOUT} SKIP_RETURN_CODE 77)
endfunction()

# zt_add_types_library(<libName> SOURCES ... [LINK ...] [INCLUDES ...]
#                      [PUBLIC_LINK ...] [PUBLIC_INCLUDES ...] [RUNTIME_UNLINKED])
# A value-type library, opened by the framework loader under its bare file
# name (<build>/lib/<libName>.so, found through the run path) or linked by
# its users. It exports the classes of its public headers (System/) and the
# entry "NewZentorrFactory" (ZT_TYPES_FACTORY_ENTRY of ZtPluginEntry.h); its
# allocator maps stay hidden. With RUNTIME_UNLINKED the library records no
# link to libZtRuntime and uses the runtime its process has already loaded
# (headers only at build time).
function(zt_add_types_library name)
  cmake_parse_arguments(A "RUNTIME_UNLINKED" "" "SOURCES;LINK;INCLUDES;PUBLIC_LINK;PUBLIC_INCLUDES"
                        ${ARGN})
  set(includes ${A_INCLUDES} ${CMAKE_SOURCE_DIR}/ZtTypes/Common)
  set(link ${A_LINK})
  set(public_includes ${A_PUBLIC_INCLUDES})
  set(public_link ${A_PUBLIC_LINK})
  set(extra)
  if(A_RUNTIME_UNLINKED)
    list(APPEND public_includes $<TARGET_PROPERTY:libZtRuntime,INTERFACE_INCLUDE_DIRECTORIES>)
    list(APPEND extra HOST_SYMBOLS)
  else()
    list(APPEND public_link libZtRuntime)
  endif()
  zt_add_target(${name} SHARED SOURCES ${A_SOURCES}
    INCLUDES ${includes} LINK ${link}
    PUBLIC_INCLUDES ${public_includes} PUBLIC_LINK ${public_link}
    ENTRIES NewZentorrFactory ${extra})
endfunction()

# zt_add_agent(<Type> SOURCES ... [LINK ...] [INCLUDES ...] [DEFINES ...] [NO_INSTALL])
# A service agent plug-in: "<Type>Agent.so" in <build>/lib, opened by the
# framework loader under that bare name (found through the run path) for the
# service type "urn:<domain>:service:<Type>:<version>". Its one entry,
# "New<Type>", is declared with ZT_PLUGIN_ENTRY (System/ZtPluginEntry.h) and
# answers 1 with a new agent; everything else stays hidden. Agents derive
# from the control point library's ServiceAgent, which they link.
function(zt_add_agent type)
  cmake_parse_arguments(A "NO_INSTALL;HOST_SYMBOLS" "" "SOURCES;LINK;INCLUDES;DEFINES" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zt_add_agent(${type}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  set(extra)
  if(A_NO_INSTALL)
    list(APPEND extra NO_INSTALL)
  endif()
  if(A_HOST_SYMBOLS)
    list(APPEND extra HOST_SYMBOLS)
  endif()
  zt_add_target(${type}Agent MODULE
    SOURCES ${A_SOURCES}
    LINK libZtClient ${A_LINK}
    INCLUDES ${A_INCLUDES}
    DEFINES ${A_DEFINES}
    OUTPUT_NAME ${type}Agent
    SUFFIX ".so"
    ENTRIES New${type}
    ${extra})
endfunction()

# zt_add_service(<Name> SOURCES ... [LINK ...] [INCLUDES ...] [DEFINES ...] [NO_INSTALL])
# A device-side service plug-in, or a device library of a device type:
# "<Name>.so" in <build>/lib, opened by the device runtime's loader under that
# bare name (found through the run path): "Upnp<Type>.so" or "<Type>.so" for
# the service type "urn:<domain>:service:<Type>:<version>", "<Type>.so" for a
# device type. ENTRIES names the entries that must stay exported ("New<Type>"
# of a service or device, "New<Type>Manager" of a service manager); they are
# declared with ZT_PLUGIN_ENTRY. Services derive from the device runtime's
# ZentorrService and devices from ZentorrDevice, so both link libZtHost.
function(zt_add_service name)
  cmake_parse_arguments(A "NO_INSTALL;HOST_SYMBOLS" "" "SOURCES;LINK;INCLUDES;DEFINES;ENTRIES" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zt_add_service(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT A_ENTRIES)
    message(FATAL_ERROR "zt_add_service(${name}): ENTRIES names the plug-in's entries")
  endif()
  set(extra)
  if(A_NO_INSTALL)
    list(APPEND extra NO_INSTALL)
  endif()
  if(A_HOST_SYMBOLS)
    list(APPEND extra HOST_SYMBOLS)
  endif()
  zt_add_target(${name} MODULE
    SOURCES ${A_SOURCES}
    LINK libZtHost ${A_LINK}
    INCLUDES ${A_INCLUDES}
    DEFINES ${A_DEFINES}
    OUTPUT_NAME ${name}
    SUFFIX ".so"
    ENTRIES ${A_ENTRIES}
    ${extra})
endfunction()

# zt_add_export_check(): after every library is declared. The CTest entry
# "ZtLibraryExports" lists what each shared library exports and fails on any
# name its public headers do not declare, or any class its private code (the
# folders of its sources) defines (cmake/ZtCheckExports.py): a class or
# function of Source/ that lost its hidden visibility, or an export macro on
# a private class.
function(zt_add_export_check)
  if(NOT ZT_BUILD_TESTS)
    return()
  endif()
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    message(WARNING "python3 not found: the export check is not built")
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY ZT_SHARED_LIBRARIES)
  get_property(context GLOBAL PROPERTY ZT_PUBLIC_HEADER_DIRS)
  set(arguments "")
  foreach(lib ${libraries})
    get_target_property(headers ${lib} ZT_PUBLIC_HEADERS)
    get_target_property(private ${lib} ZT_PRIVATE_CODE)
    get_target_property(entries ${lib} ZT_ENTRIES)
    get_target_property(required ${lib} ZT_REQUIRED_EXPORTS)
    list(APPEND arguments --lib $<TARGET_FILE:${lib}> --own ${headers} --private ${private})
    if(entries)
      list(APPEND arguments --entries ${entries})
    endif()
    if(required)
      list(APPEND arguments --required ${required})
    endif()
  endforeach()
  add_test(NAME ZtLibraryExports
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/ZtCheckExports.py ${arguments} --context ${context})
  # It reads every library of the tree, which grows with it: a sanitizer run beside other tests
  # takes minutes.
  set_tests_properties(ZtLibraryExports PROPERTIES LABELS cmake TIMEOUT 300)

  # The check itself: a fixture library whose private class carries the
  # export macro is reported, its public class is not.
  set(fixture ${CMAKE_SOURCE_DIR}/cmake/tests/ExportsFixture)
  zt_add_test_module(ZtExportsFixture.so
    SOURCES ${fixture}/Source/Widget.cpp
    INCLUDES ${fixture}/Include
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/cmake)
  add_test(NAME ZtLibraryExportsCheck
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/ZtCheckExports.py
            --lib $<TARGET_FILE:ZtExportsFixture.so>
            --own ${fixture}/Include --private ${fixture}/Source)
  set_tests_properties(ZtLibraryExportsCheck PROPERTIES LABELS cmake TIMEOUT 60
    PASS_REGULAR_EXPRESSION "a class of its private code: T fixture::Parts::Count\\(\\) const"
    FAIL_REGULAR_EXPRESSION "not declared in its public headers")
endfunction()

# zt_add_tsan_target(): the target ZtTsanTests, building every test labelled
# "...-tsan". Called once, after every folder has been added.
function(zt_add_tsan_target)
  get_property(tests GLOBAL PROPERTY ZT_TSAN_TESTS)
  if(tests)
    add_custom_target(ZtTsanTests DEPENDS ${tests})
  endif()
endfunction()

# _zt_link_closure(<target> <out>): every target <target> links, directly or through the interface
# of what it links.
function(_zt_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${t} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(l ${links})
      # $<LINK_ONLY:x> and other wrappers name their target last.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(TARGET ${l})
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# zt_add_test_pch(): after every test is declared. In a g++ build, each test executable takes a
# precompiled header of GoogleTest, GoogleMock and the standard library, made once by a program of
# its own with the same code-generation flags: g++ takes a precompiled header only where those agree,
# and they differ in one way between the tests (position-independent code, which Qt's libraries ask
# of whatever links them), so there is one header per kind. g++ accepts it where the test's own macros do not touch those headers; clang
# checks every macro, so its builds parse the headers as before.
function(zt_add_test_pch)
  if(NOT ZT_TEST_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  get_property(tests GLOBAL PROPERTY ZT_TEST_TARGETS)
  foreach(test ${tests})
    # A test with a precompiled header of its own keeps it.
    get_target_property(own ${test} PRECOMPILE_HEADERS)
    if(own)
      continue()
    endif()
    _zt_link_closure(${test} closure)
    set(kind "")
    if("Qt6::Core" IN_LIST closure)
      string(APPEND kind Pic)
    endif()
    set(pch ZtTestPch${kind})
    if(NOT TARGET ${pch})
      set(link GTest::gtest GTest::gmock Threads::Threads)
      if(kind MATCHES "Pic")
        list(APPEND link Qt6::Core)
      endif()
      zt_add_target(${pch} EXECUTABLE NO_INSTALL
        SOURCES ${CMAKE_SOURCE_DIR}/cmake/TestPch.cpp LINK ${link} COMPILE_OPTIONS ${ZT_TEST_OPTIMIZATION})
      set_property(GLOBAL APPEND PROPERTY ZT_TEST_CODE_TARGETS ${pch})
      target_precompile_headers(${pch} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <algorithm> <atomic> <chrono>
        <cstdint> <cstring> <functional> <map> <memory> <mutex> <set> <sstream> <string> <thread> <vector>)
    endif()
    target_precompile_headers(${test} REUSE_FROM ${pch})
  endforeach()
endfunction()
