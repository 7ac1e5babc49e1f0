# Options that make the build cheaper without changing what it builds: the
# same sources, flags, warnings and tests, only less repeated work.
#
#   QUILLORA_PCH     precompiled headers (see quillora_speed_up_targets below)
#   QUILLORA_LINKER  -fuse-ld=<linker> for every link (lld links the sanitizer
#                    test programs several times faster than ld.bfd)
#   QUILLORA_LINE_TABLES  debug info of line tables only (-g1): all that the
#                    sanitizers' reports and backtraces use, at a fraction of
#                    the compile and link time of full debug info
#   QUILLORA_TESTS_O0  the test programs' own sources at -O0 in a sanitizer
#                    build (see below)
#   QUILLORA_SANITIZE_O1  a sanitizer build optimised at -O1 instead of -O2:
#                    the level the sanitizers are made for (their checks are
#                    the same; reports point at lines more exactly), and about
#                    two thirds of the compile time of the template-heavy data
#                    sources and tests

# Off by default: scripts/test.sh and scripts/fuzz.sh turn them on. A
# developer's build through ccache stays cacheable that way (ccache caches a
# compile that uses a precompiled header only with
# CCACHE_SLOPPINESS=pch_defines,time_macros set).
#
# Clang only: GCC 12 with a precompiled header reports warnings from inside
# libstdc++ (inlined std::string code, -Wstringop-overflow in ui/button.cpp)
# that the same compile without it does not; with -Werror that fails the
# build, and silencing them would change the warnings.
option(QUILLORA_PCH "Precompile the heavy common headers of each library and program (Clang)" OFF)
if(QUILLORA_PCH AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(STATUS "QUILLORA_PCH is for Clang builds; ${CMAKE_CXX_COMPILER_ID} builds without precompiled headers")
  set(QUILLORA_PCH OFF)
endif()
set(QUILLORA_LINKER "" CACHE STRING "Linker passed as -fuse-ld= (lld, gold); empty: the compiler's own")

option(QUILLORA_LINE_TABLES "Debug info of line tables only (-g1) in RelWithDebInfo builds" OFF)
if(QUILLORA_LINE_TABLES)
  foreach(_config IN ITEMS RELWITHDEBINFO)
    foreach(_lang IN ITEMS C CXX)
      string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${_lang}_FLAGS_${_config} "${CMAKE_${_lang}_FLAGS_${_config}}")
    endforeach()
  endforeach()
endif()

option(QUILLORA_SANITIZE_O1 "Optimise a sanitizer build at -O1 in RelWithDebInfo" OFF)
if(QUILLORA_SANITIZE_O1 AND QUILLORA_SANITIZE)
  foreach(_lang IN ITEMS C CXX)
    string(REGEX REPLACE "(^| )-O2( |$)" "\\1-O1\\2" CMAKE_${_lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${_lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

# The test programs' own code is thin (fixtures, calls, expectations) but
# template-heavy, and most of a sanitizer build's compile time: compiled at
# -O0 and without the fuzzer's coverage hooks (which only the fuzz targets
# use), it costs about half. The sources under test keep their level and
# every sanitizer check. Applied in tests/CMakeLists.txt.
option(QUILLORA_TESTS_O0 "Compile the test programs at -O0 without coverage hooks in a sanitizer build" OFF)

if(QUILLORA_LINKER)
  add_link_options(-fuse-ld=${QUILLORA_LINKER})
endif()

# Headers nearly every source of the tree reads and nobody edits: parsed once
# per target instead of once per source. nlohmann json alone is most of the
# front-end time of a data or ui source. Only system headers go here, never
# our own: a source that forgets an include of ours must still fail to build.
set(QUILLORA_PCH_HEADERS
  <algorithm> <functional> <map> <memory> <optional> <string> <string_view>
  <unordered_map> <utility> <vector>
  <nlohmann/json.hpp>)
# And for the test programs and their support libraries.
set(QUILLORA_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# Every target defined under DIR and its subfolders.
function(_quillora_targets_below dir out)
  get_property(_targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS _subdirs)
    _quillora_targets_below("${sub}" _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists, so it reaches every
# library and program, also those a new folder or a new glob adds later.
# A target with a single C++ source gains nothing from a precompiled header
# (it would parse the headers once anyway, plus write the header file), so
# only targets with two or more get one.
function(quillora_speed_up_targets)
  if(NOT QUILLORA_PCH)
    return()
  endif()
  _quillora_targets_below("${CMAKE_SOURCE_DIR}" _all)
  foreach(t IN LISTS _all)
    get_target_property(_type ${t} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    get_target_property(_srcs ${t} SOURCES)
    list(FILTER _srcs INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH _srcs _n)
    if(_n LESS 2)
      continue()
    endif()
    set(_headers ${QUILLORA_PCH_HEADERS})
    get_target_property(_dir ${t} SOURCE_DIR)
    if(_dir MATCHES "^${CMAKE_SOURCE_DIR}/tests(/|$)")
      list(APPEND _headers ${QUILLORA_PCH_TEST_HEADERS})
    endif()
    # C++ sources only: a C source (none today) keeps plain compiles. The
    # closing bracket of <header> is spelled $<ANGLE-R> inside the condition.
    list(TRANSFORM _headers REPLACE ">$" "$<ANGLE-R>")
    list(TRANSFORM _headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM _headers APPEND ">")
    target_precompile_headers(${t} PRIVATE ${_headers})
  endforeach()
endfunction()
