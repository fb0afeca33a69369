# Tilvaro.exe: static, stripped, Unicode start-up, only system DLLs.
# The window code is also a library of its own, so that the tests under Wine
# and the benchmarks can link the real platform without the entry point.
list(REMOVE_ITEM WIN_SOURCES ${CMAKE_SOURCE_DIR}/app/Main_win.cpp)
# The Windows DLLs that the program imports: only known DLLs, which Windows
# maps from the system directory whatever lies beside the program; ntdll for
# the native file and key calls that Win32 lacks on Windows XP. The common
# controls, the shell and COM are loaded at run time, after the program has
# restricted where DLLs come from (platform/SystemDlls_win.cpp). uuid is a
# static library of interface ids.
set(SYSTEM_LIBRARIES advapi32 gdi32 user32 kernel32 ntdll uuid)
add_library(tilvaro_win STATIC ${WIN_SOURCES})
target_link_libraries(tilvaro_win PUBLIC tilvaro_core ${SYSTEM_LIBRARIES})

# Tilvaro.exe compiles the program's sources itself, for small code; the
# libraries keep the compiler's defaults for the tests and benchmarks (code
# optimised at link time does not link together with theirs). The program
# catches no exception: whatever the C++ library would throw ends it, at
# once (see app/Main_win.cpp). It asks no object for its type at run time
# and runs on one thread only. docs/performance.md has what each option saves.
add_executable(Tilvaro WIN32 ${CMAKE_SOURCE_DIR}/app/Main_win.cpp ${CORE_SOURCES} ${WIN_SOURCES}
                             ${CMAKE_SOURCE_DIR}/resources/Tilvaro.rc)
target_link_libraries(Tilvaro PRIVATE ${SYSTEM_LIBRARIES})
target_compile_options(Tilvaro PRIVATE -fno-exceptions -fno-rtti -fno-threadsafe-statics)
# i686 Windows unwinds through frames without tables; x86_64 Windows needs
# them, exceptions or not.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  target_compile_options(Tilvaro PRIVATE -fno-asynchronous-unwind-tables)
endif()
set_property(TARGET Tilvaro PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
# In one piece: GCC 12 for MinGW stops with an internal error
# (binds_to_current_def_p) when it splits the program into partitions.
target_link_options(Tilvaro PRIVATE -flto-partition=one)
target_link_options(Tilvaro PRIVATE -municode -static -s -Wl,--gc-sections)

# The resources: pictures and help from resources/, the manifest with the
# version filled in beside generated/TilvaroVersion.h.
configure_file(${CMAKE_SOURCE_DIR}/resources/Tilvaro.manifest.in
               ${CMAKE_BINARY_DIR}/generated/Tilvaro.manifest @ONLY)
file(GLOB RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/resources/Tilvaro.rc PROPERTIES
  OBJECT_DEPENDS "${RESOURCE_FILES};${CMAKE_BINARY_DIR}/generated/Tilvaro.manifest;${CMAKE_BINARY_DIR}/generated/TilvaroVersion.h")
# The help page travels beside the program.
add_custom_command(TARGET Tilvaro POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different
                           ${CMAKE_SOURCE_DIR}/resources/hilfe.htm $<TARGET_FILE_DIR:Tilvaro>/hilfe.htm)
# Windows XP lacks some functions: the shipped program must not import them.
# (The i686 test build uses the posix thread model and ships nothing.)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686" AND NOT TILVARO_WINE_TESTS)
  add_custom_command(TARGET Tilvaro POST_BUILD
                     COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-imports.sh $<TARGET_FILE:Tilvaro>
                     COMMENT "Checking the imports of Tilvaro.exe against Windows XP")
endif()
