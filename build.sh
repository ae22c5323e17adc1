#!/usr/bin/env bash
# Builds Tessarine v2 on Debian 12.
#
#   ./build.sh           install build packages, build the Release module, install it in ~/.vst3
#   ./build.sh --test    install build and test packages, build everything, run the whole test suite:
#                        the plain run, then the AddressSanitizer and ThreadSanitizer runs
#   ./build.sh --test --plain  only the plain run (build/test, with the Windows checks and the fuzzers)
#   ./build.sh --test --asan   only the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer (build/asan)
#   ./build.sh --test --tsan   only the threaded scenarios under ThreadSanitizer (build/tsan)
#                              (the three may be combined)
#   ./build.sh --bench   build and run the benchmarks
#   ./build.sh --windows cross-build the Windows module MorwendalTessarine2.vst3 in build/windows
#   ./build.sh --install-bundle DIR  install the built bundle DIR into ~/.vst3 (the last step of ./build.sh)
#
# The plain run also cross-builds the Windows module and checks it under Wine, and after the suite
# runs the fuzz targets for about a minute each (build/fuzz).
#
# Run it as yourself: missing packages are installed through sudo, after saying which and why.
# Run as root it builds and installs as root. Run under sudo, only the package installation runs as
# root: the build and the install run as the user who called sudo, into that user's ~/.vst3.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
arguments=("$@")
mode=${1:-install}
# TESSARINE_JOBS limits the parallel build and test jobs on a shared machine.
jobs=${TESSARINE_JOBS:-$(nproc)}

build_packages=(g++ cmake ninja-build pkg-config juce-modules-source juce-tools fonts-cantarell)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth x11-apps libxcomposite-dev clang-14 libclang-rt-14-dev wine64)
sanitizer_packages=(libasan8 libubsan1 libtsan2)
windows_packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev dpkg-dev)

# Runs a shell command as root: directly when root, otherwise through sudo. Where sudo is missing
# or refuses, it says how to run the command as root instead, and stops.
as_root() {
    local command=$1
    if [ "$(id -u)" -eq 0 ]; then
        sh -c "$command"
        return
    fi
    if command -v sudo >/dev/null; then
        echo "This needs root: asking sudo."
        sudo sh -c "$command" && return 0
        echo "sudo did not run it." >&2
    else
        echo "sudo is not installed." >&2
    fi
    echo "Run this as root, then run $0 again as yourself:" >&2
    echo "    su -c '${command//\'/\'\\\'\'}'" >&2
    exit 1
}

# install_packages PURPOSE PACKAGE...: installs those of the packages that are missing.
install_packages() {
    local purpose=$1; shift
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing the Debian packages needed $purpose: ${missing[*]}"
    as_root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ${missing[*]}"
}

# Under sudo, everything after the steps that need root runs again as the user who called sudo,
# with that user's home: the build tree stays theirs and the bundle lands in their ~/.vst3.
run_as_invoking_user() {
    [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] || return 0
    local home
    if ! home=$(getent passwd "$SUDO_USER" | cut -d: -f6) || [ -z "$home" ]; then
        echo "No home folder found for $SUDO_USER" >&2
        exit 1
    fi
    exec runuser -u "$SUDO_USER" -- env -u SUDO_USER HOME="$home" "$here/build.sh" "${arguments[@]}"
}

# Installs a built bundle into ~/.vst3, where Linux VST3 hosts look for the user's plug-ins, with
# the script the CMake install rule uses.
install_bundle() {
    local bundle=$1
    cmake -DTESSARINE_BUNDLE="$bundle" -DTESSARINE_BUNDLE_DESTINATION="$HOME/.vst3" -P "$here/cmake/TessarineInstallBundle.cmake"
    echo "Installed $HOME/.vst3/$(basename "$bundle")"
}

# libpng and libjpeg have no MinGW packages in Debian: they are built from Debian's own source
# packages, once per build tree, into the prefix that the windows preset names.
windows_build=$here/build/windows
windows_dependencies=$here/build/windows-dependencies
windows_toolchain=(-DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake")

# Needed only while the Windows image libraries are still to be built; it changes /etc/apt, so it
# runs before the build, with the package installation.
enable_source_packages() {
    [ -f "$windows_dependencies/prefix/.complete" ] && return 0
    # grep reads all of it: with -q, apt-cache would fail on the closed pipe and pipefail would
    # count the sources as missing.
    apt-cache showsrc libpng1.6 2>/dev/null | grep '^Package:' >/dev/null && return 0
    echo "Adding a deb-src entry under /etc/apt: the Windows module builds libpng and libjpeg from Debian's source packages"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        as_root "sed 's/^Types: deb\$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > /etc/apt/sources.list.d/tessarine-deb-src.sources && apt-get update -qq"
    else
        as_root "sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/tessarine-deb-src.list && apt-get update -qq"
    fi
}

build_windows_image_libraries() {
    local prefix=$windows_dependencies/prefix
    [ -f "$prefix/.complete" ] && return 0
    rm -rf "$windows_dependencies"
    mkdir -p "$windows_dependencies/source"
    (cd "$windows_dependencies/source" && apt-get source -qq libjpeg-turbo libpng1.6)
    local jpeg png
    jpeg=$(echo "$windows_dependencies"/source/libjpeg-turbo-*/)
    png=$(echo "$windows_dependencies"/source/libpng1.6-*/)
    local common=(-G Ninja "${windows_toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")

    cmake -S "$jpeg" -B "$windows_dependencies/jpeg" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    cmake --build "$windows_dependencies/jpeg" --parallel "$jobs"
    cmake --install "$windows_dependencies/jpeg"
    # JUCE reads libjpeg's internal declarations as well.
    cp "$jpeg/jpegint.h" "$prefix/include/"

    cmake -S "$png" -B "$windows_dependencies/png" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
    cmake --build "$windows_dependencies/png" --parallel "$jobs"
    cmake --install "$windows_dependencies/png"
    touch "$prefix/.complete"
}

build_windows_module() {
    build_windows_image_libraries
    configure_and_build "$windows_build" "$@"
}

# Each build folder build/NAME is configured by the preset NAME of CMakePresets.json; the
# arguments after the folder add settings that only this script knows.
configure_and_build() {
    local dir=$1; shift
    cmake -S "$here" --preset "$(basename "$dir")" "$@"
    cmake --build "$dir" --parallel "$jobs"
}

# The processes of this user that run a program from the folder, have it as their working
# folder (as everything that ctest starts there does) or run Wine in a prefix inside it (the Wine
# server works in a folder of its own), one "pid: command line" a line. Only that folder counts:
# builds and test runs in other folders may be going on at the same time. This script and the
# shells it was started from are never counted, wherever they are.
processes_from() {
    local folder=$1/ pid ours=" $BASHPID " parent=$$
    while [ "${parent:-0}" -gt 1 ]; do
        ours+="$parent "
        parent=$(awk '/^PPid:/ { print $2 }' "/proc/$parent/status" 2>/dev/null)
    done
    for pid in $( (find /proc/[0-9]*/ -maxdepth 1 \( -name exe -o -name cwd \) -lname "$folder*" 2>/dev/null
                   grep -lszF "WINEPREFIX=$folder" /proc/[0-9]*/environ) | cut -d/ -f3 | sort -un); do
        [[ "$ours" == *" $pid "* ]] && continue
        [ -r "/proc/$pid/cmdline" ] || continue
        echo "$pid: $(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)"
    done
    return 0
}

# A run leaves no process behind. What is still ending gets a few seconds (the X server and Wine
# go down asynchronously); anything still there then is named and killed, and fails the run.
check_nothing_left_running() {
    local dir=$1 left deadline=$((SECONDS + 15))
    left=$(processes_from "$dir")
    while [ -n "$left" ] && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.2
        left=$(processes_from "$dir")
    done
    [ -n "$left" ] || return 0
    echo "Processes from $dir still running after the tests (killed now):" >&2
    echo "$left" >&2
    local pid
    for pid in $(echo "$left" | cut -d: -f1); do kill -KILL "$pid" 2>/dev/null || true; done
    return 1
}

# Widgets and the editor need an X display; the tests get a private one. The run fails when it
# leaves a process behind.
run_suite() {
    local dir=$1; shift
    local status=0
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" || status=$?
    check_nothing_left_running "$dir" || status=1
    return "$status"
}

# Test names that the ThreadSanitizer run selects: the scenarios that drive one instance from
# several threads at once.
threaded_tests='Threaded'

# A sanitizer run of the suite in its own build folder; JUCE is compiled once more there, and the
# test programs carry their sanitizer options and suppressions (tests/support).
sanitized_tests() {
    case "$1" in
        asan) run_suite "$here/build/asan" ;;
        tsan) run_suite "$here/build/tsan" -R "$threaded_tests" ;;
    esac
}

# A sanitizer build takes longer than any other, so it starts while the run before it is still
# going, with half the jobs. Its output goes to build/NAME-build.log, shown when the build fails.
sanitized_build_pid=
start_sanitized_build() {
    local kind=$1
    mkdir -p "$here/build"
    # From the source folder: the test runs' process checks count what works in their build folder.
    (cd "$here" && jobs=$(( (jobs + 1) / 2 )) configure_and_build "$here/build/$kind" > "$here/build/$kind-build.log" 2>&1) &
    sanitized_build_pid=$!
}

finish_sanitized_build() {
    local kind=$1 pid=$sanitized_build_pid
    sanitized_build_pid=
    if ! wait "$pid"; then
        cat "$here/build/$kind-build.log"
        echo "the $kind build failed" >&2
        exit 1
    fi
    echo "Built build/$kind (log: build/$kind-build.log)"
}

# A run that fails stops the sanitizer build still going, compiler processes included.
stop_process_tree() {
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do stop_process_tree "$child"; done
    kill "$1" 2>/dev/null || true
}
trap '[ -z "$sanitized_build_pid" ] || stop_process_tree "$sanitized_build_pid"' EXIT

# libFuzzer runs of the host-state and preset-file readers (tests/presets/fuzz), in a clang build
# of their own (build/fuzz; JUCE is compiled once more there). Each target runs for
# TESSARINE_FUZZ_SECONDS (60 by default); a crash, hang or broken invariant fails the command.
run_fuzzers() {
    local dir=$here/build/fuzz
    cmake -S "$here" --preset fuzz -DTESSARINE_FUZZ_SECONDS="${TESSARINE_FUZZ_SECONDS:-60}"
    cmake --build "$dir" --parallel "$jobs" --target tessarine_state_fuzzer tessarine_preset_fuzzer
    local status=0
    ctest --test-dir "$dir" --output-on-failure -j 2 || status=$?
    check_nothing_left_running "$dir" || status=1
    return "$status"
}

# The test command: the plain suite, or the sanitizer runs named after --test.
run_tests() {
    local runs=()
    for option in "$@"; do
        case "$option" in
            --plain) runs+=(plain) ;;
            --asan) runs+=(asan) ;;
            --tsan) runs+=(tsan) ;;
            *) echo "unknown test option: $option" >&2; exit 2 ;;
        esac
    done
    [ ${#runs[@]} -gt 0 ] || runs=(plain asan tsan)
    install_packages "to build and run the tests" \
        "${build_packages[@]}" "${test_packages[@]}" "${sanitizer_packages[@]}" "${windows_packages[@]}"
    if [[ " ${runs[*]} " == *" plain "* ]]; then enable_source_packages; fi
    run_as_invoking_user
    local sanitized=()
    for run in "${runs[@]}"; do [ "$run" = plain ] || sanitized+=("$run"); done
    [ ${#sanitized[@]} -eq 0 ] || start_sanitized_build "${sanitized[0]}"
    if [[ " ${runs[*]} " == *" plain "* ]]; then
        # The Windows module and its probes first: the suite checks them under Wine.
        build_windows_module -DTESSARINE_BUILD_WINDOWS_TESTS=ON
        configure_and_build "$here/build/test" -DTESSARINE_WINDOWS_BUILD_DIR="$windows_build"
        run_suite "$here/build/test"
        run_fuzzers
    fi
    # Each sanitizer suite runs while the next sanitizer build is made.
    for index in "${!sanitized[@]}"; do
        finish_sanitized_build "${sanitized[$index]}"
        local next=${sanitized[$((index + 1))]:-}
        [ -z "$next" ] || start_sanitized_build "$next"
        sanitized_tests "${sanitized[$index]}"
    done
}

case "$mode" in
    install)
        install_packages "to build the plug-in" "${build_packages[@]}"
        run_as_invoking_user
        configure_and_build "$here/build/release"
        install_bundle "$here/build/release/Tessarine2Linux_artefacts/Release/VST3/Tessarine2Linux.vst3"
        ;;
    --install-bundle)
        [ $# -eq 2 ] || { echo "usage: $0 --install-bundle DIR" >&2; exit 2; }
        run_as_invoking_user
        install_bundle "$2"
        ;;
    --windows)
        install_packages "to cross-build the Windows module" "${build_packages[@]}" "${windows_packages[@]}"
        enable_source_packages
        run_as_invoking_user
        build_windows_module
        echo "Built $windows_build/MorwendalTessarine2_artefacts/Release/VST3/MorwendalTessarine2.vst3"
        ;;
    --test)
        run_tests "${@:2}"
        ;;
    --bench)
        install_packages "to build and run the benchmarks" "${build_packages[@]}" "${test_packages[@]}"
        run_as_invoking_user
        configure_and_build "$here/build/bench"
        for benchmark in "$here"/build/bench/bench/*_bench; do "$benchmark"; done
        ;;
    *)
        echo "usage: $0 [--test [--plain] [--asan] [--tsan] | --bench | --windows | --install-bundle DIR]" >&2
        exit 2
        ;;
esac
