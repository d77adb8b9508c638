#!/usr/bin/python3
"""The public leaderboard page in a real browser: a racer-server on a fresh SQLite database,
players named and scored through the game's own requests (one with a name made of HTML), then
Debian's Chromium, headless through Selenium, opens GET /boards at a phone's and a desktop's
size, saves a screenshot of each, and reads the rows from the page's DOM.

    /usr/bin/python3 tests/boards/boards_page_test.py --server build/release/racer-server [--shots docs/screenshots]

Exit 0 when every check holds, 1 when one fails, 77 when no browser can be run here.
"""
import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
except ImportError:
    print("boards_page_test: python3-selenium is not installed (bash scripts/setup.sh web)")
    sys.exit(77)

SIZES = [("phone", 390, 844), ("desktop", 1280, 800)]
HOSTILE = "<img src=x onerror=1>"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def post(url, operation, body, ticket=None):
    request = urllib.request.Request(url + "/v1/" + operation, data=json.dumps(body).encode(),
                                     headers={"Content-Type": "application/json"})
    if ticket:
        request.add_header("Authorization", "Bearer " + ticket)
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())


def seed(url):
    """Players with names and scores; returns [(name, all-time score)] in board order."""
    players = [("Ada", 900), ("Brooke", 750), (HOSTILE, 600), ("Chen & Co", 450), ("Dmitri's", 300)]
    for i, (name, score) in enumerate(players):
        login = post(url, "LoginWithDeviceId", {"titleId": "VRACER", "deviceId": "device-%d" % i,
                                                "createAccount": True})
        ticket = login["sessionTicket"]
        post(url, "UpdateDisplayName", {"displayName": name}, ticket)
        post(url, "ExecuteCloudFunction", {"functionName": "UpdatePlayerStats",
                                           "functionParameter": {"highScore": score, "weeklyHighScore": score // 3}},
             ticket)
    return players


def browser(chromium, driver, width, height):
    options = Options()
    options.binary_location = chromium
    for flag in ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                 "--window-size=%d,%d" % (width, height)]:
        options.add_argument(flag)
    # Chromium's sandbox cannot start as root; as any other user it stays on.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    web = webdriver.Chrome(service=Service(driver), options=options)
    # The page's viewport exactly at the size (the window's frame takes none of it), a phone's
    # with the mobile flag.
    web.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                        {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 800})
    return web


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--shots", help="a folder for the screenshots (kept)")
    args = parser.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    if not chromium or not driver:
        print("boards_page_test: chromium or chromium-driver is not installed (bash scripts/setup.sh web)")
        return 77
    failures = []

    def check(name, holds, why=""):
        print(("ok " if holds else "FAILED ") + name + ("" if holds else ": " + why))
        if not holds:
            failures.append(name)

    folder = tempfile.mkdtemp(prefix="racer-boards-page-")
    port = free_port()
    url = "http://127.0.0.1:%d" % port
    server = subprocess.Popen([args.server, "--db", "sqlite:" + os.path.join(folder, "boards.db"), "--listen",
                               "127.0.0.1:%d" % port, "--quiet"], stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    try:
        deadline = time.time() + 30
        while True:
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                    break
            except OSError:
                if time.time() > deadline:
                    raise RuntimeError("racer-server did not start")
                time.sleep(0.1)
        players = seed(url)
        with urllib.request.urlopen(url + "/boards", timeout=30) as answer:
            policy = answer.headers.get("Content-Security-Policy", "")
            check("a content security policy allows no script", "default-src 'none'" in policy and
                  "script-src" not in policy, policy)
            check("the page is cached a few seconds", "max-age=5" in answer.headers.get("Cache-Control", ""))
            html = answer.read().decode()
        check("the name made of HTML is escaped", HOSTILE not in html and "&lt;img src=x onerror=1&gt;" in html)

        for label, width, height in SIZES:
            web = browser(chromium, driver, width, height)
            try:
                web.get(url + "/boards")
                rows = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                        for row in web.find_elements(By.CSS_SELECTOR, "#all-time tbody tr")]
                expected = [[str(i + 1) + "", name, str(score)] for i, (name, score) in enumerate(players)]
                check(label + ": the all-time rows in board order", rows == expected, "%s != %s" % (rows, expected))
                weekly = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                          for row in web.find_elements(By.CSS_SELECTOR, "#weekly tbody tr")]
                check(label + ": the weekly rows", [r[2] for r in weekly] == [str(s // 3) for _, s in players],
                      str(weekly))
                dates = web.find_element(By.ID, "week-dates").text
                check(label + ": the week's dates", "Monday" in dates and "Sunday" in dates, dates)
                check(label + ": no element came from a name", not web.find_elements(By.CSS_SELECTOR, "main img"))
                # Readable: no side scrolling, and the boards side by side only where there is room.
                scroll = web.execute_script("return document.documentElement.scrollWidth")
                check(label + ": nothing wider than the screen", scroll <= width, "%d > %d" % (scroll, width))
                sections = web.find_elements(By.TAG_NAME, "section")
                side_by_side = sections[0].location["y"] == sections[1].location["y"]
                check(label + ": the boards' layout", side_by_side == (width >= 800),
                      "side by side" if side_by_side else "stacked")
                if args.shots:
                    os.makedirs(args.shots, exist_ok=True)
                    web.save_screenshot(os.path.join(args.shots, "boards-%dx%d.png" % (width, height)))
            finally:
                web.quit()
    finally:
        server.terminate()
        server.wait(20)
        shutil.rmtree(folder, ignore_errors=True)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
