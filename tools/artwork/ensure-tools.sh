# shellcheck shell=bash
# Sourced by the image scripts: makes sure the tools and files they rely on are present.
# ensure_tools NEED=DEBIAN_PACKAGE ...  where NEED is a command name or an absolute file path.
# Installs the missing packages when run as root, otherwise names them and stops.
ensure_tools() {
  local missing=() pair need
  for pair in "$@"; do
    need="${pair%%=*}"
    case "$need" in
      /*) [ -e "$need" ] ;;
      *) command -v "$need" >/dev/null ;;
    esac || missing+=("${pair#*=}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing tools. Run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}
