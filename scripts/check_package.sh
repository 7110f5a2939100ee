#!/usr/bin/env bash
# Builds the Debian package, has Debian's checker (lintian) find no error and no warning in it,
# unpacks it into a clean folder and runs the installed program: its version, and a recovery
# from the demo disk.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v lintian >/dev/null || bash scripts/install_deps.sh
package=$(bash scripts/package.sh)
# Information tags (hardening hints, the user manual in /usr/share/tarnwell) do not fail.
lintian --fail-on error,warning "$package"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root/install"
cli="$root/install/usr/bin/tarnwell-cli"
"$cli" --version
test -f "$root/install/usr/share/tarnwell/manual.html"
test -f "$root/install/usr/share/man/man1/tarnwell-cli.1.gz"
test -f "$root/install/usr/share/man/man1/tarnwell.1.gz"
test -f "$root/install/usr/share/doc/tarnwell/copyright"
test -f "$root/install/usr/share/doc/tarnwell/changelog.gz"
test -f "$root/install/usr/share/applications/tarnwell.desktop"
# The window's translations, where Qt looks for them.
test -f "$root/install/usr/share/qt6/translations/tarnwell_zh_CN.qm"
test -f "$root/install/usr/share/qt6/translations/tarnwell_en.qm"
bash scripts/make_demo_image.sh "$root/demo" >/dev/null
"$cli" --quiet --no-system-devices --image "$root/demo/disk.img" recover --to "$root/out" >/dev/null
saved=$(find "$root/out" -type f ! -name 'report.*' | wc -l)
test "$saved" -gt 0
grep -q '<fileobject>' "$root/out/report.xml"
echo "the installed package recovered $saved files from the demo disk"
