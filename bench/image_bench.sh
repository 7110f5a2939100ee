#!/usr/bin/env bash
# The rescue copy of a healthy disk against GNU ddrescue and dd: a 2 GiB image with no bad
# sector, in the page cache, copied into a new image file and its map by each (dd has no map),
# best of 3. Every copy is checked byte for byte against the source.
# Usage: bench/image_bench.sh [WORKDIR]
#   SIZE_MIB      the source's size (default 2048)
#   TARNWELL_CLI  a built tarnwell-cli to use (default: build the release preset and use its)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-/tmp/tarnwell-image-bench}
size=${SIZE_MIB:-2048}
mkdir -p "$work"
work=$(cd "$work" && pwd)
for p in gddrescue bc; do
    dpkg -s "$p" >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq "$p" >/dev/null; }
done
if [ -n "${TARNWELL_CLI:-}" ]; then
    cli=$(realpath "$TARNWELL_CLI")
else
    bash scripts/build.sh release >/dev/null
    cli=$PWD/build/release/src/cli/tarnwell-cli
fi
. bench/timing.sh

src=$work/source.img
if [ ! -f "$src" ] || [ "$(stat -c %s "$src")" -ne $((size * 1048576)) ]; then
    # Incompressible bytes, as a card full of photos holds.
    head -c $((size * 1048576)) /dev/urandom >"$src"
fi
cat "$src" >/dev/null
out=$work/copy.img
PRE="rm -f '$out' '$out.map'; sync"
t_tw=$(best "'$cli' --quiet --no-system-devices image '$src' '$out'")
cmp -s "$src" "$out" || { echo "Tarnwell's copy differs from the source" >&2; exit 1; }
t_dd_rescue=$(best "ddrescue -q '$src' '$out' '$out.map'")
cmp -s "$src" "$out" || { echo "ddrescue's copy differs from the source" >&2; exit 1; }
t_dd=$(best "dd if='$src' of='$out' bs=1M status=none")
cmp -s "$src" "$out" || { echo "dd's copy differs from the source" >&2; exit 1; }
rm -f "$out" "$out.map"
echo "copying a ${size} MiB source with no bad sector, best of 3:"
printf '  %-24s %7.2f s  %7.0f MiB/s\n' "tarnwell-cli image" "$t_tw" "$(echo "$size / $t_tw" | bc -l)"
printf '  %-24s %7.2f s  %7.0f MiB/s\n' "ddrescue" "$t_dd_rescue" "$(echo "$size / $t_dd_rescue" | bc -l)"
printf '  %-24s %7.2f s  %7.0f MiB/s\n' "dd bs=1M" "$t_dd" "$(echo "$size / $t_dd" | bc -l)"
printf '  Tarnwell / ddrescue time: %.2f (target at most 1)\n' "$(echo "$t_tw / $t_dd_rescue" | bc -l)"
