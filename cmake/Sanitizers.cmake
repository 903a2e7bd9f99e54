if(ORVENNA_SANITIZE)
  if(MSVC)
    add_compile_options(/fsanitize=address)
  else()
    # No recovery: the first finding ends the test with a failure. The dynamic
    # type check (vptr) is left out: it needs the type information of every
    # polymorphic class, and the instances' type information lives beside their
    # virtual draw in the GL library, which the logic library's programs do not
    # link. -O1, as the sanitizers' authors advise: the tests run in half the
    # time (the soundtrack's synthesis, the tree's growth) with assertions still
    # on. The test preset turns off the tracking of dynamic TLS
    # (intercept_tls_get_addr=0): with the GL driver's libraries loaded at run
    # time it sometimes recorded a bogus block, and the leak check crashed
    # reading it at exit.
    add_compile_options(-O1 -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all)
  endif()
endif()
