# What every script that builds the program for Windows or runs it under
# Wine needs: the cross build in build-windows and the set-up of a Wine
# prefix, and the builds' jobs (tools/jobs.sh). Sourced from the top of the
# tree, once the Debian packages are in.

source tools/jobs.sh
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
    # The session that wineboot starts keeps the display driver it found: a
    # prefix that had another, a new one among them, starts it again.
    local driver=${2:-null}
    if ! "$wine" reg query 'HKCU\Software\Wine\Drivers' /v Graphics 2>/dev/null | tr -d '\r' | grep -q " $driver$"; then
        "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$driver" /f >/dev/null 2>&1
        "$wineserver" -k
        "$wineserver" -w
        "$wineserver" -p
        "$wine" wineboot >/dev/null 2>&1
    fi
    # As on Windows, a name beginning with "." hides nothing; only the attribute does.
    "$wine" reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
    # Wine brings no Windows faces: the window's come from the stand-ins
    # the application takes where a system lacks them, as on Linux.
    local face stand_in
    while IFS='|' read -r face stand_in; do
        "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "$stand_in" /f </dev/null >/dev/null 2>&1
    done < <(sed -n 's/^ *{"\([^"]*\)", "\([^"]*\)"},$/\1|\2/p' ui/vcl/FontStandIns.h)
}

# keep_desktop: holds Wine's desktop in the build's prefix until the script
# ends (tests/support/windows/DesktopKeeper.cpp says why), reading from a
# pipe that the script holds open.
keep_desktop() {
    local pipe=$WINEPREFIX/desktop-keeper fd
    rm -f "$pipe"
    mkfifo "$pipe"
    exec {fd}<>"$pipe"
    "$wine" "$windows_build/tests/quorvane_desktop_keeper.exe" <"$pipe" >/dev/null 2>&1 &
}

# windows_path PATH: the path as a Windows program under Wine names it.
windows_path() {
    "$wine" winepath -w "$1"
}

# cross_build [TARGET...]: the whole program and its tests, or only the
# targets named, for Windows with MinGW-w64 (the preset "windows"), against
# the Qt that tools/cross-qt and the TagLib that tools/cross-taglib build
# once, and starts the build's Wine prefix (build-windows/wine) for the
# build and the tests.
cross_build() {
    QUORVANE_CROSS_QT=$(bash tools/cross-qt)
    QUORVANE_CROSS_TAGLIB=$(bash tools/cross-taglib)
    export QUORVANE_CROSS_QT QUORVANE_CROSS_TAGLIB

    # GoogleTest from Debian's sources, built with the same toolchain.
    cmake -S /usr/src/googletest -B "$windows_build/googletest" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
        -DCMAKE_INSTALL_PREFIX="$PWD/$windows_build/googletest-install" >/dev/null
    cmake --build "$windows_build/googletest" >/dev/null
    cmake --install "$windows_build/googletest" >/dev/null

    # Listing the tests runs them under Wine as they are built.
    start_wine "$PWD/$windows_build/wine"

    # Wine takes the ANSI code page from the Unix locale; a Japanese one, kept
    # in the build folder, lets the suites run once more in Shift_JIS.
    if [ ! -d "$windows_build/locale/ja_JP.UTF-8" ]; then
        mkdir -p "$windows_build/locale"
        localedef -i ja_JP -c -f UTF-8 "$windows_build/locale/ja_JP.UTF-8"
    fi

    cmake --preset windows >/dev/null
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build --preset windows "${targets[@]}"
}
