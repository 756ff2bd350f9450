# ZtSoap.cmake: SOAP records, serialisers and proxies generated at build time
# from service descriptions (WSDL 1.1 and XSD) with gSOAP 2.8 (wsdl2h and
# soapcpp2, Debian's gsoap), by cmake/ZtSoapGen.py.
#
# One generation run covers every description of a library: separate runs
# would each define the runtime's shared serialisers (header, fault, built-in
# types). Generated code lives in the build tree, under a folder named
# "generated" (scripts/tidy.sh leaves it out), and is never committed.

# The runtime's SSL build: an "https://" endpoint is verified (certificate and host name).
pkg_check_modules(GSOAP REQUIRED IMPORTED_TARGET gsoapssl++)
find_program(ZT_WSDL2H wsdl2h REQUIRED)
find_program(ZT_SOAPCPP2 soapcpp2 REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)

# What stdsoap2.h needs to agree with the runtime on the layout of struct soap
# (pkg-config gsoapssl++ --cflags): every target that includes it compiles with these.
set(ZT_GSOAP_DEFINES WITH_IPV6 WITH_DOM WITH_OPENSSL WITH_GZIP)

# Generated code keeps the generator's idioms; its warnings are relaxed for it
# alone, never for the hand-written code beside it.
set(ZT_SOAP_GENERATED_OPTIONS -Wno-unused-parameter -Wno-unused-variable -Wno-unused-but-set-variable
    -Wno-sign-compare -Wno-missing-field-initializers -Wno-unused-function -Wno-deprecated-declarations)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND ZT_SOAP_GENERATED_OPTIONS -Wno-unused-private-field -Wno-tautological-pointer-compare
       -Wno-unused-const-variable)
endif()

# The serialisers' optimisation: -O1 keeps their speed (the proxies' benchmark measures it) at a
# fraction of the compile time of -O2 and above; under the sanitizers, whose instrumentation of
# this much generated code costs most at any optimisation, none.
if(ZT_SANITIZE OR ZT_TSAN OR ZT_FUZZ)
  set(ZT_SOAP_SERIALISER_OPTIMIZATION -O0)
else()
  set(ZT_SOAP_SERIALISER_OPTIMIZATION -O1)
endif()

# _zt_soap_generate(<dir> <mode> DESCRIPTIONS ... TYPEMAP f ENVELOPE f [EXPORT Base] [NAMESPACE ns])
# Runs the generation into <dir>/include and <dir>/src; sets ZT_SOAP_SOURCES
# and ZT_SOAP_HEADERS in the caller's scope.
function(_zt_soap_generate dir mode)
  cmake_parse_arguments(A "" "TYPEMAP;ENVELOPE;EXPORT;NAMESPACE;PRELUDE" "DESCRIPTIONS" ${ARGN})
  set(script ${CMAKE_SOURCE_DIR}/cmake/ZtSoapGen.py)
  set(args --out ${dir} --typemap ${A_TYPEMAP} --descriptions ${A_DESCRIPTIONS})
  if(A_ENVELOPE)
    list(APPEND args --envelope ${A_ENVELOPE})
  endif()
  # The serialisers come as several files that compile side by side: a client
  # library's quarter of a million lines took one compiler nine minutes.
  if(mode STREQUAL "CLIENT")
    set(parts 2 3 4 5 6 7 8 9 10)
    set(serialisers ${dir}/src/soapC.cpp)
    foreach(k ${parts})
      list(APPEND serialisers ${dir}/src/soapC_${k}.cpp)
    endforeach()
    set(sources ${serialisers})
    set(headers ${dir}/include/soapStub.h ${dir}/include/soapH.h)
    foreach(d ${A_DESCRIPTIONS})
      if(d MATCHES "\\.wsdl$")
        get_filename_component(service ${d} NAME_WE)
        list(APPEND sources ${dir}/src/${service}Proxy.cpp)
        list(APPEND headers ${dir}/include/${service}Proxy.h)
      endif()
    endforeach()
    if(A_EXPORT)
      list(APPEND args --export ${A_EXPORT})
    endif()
  else()
    set(parts 2 3 4)
    set(ns ${A_NAMESPACE})
    set(serialisers ${dir}/src/${ns}C.cpp)
    foreach(k ${parts})
      list(APPEND serialisers ${dir}/src/${ns}C_${k}.cpp)
    endforeach()
    set(sources ${serialisers} ${dir}/src/${ns}Server.cpp)
    set(headers ${dir}/include/${ns}Stub.h ${dir}/include/${ns}H.h)
    list(APPEND args --server ${ns})
  endif()
  list(LENGTH serialisers count)
  list(APPEND args --parts ${count})
  add_custom_command(OUTPUT ${sources} ${headers}
    COMMAND ${Python3_EXECUTABLE} ${script} ${args}
    DEPENDS ${script} ${A_DESCRIPTIONS} ${A_TYPEMAP} ${A_ENVELOPE}
    COMMENT "SOAP code generation (${mode}) into ${dir}"
    VERBATIM)
  set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "${ZT_SOAP_GENERATED_OPTIONS}")
  # The serialisers are a quarter of a million generated lines whose time goes to the network and
  # the runtime's parser: compiled at a level that fits them (see ZT_SOAP_SERIALISER_OPTIMIZATION).
  set_property(SOURCE ${serialisers} APPEND PROPERTY COMPILE_OPTIONS ${ZT_SOAP_SERIALISER_OPTIMIZATION})
  if(A_PRELUDE)
    set_property(SOURCE ${serialisers} APPEND PROPERTY COMPILE_OPTIONS -include ${A_PRELUDE})
  endif()
  set(ZT_SOAP_SOURCES ${sources} PARENT_SCOPE)
  set(ZT_SOAP_SERIALISERS ${serialisers} PARENT_SCOPE)
  set(ZT_SOAP_HEADERS ${headers} PARENT_SCOPE)
endfunction()

# zt_add_soap_library(<libName> DESCRIPTIONS ... TYPEMAP f ENVELOPE f [PRELUDE header]
#                     [SOURCES ...] [INCLUDES ...] [PUBLIC_INCLUDES ...])
# A shared library of SOAP client proxies: the records and serialisers of all
# the descriptions and one proxy per WSDL (<Service>Proxy), from one
# generation run, with the hand-written SOURCES beside them. The generated
# headers are public (<build>/<folder>/generated/include), apart from the
# generated sources; records, creators and proxies carry the library's export
# macro. PRELUDE is a header read ahead of the generated serialisers.
function(zt_add_soap_library name)
  cmake_parse_arguments(A "" "TYPEMAP;ENVELOPE;PRELUDE" "DESCRIPTIONS;SOURCES;INCLUDES;PUBLIC_INCLUDES" ${ARGN})
  string(REGEX REPLACE "^lib" "" base ${name})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  _zt_soap_generate(${dir} CLIENT DESCRIPTIONS ${A_DESCRIPTIONS} TYPEMAP ${A_TYPEMAP}
                    ENVELOPE ${A_ENVELOPE} EXPORT ${base} PRELUDE ${A_PRELUDE})
  zt_add_shared_library(${name}
    SOURCES ${A_SOURCES} ${ZT_SOAP_SOURCES}
    INCLUDES ${A_INCLUDES}
    PUBLIC_INCLUDES ${A_PUBLIC_INCLUDES} ${dir}/include
    PUBLIC_LINK PkgConfig::GSOAP
    PUBLIC_DEFINES ${ZT_GSOAP_DEFINES})
  # Each proxy includes every service's records and serialisers' declarations (several megabytes of
  # generated header): parsed once for all the proxies. The serialisers themselves compile with
  # options of their own and keep parsing it.
  zt_soap_precompile(${name} ${dir})
  set_source_files_properties(${A_SOURCES} ${ZT_SOAP_SERIALISERS} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# zt_soap_precompile(<target> <generated dir> [headers...]): <target>'s sources take the generated
# header of the SOAP library generated into <generated dir> (and the headers named) precompiled.
function(zt_soap_precompile target dir)
  target_precompile_headers(${target} PRIVATE ${dir}/include/soapH.h ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without its time stamp, the same header precompiled again is the same file, which the
    # compiler cache can recognise.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# zt_add_soap_server(<Name> NAMESPACE ns DESCRIPTIONS ... TYPEMAP f CLIENT <libName>
#                    [SOURCES ...] [LINK ...])
# A static library of the server side of some of a client library's
# descriptions (soapcpp2 -S), in the C++ namespace ns so that its serialisers
# do not clash with the client library's in one process; the SOAP header and
# fault records and the runtime's hooks are the client library's, which it
# links. SOURCES implement its operations. For test servers and stand-ins;
# never installed.
function(zt_add_soap_server name)
  cmake_parse_arguments(A "" "TYPEMAP;NAMESPACE;CLIENT" "DESCRIPTIONS;SOURCES;LINK" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated-${A_NAMESPACE})
  _zt_soap_generate(${dir} SERVER DESCRIPTIONS ${A_DESCRIPTIONS} TYPEMAP ${A_TYPEMAP}
                    NAMESPACE ${A_NAMESPACE})
  zt_add_target(${name} STATIC
    SOURCES ${A_SOURCES} ${ZT_SOAP_SOURCES}
    PUBLIC_INCLUDES ${dir}/include
    PUBLIC_LINK ${A_CLIENT} PkgConfig::GSOAP ${A_LINK}
    PUBLIC_DEFINES ${ZT_GSOAP_DEFINES})
endfunction()
