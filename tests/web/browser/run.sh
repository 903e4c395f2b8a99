#!/usr/bin/env bash
# The housekeeping pages in a real browser: a demo hotel with one dirty room, hotelweb on a free
# port, chromium through puppeteer-core (tests/web/browser, installed by scripts/deps); then the
# room must be 空闲 in the database and the trail must hold the phone's line.
# usage: run.sh HOTELWEB HOTELCTL
set -euo pipefail
hotelweb=$1
hotelctl=$2
here=$(cd "$(dirname "$0")" && pwd)
[ -d "$here/node_modules/puppeteer-core" ] || { echo "puppeteer-core missing: run scripts/deps" >&2; exit 1; }
command -v chromium >/dev/null || { echo "chromium missing: run scripts/deps" >&2; exit 1; }

work=$(mktemp -d /tmp/hotelweb-browser.XXXXXX)
pid=
cleanup() {
  local rc=$?
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
home=$work/hotel
mkdir -p "$home"
"$hotelctl" --home "$home" init --demo >/dev/null
room=$(sqlite3 "$home/mr.db" "select 手牌号 from 酒店手牌表 where 使用状态='空闲' order by 手牌号 limit 1")
[ -n "$room" ] || { echo "the demo hotel has no idle room" >&2; exit 1; }
sqlite3 "$home/mr.db" "update 酒店手牌表 set 使用状态='脏台', 脏台时间='$(date '+%F %T' -d '-25 min')' where 手牌号='$room'"

# A free port: try a few, each listen either works or says why at once.
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 20000))
  printf '\n[手机网页端口]\n类型=%s\n' "$port" >>"$home/sz.ini"
  "$hotelweb" --home "$home" 2>"$work/hotelweb.err" &
  pid=$!
  for _ in $(seq 50); do
    grep -q 'hotelweb: http' "$work/hotelweb.err" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q 'hotelweb: http' "$work/hotelweb.err" && break
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
done
[ -n "$pid" ] || { cat "$work/hotelweb.err" >&2; exit 1; }

timeout 90 node "$here/housekeeping.mjs" "http://127.0.0.1:$port" "$room" admin admin

state=$(sqlite3 "$home/mr.db" "select 使用状态 from 酒店手牌表 where 手牌号='$room'")
[ "$state" = 空闲 ] || { echo "room $room is $state in the database, not 空闲" >&2; exit 1; }
trail=$(HOTEL_OPERATOR=admin HOTEL_PASSWORD=admin "$hotelctl" --home "$home" log)
printf '%s\n' "$trail" | grep -P "\t客房手机\tadmin\t房态修改\t$room\t使用状态=脏台\t使用状态=空闲" >/dev/null ||
  { echo "no trail line of the phone for room $room:" >&2; printf '%s\n' "$trail" >&2; exit 1; }
grep -P "\tPOST\t/change\t303\tadmin\t" "$home/hotelweb.log" >/dev/null ||
  { echo "the change is not in hotelweb.log" >&2; exit 1; }
echo "browser test: room $room is 空闲 in the database and in the trail"
