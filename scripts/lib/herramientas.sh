# The programs the stages of scripts/test call, each with the Debian package
# that brings it (as scripts/install-deps names it). Checked right after the
# install, so that a package missing from a set is named in seconds, not by
# the stage that first needs it, minutes in. Sourced.
#
#   herramientas_faltan    prints "PROGRAM (package PACKAGE)" for each one
#                          missing; false when any is

HERRAMIENTAS=(
  # Building and the suites.
  cmake:cmake g++:g++ pkg-config:pkg-config clang++:clang
  Xvfb:xvfb Xorg:xserver-xorg-core xrandr:x11-xserver-utils xdotool:xdotool
  xwininfo:x11-utils openbox:openbox convert:imagemagick fusermount3:fuse3
  # The compositors.
  sway:sway Xwayland:xwayland foot:foot grim:grim wayland-scanner:libwayland-bin
  # The Windows build and its suite.
  x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix wine:wine unzip:unzip
  # The machines: made, entered, and run under qemu-user for arm64.
  mmdebstrap:mmdebstrap arch-test:arch-test bwrap:bubblewrap
  qemu-aarch64-static:qemu-user-static update-binfmts:binfmt-support
  # The release and its checks.
  git:git diffoscope:diffoscope-minimal
)

herramientas_faltan() {
  local par falta=0
  for par in "${HERRAMIENTAS[@]}"; do
    command -v "${par%%:*}" >/dev/null || { echo "${par%%:*} (package ${par#*:})"; falta=1; }
  done
  for par in debian:python3-debian elftools:python3-pyelftools pefile:python3-pefile \
    license_expression:python3-license-expression PIL:python3-pil; do
    /usr/bin/python3 -c "import ${par%%:*}" 2>/dev/null || { echo "python3 module ${par%%:*} (package ${par#*:})"; falta=1; }
  done
  return "$falta"
}
