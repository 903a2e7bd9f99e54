if(ORVENNA_SANITIZE)
  if(MSVC)
    add_compile_options(/fsanitize=address)
  else()
    # No recovery: the first finding ends the test with a failure. The dynamic
    # type check (vptr) is left out: it needs the type information of every
    # polymorphic class, and the instances' type information lives beside their
    # virtual draw in the GL library, which the logic library's programs do not
    # link.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all)
  endif()
endif()
