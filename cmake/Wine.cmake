# Runs what the Windows cross build makes, tests included, under Wine: in a
# Wine prefix of its own in the build folder (tools/test-windows sets it
# up), quiet, with the compiler's runtime DLLs and Qt's on Wine's PATH.
find_program(WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(NOT WINE)
    return()
endif()

set(wine_path)
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(folder "${found}" DIRECTORY)
    get_filename_component(folder "${folder}" REALPATH)
    list(APPEND wine_path "Z:${folder}")
endforeach()
if(QT6_INSTALL_PREFIX)
    list(APPEND wine_path "Z:${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
endif()

# Wine hands a Windows program no QT_ variable of the Unix side; WINEQT_
# ones reach it as QT_. Qt writes its messages to standard error instead
# of the debugger, and the offscreen platform finds the Liberation faces.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-run @ONLY CONTENT [[
export WINEPREFIX='@CMAKE_BINARY_DIR@/wine' WINEDEBUG="${WINEDEBUG:--all}" WINEPATH='@wine_path@'
export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QPA_FONTDIR='Z:/usr/share/fonts/truetype/liberation2'
exec '@WINE@' "$@"
]])
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_BINARY_DIR}/wine-run)
