# Cross-building the portable Linux program for 64-bit ARM in the build
# machine (scripts/build-linux aarch64): Debian's GCC for aarch64, and the
# arm64 libraries of the same machine, found through their multiarch folder
# (CMake takes it from the compiler) and arm64's pkg-config files.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
