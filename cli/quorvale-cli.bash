# bash completion for quorvale-cli
_quorvale_cli()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        --files-from | -J | --journal)
            _filedir
            return
            ;;
        -j | --jobs)
            COMPREPLY=($(compgen -W "1 2 4 8 16 32" -- "$cur"))
            return
            ;;
    esac

    local i command=
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            check | correct | undo)
                command=${words[i]}
                break
                ;;
        esac
    done

    if [[ $cur == -* && $command == undo ]]; then
        COMPREPLY=($(compgen -W '--journal --json --quiet --keep-mtime --no-sync -J -q' -- "$cur"))
    elif [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--recursive --follow --files-from --null --json --quiet --jobs
            --journal --keep-mtime --no-sync --include-declared --help --version -r -L -0 -q -j -J -h' -- "$cur"))
    elif [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'check correct undo' -- "$cur"))
    else
        _filedir
    fi
} &&
    complete -F _quorvale_cli quorvale-cli
