# Run at install time (cmake --install, CPack): copies into the install folder
# every DLL that the programmer and its plugins import, directly or through
# another DLL, from the build's folders (KW3608_DLL_DIRS), stripped. What is
# found in none of them belongs to Windows itself and is listed.
#
# Set by the install code before: KW3608_EXECUTABLE, KW3608_PLUGINS,
# KW3608_DLL_DIRS, KW3608_OBJDUMP, KW3608_STRIP.
cmake_policy(VERSION 3.25)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${KW3608_OBJDUMP}")

# Windows matches DLL names without regard to case, and import tables name
# them as they were built ("Qt6Core.dll"), but CMake looks for them in lower
# case, which a Linux file system does not match: the folders' DLLs are
# indexed here by their lower-case names.
foreach(dir IN LISTS KW3608_DLL_DIRS)
  file(GLOB dlls "${dir}/*.dll" "${dir}/*.DLL")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" lower)
    if(NOT DEFINED dll_${lower})
      set(dll_${lower} "${dll}")
    endif()
  endforeach()
endforeach()

set(copied)
set(from_windows)
set(scan_executables "${KW3608_EXECUTABLE}")
set(scan_modules ${KW3608_PLUGINS})
set(scan_libraries)
while(scan_executables OR scan_modules OR scan_libraries)
  file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${scan_executables}
    MODULES ${scan_modules}
    LIBRARIES ${scan_libraries}
    DIRECTORIES ${KW3608_DLL_DIRS}
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved)
  set(scan_executables)
  set(scan_modules)
  set(scan_libraries)
  foreach(name IN LISTS unresolved)
    string(TOLOWER "${name}" lower)
    if(DEFINED dll_${lower})
      list(APPEND resolved "${dll_${lower}}")
    else()
      list(APPEND from_windows "${name}")
    endif()
  endforeach()
  # Each DLL newly found is copied, and scanned in its turn.
  foreach(dll IN LISTS resolved)
    if(NOT dll IN_LIST copied)
      list(APPEND copied "${dll}")
      list(APPEND scan_libraries "${dll}")
      file(INSTALL "${dll}" DESTINATION "${CMAKE_INSTALL_PREFIX}")
      get_filename_component(name "${dll}" NAME)
      if(KW3608_STRIP)
        execute_process(COMMAND "${KW3608_STRIP}" --strip-unneeded "${CMAKE_INSTALL_PREFIX}/${name}"
          RESULT_VARIABLE stripped)
        if(NOT stripped EQUAL 0)
          message(FATAL_ERROR "Could not strip ${name}")
        endif()
      endif()
    endif()
  endforeach()
endwhile()

list(REMOVE_DUPLICATES from_windows)
list(SORT from_windows CASE INSENSITIVE)
set(names)
foreach(dll IN LISTS copied)
  get_filename_component(name "${dll}" NAME)
  list(APPEND names "${name}")
endforeach()
list(SORT names CASE INSENSITIVE)
message(STATUS "Imported DLLs copied: ${names}")
message(STATUS "Left to Windows: ${from_windows}")
