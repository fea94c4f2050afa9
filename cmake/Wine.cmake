# Runs what the Windows cross build makes, tests included, under Wine, with
# the environment a Windows program of ours needs there (wine-run): in a Wine
# prefix of its own in the build folder, or the one last set up for a run
# (QUORVANE_WINEPREFIX), quiet, with the compiler's runtime DLLs and Qt's on
# Wine's PATH, unless WINEPATH names other folders: a program from the
# packages must find its DLLs beside itself.
find_program(WINE NAMES wine64 wine PATHS /usr/lib/wine)
# Under CI every suite runs: without Wine, or the Japanese locale of the
# Shift_JIS runs (tools/windows.sh), the configure step fails rather than
# leave them out.
if(BUILD_TESTING AND "$ENV{CI}" STREQUAL "true")
    if(NOT WINE)
        message(FATAL_ERROR "CI: no Wine to run the Windows suites under")
    endif()
    if(NOT EXISTS ${CMAKE_BINARY_DIR}/locale/ja_JP.UTF-8)
        message(FATAL_ERROR "CI: no ${CMAKE_BINARY_DIR}/locale/ja_JP.UTF-8 for the suites' Shift_JIS runs")
    endif()
endif()
if(NOT WINE)
    return()
endif()
list(TRANSFORM WindowsDllFolders PREPEND "Z:" OUTPUT_VARIABLE wine_path)

# Wine hands a Windows program no QT_ variable of the Unix side; WINEQT_
# ones reach it as QT_. Qt writes its messages to standard error instead
# of the debugger, and the offscreen platform finds the Liberation faces.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-run @ONLY CONTENT [[
export WINEPREFIX="${QUORVANE_WINEPREFIX:-@CMAKE_BINARY_DIR@/wine}" WINEDEBUG="${WINEDEBUG:--all}"
export WINEPATH="${WINEPATH-@wine_path@}"
export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QPA_FONTDIR='Z:/usr/share/fonts/truetype/liberation2'
exec '@WINE@' "$@"
]])
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_BINARY_DIR}/wine-run)
