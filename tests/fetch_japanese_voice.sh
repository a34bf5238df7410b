#!/usr/bin/env bash
# Fetches a voice for Open JTalk into a folder: Debian's hts-voice-nitech-jp-atr503-m001, which
# Debian keeps in its contrib component. The machine's apt sources stay as they are: apt reads a
# list of contrib of its own, from the mirror the machine already uses, kept in a folder here,
# and checks it against Debian's archive key.
#   fetch_japanese_voice.sh FOLDER   (the voice ends up as FOLDER/**/*.htsvoice)
set -euo pipefail
dest=$1
package=hts-voice-nitech-jp-atr503-m001
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
# The mirror that apt takes Debian's main component from.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Component: main' |
    awk -v release="$codename" '$2 == release { print $1; exit }')
[ -n "$mirror" ] || { echo "fetch_japanese_voice: no Debian mirror for $codename in apt's sources" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/archives/partial"
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename contrib" \
    >"$work/sources.list"
apt_own=(-o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$work/lists" -o Dir::Cache::Archives="$work/archives"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
# As root apt would hand the download to its own unprivileged user, who cannot write here.
[ "$(id -u)" -ne 0 ] || apt_own+=(-o APT::Sandbox::User=root)
apt-get "${apt_own[@]}" -qq update
(cd "$work" && apt-get "${apt_own[@]}" -qq download "$package")
mkdir -p "$dest"
dpkg-deb -x "$work"/"$package"_*.deb "$dest"
find "$dest" -name '*.htsvoice' | grep -q . || { echo "fetch_japanese_voice: no voice in $package" >&2; exit 1; }
