# ZtInstallTest.cmake: installs the build into a fresh prefix and runs a test program from there.
#
# cmake -DBUILD_DIR=<build> -DPREFIX=<empty dir to use> -DPROGRAM=<test program> -P ZtInstallTest.cmake
# The program is copied to <prefix>/bin and run with the prefix as working
# directory, as a device is started; it must have been linked with the
# installed run path ($ORIGIN/../lib), so that what it loads comes from the
# prefix and not from the build tree.
foreach(var BUILD_DIR PREFIX PROGRAM)
  if(NOT ${var})
    message(FATAL_ERROR "ZtInstallTest.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result})")
endif()
foreach(expected lib/libZtRuntime.so lib/libZtValueTypes.so lib/libZtCoreTypes.so lib/libUpnpSdk.so
                 lib/libRkFoundation.so lib/libRkCore.so lib/libEsParser.so lib/libApiCommon.so
                 Private/Libmap.xml Messages/System/MsgSystemGen.en_us)
  if(NOT EXISTS ${PREFIX}/${expected})
    message(FATAL_ERROR "not installed: ${expected}")
  endif()
endforeach()
# Test fixtures (plug-ins, types libraries) stay in the build tree.
file(GLOB_RECURSE fixtures ${PREFIX}/*Fixture*)
if(fixtures)
  message(FATAL_ERROR "test fixtures installed: ${fixtures}")
endif()

get_filename_component(name ${PROGRAM} NAME)
file(COPY ${PROGRAM} DESTINATION ${PREFIX}/bin)
execute_process(COMMAND ${PREFIX}/bin/${name} WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${name} failed in the installed prefix (${result})")
endif()
file(REMOVE_RECURSE ${PREFIX})
