#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# the three programs, the desktop entry (valid, starting the installed
# reader), its icon, the manual pages and the help page, which the installed
# reader shows in its own help window (F1's command) on a device that has
# none; a reader with no installed page beside it shows the device's own copy.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install failed"; }
for f in bin/vellicor bin/vellicor-db bin/vellicor-install; do
  [ -x "$prefix/$f" ] || fail "$f is not installed"
done
# The installed vellicor-db finds its SWORD reader (built where libsword is).
if [ -f "$build/libvellicor_sword.so" ]; then
  [ -f "$prefix/lib/vellicor/libvellicor_sword.so" ] || fail "lib/vellicor/libvellicor_sword.so is not installed"
  "$prefix/bin/vellicor-db" import --list >"$tmp/list.txt" 2>&1 || { cat "$tmp/list.txt"; fail "the installed vellicor-db cannot list SWORD modules"; }
fi
desktop="$prefix/share/applications/vellicor.desktop"
for f in "$desktop" share/icons/hicolor/scalable/apps/vellicor.svg share/vellicor/help/Vellicor30.htm \
  share/man/man1/vellicor.1 share/man/man1/vellicor-db.1 share/man/man1/vellicor-install.1; do
  [ -s "${f/#share/$prefix/share}" ] || fail "$f is not installed"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "vellicor.desktop does not validate"
else
  echo "desktop-file-validate is not installed (Debian package desktop-file-utils): the entry is not validated"
fi
grep -qx 'Categories=Education;Literature;' "$desktop" || fail "the categories are not Education;Literature;"
grep -qx 'Icon=vellicor' "$desktop" || fail "the entry does not name the icon"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "$prefix/bin/vellicor" ] || fail "Exec=$exec_line does not start the installed reader"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/vellicor.svg" || fail "the icon is not an SVG"
if command -v man >/dev/null; then
  for page in vellicor vellicor-db vellicor-install; do
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
    MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1" 2>/dev/null | grep -q "^NAME" || fail "$page.1 has no NAME"
  done
fi

# A device with one small Bible and no help page of its own.
device="$tmp/device"
mkdir -p "$device/My Documents/Bible"
printf 'Gen 1:1\tIn the beginning God created the heaven and the earth.\n' >"$tmp/tiny.txt"
"$prefix/bin/vellicor-db" build-text "$tmp/tiny.txt" "$device/My Documents/Bible/Tiny.pdb" >/dev/null ||
  fail "the installed vellicor-db cannot build a Bible"

# The help page shows in the reader's own window, never in a web browser: a
# stand-in opener writes down anything handed to it.
mkdir -p "$tmp/opener"
cat >"$tmp/opener/xdg-open" <<END
#!/bin/sh
printf '%s\n' "\$1" >>"$tmp/opened"
END
chmod +x "$tmp/opener/xdg-open"

# open_help READER: runs READER with F1's command and prints the caption of
# the help window it shows (the sheet= line of its report); what it wrote on
# stderr stays in reader.err.
open_help() {
  rm -f "$tmp/opened"
  local run=(env QT_QPA_PLATFORM=offscreen)
  command -v xvfb-run >/dev/null && run=(xvfb-run -a env QT_QPA_PLATFORM=xcb)
  PATH="$tmp/opener:$PATH" XDG_CURRENT_DESKTOP= DE= BROWSER= XDG_CONFIG_HOME="$tmp/config" \
    "${run[@]}" "$1" --device "$device" --command 57670 --print-state >"$tmp/state.txt" 2>"$tmp/reader.err" ||
    { cat "$tmp/reader.err" >&2; fail "$1 did not start"; }
  [ ! -s "$tmp/opened" ] || fail "$1 handed $(cat "$tmp/opened") to the desktop's opener"
  ! grep -q "openDocument\|openUrl" "$tmp/reader.err" || fail "$1 asked the desktop to open the help page"
  sed -n 's/^sheet=//p' "$tmp/state.txt"
}

shown=$(open_help "$exec_line")
[ "$shown" = "Vellicor help" ] || fail "the installed reader showed \"$shown\", not the installed help page"

# The reader alone in a folder: the device's copy (told apart by its title).
mkdir -p "$tmp/alone" "$device/Windows"
cp "$prefix/bin/vellicor" "$tmp/alone/vellicor"
sed 's|<title>.*</title>|<title>The device copy</title>|' "$prefix/share/vellicor/help/Vellicor30.htm" \
  >"$device/Windows/Vellicor30.htm"
shown=$(open_help "$tmp/alone/vellicor")
[ "$shown" = "The device copy" ] || fail "a reader without an installed help page showed \"$shown\", not the device's copy"

# A device's "copy" that is a link shows nothing else; the reader says the
# page is missing.
printf '[Desktop Entry]\nType=Application\nExec=false\n' >"$device/Windows/evil.desktop"
rm "$device/Windows/Vellicor30.htm"
ln -s evil.desktop "$device/Windows/Vellicor30.htm"
shown=$(open_help "$tmp/alone/vellicor")
[ -z "$shown" ] || fail "a help page that is a link showed \"$shown\""
grep -q 'The help page "Vellicor30.htm" cannot be found' "$tmp/reader.err" ||
  fail "no message says that the help page is missing: $(cat "$tmp/reader.err")"
echo "installed into $prefix: programs, desktop entry, icon, manual pages and help page found"
