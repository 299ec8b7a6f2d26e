// The standard streams as the viewer needs them, before anything opens a descriptor: 0, 1 and 2
// each open, and a write to a pipe whose reader has gone a failed write, not the end.
//
// POSIX gives a new descriptor the lowest free number. Started with one of 0, 1 and 2 closed
// (`viewer >&-`), the viewer's first open would take it: the X connection did, and the header
// lines went into the X protocol stream, where the server and the viewer then waited on each
// other for good. So a closed one is opened onto the null device first, as long-lived programs
// do (OpenSSH's sanitise_stdfd). And a pipe that closes early (`viewer | head -c 20`) would end
// the viewer by SIGPIPE on its next line; ignored, that write fails (EPIPE) and the viewer
// goes on drawing, while every byte that does reach an open pipe is as it was.
//
// Windows' C runtime keeps descriptors 0, 1 and 2 for the standard streams even when a stream
// has no handle (a write to it then fails), so no file it opens takes one of them, and it has
// no SIGPIPE: there, and on any platform without POSIX's calls, nothing is to be done.
#pragma once

#if !defined(_WIN32) && defined(__has_include)
#if __has_include(<unistd.h>)
#include <unistd.h>
#if defined(_POSIX_VERSION)
#define VIEWER_POSIX_STREAMS 1
#endif
#endif
#endif

#ifdef VIEWER_POSIX_STREAMS
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#endif

namespace platform {

// Opens each of descriptors 0, 1 and 2 that is closed onto the null device (for reading and
// writing, whichever it is read or written as), and ignores SIGPIPE. Call it first in main.
inline void secureStandardStreams() {
#ifdef VIEWER_POSIX_STREAMS
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, since those below it are open by now.
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != descriptor) {
      dup2(null, descriptor);
      close(null);
    }
  }
  signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace platform
