if(ORVENNA_SANITIZE)
  if(MSVC)
    add_compile_options(/fsanitize=address)
  else()
    # No recovery: the first finding ends the test with a failure.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  endif()
endif()
