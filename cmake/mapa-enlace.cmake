# The programs handed out: the linker writes a map of every input it used
# (each archive member it took, and why) beside the program, as NAME.map.
# scripts/check-notices reads it to tell what a download must give notice of.
add_link_options("LINKER:-Map=${PROJECT_BINARY_DIR}/$<TARGET_PROPERTY:NAME>.map")
