# Sourced by the build, test and fuzz scripts: installs the Debian packages a
# step needs when they are missing (as root; otherwise it prints the exact
# command and stops), and runs the cross build.

# need_packages PACKAGE... (a package may carry an architecture, as wine32:i386)
need_packages() {
  missing=""
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
  done
  [ -z "$missing" ] && return 0
  needs_i386=""
  case "$missing" in *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || needs_i386=1 ;; esac
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing. Run as root:" >&2
    [ -n "$needs_i386" ] && echo "  dpkg --add-architecture i386" >&2
    echo "  apt-get update && apt-get install -y$missing" >&2
    exit 1
  fi
  [ -n "$needs_i386" ] && dpkg --add-architecture i386
  apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
}

BUILD_PACKAGES="cmake make g++-mingw-w64-i686 binutils-mingw-w64-i686 libcli11-dev nlohmann-json3-dev"
FUZZ_PACKAGES="cmake make clang-14 libclang-rt-14-dev libc6-dev-i386 lib32stdc++-12-dev"
TEST_PACKAGES="$BUILD_PACKAGES wine wine32:i386 googletest gettext python3 translate-toolkit python3-polib $FUZZ_PACKAGES"
PACKAGE_PACKAGES="$BUILD_PACKAGES zip"

# build_windows DIR ON|OFF: the cross build, with or without stand-ins and tests.
build_windows() {
  cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS="$2"
  cmake --build "$1" -j "$(nproc)"
}
