#!/usr/bin/env bash
# Checks the program as `cmake --install` lays it out, from a scratch root, as a package ships it.
#   installed.sh tree    BUILD_DIR SOURCE_DIR VERSION  desktop entry, metainfo, icon, documents, installed hotelctl
#   installed.sh windows BUILD_DIR SOURCE_DIR VERSION  the installed programs' X11 windows (under Xvfb)
set -euo pipefail
part=$1 build=$2 source=$3 version=$4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
need() { command -v "$1" >/dev/null || fail "$1 is not installed (scripts/deps installs it)"; }

scratch=$(mktemp -d /tmp/hotel-installed.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
usr=$scratch/root/usr
install_tree() {
    DESTDIR=$scratch/root cmake --install "$build" --prefix /usr >"$scratch/install.log" || {
        cat "$scratch/install.log"
        fail "cmake --install"
    }
}
hotelctl() { "$usr/bin/hotelctl" "$@"; }

check_tree() {
    need desktop-file-validate
    need appstreamcli
    install_tree

    # Exactly the four programs: no tests, simulators or benchmarks.
    local programs
    programs=$(find "$usr/bin" -mindepth 1 -printf '%f ' | tr ' ' '\n' | sort | tr '\n' ' ')
    [ "$programs" = "dbsetup hotel hotelctl hotelweb " ] || fail "bin holds: $programs"
    # hotelweb's unit ships for the installed program; nothing enables it.
    local unit=$scratch/root/usr/lib/systemd/system/hotelweb@.service
    grep -qx 'ExecStart=/usr/bin/hotelweb' "$unit" || fail "no hotelweb unit starting /usr/bin/hotelweb"
    local webhelp
    webhelp=$("$usr/bin/hotelweb" --help 2>/dev/null) || fail "the installed hotelweb does not run"
    grep -q '^usage: hotelweb' <<<"$webhelp" || fail "hotelweb --help writes no usage on standard output"
    # The scheduled backup's service and timer ship the same way, enabled by nobody.
    local backup=$scratch/root/usr/lib/systemd/system/hotel-backup@.service
    grep -qx 'ExecStart=/usr/bin/hotelctl backup --auto' "$backup" || fail "no backup unit running hotelctl backup --auto"
    grep -qx 'OnUnitActiveSec=1h' "$scratch/root/usr/lib/systemd/system/hotel-backup@.timer" || fail "no hourly backup timer"
    [ -z "$(find "$scratch/root" -path '*wants*' -name 'hotel*')" ] || fail "a unit is enabled by the package"

    local templates=0 t
    for t in "$source"/reports/*.html; do
        cmp -s "$t" "$usr/share/hotel/reports/$(basename "$t")" || fail "template $(basename "$t") not installed"
        templates=$((templates + 1))
    done
    [ "$templates" -gt 0 ] || fail "no templates in $source/reports"
    [ "$(find "$usr/share/hotel/reports" -mindepth 1 | wc -l)" -eq "$templates" ] || fail "stray files in share/hotel/reports"

    # The desktop entry: valid, and pointing at what is installed.
    local entry=$usr/share/applications/hotel.desktop
    local report
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
    grep -qx 'Name=酒店客房管理系统' "$entry" || fail "Name is not 酒店客房管理系统"
    local exec icon wmclass
    exec=$(sed -n 's/^Exec=//p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    wmclass=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [ -x "$usr/bin/${exec%% *}" ] || fail "Exec=$exec is not an installed program"
    [ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon has no scalable icon"
    grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "the icon is not SVG"
    # The program sets this WM_CLASS (the windows part checks the real window).
    [ "$wmclass" = hotel ] || fail "StartupWMClass=$wmclass"

    # The metainfo: valid (reverse-DNS id, licences), launching this entry, carrying the version.
    local meta=$usr/share/metainfo/example.hotel_frontdesk.Hotel.metainfo.xml
    report=$(appstreamcli validate --no-net --pedantic "$meta" 2>&1) || fail "appstreamcli validate: $report"
    grep -q '<id>example.hotel_frontdesk.Hotel</id>' "$meta" || fail "metainfo id"
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$meta" || fail "metainfo project_license"
    grep -q '<launchable type="desktop-id">hotel.desktop</launchable>' "$meta" || fail "metainfo launchable"
    grep -q "<release version=\"$version\"" "$meta" || fail "metainfo release is not $version"

    # The documents a Debian package needs: the copyright in the machine-readable format naming the
    # licence the metainfo states, the changelog (gzip without a time stamp) with this version on
    # top, and a manual page for every program, made from its --help.
    local doc=$usr/share/doc/hotel
    head -1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
        fail "copyright is not machine-readable"
    grep -qx 'License: GPL-3.0-or-later' "$doc/copyright" || fail "copyright names another licence"
    gzip -t "$doc/changelog.gz" || fail "changelog.gz"
    [ "$(gzip -dc "$doc/changelog.gz" | head -1)" = "hotel ($version) unstable; urgency=medium" ] ||
        fail "the changelog's top entry is not $version: $(gzip -dc "$doc/changelog.gz" | head -1)"
    local program page
    for program in $programs; do
        page=$usr/share/man/man1/$program.1.gz
        [ -f "$page" ] || fail "no manual page $page"
        # No name or time stamp in the gzip header: the same sources give the same file.
        [ "$(od -An -tx1 -j3 -N5 "$page" | tr -d ' ')" = 0000000000 ] || fail "$page has a gzip name or time"
        gzip -dc "$page" | grep -q "^\\.TH \"\?${program^^}\"\? \"\?1" || fail "$page is not a section 1 page"
    done
    gzip -dc "$usr/share/man/man1/hotelctl.1.gz" | grep -q 'init \\-\\-demo\|init \[\\-\\-demo\]' ||
        fail "the hotelctl page lists no init"
    gzip -dc "$usr/share/man/man1/hotel.1.gz" | grep -q '酒店数据目录' || fail "the hotel page lost its Chinese texts"

    # The installed hotelctl runs and creates a hotel with the templates installed beside it.
    local help
    help=$(hotelctl --help 2>&1) || fail "hotelctl --help: $help"
    grep -q 'init \[--demo\]' <<<"$help" || fail "hotelctl --help lists no init: $help"

    local out
    out=$(hotelctl --home "$scratch/hotel" init --demo) || fail "hotelctl init: $out"
    grep -qP "^报表模板\t$templates\$" <<<"$out" || fail "init copied other than $templates templates: $out"
    for t in "$usr"/share/hotel/reports/*.html; do
        cmp -s "$t" "$scratch/hotel/$(basename "$t")" || fail "hotel folder lacks $(basename "$t")"
    done
    out=$(HOTEL_OPERATOR=admin HOTEL_PASSWORD=admin hotelctl --home "$scratch/hotel" rooms) ||
        fail "hotelctl rooms: $out"
    [ "$(grep -c . <<<"$out")" -gt 2 ] || fail "the demo hotel lists no rooms: $out"

    # Without its installed templates the program finds none: it does not fall back on the
    # source tree the build came from.
    rm -r "$usr/share/hotel/reports"
    out=$(hotelctl --home "$scratch/bare" init) || fail "hotelctl init without templates: $out"
    grep -qP "^报表模板\t0\$" <<<"$out" || fail "templates came from outside the install: $out"
}

# Top-level X11 windows as "WM_CLASS|title|icon or none" (no window manager: they are children of
# the root window).
windows() {
    local w cls title icon
    for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
        cls=$(xprop -id "$w" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS(STRING) = //p')
        [ -n "$cls" ] || continue
        title=$(xprop -id "$w" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = //p')
        if xprop -id "$w" _NET_WM_ICON 2>/dev/null | grep -q 'Icon ('; then icon=icon; else icon=none; fi
        echo "$cls|$title|$icon"
    done
}

# Starts an installed program and waits up to 20 s for a window described exactly as `expected`.
expect_window() {
    local program=$1 expected=$2 pid seen="" _
    "$usr/bin/$program" --home "$scratch/hotel" >"$scratch/$program.log" 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        seen=$(windows)
        grep -qxF "$expected" <<<"$seen" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$program: $seen"
    grep -qxF "$expected" <<<"$seen" ||
        fail "$program shows no window $expected; seen: ${seen:-none}; output: $(cat "$scratch/$program.log")"
}

check_windows_inside() {
    unset QT_QPA_PLATFORM
    install_tree
    hotelctl --home "$scratch/hotel" init >/dev/null || fail "hotelctl init"
    # ASCII WM_CLASS (instance, class) matching StartupWMClass, the Chinese name in the title, an icon.
    expect_window hotel '"hotel", "hotel"|"登陆 — 酒店客房管理系统"|icon'
    # The settings dialog it starts groups with it.
    expect_window dbsetup '"dbsetup", "hotel"|"数据库设置"|icon'
}

case $part in
tree) check_tree ;;
windows)
    need xvfb-run
    need xprop
    need xwininfo
    # -noreset: the server would otherwise reset when one program's last connection closes, and
    # the next program started in that moment could not connect.
    xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash "$0" windows-inside "$build" "$source" "$version"
    ;;
windows-inside) check_windows_inside ;;
*) fail "unknown part $part" ;;
esac
echo "ok: $part"
