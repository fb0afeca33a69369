# Tilvaro.exe: static, stripped, Unicode start-up, only system DLLs.
# The window code is also a library of its own, so that the tests under Wine
# and the benchmarks can link the real platform without the entry point.
list(REMOVE_ITEM WIN_SOURCES ${CMAKE_SOURCE_DIR}/app/Main_win.cpp)
# The Windows DLLs that the program imports: only known DLLs, which Windows
# maps from the system directory whatever lies beside the program; ntdll for
# the native file and key calls that Win32 lacks on Windows XP. The common
# controls, the shell and COM are loaded at run time, after the program has
# restricted where DLLs come from (win32/SystemDlls_win.cpp). uuid is a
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
# -Oz: smaller than -Os wherever size and speed pull apart; at link time too,
# where the code is made.
target_compile_options(Tilvaro PRIVATE -Oz)
target_link_options(Tilvaro PRIVATE -Oz)
# i686 Windows unwinds through frames without tables; x86_64 Windows needs
# them, exceptions or not. Windows keeps 32-bit stacks 4-byte aligned, and
# the 32-bit code (x87, no SSE) needs no more, so GCC's 16 bytes only cost
# code in every function that calls another.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  target_compile_options(Tilvaro PRIVATE -fno-asynchronous-unwind-tables
                                         -mpreferred-stack-boundary=2)
  target_link_options(Tilvaro PRIVATE -mpreferred-stack-boundary=2)
  # The start-up code without crtbegin.o and crtend.o, which only register
  # the unwind tables with a libgcc DLL that happens to be loaded; then the
  # tables themselves go (cmake/NoEhFrame.ld).
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=crt2u.o
                  OUTPUT_VARIABLE start_object OUTPUT_STRIP_TRAILING_WHITESPACE)
  target_link_options(Tilvaro PRIVATE -nostartfiles ${start_object}
                      -Wl,-T,${CMAKE_SOURCE_DIR}/cmake/NoEhFrame.ld)
  set_property(TARGET Tilvaro APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/NoEhFrame.ld)
endif()
set_property(TARGET Tilvaro PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
# In one piece: GCC 12 for MinGW stops with an internal error
# (binds_to_current_def_p) when it splits the program into partitions.
target_link_options(Tilvaro PRIVATE -flto-partition=one)
target_link_options(Tilvaro PRIVATE -municode -static -s -Wl,--gc-sections)

# The same source gives the same bytes (scripts/check-reproducible.sh). The
# one time in the program is the linker's time stamp in the PE header: it is
# SOURCE_DATE_EPOCH when set at configure time, else the last commit's time,
# else a fixed time for a copy without git. The linker reads it from its
# environment; generated/SourceDateEpoch.txt keeps it for the package's zip.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(source_date_from "SOURCE_DATE_EPOCH")
else()
  # Only this source tree's own history counts, not that of a repository
  # the tree happens to lie in.
  execute_process(COMMAND git rev-parse --show-toplevel WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE git_top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_top AND git_top STREQUAL CMAKE_SOURCE_DIR)
    execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(source_date_from "the last commit")
  endif()
  if(NOT source_date_epoch)
    set(source_date_epoch 946684800) # 2000-01-01 00:00:00 UTC
    set(source_date_from "no git: fixed time")
  endif()
endif()
if(NOT source_date_epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not '${source_date_epoch}'")
endif()
message(STATUS "Time stamp of Tilvaro.exe: ${source_date_epoch} (${source_date_from})")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/SourceDateEpoch.txt CONTENT "${source_date_epoch}\n")
set_property(TARGET Tilvaro PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
                                                         SOURCE_DATE_EPOCH=${source_date_epoch})
# No folder of the build reaches the program, whether through __FILE__ or
# anything else the compiler writes; the build folder is mapped last, so it
# wins where it lies inside the source folder. __DATE__ and __TIME__ would
# make every build differ: -Wdate-time stops them.
target_compile_options(Tilvaro PRIVATE -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                                       -ffile-prefix-map=${CMAKE_BINARY_DIR}=build -Wdate-time)

# The resources: pictures and help from resources/, the manifest with the
# version filled in beside generated/TilvaroVersion.h, without the comments
# and the line breaks of its source.
file(READ ${CMAKE_SOURCE_DIR}/resources/Tilvaro.manifest.in manifest)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                      ${CMAKE_SOURCE_DIR}/resources/Tilvaro.manifest.in)
string(REGEX REPLACE "<!--[^>]*-->" "" manifest "${manifest}")
string(REGEX REPLACE ">[ \t\r\n]+<" "><" manifest "${manifest}")
string(REGEX REPLACE "[ \t\r\n]+" " " manifest "${manifest}")
string(STRIP "${manifest}" manifest)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/Tilvaro.manifest CONTENT "${manifest}" @ONLY)
# The pictures go in packed (scripts/pack-picture.py): a third of their size.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PACKED_PICTURES)
foreach(picture lightning banner-wide)
  set(packed ${CMAKE_BINARY_DIR}/generated/${picture}.packed)
  add_custom_command(OUTPUT ${packed}
                     COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/pack-picture.py
                             ${CMAKE_SOURCE_DIR}/resources/${picture}.bmp ${packed}
                     DEPENDS ${CMAKE_SOURCE_DIR}/scripts/pack-picture.py
                             ${CMAKE_SOURCE_DIR}/resources/${picture}.bmp)
  list(APPEND PACKED_PICTURES ${packed})
endforeach()
add_custom_target(packed_pictures DEPENDS ${PACKED_PICTURES})
file(GLOB RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/resources/Tilvaro.rc PROPERTIES
  OBJECT_DEPENDS "${RESOURCE_FILES};${PACKED_PICTURES};${CMAKE_BINARY_DIR}/generated/Tilvaro.manifest;${CMAKE_BINARY_DIR}/generated/TilvaroVersion.h")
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
