#!/bin/sh
# lintian's verdict on a Debian package: any error or warning fails, overrides shipped
# in the package aside. Information and pedantic notes are shown, and pass; overrides are
# not shown, since lintian would then count them as what they override.
#   sh lintian_package.sh <folder holding one marovane_*.deb>
#
# lintian unpacks and examines the package it is given, and says that root should not do
# that. Run as root (as CI is), this hands the work to the unprivileged user nobody, on a
# copy of the package in a folder nobody can read.
set -eu

set -- "$1"/marovane_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "not one package: $*"; exit 1; }
deb=$1
command -v lintian >/dev/null || { echo "lintian is not installed; scripts/install-deps installs it"; exit 1; }

set -- lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0

if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    echo "running as root, without setpriv or the user nobody to hand lintian to"
    exit 1
  fi
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cp "$deb" "$scratch/"
  chmod 755 "$scratch"
  chmod 644 "$scratch"/*
  deb=$scratch/${deb##*/}
  # lintian unpacks into a temporary folder of nobody's own.
  mkdir "$scratch/work"
  chown nobody "$scratch/work"
  set -- setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    env HOME=/nonexistent TMPDIR="$scratch/work" "$@"
fi

echo "$*" "$deb"
status=0
"$@" "$deb" || status=$?

if [ "$status" -ne 0 ]; then
  maintainer=$(dpkg-deb --field "$deb" Maintainer)
  case $maintainer in
    *'<'*@*'>') ;;
    *) echo "The maintainer, '$maintainer', has no address: configure with" \
         "-DMAROVANE_PACKAGE_MAINTAINER='Your Name <you@example.org>' and make the package again." ;;
  esac
fi
exit "$status"
