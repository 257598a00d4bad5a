#!/usr/bin/env bash
# Installs the Debian packages the engine, the game and their tests build against.
# Only what is missing is installed; run as root (or with sudo available).
#   tools/bootstrap.sh           what the default build and its tests need
#   tools/bootstrap.sh --clang   and the compiler of the clang preset
#   tools/bootstrap.sh --asan    (the asan preset needs nothing more)
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build ccache pkg-config git
    # managed runtime, C# compiler, managed tests
    mono-devel mono-mcs libnunit-cil-dev nunit-console
    # drawing
    libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
    # window, audio out, windowed tests
    libsdl2-dev xvfb xauth
    # images
    libpng-dev libjpeg-dev zlib1g-dev
    # web streams
    liblzma-dev
    # Ogg Vorbis
    libogg-dev libvorbis-dev
    # spectrum
    libkissfft-dev
    # physics
    libbullet-dev
    # networking
    libenet-dev libsodium-dev
    # downloads and their loopback test server
    libcurl4-openssl-dev libcpp-httplib-dev
    # shader language
    bison flex
    # fonts and data building
    libfreetype-dev fonts-dejavu-core nlohmann-json3-dev
    # zip archives
    libminizip-dev
    # C++ tests and benchmarks, and the check of the C++ formatting
    libgtest-dev libgmock-dev libbenchmark-dev clang-format
    # the tests' loopback-only network namespace
    iproute2 util-linux
    # the time zones a reproducible run may name
    tzdata
)
if [ "${1:-}" = "--clang" ]; then
    packages+=(clang)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "bootstrap: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
