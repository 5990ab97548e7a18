#!/bin/bash
# Installs what is missing, builds, creates the embedded database if absent, starts the program.
source "$(dirname "${BASH_SOURCE[0]}")/scripts_common.sh"
install_missing
build
"$BUILD_DIR/app/talmero-db" ensure --demo >/dev/null
exec "$BUILD_DIR/app/talmero" "$@"
