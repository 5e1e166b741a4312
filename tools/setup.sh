#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are missing.
#   tools/setup.sh build   the build group only: what building and running
#                          versw needs (tools/demo.sh)
#   tools/setup.sh         every group, and then the runtime of the
#                          installed clang (libclang-rt-N-dev, N its major
#                          version), which the sanitizer build and the
#                          fuzzer link
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
only=${1:-}
case $only in
    '' | build) ;;
    *)
        echo "tools/setup.sh: the only group that can be picked is 'build', not '$only'" >&2
        exit 2
        ;;
esac

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

install() {
    local missing=()
    for package in "$@"; do
        installed "$package" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# The major version of the installed clang: from `clang --version`, else from
# the clang package's dependency on clang-N.
clang_major() {
    local version
    version=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' |
        head -n 1)
    [ -z "$version" ] && version=$(dpkg-query -W -f='${Depends}' clang 2>/dev/null |
        sed -n 's/.*clang-\([0-9][0-9]*\).*/\1/p')
    echo "$version"
}

packages=()
while read -r group package rest; do
    case "$group" in '' | '#'*) continue ;; esac
    if [ -z "$package" ] || [ -n "$rest" ] || { [ "$group" != build ] && [ "$group" != test ]; }; then
        echo "tools/setup.sh: packages.txt: not 'build PACKAGE' or 'test PACKAGE': $group $package $rest" >&2
        exit 1
    fi
    [ -n "$only" ] && [ "$group" != "$only" ] && continue
    packages+=("$package")
done < "$here/packages.txt"
install "${packages[@]}"
[ -n "$only" ] && exit 0

major=$(clang_major)
if [ -z "$major" ]; then
    echo "tools/setup.sh: cannot tell the version of the installed clang" >&2
    exit 1
fi
install "libclang-rt-$major-dev"
