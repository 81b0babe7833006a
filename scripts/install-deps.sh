#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.d/*.txt. As root it
# runs apt-get; otherwise it prints the command to run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t pkgs < <(cat "$here"/packages.d/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# Packages of another architecture (pkg:arm64) need it added to dpkg first.
foreign=()
for p in "${missing[@]}"; do
    arch=${p#*:}
    if [ "$arch" != "$p" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        foreign+=("$arch")
    fi
done
if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    for arch in $(printf '%s\n' "${foreign[@]}" | sort -u); do
        dpkg --add-architecture "$arch"
    done
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
    echo "Missing Debian packages. Install them with:" >&2
    for arch in $(printf '%s\n' "${foreign[@]}" | sort -u); do
        echo "  sudo dpkg --add-architecture $arch && sudo apt-get update" >&2
    done
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
