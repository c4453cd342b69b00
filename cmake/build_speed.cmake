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

# Unity builds (unity_build.cmake) in every build, the normal, the clean and the sanitizer
# one alike: most of a file's compile time is Qt, QCoro and gtest's headers and the
# templates they instantiate, which a batch of files pays once. A clean build takes well
# under half the CPU time it took file by file. The same batches everywhere mean that two
# files of one target defining the same name (helpers in anonymous namespaces, file-scope
# `using`, macros) break the developer's build before CI's, so name such helpers apart.
# The price is paid on an edit: one changed file recompiles its batch of up to 16 files
# (a quarter of a minute for the application's, up to a minute for the largest test
# folders) rather than itself alone; a change to a header that many files include, or a
# rebase, recompiles fewer, larger units and is quicker than before.
# Batches of 16 keep one compiler at about 1.2 GB at most, so two jobs fit a small CI
# machine; VELTORA_UNITY_BATCH_SIZE=0 turns it off for a build of one's own.
include(${CMAKE_CURRENT_LIST_DIR}/unity_build.cmake)

# LLVM's linker where it is installed (scripts/install-deps installs it): it links the large
# test programs in about a quarter of the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELTORA_HAVE_LLD)
if(VELTORA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()
