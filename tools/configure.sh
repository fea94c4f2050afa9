# configure_preset PRESET [OPTION...]: configures the preset of
# CMakePresets.json in its build folder, build-PRESET. CMake won't change
# the generator of a build folder, so one that another generator made (an
# older preset's) is removed first. Every preset takes the one generator
# the file names, on "native". Sourced from the top of the tree.
configure_preset() {
    local folder=build-$1 generator
    generator=$(sed -n 's/^ *"generator": "\(.*\)",$/\1/p' CMakePresets.json)
    [ -n "$generator" ] || { echo "configure_preset: CMakePresets.json names no generator" >&2; return 1; }
    if [ -f "$folder/CMakeCache.txt" ] && ! grep -qxF "CMAKE_GENERATOR:INTERNAL=$generator" "$folder/CMakeCache.txt"; then
        echo "Removing $folder, which another generator than $generator made" >&2
        rm -rf "$folder"
    fi
    cmake --preset "$@"
}
