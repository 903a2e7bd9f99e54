/* Preloaded into the demo by the sanitizer black-box tests only.
 *
 * At exit the window system unloads the GL driver; LeakSanitizer then finds the
 * caches the driver still held (a few bytes once a shader is compiled) no longer
 * referenced from anywhere, reports them as leaks and cannot even name the
 * library they came from. Keeping every library loaded leaves that memory
 * reachable, so the leak check sees only what the program itself lost. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
