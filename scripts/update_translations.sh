#!/usr/bin/env bash
# Gathers the window's texts into its translation sources (src/app/translations/*.ts), keeping
# the translations made so far; lrelease compiles them with the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
python3 scripts/update_translations.py
