#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when any is missing.
# `setup.sh play` installs only what building and playing the game needs; `setup.sh web` what the
# WebAssembly build (scripts/build.sh web) and its browser tests need.
set -euo pipefail
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if [ "${1:-}" = web ]; then
    # Debian's Emscripten (its JavaScript tools need node-acorn), the header-only libraries, the
    # source packages' unpacker, and Chromium with its driver for the browser tests.
    packages=(emscripten node-acorn dpkg-dev nlohmann-json3-dev libglm-dev libfmt-dev libcli11-dev
              libcpp-httplib-dev libstb-dev tcl chromium chromium-driver python3-selenium fonts-dejavu-core)
    # The libraries compiled to WebAssembly come from Debian's source packages: apt needs deb-src
    # entries for them. When none is configured, they are made from the machine's own deb
    # entries (same mirrors, suites and components), in a file of their own.
    if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
            /etc/apt/sources.list.d/*.sources; then
        src=/etc/apt/sources.list.d/racer-deb-src.sources
        {
            for f in /etc/apt/sources.list.d/*.sources; do
                [ -e "$f" ] || continue
                sed -E 's/^Types:.*/Types: deb-src/' "$f"
                echo
            done
        } | $sudo_cmd tee "$src" >/dev/null
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -e "$f" ] || continue
            sed -nE 's/^deb(\s)/deb-src\1/p' "$f"
        done | $sudo_cmd tee /etc/apt/sources.list.d/racer-deb-src.list >/dev/null
        [ -s "$src" ] || $sudo_cmd rm -f "$src"
        [ -s /etc/apt/sources.list.d/racer-deb-src.list ] || $sudo_cmd rm -f /etc/apt/sources.list.d/racer-deb-src.list
        $sudo_cmd apt-get update -qq
    fi
    missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        $sudo_cmd apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
    fi
    exit 0
fi
packages=(build-essential cmake pkg-config libsqlite3-dev nlohmann-json3-dev libglm-dev libfmt-dev
          libcli11-dev)
# The online back end as a service: HTTP client (the game's), the server's HTTP layer (Boost.Beast
# and Boost.Asio), random tickets and hashing.
packages+=(libcpp-httplib-dev libboost-dev libsodium-dev)
# racer-server past one machine: the PostgreSQL and Redis client libraries.
packages+=(libpqxx-dev libhiredis-dev zlib1g-dev)
# The SQLite backup of racer-server's database (the README's recipe), and systemd-analyze, which
# checks racer-server's unit (the install test).
packages+=(sqlite3 systemd)
# The desktop front end: window, GL, UI, sound, PNG writing, fonts.
packages+=(libsdl2-dev libepoxy-dev libimgui-dev libopenal-dev libstb-dev fonts-dejavu-core
           libgl1-mesa-dri)
# Tests and benchmarks, and Xvfb for the desktop tests.
if [ "${1:-}" != play ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang-format xvfb xauth)
    # The checks of the desktop entry and the AppStream metadata.
    packages+=(desktop-file-utils appstream)
    # The shipped data assets checked against their JSON Schemas (scripts/check-assets.py).
    packages+=(python3-jsonschema)
    # The fuzz targets: clang with its libFuzzer and sanitizer runtimes (scripts/fuzz.sh).
    packages+=(clang libclang-rt-14-dev)
    # The engines the back-end tests start for themselves (and the load benchmark).
    packages+=(postgresql redis-server)
    # racer-server's public leaderboard page, tested in headless Chromium through Selenium.
    packages+=(chromium chromium-driver python3-selenium)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    # Installing postgresql or redis-server would start their system services; the tests start
    # their own engines, so the package scripts are told not to (policy-rc.d answering 101).
    policy=/usr/sbin/policy-rc.d
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' | $sudo_cmd tee "$policy" >/dev/null
        $sudo_cmd chmod 755 "$policy"
        trap '$sudo_cmd rm -f "$policy"' EXIT
    fi
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
