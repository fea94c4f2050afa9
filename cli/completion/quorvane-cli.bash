# bash completion of quorvane-cli: its options, the values some of them
# take, and after them playlists (*.m3u, *.m3u8) and folders.
_quorvane_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        --digits) COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 9 auto" -- "$cur")); return ;;
        --start | --separator) COMPREPLY=(); return ;;
        --copy-to) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --undo) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--help --version --dry-run --digits --start --separator --renumber --null -0
            --remove-numbers --copy-to --into-existing --undo" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[mM]3[uU]' -- "$cur")
        $(compgen -f -X '!*.[mM]3[uU]8' -- "$cur"))
}
complete -o filenames -F _quorvane_cli quorvane-cli
