#!/usr/bin/env bash
# Writes PROGRAM's manual page (section 1) from its --help and --version, gzipped without a time
# stamp, dated DATE (the release) so that the same sources give the same page.
#   manpage.sh PROGRAM "one-line summary" DATE OUTPUT.1.gz
set -euo pipefail
program=$1 summary=$2 date=$3 out=$4
tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp" "$tmp.1"' EXIT
# --help needs no display; the UTF-8 locale keeps the Chinese texts (C would turn them into '?').
SOURCE_DATE_EPOCH=$(date -u -d "$date" +%s) QT_QPA_PLATFORM=offscreen \
  help2man --no-info --locale=C.UTF-8 --section=1 --name="$summary" --output="$tmp.1" "$program"
gzip -9n <"$tmp.1" >"$tmp"
chmod 644 "$tmp"
mv "$tmp" "$out"
