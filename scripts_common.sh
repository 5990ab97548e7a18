# Shared by run.sh and test.sh: installs what is missing, then builds.
# shellcheck shell=bash
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="${TALMERO_BUILD_DIR:-$ROOT/build}"

PACKAGES=(build-essential cmake ccache qt6-base-dev libqt6sql6-ibase firebird3.0-server-core
          libqt6sql6-sqlite libqt6sql6-odbc libsqlite3-dev libsqliteodbc
          firebird3.0-utils firebird-dev libgl-dev qt6-translations-l10n breeze-icon-theme libqt6svg6)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
      return 0
    fi
    echo "Mancano dei pacchetti. Installarli con:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installazione di: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

build() {
  local jobs
  jobs="$(nproc 2>/dev/null || echo 4)"
  mkdir -p "$BUILD_DIR"
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$BUILD_DIR/configure.log" 2>&1 \
      || { cat "$BUILD_DIR/configure.log" >&2; exit 1; }
  fi
  cmake --build "$BUILD_DIR" -j"$jobs" >"$BUILD_DIR/build.log" 2>&1 \
    || { tail -60 "$BUILD_DIR/build.log" >&2; echo "Compilazione non riuscita: $BUILD_DIR/build.log" >&2; exit 1; }
}
