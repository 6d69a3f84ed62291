# Sourced by the project's commands: the one list of packages, the Wine
# environment and the configuration of the build folder, so the commands
# cannot drift apart.

vok_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
vok_build=${VOK_BUILD_DIR:-$vok_root/build}

# vok_fail MESSAGE: says why the command stops, in one line, and exits 1.
vok_fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# Installs the packages of scripts/packages.txt that this machine lacks.
vok_install_packages() {
  local p missing=()
  while read -r p; do
    p=${p%%#*}
    p=${p//[[:space:]]/}
    [ -n "$p" ] || continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done < "$vok_root/scripts/packages.txt"
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update || vok_fail "apt-get update failed; the packages above are needed"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}" \
    || vok_fail "could not install: ${missing[*]}"
}

# The Wine environment of the build folder's prefix, which is made when missing.
vok_wine_env() {
  export WINEPREFIX="$vok_build/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LANG=${LANG:-en_US.UTF-8}
  "$vok_root/scripts/wineprefix-init.sh" "$WINEPREFIX" \
    || vok_fail "could not make the Wine prefix $WINEPREFIX"
}

# Configures the build folder once. A fresh folder is a unity build: it
# compiles in about two thirds of the time; VOK_CMAKE_ARGS comes last, so it
# can turn that off.
vok_configure() {
  if [ ! -f "$vok_build/CMakeCache.txt" ]; then
    # shellcheck disable=SC2086
    cmake -S "$vok_root" -B "$vok_build" -DVOK_UNITY=ON ${VOK_CMAKE_ARGS:-} \
      || vok_fail "configuring $vok_build failed"
  fi
}

# Starts the print spooler when it is not running and adds the "PDF" queue
# when it is missing, so that printing writes real PDF files (into
# $HOME/PDF). Printing is not needed to build, so a failure is only told.
# lpstat -r exits 0 whether or not the scheduler runs: only its words tell.
vok_spooler_running() {
  lpstat -r 2>/dev/null | grep -q 'scheduler is running'
}
vok_printer_setup() {
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  if ! vok_spooler_running; then
    "${sudo_cmd[@]}" /usr/sbin/cupsd || { echo "$(basename "$0"): cupsd did not start; printing tests will fail" >&2; return 0; }
    local i
    for i in 1 2 3 4 5 6 7 8 9 10; do
      vok_spooler_running && break
      sleep 0.5
    done
  fi
  if ! lpstat -p PDF >/dev/null 2>&1; then
    "${sudo_cmd[@]}" lpadmin -p PDF -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E 2>/dev/null \
      || echo "$(basename "$0"): could not add the PDF printer; printing tests will fail" >&2
  fi
}
