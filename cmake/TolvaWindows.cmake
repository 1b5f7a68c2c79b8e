# The Windows build (MinGW-w64 cross compiler): the core, every family's core,
# tolva-cli.exe and the core test programs. Everything comes from Debian:
# the header-only libraries from /usr/include, GoogleTest built from its
# sources in /usr/src/googletest. Nothing is downloaded.

# /usr/include holds the build host's C library too, so the compiler sees only
# the header-only libraries, each through a link of its own.
set(tolva_windows_headers "${CMAKE_BINARY_DIR}/windows-headers")
file(MAKE_DIRECTORY "${tolva_windows_headers}")
foreach(header CLI nlohmann SimpleIni.h)
  if(NOT EXISTS "/usr/include/${header}")
    message(FATAL_ERROR "/usr/include/${header} is missing (scripts/install-deps.sh installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${header}" "${tolva_windows_headers}/${header}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${tolva_windows_headers}")

# The packages' own CMake files point at /usr/include; these stand-ins are
# found first and give the same target names.
file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config.cmake"
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "endif()\n")
file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config-version.cmake"
  "set(PACKAGE_VERSION 3.11.2)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/cli11-config.cmake"
  "if(NOT TARGET CLI11::CLI11)\n  add_library(CLI11::CLI11 INTERFACE IMPORTED)\nendif()\n")

# The runtime DLLs the programs load (C++ library, GCC support, threads):
# the portable archive carries them, and Wine finds them through WINEPATH.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE tolva_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
  OUTPUT_VARIABLE tolva_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(tolva_winpthread libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
set(TOLVA_WINDOWS_RUNTIME_DLLS "${tolva_libstdcxx}" "${tolva_libgcc}" "${tolva_winpthread}")
foreach(dll ${TOLVA_WINDOWS_RUNTIME_DLLS})
  if(NOT EXISTS "${dll}")
    message(FATAL_ERROR "MinGW runtime DLL not found: ${dll}")
  endif()
endforeach()

if(TOLVA_BUILD_TESTS)
  set(TOLVA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
  if(NOT EXISTS "${TOLVA_GTEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${TOLVA_GTEST_SOURCE} (Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # Its own warnings are not ours to mend.
  add_subdirectory("${TOLVA_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  # Its CMakeLists names the targets GTest::gtest, GTest::gmock ... itself.
  set(GTest_FOUND TRUE)
endif()
