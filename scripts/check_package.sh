#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a clean folder and runs the installed program:
# its version, and a recovery from the demo disk.
set -euo pipefail
cd "$(dirname "$0")/.."
package=$(bash scripts/package.sh)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root/install"
cli="$root/install/usr/bin/tarnwell-cli"
"$cli" --version
test -f "$root/install/usr/share/tarnwell/manual.html"
test -f "$root/install/usr/share/man/man1/tarnwell-cli.1"
test -f "$root/install/usr/share/applications/tarnwell.desktop"
bash scripts/make_demo_image.sh "$root/demo" >/dev/null
"$cli" --quiet --no-system-devices --image "$root/demo/disk.img" recover --to "$root/out" >/dev/null
saved=$(find "$root/out" -type f ! -name 'report.*' | wc -l)
test "$saved" -gt 0
grep -q '<fileobject>' "$root/out/report.xml"
echo "the installed package recovered $saved files from the demo disk"
