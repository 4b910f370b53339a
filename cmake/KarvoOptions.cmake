# Compile options shared by every target of our own code.

if(DAUBRIX_SANITIZE)
  list(JOIN DAUBRIX_SANITIZE "," _karvo_sanitizers)
  add_compile_options(-fsanitize=${_karvo_sanitizers} -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_karvo_sanitizers})
endif()

# The crash handler walks the frame-pointer chain, so every build keeps frame pointers.
add_compile_options(-fno-omit-frame-pointer)

function(karvo_target_options target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wformat=2 -Werror=format-security)
endfunction()

# Every folder below DIR that holds a CMakeLists.txt is added as a subdirectory.
function(karvo_add_child_directories dir)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${dir})
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(EXISTS ${dir}/${_child}/CMakeLists.txt)
      add_subdirectory(${dir}/${_child} ${CMAKE_BINARY_DIR}/${_rel}/${_child})
    endif()
  endforeach()
endfunction()
