# Where the DLLs that the Windows programs load come from, besides the
# system: MinGW-w64's C++ and threads runtime, and Qt. The programs find
# them there when run under Wine, and the program's folder takes from them
# what the program needs.
set(WindowsDllFolders)
if(MINGW)
    foreach(dll libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
        get_filename_component(folder "${found}" DIRECTORY)
        get_filename_component(folder "${folder}" REALPATH)
        list(APPEND WindowsDllFolders "${folder}")
    endforeach()
endif()
if(QT6_INSTALL_PREFIX)
    list(APPEND WindowsDllFolders "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
endif()
