#!/usr/bin/env bash
# The shells' completions of the command, as each shell loads them: its
# options, a value, and playlists and folders after them.
#   bash tests/cli/CompletionTest.sh COMPLETION_FOLDER
set -euo pipefail
completion=$(cd "$1" && pwd)
place=$(mktemp -d)
trap 'rm -rf "$place"' EXIT
# The shells keep their state under these; none is the user's.
export HOME="$place/home" XDG_CONFIG_HOME="$place/home/config" XDG_DATA_HOME="$place/home/data" \
    XDG_CACHE_HOME="$place/home/cache"
mkdir "$place/home" "$place/scene"
cd "$place/scene"
mkdir Trip
touch trip.m3u other.M3U8 notes.txt
failed=0
expect() { # what, got, wanted
    if [ "$2" != "$3" ]; then
        printf '%s: got [%s], wanted [%s]\n' "$1" "$2" "$3" >&2
        failed=1
    fi
}
lines() { sort | tr '\n' ' ' | sed 's/ $//'; }

bash_completes() { # the words, the last the one completed
    bash --norc -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quorvane_cli
        printf "%s\n" "${COMPREPLY[@]}"' bash "$completion/quorvane-cli.bash" quorvane-cli "$@" | lines
}
expect "bash's loading" "$(bash --norc -c 'source "$1"; complete -p quorvane-cli' bash "$completion/quorvane-cli.bash")" \
    "complete -o filenames -F _quorvane_cli quorvane-cli"
expect "bash's option" "$(bash_completes --ren)" "--renumber"
expect "bash's options of a start" "$(bash_completes --re)" "--remove-numbers --renumber"
expect "bash's digits" "$(bash_completes --digits "")" "1 2 3 4 5 6 7 8 9 auto"
expect "bash's playlists and folders" "$(bash_completes --dry-run "")" "Trip other.M3U8 trip.m3u"

fish_completes() { # the command line
    fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$completion/quorvane-cli.fish" "$1" | cut -f1 | lines
}
expect "fish's option" "$(fish_completes "quorvane-cli --ren")" "--renumber"
expect "fish's playlists and folders" "$(fish_completes "quorvane-cli ")" "Trip/ other.M3U8 trip.m3u"

# zsh completes in its line editor alone: a shell on a pseudo-terminal
# takes a Tab after the words, and the line it shows is read back; each
# mark it waits for is printed as no echo of its command shows it.
# compinit -D keeps no dump file: it writes one by renaming a new file over
# the name given, which would put a plain file in /dev/null's place.
zsh_line=$(zsh -f -c '
    zmodload zsh/zpty
    zpty z "zsh -f -i"
    zpty -w z "fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; PROMPT=\">\"; print READ\${:-Y}"
    zpty -r z line "*READY*"
    zpty -n -w z $'"'"'quorvane-cli --ren\t'"'"'
    zpty -w z $'"'"'\nprint DON${:-E}'"'"'
    zpty -r z out "*DONE*"
    zpty -d z
    print -r -- "$out"' zsh "$completion")
case $zsh_line in
    *"quorvane-cli --renumber"*) ;;
    *) echo "zsh's option: the line was: $zsh_line" >&2; failed=1 ;;
esac
exit $failed
