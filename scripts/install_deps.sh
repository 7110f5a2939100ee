#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need, when missing.
set -euo pipefail
packages=(g++ cmake ninja-build libgtest-dev libgmock-dev dosfstools mtools fdisk
          shared-mime-info xxd gawk qt6-base-dev qt6-base-dev-tools xvfb xauth
          fonts-noto-cjk bc libxml2-utils libssl-dev python3 imagemagick sox lame zip
          img2pdf libgsf-bin fusefat qt6-l10n-tools qt6-translations-l10n lintian gdisk
          exfatprogs exfat-fuse gddrescue libfuse3-dev fuse3 pkg-config)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
