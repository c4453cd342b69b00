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
