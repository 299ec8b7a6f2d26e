// Preloaded into the processes of a sanitizer run: dlclose does nothing, so every library
// stays mapped until the process ends. Mesa unloads its driver when freeglut closes the
// display at exit, before the leak check runs; the driver's allocations would then be
// reported from an unknown module, and no suppression could name the library they come from.

int dlclose(void *handle) {
  (void)handle;
  return 0;
}
