# bash completion for torvak: the option names, file names for the world
# file of --world, --check and --map, and for the files of --record,
# --replay and --transcript.
_torvak() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -w | --world | --check | --map | --record | --replay | --transcript)
            _filedir
            return
            ;;
        -s | --seed | -p | --pace | --restore)
            return
            ;;
        -h | --help | -V | --version)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-w --world -s --seed -p --pace --check --map --hold --plain --new --no-save --saves
            --restore --record --replay --transcript -h --help -V --version' -- "$cur"))
    fi
} &&
    complete -F _torvak torvak
