#!/usr/bin/python3
"""Figures of the web build (scripts/web-bench.sh runs this):
- the road's frames per second in headless Chromium at 390x844 (the browser pinned to the cores
  the script was given), at the automatic quality;
- the time from the page request to the first drawn menu, on loopback;
- the download: the page's files as racer-server sends them to a browser (gzip), in bytes.
It starts its own racer-server on a free loopback port, like the browser tests."""
import argparse
import gzip
import os
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser_test as web  # noqa: E402


def download_size(url):
    total, files = 0, []
    for name in ["", "page.js", "page.css", "racer.js", "racer.wasm", "racer.data", "manifest.webmanifest",
                 "icons/racer-192.png", "sw.js"]:
        request = urllib.request.Request(url + "/" + name, headers={"Accept-Encoding": "gzip"})
        with urllib.request.urlopen(request) as answer:
            body = answer.read()
            files.append((name or "index.html", len(body), answer.headers.get("Content-Encoding") or "-"))
            total += len(body)
    return total, files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--chromium")
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    chromium = web.find_chromium(args.chromium)
    folder = tempfile.mkdtemp(prefix="racer-web-bench-")
    server = web.Server(args.server, args.site, folder)
    try:
        total, files = download_size(server.url)
        for name, size, encoding in files:
            print("download: %-22s %9d bytes (%s)" % (name, size, encoding))
        print("download: %.2f MB in all, as sent compressed (target: under 8 MB)" % (total / 1e6))

        phone = web.Phone(chromium, 390, 844, os.path.join(folder, "profile"))
        try:
            started = time.time()
            phone.driver.get(server.url + "/")
            # The first frame with the menu on it: the state is read as the page draws.
            phone.wait_for(lambda s: s.get("frames", 0) >= 1 and "MainMenu" in web.windows(s), 60, "the menu")
            print("first menu: %.2f s from the page request (target: under 3 s)" % (time.time() - started))
            phone.wait_for(lambda s: s.get("frames", 0) > 60, 60, "the menu's frames")
            web.start_run(phone)
            time.sleep(3)  # the quality settles
            first = phone.state()["frames"]
            begin = time.time()
            while time.time() - begin < args.seconds and web.in_run(phone.state()):
                time.sleep(0.5)
            state = phone.state()
            last = state["frames"]
            elapsed = time.time() - begin
            quality = [e for e in phone.driver.get_log("browser") if "quality" in e["message"]]
            print("road: %.1f frames per second over %.1f s at 390x844 (target: 60)" % ((last - first) / elapsed,
                                                                                    elapsed))
            timing = state.get("timing", {})
            print("road: per frame %.1f ms between animation frames; the program's update %.1f ms, its drawing"
                  " calls %.1f ms; world drawn at %.2f of the page" % (
                      timing.get("interval", 0), timing.get("update", 0), timing.get("draw", 0),
                      timing.get("scale", 0)))
            for entry in quality:
                print("road: " + entry["message"].split('"')[1] if '"' in entry["message"] else entry["message"])
        finally:
            phone.quit()
    finally:
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
