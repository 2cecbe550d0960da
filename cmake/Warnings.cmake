# Warnings on for every target of the project that includes this, set here
# once. KW3608_WARNINGS_AS_ERRORS makes each one an error, as CI builds
# (scripts/run-tests.sh); Qt's and Boost's headers come in as system headers,
# so only the project's own code is judged. tests/warnings/ checks that a
# planted warning fails such a build.
option(KW3608_WARNINGS_AS_ERRORS "Fail the build on any compiler warning in the project's own code" OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
  if(KW3608_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
  endif()
endif()
