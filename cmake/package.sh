#!/usr/bin/env bash
# Builds the Debian packages (delvex, libdelvex-dev, libdelvex-strlib1,
# libdelvex-keys1) the way Debian builds a package: prefix /usr (so the
# libraries go to the multiarch folder), the hardening flags from
# dpkg-buildflags, static and shared libraries from one build.
#   cmake/package.sh [build-dir]      (default: build-deb)
# The .deb files land in the build directory.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$src/build-deb}

cxxflags="" ldflags=""
if command -v dpkg-buildflags >/dev/null; then
  export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
  # CMake reads no CPPFLAGS; the preprocessor flags (_FORTIFY_SOURCE) go with
  # the compiler's.
  cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  ldflags=$(dpkg-buildflags --get LDFLAGS)
fi

# Flags given on every run, so a build directory made earlier gets them too.
cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags"
cmake --build "$out" -j2
(cd "$out" && cpack -G DEB)
ls "$out"/*.deb
