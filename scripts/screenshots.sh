#!/usr/bin/env bash
# Pictures of the main window, the drive dialog, the find results, the properties and the
# other dialogs on the demo disk, drawn by a real X server (Xvfb) with a CJK font, once in
# each language of the window: into OUTPUT_DIR/zh_CN and OUTPUT_DIR/en (default screenshots/).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshots}
bash scripts/install_deps.sh
bash scripts/build.sh dev >/dev/null
[ -f demo/out/disk.img ] || bash scripts/make_demo_image.sh demo/out
for language in zh_CN en; do
    mkdir -p "$out/$language"
    LANGUAGE=$language xvfb-run -a -s "-screen 0 1280x800x24" \
        build/dev/tests/ui/tw_ui_screenshots demo/out/disk.img "$out/$language"
done
ls -1 "$out"/*
