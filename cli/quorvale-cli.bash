# bash completion for quorvale-cli
_quorvale_cli()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        --files-from)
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
            check | correct)
                command=${words[i]}
                break
                ;;
        esac
    done

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--recursive --follow --files-from --null --json --quiet --jobs
            --keep-mtime --no-sync --include-declared --help --version -r -L -0 -q -j -h' -- "$cur"))
    elif [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'check correct' -- "$cur"))
    else
        _filedir
    fi
} &&
    complete -F _quorvale_cli quorvale-cli
