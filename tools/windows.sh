# What the scripts that build the program for Windows and run it under Wine
# share: the cross build in build-windows and the set-up of a Wine prefix.
# tools/test-windows, tools/package-windows, tools/test-package-windows,
# tools/run-windows and tools/screenshot-windows source it from the top of
# the tree, after tools/install-deps has run.

windows_build=build-windows
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# Quiet, and no menu entries on the Linux desktop for the shortcuts an
# installer makes.
export WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d

# Every wineserver started here ends with the script, unless it has already.
wine_prefixes=()
trap 'for prefix in "${wine_prefixes[@]}"; do WINEPREFIX=$prefix "$wineserver" -k || true; done' EXIT

# start_wine PREFIX [x11]: sets up PREFIX as a Wine prefix for the program
# and makes it that of every Wine program this script starts from now on,
# the build's wine-run included, with one wineserver until the script ends.
# Wine's own background processes start here, off the pipes of later runs,
# which would otherwise wait for them. Its windows show on the X display
# with x11; else on none, where the system's own dialogs are real windows
# all the same, which the tests find and work through their controls.
start_wine() {
    export WINEPREFIX=$1 QUORVANE_WINEPREFIX=$1
    mkdir -p "$WINEPREFIX"
    wine_prefixes+=("$WINEPREFIX")
    "$wineserver" -p
    "$wine" wineboot -i >/dev/null 2>&1
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "${2:-null}" /f >/dev/null 2>&1
    # As on Windows, a name beginning with "." hides nothing; only the attribute does.
    "$wine" reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
    # Wine brings no Windows faces: the window's come from their
    # metric-compatible Liberation stand-ins, as on Linux.
    local face
    for face in "Courier New=Liberation Mono" "MS Sans Serif=Liberation Sans" "Microsoft Sans Serif=Liberation Sans"; do
        "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${face%%=*}" /d "${face#*=}" /f >/dev/null 2>&1
    done
}

# windows_path PATH: the path as a Windows program under Wine names it.
windows_path() {
    "$wine" winepath -w "$1"
}

# cross_build [TARGET...]: the whole program and its tests, or only the
# targets named, for Windows with MinGW-w64, against the Qt that
# tools/cross-qt builds once, in build-windows, whose Wine prefix
# (build-windows/wine) it starts for the build and the tests.
cross_build() {
    local toolchain=cmake/mingw-w64.cmake qt
    qt=$(bash tools/cross-qt)

    # GoogleTest from Debian's sources, built with the same toolchain.
    cmake -S /usr/src/googletest -B "$windows_build/googletest" -DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
        -DCMAKE_INSTALL_PREFIX="$PWD/$windows_build/googletest-install" >/dev/null
    cmake --build "$windows_build/googletest" -j"$(nproc)" >/dev/null
    cmake --install "$windows_build/googletest" >/dev/null

    # Listing the tests runs them under Wine as they are built.
    start_wine "$PWD/$windows_build/wine"

    # Wine takes the ANSI code page from the Unix locale; a Japanese one, kept
    # in the build folder, lets the suites run once more in Shift_JIS.
    if [ ! -d "$windows_build/locale/ja_JP.UTF-8" ]; then
        mkdir -p "$windows_build/locale"
        localedef -i ja_JP -c -f UTF-8 "$windows_build/locale/ja_JP.UTF-8"
    fi

    # Qt's generated toolchain finds its packages and chains the project's own.
    cmake -S . -B "$windows_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/$toolchain" \
        -DGTest_DIR="$PWD/$windows_build/googletest-install/lib/cmake/GTest" >/dev/null
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build "$windows_build" -j"$(nproc)" "${targets[@]}"
}
