#!/bin/bash
# Installs what is missing, builds, runs every test (offscreen).
source "$(dirname "${BASH_SOURCE[0]}")/scripts_common.sh"
install_missing
build
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 4)" "$@"
