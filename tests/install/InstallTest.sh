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
    # A folder that is no bundle is refused, and nothing else in ~/.vst3 changes.
    local before
    before=$(listing "$HOME/.vst3")
    if "$source_dir/build.sh" --install-bundle "$bundle/Contents"; then fail "installed a folder that is no bundle"; fi
    [ "$(listing "$HOME/.vst3")" = "$before" ] || fail "a refused install changed ~/.vst3"
}

# A copy of the parts of the clone that build.sh uses before it builds, which any account can read
# (the clone may lie in a folder only its owner can enter), without a build folder.
copy_clone() {
    clone=$work/clone
    mkdir -p "$clone/cmake"
    cp "$source_dir/build.sh" "$clone/"
    cp "$source_dir/cmake/TessarineInstallBundle.cmake" "$clone/cmake/"
    cp -r "$bundle" "$clone/"
    chmod -R a+rX "$work"
    reference=$clone/${bundle##*/}
}

# sudo ./build.sh --install-bundle, called by USER: nobody, who exists on every Debian system and
# is not the account running the test, so that the owner of the installed files tells whether the
# install ran as that user; or root, who may call sudo too.
case_under_sudo() {
    local user=$1
    if [ "$(id -u)" -ne 0 ]; then
        echo "Skipped: sudo runs build.sh as root, and this test is not root"
        exit 77
    fi
    copy_clone
    as_owner=(runuser -u "$user" --)

    # The user's home as the system reports it: a temporary folder of theirs.
    local user_home=$work/user-home
    mkdir "$user_home" "$work/bin"
    chown "$user": "$user_home"
    cat > "$work/bin/getent" <<END
#!/bin/sh
[ "\$*" = "passwd $user" ] && echo "$user:x:$(id -u "$user"):$(id -g "$user"):$user:$user_home:/bin/sh"
END
    chmod a+rx "$work/bin/getent"

    cd "$clone"
    expect_install_replaces "$user_home/.vst3" \
        timeout 120 env SUDO_USER="$user" PATH="$work/bin:$PATH" ./build.sh --install-bundle "${bundle##*/}"
    local foreign
    foreign=$(find "$user_home" ! -user "$user")
    [ -z "$foreign" ] || fail "not owned by $user: $foreign"
    [ ! -e "$HOME/.vst3" ] || fail "installed into the home of the account that ran sudo"
}

# A normal user (id reports uid 1000), with every program of the system on PATH except sudo, and
# except cmake so that nothing is built by mistake; dpkg-query reports the packages as INSTALLED
# (yes or no). SUDO "refusing" puts a sudo there that refuses (a user not in sudoers) and notes the
# command it was asked to run.
pretend_normal_user() {
    local installed=$1 sudo=$2
    mkdir "$work/bin" "$work/system"
    local program
    for program in /usr/bin/* /usr/sbin/*; do
        case "${program##*/}" in sudo | cmake) ;; *) ln -sf "$program" "$work/system/" ;; esac
    done
    printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 && exit 0\nexec /usr/bin/id "$@"\n' > "$work/bin/id"
    if [ "$installed" = yes ]; then
        printf '#!/bin/sh\necho "install ok installed"\n' > "$work/bin/dpkg-query"
    else
        printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
    fi
    if [ "$sudo" = refusing ]; then
        printf '#!/bin/sh\necho "$*" > "%s/sudo-command"\necho "sudo asks for the password"\nexit 1\n' "$work" > "$work/bin/sudo"
    fi
    chmod +x "$work"/bin/*
}

# Runs build.sh as the pretended user; it must stop. Its output is left in $output.
expect_build_sh_stops() {
    if output=$(cd "$clone" && PATH="$work/bin:$work/system" ./build.sh "$@" 2>&1); then fail "build.sh went on"; fi
    echo "$output"
}

# The su -c command that the output advises, as su would receive it.
advised_root_command() {
    local advice
    advice=$(grep '^ *su -c ' <<<"$output") || fail "no su -c command to run as root"
    mkdir -p "$work/su"
    printf '#!/bin/sh\n[ "$1" = -c ] && printf %%s "$2"\n' > "$work/su/su"
    chmod +x "$work/su/su"
    (PATH="$work/su:$PATH" && eval "$advice")
}

# sudo was asked, after the output said what for, to run the command that the advice gives for su.
expect_sudo_asked_after() {
    local announcement=$1
    [ "$(grep -nxF -e "$announcement" -e "sudo asks for the password" <<<"$output" | cut -d: -f2-)" = "$announcement
sudo asks for the password" ] || fail "sudo asked before saying what for"
    [ "$(cat "$work/sudo-command")" = "sh -c $(advised_root_command)" ] || fail "the advice is not the command sudo was asked to run"
}

# ./build.sh with none of the build packages installed: without sudo, or with a sudo that refuses.
case_packages_without_sudo() {
    local sudo=$1
    copy_clone
    pretend_normal_user no "$sudo"
    expect_build_sh_stops
    local packages
    packages=$(sed -n 's/^build_packages=(\(.*\))$/\1/p' "$source_dir/build.sh")
    local announcement="Installing the Debian packages needed to build the plug-in: $packages"
    grep -qxF "$announcement" <<<"$output" || fail "the packages and the reason are not named"
    if [ "$sudo" = refusing ]; then
        expect_sudo_asked_after "$announcement"
    fi

    # The advice, run with apt-get standing in, installs exactly the missing packages.
    mkdir "$work/apt"
    printf '#!/bin/sh\necho "$*" >> "%s/apt-get-runs"\n' "$work" > "$work/apt/apt-get"
    chmod +x "$work/apt/apt-get"
    PATH="$work/apt:$PATH" sh -c "$(advised_root_command)"
    [ "$(cat "$work/apt-get-runs")" = "update -qq
install -y -qq --no-install-recommends $packages" ] || fail "the su -c command does not install the packages"
}

# ./build.sh --windows with Debian's source packages ENABLED or not (apt-cache reporting a long
# source record, or none), with a sudo that refuses; apt-get stands in and refuses to get sources.
case_windows_sources() {
    local enabled=$1
    copy_clone
    pretend_normal_user yes refusing
    if [ "$enabled" = yes ]; then
        printf '#!/bin/sh\necho "Package: libpng1.6"\nseq 100000\n' > "$work/bin/apt-cache"
    else
        printf '#!/bin/sh\n' > "$work/bin/apt-cache"
    fi
    printf '#!/bin/sh\necho "apt-get $*"\nexit 1\n' > "$work/bin/apt-get"
    chmod +x "$work"/bin/*
    expect_build_sh_stops --windows
    local announcement="Adding a deb-src entry under /etc/apt: the Windows module builds libpng and libjpeg from Debian's source packages"
    if [ "$enabled" = yes ]; then
        [ ! -e "$work/sudo-command" ] || fail "asked sudo although the source packages are enabled"
        grep -qxF "apt-get source -qq libjpeg-turbo libpng1.6" <<<"$output" || fail "did not go on to get the sources"
    else
        expect_sudo_asked_after "$announcement"
        [[ "$(advised_root_command)" == *"> /etc/apt/sources.list.d/tessarine-deb-src."* ]] || fail "the advice adds no deb-src entry"
    fi
}

case_cmake_rule() {
    cmake --install "$build_dir" --prefix "$work/prefix"
    expect_built_bundle_at "$work/prefix/lib/vst3/${bundle##*/}"
    # A distribution package's install, below DESTDIR: replacing the earlier install stays there too.
    expect_install_replaces "$work/package/usr/lib/vst3" env DESTDIR="$work/package" cmake --install "$build_dir" --prefix /usr
}

case "$test_case" in
    into-home) case_into_home ;;
    under-sudo) case_under_sudo nobody ;;
    under-sudo-by-root) case_under_sudo root ;;
    without-sudo) case_packages_without_sudo missing ;;
    sudo-refusing) case_packages_without_sudo refusing ;;
    sources-sudo-refusing) case_windows_sources no ;;
    sources-enabled) case_windows_sources yes ;;
    cmake-rule) case_cmake_rule ;;
    *) fail "unknown case $test_case" ;;
esac
echo "PASS"
