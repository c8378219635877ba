# bash completion for ztxml: its commands, their options and file operands.
# The commands and options come from the help of the ztxml being completed,
# so they are always its own. Installed as
# share/bash-completion/completions/ztxml; needs no bash-completion package.

# The lines of "ztxml ARGS --help", without what goes to standard error.
_ztxml_help() {
  "$@" --help 2>/dev/null
}

_ztxml() {
  local tool=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} line i
  tool=${tool/#\~/$HOME} # as typed, so "~/bin/ztxml" is not yet expanded
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    local words=()
    while IFS= read -r line; do
      if [[ $line =~ ^\ \ ztxml\ ([a-z]+)\  ]]; then
        words+=("${BASH_REMATCH[1]}")
      elif [[ $line =~ ^\ \ (--[a-z-]+) ]]; then
        words+=("${BASH_REMATCH[1]}")
      fi
    done < <(_ztxml_help "$tool")
    mapfile -t COMPREPLY < <(compgen -W "${words[*]}" -- "$cur")
    return 0
  fi

  # The command's options ("--name VALUE, -l" for one with a letter); for
  # those that take a value, what it stands for, under either name.
  local options=() option=
  local -A value=()
  while IFS= read -r line; do
    if [[ $line =~ ^\ \ (--[a-z-]+)(\ ([^ ,]+))?(,\ (-[a-z]))?\ \  ]]; then
      options+=("${BASH_REMATCH[1]}")
      if [[ -n ${BASH_REMATCH[3]} ]]; then
        value[${BASH_REMATCH[1]}]=${BASH_REMATCH[3]}
        [[ -n ${BASH_REMATCH[5]} ]] && value[${BASH_REMATCH[5]}]=${BASH_REMATCH[3]}
      fi
    fi
  done < <(_ztxml_help "$tool" "${COMP_WORDS[1]}")

  # After "--" every word is an operand. Otherwise the word may be the value
  # of the option before it, given as "--name value" or "--name=value" (bash
  # makes "=" a word of its own).
  for ((i = 2; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && option=--
  done
  if [[ $option != -- ]]; then
    if [[ $cur == = ]]; then
      option=${COMP_WORDS[COMP_CWORD - 1]}
      cur=
    elif ((COMP_CWORD > 3)) && [[ ${COMP_WORDS[COMP_CWORD - 1]} == = ]]; then
      option=${COMP_WORDS[COMP_CWORD - 2]}
    else
      option=${COMP_WORDS[COMP_CWORD - 1]}
    fi
    if [[ -n $option && -n ${value[$option]-} ]]; then
      # A file, or a name or character only the user knows.
      [[ ${value[$option]} == FILE ]] || return 0
    elif [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
      return 0
    fi
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  return 0
}

complete -F _ztxml ztxml
