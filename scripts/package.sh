#!/usr/bin/env bash
# Builds the release preset and its Debian package: build/release/tarnwell_VERSION_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null
cd build/release
cpack -G DEB >/dev/null
ls "$PWD"/tarnwell_*_*.deb
