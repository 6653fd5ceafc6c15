"""How the page is served: ./web.sh serves the built site and nothing else of the build, on the
port --port names, and says in one line that a port taken is taken; the page opened from the disk
says that it must be served and gives the command that serves it, which does."""

import pathlib
import re
import shlex
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from page_harness import free_port, lay_page, report, site_of, wait_for_server

ROOT = pathlib.Path(__file__).resolve().parents[2]
# What the build leaves beside the site, which no host is to serve.
BUILD_FILES = ["CMakeCache.txt", "build.log", "Makefile", "tundo_web_number_tests.js",
               "site/../CMakeCache.txt"]
BUILD_SECONDS = 300


def fetched(url):
    """The status and the bytes a GET of `url` gives."""
    try:
        with urllib.request.urlopen(url, timeout=10) as response:
            return response.status, response.read()
    except urllib.error.HTTPError as error:
        return error.code, b""


def said_until(process, words):
    """The lines `process` prints until one holds `words`, or until it ends."""
    lines = []
    for line in process.stdout:
        lines.append(line.decode().strip())
        if words in lines[-1]:
            break
    return lines


def check_web_sh_serves_site():
    """./web.sh --port N builds the page and serves build-web/site/ on that port: every file of
    the site as it is, and none of the build's own files beside it."""
    port = free_port()
    web = subprocess.Popen([ROOT / "web.sh", "--port", str(port)], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
    address = "http://127.0.0.1:%d/" % port
    failures = []
    try:
        said = said_until(web, address)
        if not said or address not in said[-1]:
            return report("web.sh serves the site alone",
                          ["web.sh said %r, not the address %s" % (said, address)])
        site = site_of(ROOT / "build-web")
        for path in sorted(p for p in site.rglob("*") if p.is_file()):
            name = path.relative_to(site).as_posix()
            if fetched(address + name) != (200, path.read_bytes()):
                failures.append("%s is not served as the site holds it" % name)
        for name in BUILD_FILES:
            status, _ = fetched(address + name)
            if status != 404:
                failures.append("%s of the build is served (status %d)" % (name, status))
    finally:
        web.terminate()
        web.wait()
    return report("web.sh serves the site alone", failures)


def check_web_sh_on_port_taken():
    """./web.sh --port N on a port another program serves on says so in one line, and ends."""
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        web = subprocess.run([ROOT / "web.sh", "--port", str(port)], capture_output=True,
                             timeout=BUILD_SECONDS)
    # The build's own lines are on standard output.
    said = web.stderr.decode().splitlines()
    failures = []
    if web.returncode == 0:
        failures.append("web.sh ended with status 0")
    if len(said) != 1 or str(port) not in said[0] or "another program" not in said[0]:
        failures.append("web.sh said %r, not one line that port %d is taken" % (said, port))
    return report("web.sh on a port taken", failures)


def check_opened_from_disk(driver, build):
    """The page opened from the disk (file://) says that it must be served, with the one command
    that serves its folder: a command that, run as it is given, serves the page there, even from
    a folder whose name a shell would split."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="tundo-disk-") as folder:
        site = pathlib.Path(folder) / "the player's site"
        lay_page(build, site)
        driver.get(site.as_uri() + "/index.html")
        deadline = time.monotonic() + 10
        text = ""
        while time.monotonic() < deadline and not text:
            text = driver.execute_script("return document.getElementById('message').textContent")
            time.sleep(0.05)
        command = re.search(r"^python3 -m http\.server .*$", text, re.MULTILINE)
        if "must be served" not in text or not command:
            return report("page opened from the disk", ["the page said %r" % text])
        # The command serves on 8000, which may be taken here: on a free port instead.
        port = free_port()
        server = subprocess.Popen(shlex.split(command.group(0)) + [str(port)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for_server(port)
            served = fetched("http://127.0.0.1:%d/index.html" % port)
            if served != (200, (site / "index.html").read_bytes()):
                failures.append("%r does not serve the page (status %d)"
                                % (command.group(0), served[0]))
        finally:
            server.terminate()
            server.wait()
    return report("page opened from the disk", failures)
