# Compiler warnings for the program's own targets, and the sanitizer build.
#
# Included near the top of the top-level CMakeLists.txt; the call
# brisquelpos_apply_warnings() at its very end gives every target that the
# folders define (now or later) the same warnings, without their own files
# having to ask for them.

option(BRISQUELPOS_WERROR "Treat compiler warnings of the program's own code as errors (turn off to package with another compiler)" ON)
option(BRISQUELPOS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(BRISQUELPOS_WARNINGS -Wall -Wextra -Wno-unused-parameter
  -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(BRISQUELPOS_WERROR)
  list(APPEND BRISQUELPOS_WARNINGS -Werror)
endif()

# Everything is instrumented, the program, the libraries and the tests alike.
# An undefined-behaviour report aborts the program, so the test fails.
if(BRISQUELPOS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# True when the target compiles at least one file of the source tree; the
# targets that tools generate (e.g. Qt's resource object libraries) compile
# only files of the build tree.
function(_brisquelpos_is_own target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(own FALSE)
  if(sources)
    foreach(s IN LISTS sources)
      if(s MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE p)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${p}" NORMALIZE generated)
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${p}" NORMALIZE in_tree)
      if(in_tree AND NOT generated)
        set(own TRUE)
        break()
      endif()
    endforeach()
  endif()
  set(${out} ${own} PARENT_SCOPE)
endfunction()

function(_brisquelpos_warnings_in dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    _brisquelpos_is_own(${t} own)
    if(own)
      target_compile_options(${t} PRIVATE ${BRISQUELPOS_WARNINGS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    _brisquelpos_warnings_in("${d}")
  endforeach()
endfunction()

function(brisquelpos_apply_warnings)
  _brisquelpos_warnings_in("${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()
