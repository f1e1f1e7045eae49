# Our own targets build warning-free: every warning is an error there.
# Third-party headers (Qt) come in as system includes and stay out of it.
function(quendrilo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wsign-conversion -Werror)
  # GCC 12 reports -Wrestrict inside libstdc++'s own std::string code at -O2
  # (GCC bug 105329); it says nothing about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
