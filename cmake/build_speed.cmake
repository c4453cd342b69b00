# A build from an empty compiler cache (CI) gives every target line tables only (-g1): about
# half the disk of full debug information, and faster to compile and link. A machine with a
# small disk must hold the build, the sanitizer build and the compiler cache at once.
# No precompiled headers: one per target took 200-400 MB each, over 12 GB for the tree,
# more than such a disk has free.
# Off by default: a developer's build keeps full debug information for the debugger.
option(VELTORA_CLEAN_BUILD "Line tables only (-g1) for every target" OFF)

if(VELTORA_CLEAN_BUILD)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-g1>)
endif()
