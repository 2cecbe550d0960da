# The suite built for Windows and run there (under Wine on Linux, through
# CMAKE_CROSSCOMPILING_EMULATOR): the codec, the registers, the session and
# the window, and the end-to-end reading, monitoring, programming and fault
# rows, their serial lines inside the process (sim::InProcessTerminal) instead
# of pseudo-terminals.

# GoogleTest from Debian's sources, built for Windows with the rest.
set(KW3608_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for a cross build")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KW3608_GOOGLETEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Left out, by name, because they need what Windows does not have:
set(posix_only
  # POSIX termination signals and the program run as a process on a pty.
  platform/TerminationSignalsTest.cpp
  endtoend/ProgramTerminationEndToEndTest.cpp
  # A real port on a pseudo-terminal: its line settings, rights and hang-up;
  # the simulator on its raw pseudo-terminal.
  platform/TnrCommTest.cpp
  platform/HangingPortTest.cpp
  # Faults of the record file made with mounts (read-only binds, a tmpfs).
  window/RecordFileFaultTest.cpp
  # Python's csv module reading the record back (the record's file itself is
  # tested here, RecordFileTest, with a program holding it open).
  window/RecordCsvReadBackTest.cpp
  window/ProgrammingRecordTest.cpp
  endtoend/BatchEndToEndTest.cpp
  tools/simulator/TransmitterTest.cpp
  # The command-line programs, the bench and the soak, which serve or measure
  # pseudo-terminals and this system's process accounting.
  tools/commandline/CommandLineTest.cpp
  tools/bench/.*
  tools/soak/.*
  # The explorer, built for Linux only so far.
  tools/explore/.*
  # What the window tells assistive technology, heard on Linux's AT-SPI bus.
  window/AccessibilityEventsTest.cpp)
list(JOIN posix_only "|" posix_only_pattern)
list(FILTER KW3608_TEST_SOURCES EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(${posix_only_pattern})$")

add_executable(kw3608_tests ${KW3608_TEST_SOURCES})
set_target_properties(kw3608_tests PROPERTIES AUTOMOC ON)
target_include_directories(kw3608_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kw3608_tests PRIVATE kw3608_core kw3608_sim kw3608_drive kw3608_icon_drawing
  Qt6::Test GTest::gtest)
# Big objects: the test tables make more sections than COFF's default allows.
target_compile_options(kw3608_tests PRIVATE -Wa,-mbig-obj)

# ctest's emulator: Wine with this build's prefix and DLL folders.
set(KW3608_TEST_WINEPREFIX ${CMAKE_CURRENT_BINARY_DIR}/wineprefix)
set(wine_dirs)
foreach(dir IN LISTS KW3608_WINDOWS_RUNTIME_DIRS)
  list(APPEND wine_dirs "Z:${dir}")
endforeach()
list(JOIN wine_dirs ";" KW3608_TEST_WINEPATH)
get_target_property(platform_plugin_file Qt6::QOffscreenIntegrationPlugin IMPORTED_LOCATION_RELEASE)
get_filename_component(plugin_dir "${platform_plugin_file}" DIRECTORY)
get_filename_component(plugin_dir "${plugin_dir}" DIRECTORY)
set(KW3608_TEST_PLUGIN_PATH "Z:${plugin_dir}")
find_path(KW3608_TEST_FONT_FOLDER DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
  NO_CMAKE_FIND_ROOT_PATH REQUIRED
  DOC "a folder of TrueType fonts for the offscreen platform under Wine")
set(KW3608_TEST_FONT_DIR "Z:${KW3608_TEST_FONT_FOLDER}")
set(KW3608_WINE_PREFIX_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-run.sh.in ${CMAKE_CURRENT_BINARY_DIR}/wine-run.sh @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set_target_properties(kw3608_tests PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_BINARY_DIR}/wine-run.sh)

# Each test case on its own, as on Linux, so one that hangs or crashes under
# the emulator is named.
# Left out, by name: a port held open by another program needs a real device
# to hold (a pseudo-terminal on Linux); a line inside the process has none.
gtest_discover_tests(kw3608_tests
  TEST_FILTER "-*/HeldByAnother:*/LineHeldByAnotherProgram"
  DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 120
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 180)
