"""Usage: /usr/bin/python3 scripts/serve_site.py SITE PORT

Serves the folder SITE, the web page as the build lays it, on http://127.0.0.1:PORT/ until
Ctrl+C, as `python3 -m http.server --bind 127.0.0.1 --directory SITE PORT` does, but says in
one line why it cannot (the port taken, a port it may not use) instead of a traceback. A port
taken is not passed over for the next free one: the browser keeps the game's files for the
page's address, port and all, so the page served on another port would start without the
player's scores and saved games. Only the machine itself is served: the page needs no other
reader, and a folder served to the network would be served to anyone on it.
"""

import errno
import functools
import http.server
import sys


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        sys.exit("usage: serve_site.py SITE PORT")
    site, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OverflowError:
        sys.exit("web.sh: there is no port %d: a port is 1 to 65535" % port)
    except OSError as error:
        why = ("another program serves on it" if error.errno == errno.EADDRINUSE
               else error.strerror or str(error))
        sys.exit("web.sh: cannot serve on port %d: %s; ./web.sh --port N serves on another"
                 % (port, why))
    with server:
        print("TUNDO is served on http://127.0.0.1:%d/ (Ctrl+C stops it)" % port, flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
