#!/usr/bin/env bash
# Builds Tessarine v2 on Debian 12.
#
#   ./build.sh           install build packages, build the Release module, install it in ~/.vst3
#   ./build.sh --test    install build and test packages, build everything, run the test suite
#   ./build.sh --bench   build and run the benchmarks
#
# Run as root (it calls apt-get) or as a user who can install the listed packages already.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
mode=${1:-install}
jobs=$(nproc)

build_packages=(g++ cmake ninja-build pkg-config juce-modules-source juce-tools fonts-cantarell)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth x11-apps clang-14 libclang-rt-14-dev)

install_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
        exit 1
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local dir=$1; shift
    cmake -S "$here" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --parallel "$jobs"
}

case "$mode" in
    install)
        install_packages "${build_packages[@]}"
        configure_and_build "$here/build/release" -DCMAKE_BUILD_TYPE=Release
        mkdir -p "$HOME/.vst3"
        rm -rf "$HOME/.vst3/Tessarine2Linux.vst3"
        cp -r "$here/build/release/Tessarine2Linux_artefacts/Release/VST3/Tessarine2Linux.vst3" "$HOME/.vst3/"
        echo "Installed $HOME/.vst3/Tessarine2Linux.vst3"
        ;;
    --test)
        install_packages "${build_packages[@]}" "${test_packages[@]}"
        configure_and_build "$here/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARINE_LTO=OFF -DTESSARINE_BUILD_TESTS=ON
        # Widgets and the editor need an X display; the tests get a private one.
        xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$here/build/test" --output-on-failure -j "$jobs"
        ;;
    --bench)
        install_packages "${build_packages[@]}" "${test_packages[@]}"
        configure_and_build "$here/build/bench" -DCMAKE_BUILD_TYPE=Release -DTESSARINE_LTO=OFF -DTESSARINE_BUILD_BENCHMARKS=ON
        for benchmark in "$here"/build/bench/bench/*_bench; do "$benchmark"; done
        ;;
    *)
        echo "usage: $0 [--test | --bench]" >&2
        exit 2
        ;;
esac
