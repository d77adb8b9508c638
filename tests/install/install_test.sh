#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game from another folder:
# it must find its assets beside itself, and the desktop entry, icons and metadata must be there;
# racer-server runs from the prefix and its systemd unit passes systemd-analyze verify.
# Usage: install_test.sh BUILD_FOLDER
set -uo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }
for file in bin/racer share/racer/Data/GameConfig1.json share/applications/io.github.racer_game.Racer.desktop \
            share/metainfo/io.github.racer_game.Racer.metainfo.xml share/icons/hicolor/48x48/apps/racer.png \
            share/icons/hicolor/256x256/apps/racer.png bin/racer-server bin/racer-load \
            lib/systemd/system/racer-server.service lib/sysusers.d/racer-server.conf; do
    [ -e "$tmp/prefix/$file" ] || fail "$file was not installed"
done

mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere" || fail "no folder"
# Neither the source tree's assets nor the environment: only the installed share/racer/.
out=$(env -u RACER_ASSETS XDG_DATA_HOME="$tmp/data" "$tmp/prefix/bin/racer" --headless 2>&1)
status=$?
[ $status -eq 0 ] || { echo "$out"; fail "the installed racer --headless exited $status"; }
grep -q "headless demo ran" <<<"$out" || { echo "$out"; fail "no headless demo"; }

out=$("$tmp/prefix/bin/racer" --version 2>&1) || fail "--version failed"
grep -q "^racer [0-9]" <<<"$out" || fail "--version printed '$out'"

# Assets that are not there: a clear message naming --assets, status 2.
mkdir -p "$tmp/empty"
out=$("$tmp/prefix/bin/racer" --headless --assets "$tmp/empty" 2>&1)
status=$?
[ $status -eq 2 ] || fail "an empty --assets folder exited $status"
grep -q -- "--assets" <<<"$out" || fail "the message does not point at --assets: $out"
out=$("$tmp/prefix/bin/racer-server" --version 2>&1) || fail "racer-server --version failed: $out"
grep -q "^racer-server [0-9]" <<<"$out" || fail "racer-server --version printed '$out'"
unit=$tmp/prefix/lib/systemd/system/racer-server.service
grep -qx "ExecStart=$tmp/prefix/bin/racer-server" "$unit" || fail "the unit does not start the installed racer-server"
for line in User=racer-server StateDirectory=racer-server ProtectSystem=strict NoNewPrivileges=yes \
            Restart=on-failure KillSignal=SIGTERM; do
    grep -qx "$line" "$unit" || fail "the unit lacks $line"
done
if command -v systemd-analyze >/dev/null; then
    out=$(systemd-analyze verify "$unit" 2>&1) || fail "systemd-analyze verify: $out"
else
    echo "systemd-analyze is not installed: the unit was not verified"
fi
echo "installed and played from $tmp/elsewhere"
