#!/usr/bin/env bash
# The .deb as a user gets it: built with cpack from this build tree, unpacked with dpkg-deb -x,
# checked file by file, linted, and its programs run from the unpacked (and then moved) tree.
#
#   package_test.sh build    make OUT/tarnel_*.deb and unpack it into OUT/root
#   package_test.sh contents the file list, the data root, the control fields
#   package_test.sh lint     lintian, desktop-file-validate, appstreamcli, udevadm verify, man
#   package_test.sh run      tarnel and tarnelctl from the unpacked tree and from a moved copy
#   package_test.sh relocate the same, and each tree's programs read that tree's data
#
# Settings come from the environment: BUILD (the build tree), SOURCE (the source tree), OUT (a
# folder of this test's own), TARNEL (1 when the build has the tray program).
# Exit 77 (skipped) when a tool the step needs is not installed; the optional checkers of the
# lint step are skipped one by one with a note.
set -uo pipefail
step=${1:?step: build, contents, lint, run or relocate}
: "${BUILD:?}" "${SOURCE:?}" "${OUT:?}" "${TARNEL:=0}"
APP_ID=org.tarnel.Tarnel
root="$OUT/root"
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# A missing tool skips the step; a build step skipped so skips the steps that need its package.
need() {
  command -v "$1" >/dev/null 2>&1 && return
  echo "SKIP: $1 is not installed (scripts/deps installs it)"
  [ "$step" = build ] && mkdir -p "$OUT" && touch "$OUT/build-skipped"
  exit 77
}
if [ "$step" != build ] && [ -e "$OUT/build-skipped" ]; then
  echo "SKIP: the package could not be built here (see package_build)"
  exit 77
fi
deb() { ls "$OUT"/tarnel_*.deb 2>/dev/null | head -n 1; }
finish() {
  if [ "$failures" -gt 0 ]; then echo "$step: $failures check(s) failed" >&2; exit 1; fi
  echo "$step: every check passed"
  exit 0
}
# A private home for the programs, so a run reads and writes nothing of the user's and meets no
# other running instance.
private_home() {
  local home="$OUT/$step/home-$1"
  mkdir -p "$home/config" "$home/data" "$home/runtime" && chmod 700 "$home/runtime"
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    ASAN_OPTIONS=detect_leaks=0 "${@:2}"
}

build() {
  rm -rf "$OUT"
  need cpack; need dpkg-deb; need dpkg-shlibdeps
  mkdir -p "$OUT"
  if ! cpack --config "$BUILD/CPackConfig.cmake" -B "$OUT" >"$OUT/cpack.log" 2>&1; then
    cat "$OUT/cpack.log" >&2
    fail "cpack could not make the package"
    finish
  fi
  local pkg; pkg=$(deb)
  [ -n "$pkg" ] || { fail "cpack made no .deb in $OUT"; finish; }
  dpkg-deb -x "$pkg" "$root" || fail "dpkg-deb -x $pkg"
  dpkg-deb -c "$pkg" | awk '{print $6}' | sed 's|^\./||; s|/$||' | grep -v '^$' | sort >"$OUT/files.txt"
  echo "built $(basename "$pkg"): $(wc -l <"$OUT/files.txt") entries, $(stat -c %s "$pkg") bytes"
  finish
}

expect_file() { [ -f "$root/$1" ] || fail "the package has no $1"; }
expect_same() { cmp -s "$1" "$root/$2" || fail "$2 in the package differs from $1 (or is missing)"; }

contents() {
  need dpkg-deb
  local pkg; pkg=$(deb)
  [ -n "$pkg" ] && [ -d "$root" ] || { fail "no unpacked package in $OUT (the build step failed)"; finish; }
  # Programs, rule, documents and manual pages.
  [ -x "$root/usr/bin/tarnelctl" ] || fail "the package has no executable usr/bin/tarnelctl"
  expect_same "$SOURCE/packaging/70-tarnel.rules" usr/lib/udev/rules.d/70-tarnel.rules
  expect_same "$SOURCE/packaging/copyright" usr/share/doc/tarnel/copyright
  expect_file usr/share/doc/tarnel/changelog.gz
  expect_file usr/share/man/man1/tarnelctl.1.gz
  # The newest changelog entry, and the metainfo's newest release, are this version.
  local version newest
  version=$(dpkg-deb -f "$pkg" Version)
  newest=$(zcat "$root/usr/share/doc/tarnel/changelog.gz" 2>/dev/null | sed -n '1s/^tarnel (\([^)]*\)).*/\1/p')
  [ "$newest" = "$version" ] || fail "the changelog's newest entry is '$newest', the package is $version"
  # The whole data root of the build tree, byte for byte: what the programs read there they
  # read in the package.
  local data="$BUILD/data" count=0
  while IFS= read -r -d '' file; do
    local rel=${file#"$data"/}
    expect_same "$file" "usr/share/tarnel/$rel"
    count=$((count + 1))
  done < <(find "$data" -type f ! -path '*/CMakeFiles/*' ! -name '*.cmake' -print0)
  [ "$count" -gt 0 ] || fail "the build tree's data root $data is empty"
  [ -f "$root/usr/share/tarnel/Lang0409.ini" ] || fail "the package has no language file"
  [ -f "$root/usr/share/tarnel/Skins/Main.ini" ] || fail "the package has no skin"
  if [ -d "$SOURCE/data/Help" ]; then
    expect_file usr/share/tarnel/Help/index.html
  fi
  # Nothing outside the places a package may use; nothing under /usr/local.
  local stray
  stray=$(grep -v -E '^(usr(/(bin|lib|share)(/.*)?)?|etc(/xdg(/autostart(/.*)?)?)?)$' "$OUT/files.txt")
  [ -z "$stray" ] || fail "files outside usr/bin, usr/lib, usr/share and etc/xdg/autostart: $stray"
  grep -q '^usr/local' "$OUT/files.txt" && fail "files under usr/local"
  # Control fields: the libraries found by dpkg-shlibdeps.
  local depends; depends=$(dpkg-deb -f "$pkg" Depends)
  for lib in libc6 libstdc++6; do
    [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
  done
  dpkg-deb --ctrl-tarfile "$pkg" | tar -tvf - ./postinst 2>/dev/null | grep -q '^-rwxr-xr-x' ||
    fail "the package has no executable postinst (the udev trigger after installing)"
  if [ "$TARNEL" = 1 ]; then
    [ -x "$root/usr/bin/tarnel" ] || fail "the package has no executable usr/bin/tarnel"
    expect_file usr/share/man/man1/tarnel.1.gz
    expect_same "$SOURCE/packaging/$APP_ID.desktop" "usr/share/applications/$APP_ID.desktop"
    expect_same "$SOURCE/packaging/$APP_ID-autostart.desktop" "etc/xdg/autostart/$APP_ID.desktop"
    expect_file "usr/share/metainfo/$APP_ID.metainfo.xml"
    grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$APP_ID.metainfo.xml" ||
      fail "the metainfo names no release $version"
    local size
    for size in 16 22 24 32 48 64 128 256; do
      expect_file "usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    done
    for size in 16 22 24 32 48 64; do
      expect_file "usr/share/icons/hicolor/${size}x${size}/status/$APP_ID-connected.png"
      expect_file "usr/share/icons/hicolor/${size}x${size}/status/$APP_ID-attention.png"
    done
    [[ "$depends" == *libqt6widgets6* ]] || fail "Depends lacks libqt6widgets6: $depends"
    dpkg-deb --ctrl-tarfile "$pkg" | tar -xO ./conffiles 2>/dev/null | grep -qx "/etc/xdg/autostart/$APP_ID.desktop" ||
      fail "the autostart entry is not a conffile"
  fi
  finish
}

lint() {
  local pkg; pkg=$(deb)
  [ -n "$pkg" ] && [ -d "$root" ] || { fail "no unpacked package in $OUT (the build step failed)"; finish; }
  local ran=0
  if command -v lintian >/dev/null; then
    ran=1
    # Errors and warnings fail; the package's own override file states why any is accepted.
    lintian --fail-on error,warning "$pkg" >"$OUT/lintian.log" 2>&1 ||
      { cat "$OUT/lintian.log" >&2; fail "lintian found errors or warnings"; }
    grep -E '^[EW]: ' "$OUT/lintian.log" >&2
  else echo "note: lintian is not installed; skipped"; fi
  if [ "$TARNEL" = 1 ]; then
    if command -v desktop-file-validate >/dev/null; then
      ran=1
      for f in "usr/share/applications/$APP_ID.desktop" "etc/xdg/autostart/$APP_ID.desktop"; do
        desktop-file-validate "$root/$f" || fail "desktop-file-validate $f"
      done
    else echo "note: desktop-file-validate is not installed; skipped"; fi
    if command -v appstreamcli >/dev/null; then
      ran=1
      appstreamcli validate --no-net --strict "$root/usr/share/metainfo/$APP_ID.metainfo.xml" ||
        fail "appstreamcli validate found errors or warnings"
    else echo "note: appstreamcli is not installed; skipped"; fi
  fi
  # udevadm verify came with systemd 253; older udevadm knows no such command, and our own
  # reader of the rule is the udev_rule test.
  if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
    ran=1
    udevadm verify "$root/usr/lib/udev/rules.d/70-tarnel.rules" || fail "udevadm verify 70-tarnel.rules"
  else echo "note: this udevadm cannot verify rules; the udev_rule test reads the rule"; fi
  # The manual pages as man shows them: no warning from groff.
  if command -v man >/dev/null; then
    ran=1
    for page in "$root"/usr/share/man/man1/*.1.gz; do
      local warnings
      warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
      [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    done
  fi
  [ "$ran" = 1 ] || { echo "SKIP: none of the checkers is installed (scripts/deps installs them)"; exit 77; }
  finish
}

# Every option and command that a program's --help lists is in its manual page.
man_covers_help() {
  local name=$1 help=$2 page text word
  page="$root/usr/share/man/man1/$name.1.gz"
  text=$(MANWIDTH=200 man -l "$page" 2>/dev/null) || { fail "man cannot show $name.1"; return; }
  for word in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qF -- "$word" <<<"$text" || fail "$name.1 does not mention $word from $name --help"
  done
  for word in $(sed -n '/^commands:/,/^$/p' <<<"$help" | awk 'NR > 1 && NF {print $1}'); do
    grep -qE -- "(^|[^a-z])$word([^a-z]|$)" <<<"$text" || fail "$name.1 does not mention the command $word"
  done
}

# The programs of a tree at PREFIX: they start, answer --help, and use the data beside them.
run_tree() {
  local prefix=$1 label=$2 out version
  version=$(dpkg-deb -f "$(deb)" Version)
  out=$(private_home "$label" "$prefix/bin/tarnelctl" --help 2>&1) || fail "$label: tarnelctl --help: $out"
  command -v man >/dev/null && man_covers_help tarnelctl "$out"
  out=$(private_home "$label" "$prefix/bin/tarnelctl" --version 2>&1)
  [ "$out" = "tarnelctl $version" ] || fail "$label: tarnelctl --version says '$out', the package is $version"
  # With the relocate step, the language file of this tree is marked and must be the one read.
  [ "$step" = relocate ] && sed -i 's/^1=Wave$/1=Wave of the '"$label"' tree/' "$prefix/share/tarnel/Lang0409.ini"
  out=$(private_home "$label" "$prefix/bin/tarnelctl" --simulate="$OUT/$step/home-$label/kb.state" info 2>&1) ||
    fail "$label: tarnelctl --simulate info: $out"
  [[ "$out" == *"1 Wave"* ]] || fail "$label: tarnelctl --simulate info shows no effect names: $out"
  if [ "$step" = relocate ] && [[ "$out" != *"1 Wave of the $label tree"* ]]; then
    fail "$label: tarnelctl read another data root than $prefix/share/tarnel: $out"
  fi
  [ "$TARNEL" = 1 ] || return 0
  out=$(private_home "$label" timeout 20 "$prefix/bin/tarnel" --help 2>&1) || fail "$label: tarnel --help: $out"
  [[ "$out" == *--simulate* ]] || fail "$label: tarnel --help says nothing of --simulate: $out"
  command -v man >/dev/null && man_covers_help tarnel "$out"
  out=$(private_home "$label" timeout 20 "$prefix/bin/tarnel" --version 2>&1)
  [ "$out" = "tarnel $version" ] || fail "$label: tarnel --version says '$out', the package is $version"
  tarnel_starts "$prefix" "$label"
  # Without one of this tree's skin pictures the program ends naming it: it read this tree.
  rm "$prefix/share/tarnel/Skins/icon_128.png"
  out=$(private_home "$label" timeout 20 "$prefix/bin/tarnel" --simulate 2>&1)
  local rc=$?
  [ "$rc" = 3 ] && [[ "$out" == *"$prefix/share/tarnel/Skins/icon_128.png"* ]] ||
    fail "$label: tarnel without its tray icon ended with $rc, not 3 naming $prefix/share/tarnel/Skins/icon_128.png: $out"
}

# The tray program starts from the tree with the simulated keyboard: its window listens for a
# second start (the socket tarnel-PID.socket in the private runtime folder) within 30 s, and
# `tarnel /Kill` from the same tree ends it with exit status 0.
tarnel_starts() {
  local prefix=$1 label=$2 runtime="$OUT/$step/home-$2/runtime" log="$OUT/$step/tarnel-$2.log"
  local shell socket="" pid i rc
  # The time limit ends it should it never come up or never end.
  private_home "$label" timeout 60 "$prefix/bin/tarnel" --simulate >"$log" 2>&1 &
  shell=$!
  for ((i = 0; i < 300; i++)); do
    socket=$(find "$runtime" -maxdepth 1 -type s -name 'tarnel-*.socket' | head -n 1)
    [ -n "$socket" ] && break
    kill -0 "$shell" 2>/dev/null || break
    sleep 0.1
  done
  pid=${socket##*/tarnel-}
  pid=${pid%.socket}
  if [ -z "$socket" ] || ! kill -0 "$pid" 2>/dev/null; then
    fail "$label: tarnel --simulate did not come up: $(cat "$log")"
    [ -n "$socket" ] && kill "$pid" 2>/dev/null
    wait "$shell" 2>/dev/null
    return
  fi
  private_home "$label" timeout 20 "$prefix/bin/tarnel" /Kill || fail "$label: tarnel /Kill ended with $?"
  for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$label: tarnel /Kill did not end the running instance within 10 s"
    kill "$pid"
  fi
  wait "$shell"
  rc=$?
  [ "$rc" = 0 ] || fail "$label: the instance ended by /Kill exited with $rc: $(cat "$log")"
}

run() {
  need dpkg-deb
  local pkg; pkg=$(deb)
  [ -n "$pkg" ] || { fail "no package in $OUT (the build step failed)"; finish; }
  # Unpacked again into a tree of this step's own: the runs mark its language file.
  local unpacked="$OUT/$step/unpacked" moved="$OUT/$step/moved/opt/tarnel"
  rm -rf "${OUT:?}/$step" && mkdir -p "$moved" && dpkg-deb -x "$pkg" "$unpacked" || { fail "dpkg-deb -x $pkg"; finish; }
  cp -a "$unpacked/usr/." "$moved/"
  run_tree "$unpacked/usr" unpacked
  # The same tree moved elsewhere, under another prefix.
  run_tree "$moved" moved
  finish
}

case $step in
  build|contents|lint|run) "$step" ;;
  relocate) run ;;
  *) echo "unknown step '$step' (build, contents, lint, run or relocate)" >&2; exit 2 ;;
esac
