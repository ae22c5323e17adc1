#!/usr/bin/env bash
# The install step: ./build.sh --install-bundle (the last step of ./build.sh) into the user's
# ~/.vst3, under sudo into the calling user's ~/.vst3 as that user, the advice given when the
# packages cannot be installed through sudo, and the CMake install rule. Everything happens in
# temporary folders with HOME pointing at one of them; no account is created or changed.
#
#   InstallTest.sh CASE SOURCE_DIR BUILD_DIR BUNDLE
set -euo pipefail

test_case=$1 source_dir=$2 build_dir=$3 bundle=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir "$HOME"
# Only the sudo case runs as if under sudo.
unset SUDO_USER

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The bundle an install must reproduce, and the command that runs as the owner of the installed files.
reference=$bundle
as_owner=()

# Names, types and permissions of every file and folder in a bundle.
listing() {
    (cd "$1" && find . -printf '%P %y %m\n' | sort)
}

expect_built_bundle_at() {
    local installed=$1
    [ -d "$installed" ] || fail "nothing installed at $installed"
    diff <(listing "$reference") <(listing "$installed") || fail "$installed does not hold the built bundle's files"
    diff -r "$reference" "$installed" || fail "$installed differs from the built bundle"
}

# expect_install_replaces FOLDER COMMAND...: the command installs the bundle into the folder of
# bundles; run again over an install it no longer matches (a changed module, a file it does not
# have), it puts back exactly the built bundle and leaves the other plug-ins in the folder alone.
expect_install_replaces() {
    local folder=$1; shift
    local installed=$folder/${reference##*/}
    "$@" || fail "the first install failed"
    expect_built_bundle_at "$installed"
    local module
    module=$(find "$installed" -name '*.so')
    [ -n "$module" ] || fail "no module file in $installed"
    "${as_owner[@]}" sh -c 'echo "an older version" > "$1" && touch "$2/stale-file-of-an-older-version" &&
        mkdir -p "$3/Other.vst3" && touch "$3/Other.vst3/module.so"' - "$module" "$installed/Contents" "$folder"
    "$@" || fail "the second install failed"
    expect_built_bundle_at "$installed"
    [ -f "$folder/Other.vst3/module.so" ] || fail "the install removed another plug-in beside it"
}

case_into_home() {
    # With a trailing slash, as shell completion writes it.
    expect_install_replaces "$HOME/.vst3" "$source_dir/build.sh" --install-bundle "$bundle/"
    # Something that is no bundle is refused before anything is removed.
    if "$source_dir/build.sh" --install-bundle "$HOME"; then fail "installed a folder that is no bundle"; fi
    expect_built_bundle_at "$HOME/.vst3/${bundle##*/}"
}

case_under_sudo() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "Skipped: sudo runs build.sh as root, and this test is not root"
        exit 77
    fi
    # nobody exists on every Debian system and is not the account running the test, so the owner
    # of the installed files tells whether the install ran as the calling user.
    local user=nobody
    # That user reads build.sh, its install script and the bundle from a copy: the clone may lie in
    # a folder only its owner can enter.
    local clone=$work/clone
    mkdir -p "$clone/cmake"
    cp "$source_dir/build.sh" "$clone/"
    cp "$source_dir/cmake/TessarineInstallBundle.cmake" "$clone/cmake/"
    cp -r "$bundle" "$clone/"
    chmod -R a+rX "$work"
    reference=$clone/${bundle##*/}
    as_owner=(runuser -u "$user" --)

    # The user's home as the system reports it: a temporary folder of theirs.
    local user_home=$work/user-home
    mkdir "$user_home" "$work/bin"
    chown "$user": "$user_home"
    cat > "$work/bin/getent" <<END
#!/bin/sh
[ "\$*" = "passwd $user" ] && echo "$user:x:$(id -u "$user"):$(id -g "$user"):$user:$user_home:/usr/sbin/nologin"
END
    chmod a+rx "$work/bin/getent"

    cd "$clone"
    expect_install_replaces "$user_home/.vst3" \
        env SUDO_USER="$user" PATH="$work/bin:$PATH" ./build.sh --install-bundle "${bundle##*/}"
    local foreign
    foreign=$(find "$user_home" ! -user "$user")
    [ -z "$foreign" ] || fail "not owned by $user: $foreign"
    [ ! -e "$HOME/.vst3" ] || fail "installed into the home of the account that ran sudo"
}

# A normal user (id reports uid 1000) on a system where none of the packages is installed, with
# every program of the system on PATH except sudo, and except cmake, so nothing is built by mistake.
# With SUDO set to "refusing", a sudo is there that refuses (a user not in sudoers).
case_packages_without_sudo() {
    local sudo=$1
    mkdir "$work/bin" "$work/system" "$work/root-shell"
    local program
    for program in /usr/bin/* /usr/sbin/*; do
        case "${program##*/}" in sudo | cmake) ;; *) ln -sf "$program" "$work/system/" ;; esac
    done
    printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 && exit 0\nexec /usr/bin/id "$@"\n' > "$work/bin/id"
    printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
    if [ "$sudo" = refusing ]; then
        printf '#!/bin/sh\necho "$*" > "%s/sudo-command"\necho "sudo asks for the password"\nexit 1\n' "$work" > "$work/bin/sudo"
    fi
    chmod +x "$work"/bin/*

    local output
    if output=$(PATH="$work/bin:$work/system" "$source_dir/build.sh" 2>&1); then fail "went on without the packages"; fi
    echo "$output"

    local packages
    packages=$(sed -n 's/^build_packages=(\(.*\))$/\1/p' "$source_dir/build.sh")
    local announcement="Installing the Debian packages needed to build the plug-in: $packages"
    grep -qxF "$announcement" <<<"$output" || fail "the packages and the reason are not named"
    local apt_command="apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $packages"
    if [ "$sudo" = refusing ]; then
        [ "$(cat "$work/sudo-command")" = "sh -c $apt_command" ] || fail "sudo was not asked to run apt-get for the packages"
        [ "$(grep -nxF -e "$announcement" -e "sudo asks for the password" <<<"$output" | cut -d: -f2-)" = "$announcement
sudo asks for the password" ] || fail "sudo asked before the packages were named"
    fi

    # The advice, run as it stands with su and apt-get standing in, runs exactly the installation.
    local advice
    advice=$(grep '^ *su -c ' <<<"$output") || fail "no su -c command to run as root"
    printf '#!/bin/sh\n[ "$1" = -c ] && exec sh -c "$2"\n' > "$work/root-shell/su"
    printf '#!/bin/sh\necho "$*" >> "%s/apt-get-runs"\n' "$work" > "$work/root-shell/apt-get"
    chmod +x "$work"/root-shell/*
    (PATH="$work/root-shell:$PATH" && eval "$advice")
    [ "$(cat "$work/apt-get-runs")" = "update -qq
install -y -qq --no-install-recommends $packages" ] || fail "the su -c command does not install the packages"
}

case_cmake_rule() {
    cmake --install "$build_dir" --prefix "$work/prefix"
    expect_built_bundle_at "$work/prefix/lib/vst3/${bundle##*/}"
    # A distribution package's install, below DESTDIR: replacing the earlier install stays there too.
    expect_install_replaces "$work/package/usr/lib/vst3" env DESTDIR="$work/package" cmake --install "$build_dir" --prefix /usr
}

case "$test_case" in
    into-home) case_into_home ;;
    under-sudo) case_under_sudo ;;
    without-sudo) case_packages_without_sudo missing ;;
    sudo-refusing) case_packages_without_sudo refusing ;;
    cmake-rule) case_cmake_rule ;;
    *) fail "unknown case $test_case" ;;
esac
echo "PASS"
