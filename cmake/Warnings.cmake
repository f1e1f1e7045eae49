# Our own targets build warning-free: every warning is an error there.
# Third-party headers (Qt) come in as system includes and stay out of it.
#
# Warnings are errors through CMake's COMPILE_WARNING_AS_ERROR, on by
# default for the targets that call quendrilo_warnings(). Whoever builds
# with a newer compiler than ours (a packager, say) turns it off with
# -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF when configuring (or with CMake's
# own --compile-no-warning-as-error, which overrides every target).
if(DEFINED CMAKE_COMPILE_WARNING_AS_ERROR)
  set(QUENDRILO_WARNING_AS_ERROR ${CMAKE_COMPILE_WARNING_AS_ERROR})
else()
  set(QUENDRILO_WARNING_AS_ERROR ON)
endif()

function(quendrilo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wsign-conversion)
  set_target_properties(${target} PROPERTIES
                        COMPILE_WARNING_AS_ERROR ${QUENDRILO_WARNING_AS_ERROR})
  # GCC 12 reports -Wrestrict inside libstdc++'s own std::string code at -O2
  # (GCC bug 105329); it says nothing about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
