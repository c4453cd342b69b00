# Folders of the tree and the sources of a folder's target.

# Every folder below `parent` with a CMakeLists.txt of its own joins the build; a folder
# without one only groups others (tools/content) and is looked into.
function(veltora_add_folders parent)
    file(GLOB subdirs LIST_DIRECTORIES true ${parent}/*)
    list(SORT subdirs)
    foreach(dir ${subdirs})
        if(NOT IS_DIRECTORY ${dir})
            continue()
        endif()
        if(EXISTS ${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        else()
            veltora_add_folders(${dir})
        endif()
    endforeach()
endfunction()

# The .cpp and .h files of the current folder and of the module folders inside it
# (app/content/videos), as the folder's one target builds them; a folder inside with a
# CMakeLists.txt of its own holds targets of its own and is left out.
function(veltora_folder_sources out)
    set(here ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${here}/*.cpp ${here}/*.h)
    file(GLOB_RECURSE own_lists ${here}/*/CMakeLists.txt)
    foreach(list_file ${own_lists})
        get_filename_component(own ${list_file} DIRECTORY)
        set(kept)
        foreach(file ${found})
            string(FIND "${file}" "${own}/" at)
            if(NOT at EQUAL 0)
                list(APPEND kept ${file})
            endif()
        endforeach()
        set(found ${kept})
    endforeach()
    list(SORT found)
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The targets of the folder `dir` (one the build has added) and of the folders it added.
function(veltora_folder_targets dir out)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        veltora_folder_targets(${sub} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every test file (*_test.cpp) below the current folder is compiled by a program of this
# folder or of one it added: a module folder that no program takes would drop its tests
# without a word. Called at the end of a folder's CMakeLists.txt.
function(veltora_check_test_files)
    file(GLOB_RECURSE left ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    veltora_folder_targets(${CMAKE_CURRENT_SOURCE_DIR} targets)
    foreach(target ${targets})
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        foreach(src ${sources})
            if(NOT src MATCHES "\\$<")
                get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
                list(REMOVE_ITEM left ${path})
            endif()
        endforeach()
    endforeach()
    if(left)
        list(JOIN left "\n  " listed)
        message(FATAL_ERROR "Test files that no program of ${CMAKE_CURRENT_SOURCE_DIR} builds "
                            "(a folder its CMakeLists.txt does not take):\n  ${listed}")
    endif()
endfunction()
