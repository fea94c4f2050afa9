# Debian's source packages for the cross builds (tools/cross-qt,
# tools/cross-taglib), through a sources list of our own, so that the
# machine's apt configuration stays as it is. Its entries take the addresses
# of the machine's own for this release of Debian, its updates and its
# security archive, as apt reads them, so that the mirror or the proxy the
# machine uses serves the source too. The source is signed like the
# binaries, and apt checks it as it does them. Sourced from the top of the
# tree, after say() and $cache are set.

apt_dir=$cache/apt
# apt_source_lists: sets up the sources list and apt_options, and updates
# the lists once a week.
apt_source_lists() {
    local release sources lists_age
    release=$(. /etc/os-release && echo "$VERSION_CODENAME")
    sources=$(apt-get indextargets --no-release-info --format '$(SITE) $(RELEASE)' |
        awk -v release="$release" '$2 ~ "^" release "(-updates|-security)?$" && !seen[$0]++ {
            print "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] " $1 " " $2 " main" }')
    [ -n "$sources" ] || { say "apt has no source of Debian $release to take the address of"; exit 1; }
    # Lists fetched from other addresses are of no use.
    [ "$sources" = "$(cat "$apt_dir/sources.list" 2>/dev/null)" ] || rm -rf "$apt_dir/lists"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
    echo "$sources" >"$apt_dir/sources.list"
    apt_options=(
        -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir" -o Dir::Cache::Archives="$apt_dir/archives"
    )
    # apt hands downloads to its own user, which may not reach the cache folder.
    [ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)

    lists_age=$(( $(date +%s) - $(stat -c %Y "$apt_dir/lists" 2>/dev/null || echo 0) ))
    if ! compgen -G "$apt_dir/lists/*_Sources*" >/dev/null || [ "$lists_age" -gt 604800 ]; then
        say "updating the source lists"
        if apt-get "${apt_options[@]}" -qq update >&2; then
            touch "$apt_dir/lists"
        elif compgen -G "$apt_dir/lists/*_Sources*" >/dev/null; then
            say "could not update the source lists; going on with the old ones"
        else
            exit 1
        fi
    fi
}

# source_version PACKAGE HOST_VERSION: the host's version of the source
# where the archive still has it, else the archive's newest.
source_version() {
    local versions
    versions=$(apt-cache "${apt_options[@]}" showsrc "$1" | sed -n 's/^Version: //p')
    if grep -qxF "$2" <<<"$versions"; then
        echo "$2"
    else
        say "the host has $1 $2; building the archive's $(sort -V <<<"$versions" | tail -n 1)"
        sort -V <<<"$versions" | tail -n 1
    fi
}

# fetch_source PACKAGE VERSION FOLDER: the source package unpacked into
# FOLDER, with Debian's patches applied; prints the source's folder.
fetch_source() {
    (cd "$3" && apt-get "${apt_options[@]}" source "$1=$2") >"$3.log" 2>&1 ||
        { tail -n 20 "$3.log" >&2; exit 1; }
    find "$3" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1
}
