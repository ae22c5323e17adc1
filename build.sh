#!/usr/bin/env bash
# Builds Tessarine v2 on Debian 12.
#
#   ./build.sh           install build packages, build the Release module, install it in ~/.vst3
#   ./build.sh --test    install build and test packages, build everything, run the test suite
#   ./build.sh --test --asan   the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer (build/asan)
#   ./build.sh --test --tsan   the threaded scenarios under ThreadSanitizer (build/tsan)
#                              (--asan and --tsan may be given together; either replaces the plain run)
#   ./build.sh --bench   build and run the benchmarks
#
# Run as root (it calls apt-get) or as a user who can install the listed packages already.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
mode=${1:-install}
# TESSARINE_JOBS limits the parallel build and test jobs on a shared machine.
jobs=${TESSARINE_JOBS:-$(nproc)}

build_packages=(g++ cmake ninja-build pkg-config juce-modules-source juce-tools fonts-cantarell)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth x11-apps clang-14 libclang-rt-14-dev)
sanitizer_packages=(libasan8 libubsan1 libtsan2)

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

test_build_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARINE_LTO=OFF -DTESSARINE_BUILD_TESTS=ON)

# Widgets and the editor need an X display; the tests get a private one.
run_suite() {
    local dir=$1; shift
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

# Test names that the ThreadSanitizer run selects: the scenarios that drive one instance from
# several threads at once.
threaded_tests='Threaded'

# A sanitizer run of the suite in its own build folder; JUCE is compiled once more there, and the
# test programs carry their sanitizer options and suppressions (tests/support).
run_sanitized_suite() {
    local kind=$1
    case "$kind" in
        asan)
            configure_and_build "$here/build/asan" "${test_build_options[@]}" -DTESSARINE_SANITIZER=address
            run_suite "$here/build/asan"
            ;;
        tsan)
            configure_and_build "$here/build/tsan" "${test_build_options[@]}" -DTESSARINE_SANITIZER=thread
            run_suite "$here/build/tsan" -R "$threaded_tests"
            ;;
    esac
}

# The test command: the plain suite, or the sanitizer runs named after --test.
run_tests() {
    local sanitizers=()
    for option in "$@"; do
        case "$option" in
            --asan) sanitizers+=(asan) ;;
            --tsan) sanitizers+=(tsan) ;;
            *) echo "unknown test option: $option" >&2; exit 2 ;;
        esac
    done
    install_packages "${build_packages[@]}" "${test_packages[@]}" "${sanitizer_packages[@]}"
    if [ ${#sanitizers[@]} -eq 0 ]; then
        configure_and_build "$here/build/test" "${test_build_options[@]}"
        run_suite "$here/build/test"
    fi
    for kind in "${sanitizers[@]}"; do
        run_sanitized_suite "$kind"
    done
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
        run_tests "${@:2}"
        ;;
    --bench)
        install_packages "${build_packages[@]}" "${test_packages[@]}"
        configure_and_build "$here/build/bench" -DCMAKE_BUILD_TYPE=Release -DTESSARINE_LTO=OFF -DTESSARINE_BUILD_BENCHMARKS=ON
        for benchmark in "$here"/build/bench/bench/*_bench; do "$benchmark"; done
        ;;
    *)
        echo "usage: $0 [--test [--asan] [--tsan] | --bench]" >&2
        exit 2
        ;;
esac
