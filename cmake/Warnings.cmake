# Our own targets build warning-free: every warning is an error there.
# Third-party headers (Qt) come in as system includes and stay out of it.
function(quendrilo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wsign-conversion -Werror)
endfunction()
