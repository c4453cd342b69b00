# Unity builds: the .cpp files of a target are compiled a few at a time as one translation
# unit, so that Qt, QCoro, gtest and the project's own headers are parsed once per batch
# instead of once per file (build_speed.cmake says why in every build).
#
# CMake's own UNITY_BUILD writes absolute paths into its batch files, which gives every
# checkout (every worktree, every CI clone) different compiler-cache keys. The batches here
# name each file from the repository's root ("app/ui/card.cpp", found through the root's
# include directory), so a batch compiles to the same cache entry wherever it is checked out.
#
# A file stays out of the batches when it is generated, when it belongs to more than one
# target of its folder, or when its folder marks it with SKIP_UNITY_BUILD_INCLUSION (with a
# comment saying why). A target opts out with the target property VELTORA_UNITY_BUILD OFF.
# A static library's batch is one archive member: a file that a program may replace with its
# own (a main) is marked to stay out, or a program would get both.

set(VELTORA_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per unity translation unit (0: no unity build)")
# The application, its tests, the tools and the benchmarks. The platform libraries stay file
# by file for now: several of their files share helper names.
set(VELTORA_UNITY_AREAS app tests tools bench)

function(_veltora_unity_collect_targets dir out)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _veltora_unity_collect_targets(${sub} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The target's own .cpp files that may share a translation unit, as absolute paths.
function(_veltora_unity_candidates target out)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(picked)
    foreach(src ${sources})
        if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(cpp|cc|cxx)$")
            continue()
        endif()
        get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_source)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE in_build)
        if(NOT in_source OR in_build)
            continue()
        endif()
        get_property(generated SOURCE ${path} TARGET_DIRECTORY ${target} PROPERTY GENERATED)
        get_property(skip SOURCE ${path} TARGET_DIRECTORY ${target}
                     PROPERTY SKIP_UNITY_BUILD_INCLUSION)
        if(generated OR skip)
            continue()
        endif()
        list(APPEND picked ${path})
    endforeach()
    list(REMOVE_DUPLICATES picked)
    list(SORT picked)
    set(${out} ${picked} PARENT_SCOPE)
endfunction()

function(veltora_unity_build)
    if(NOT VELTORA_UNITY_BATCH_SIZE OR VELTORA_UNITY_BATCH_SIZE LESS 2)
        return()
    endif()
    _veltora_unity_collect_targets(${PROJECT_SOURCE_DIR} targets)
    set(kinds EXECUTABLE STATIC_LIBRARY SHARED_LIBRARY MODULE_LIBRARY OBJECT_LIBRARY)
    # Source properties belong to a folder, not to a target: a file that two targets of
    # one folder compile is left to both as it is.
    set(eligible)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(wanted ${target} VELTORA_UNITY_BUILD)
        if(NOT type IN_LIST kinds OR (NOT wanted AND NOT wanted STREQUAL "wanted-NOTFOUND"))
            continue()
        endif()
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH from_root ${PROJECT_SOURCE_DIR} ${dir})
        string(REGEX REPLACE "/.*" "" area "${from_root}")
        if(NOT area IN_LIST VELTORA_UNITY_AREAS)
            continue()
        endif()
        _veltora_unity_candidates(${target} files)
        foreach(path ${files})
            string(MD5 key "${dir}|${path}")
            if(DEFINED _seen_${key})
                set(_shared_${key} ON)
            endif()
            set(_seen_${key} ON)
        endforeach()
        set(_files_${target} ${files})
        list(APPEND eligible ${target})
    endforeach()

    foreach(target ${eligible})
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(bin ${target} BINARY_DIR)
        set(files)
        foreach(path ${_files_${target}})
            string(MD5 key "${dir}|${path}")
            if(NOT DEFINED _shared_${key})
                list(APPEND files ${path})
            endif()
        endforeach()
        list(LENGTH files count)
        if(count LESS 2)
            continue()
        endif()
        # As few batches as the size allows, of even sizes, in the order of the file names.
        math(EXPR batches "(${count} + ${VELTORA_UNITY_BATCH_SIZE} - 1) / ${VELTORA_UNITY_BATCH_SIZE}")
        set(batch_files)
        math(EXPR last_batch "${batches} - 1")
        foreach(batch RANGE ${last_batch})
            math(EXPR first "${batch} * ${count} / ${batches}")
            math(EXPR end "(${batch} + 1) * ${count} / ${batches} - 1")
            set(content "// Generated by cmake/unity_build.cmake.\n")
            foreach(i RANGE ${first} ${end})
                list(GET files ${i} path)
                file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
                string(APPEND content "#include \"${rel}\"\n")
                set_property(SOURCE ${path} TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY ON)
            endforeach()
            set(unity_file ${bin}/${target}_unity/unity_${batch}.cpp)
            # Written only when its text changes: a new configure rebuilds nothing.
            file(CONFIGURE OUTPUT ${unity_file} CONTENT "${content}")
            list(APPEND batch_files ${unity_file})
        endforeach()
        target_sources(${target} PRIVATE ${batch_files})
        set_property(SOURCE ${batch_files} TARGET_DIRECTORY ${target} PROPERTY SKIP_AUTOGEN ON)
        # A file's own types in an anonymous namespace are not a header's: no warning that
        # another of its types holds one.
        set_property(SOURCE ${batch_files} TARGET_DIRECTORY ${target}
                     PROPERTY COMPILE_OPTIONS -Wno-subobject-linkage)
    endforeach()
endfunction()
