# On in the sanitizer and fuzz builds (clang): what standard C++20 forbids and
# GCC and clang accept as extensions is an error there, as it is for MSVC.
option(ORVENNA_STRICT "Make what standard C++ forbids an error in our code (-pedantic-errors)" OFF)

function(orvenna_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
    # The standard C file functions are used as the standard defines them.
    target_compile_definitions(${target} PRIVATE _CRT_SECURE_NO_WARNINGS)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion)
    if(ORVENNA_STRICT)
      target_compile_options(${target} PRIVATE -pedantic-errors)
    endif()
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # Instance's destructor is not virtual by design: every instance is
      # destroyed through the shared owner made for its own class.
      target_compile_options(${target} PRIVATE -Wno-delete-non-abstract-non-virtual-dtor)
    endif()
  endif()
endfunction()
