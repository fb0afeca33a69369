# Tilvaro.exe: static, stripped, Unicode start-up, only system DLLs.
# The window code is a library of its own so that the tests under Wine can
# link the real platform without the program's entry point.
list(REMOVE_ITEM WIN_SOURCES ${CMAKE_SOURCE_DIR}/app/Main_win.cpp)
add_library(tilvaro_win STATIC ${WIN_SOURCES})
# ntdll: the native file and key calls that Win32 lacks on Windows XP.
target_link_libraries(tilvaro_win PUBLIC tilvaro_core comctl32 shell32 advapi32 gdi32 user32
                                         kernel32 ntdll)

add_executable(Tilvaro WIN32 ${CMAKE_SOURCE_DIR}/app/Main_win.cpp
                             ${CMAKE_SOURCE_DIR}/resources/Tilvaro.rc)
target_link_libraries(Tilvaro PRIVATE tilvaro_win)
target_link_options(Tilvaro PRIVATE -municode -static -s -Wl,--gc-sections)
file(GLOB RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/Tilvaro.rc PROPERTIES
                            OBJECT_DEPENDS "${RESOURCE_FILES}")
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
