#!/usr/bin/python3
"""The web game in a real browser: Debian's Chromium, headless with its software WebGL 2,
driven through Selenium and the DevTools protocol, loads the page from a racer-server on a free
loopback port at phone sizes with touch emulation, and plays as a person would: swipes and taps.

    /usr/bin/python3 tests/web/browser_test.py --server build/release/racer-server \\
        --racer build/release/racer --site build/web/site [--shots docs/screenshots]

Each check prints "ok NAME" or "FAILED NAME: why"; the last line is "N passed, N failed".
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
import traceback

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

SIZES = [(360, 640), (390, 844), (412, 915)]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def find_chromium(given):
    for candidate in [given, os.environ.get("CHROMIUM"), shutil.which("chromium"), shutil.which("chromium-browser")]:
        if candidate and os.path.exists(candidate):
            return candidate
    raise SystemExit("browser_test: no chromium found (install it: bash scripts/setup.sh web)")


class Server:
    """A racer-server on loopback serving the web build and the boards, on a fresh database."""

    def __init__(self, binary, site, folder):
        self.port = free_port()
        self.url = "http://127.0.0.1:%d" % self.port
        self.log = open(os.path.join(folder, "server.log"), "w")
        self.process = subprocess.Popen(
            [binary, "--db", "sqlite:" + os.path.join(folder, "boards.db"), "--listen", "127.0.0.1:%d" % self.port,
             "--web", site, "--quiet"], stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while time.time() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=0.5):
                    return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("racer-server did not start")

    def stop(self):
        if self.process.poll() is not None:
            return
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.log.close() if not self.log.closed else None


class Phone:
    """One browser at a phone's size with touch emulation; its profile folder keeps the storage
    across reloads, as a phone's browser does."""

    def __init__(self, chromium, width, height, profile, pixel_ratio=1):
        options = Options()
        options.binary_location = chromium
        for flag in ["--headless=new", "--disable-quic", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--use-angle=swiftshader",
                     "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required",
                     "--window-size=%d,%d" % (width, height), "--user-data-dir=" + profile]:
            options.add_argument(flag)
        # Chromium's sandbox does not start as root; the project's users are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                                       options=options)
        self.width, self.height = width, height
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": pixel_ratio, "mobile": True})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def cdp(self, command, parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def open(self, url):
        self.driver.get(url)
        self.wait_for(lambda s: s.get("frames", 0) > 20, 60, "the game's first frames")

    def state(self):
        text = self.driver.execute_script(
            "return (window.racerGameState === 'running' && Module._racer_state && Module.UTF8ToString) ?"
            " Module.UTF8ToString(Module._racer_state()) : '{}';")
        return json.loads(text or "{}")

    def wait_for(self, test, seconds, what):
        deadline = time.time() + seconds
        state = {}
        while time.time() < deadline:
            state = self.state()
            if state and test(state):
                return state
            time.sleep(0.25)
        raise AssertionError("waited %d s for %s; the page shows %s: %s" % (
            seconds, what, state.get("windows"), [e["text"] or e["name"] for e in state.get("elements", [])][:40]))

    def element(self, name):
        for e in self.state().get("elements", []):
            if e["name"] == name:
                return e
        raise AssertionError("no shown element %s" % name)

    def to_page(self, x, y):
        """Canvas pixels (y upwards) to the page's CSS pixels."""
        state = self.state()
        scale = state["width"] / float(self.width)
        return x / scale, (state["height"] - y) / scale

    def touch(self, points):
        """A touch gesture of the first finger through these page points."""
        x, y = points[0]
        self.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        for x, y in points[1:]:
            time.sleep(0.03)
            self.cdp("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        time.sleep(0.03)
        self.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def settled(self, name, seconds=10):
        """The element once it stands still: a window's elements slide, scale and fade in one after
        another for most of a second (each waiting off the screen, or at no size, for its turn), and
        a touch aimed at a moving button lands beside it. The element is at rest when it lies
        whole on the screen and two reads eight frames apart find it in the same place, as a
        player sees it before tapping."""
        deadline = time.time() + seconds
        last, last_frame = None, -1
        while time.time() < deadline:
            state = self.state()
            found = [e for e in state.get("elements", []) if e["name"] == name and on_screen(e["rect"], state)]
            if found:
                if last is not None and found[0]["rect"] == last["rect"] and state["frames"] >= last_frame + 8:
                    return found[0]
                if last is None or found[0]["rect"] != last["rect"]:
                    last, last_frame = found[0], state["frames"]
            else:
                last, last_frame = None, -1
            time.sleep(0.1)
        raise AssertionError("no shown element %s at rest within %d s; the page shows %s" % (
            name, seconds, self.state().get("windows")))

    def tap(self, name):
        e = self.settled(name)
        x0, y0, x1, y1 = e["rect"]
        x, y = self.to_page((x0 + x1) / 2, (y0 + y1) / 2)
        self.touch([(x, y)])

    def swipe_up(self):
        x, y = self.width / 2, self.height * 0.7
        self.touch([(x, y - self.height * 0.05 * i) for i in range(6)])

    def shot(self, folder, name):
        if folder:
            self.driver.save_screenshot(os.path.join(folder, "web-%s-%dx%d.png" % (name, self.width, self.height)))

    def quit(self):
        self.driver.quit()


def on_screen(rect, state):
    x0, y0, x1, y1 = rect
    return 0 <= x0 < x1 <= state["width"] and 0 <= y0 < y1 <= state["height"]


def windows(state):
    return [w.strip() for w in state.get("windows", "").split(",") if w.strip()]


def score(state):
    for e in state.get("elements", []):
        if e["name"] == "ScoreText":
            digits = "".join(c for c in e["text"] if c.isdigit())
            return int(digits) if digits else 0
    return 0


def in_run(state):
    """A run is under way: its screen alone, and the score counting."""
    return windows(state) == ["CoreGameScreen"] and score(state) > 0


def start_run(phone):
    """From the menu: PLAY is tapped, then a swipe up starts the run, as a player does."""
    phone.wait_for(lambda s: "MainMenu" in windows(s), 30, "the menu")
    phone.tap("PlayButton")
    phone.wait_for(lambda s: windows(s) == ["CoreGameScreen"], 20, "the run's screen")
    time.sleep(1)
    phone.swipe_up()
    phone.wait_for(in_run, 20, "a run started by the swipe")


def dismiss_ad(phone):
    """The test advertising's interstitial, shown now and then on the way back to the menu: skipped."""
    deadline = time.time() + 20
    while time.time() < deadline:
        state = phone.state()
        if "TestAdPanel" not in windows(state):
            return
        if any(e["name"] == "TestAdSkipButton" for e in state["elements"]):
            phone.tap("TestAdSkipButton")
        time.sleep(0.5)
    raise AssertionError("the test ad stayed on the screen")


def play_to_fail(phone, shots=None):
    """From the menu: a swipe starts the run, no steering runs into traffic, the fail screen shows."""
    phone.wait_for(lambda s: "MainMenu" in windows(s), 30, "the menu")
    time.sleep(1)
    phone.shot(shots, "menu")
    start_run(phone)
    time.sleep(3)
    phone.shot(shots, "road")
    phone.wait_for(lambda s: "FailScreen" in windows(s), 120, "the fail screen")
    time.sleep(1.5)
    phone.shot(shots, "fail")


def headless_game(racer, url, script_text, folder, name):
    script = os.path.join(folder, name + ".txt")
    with open(script, "w") as f:
        f.write(script_text)
    done = subprocess.run([racer, "--script", script, "--backend-url", url], capture_output=True, text=True,
                          timeout=300)
    return done.stdout + done.stderr


DESKTOP_SESSION = """wait 2
click PlayButton
wait 2
swipe up
wait 30
click FailQuitButton
wait 2
click LeaderboardButton
wait 2
type LeaderboardNameInput DeskAce
click LeaderboardSubmitNameButton
wait 3
print leaderboard
"""

DESKTOP_LOOK = """wait 2
click LeaderboardButton
wait 2
type LeaderboardNameInput DeskLook
click LeaderboardSubmitNameButton
wait 3
print leaderboard
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--racer", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--chromium")
    parser.add_argument("--shots", help="save the menu, road and fail screenshots here")
    parser.add_argument("--sizes", default=",".join("%dx%d" % s for s in SIZES))
    args = parser.parse_args()
    chromium = find_chromium(args.chromium)
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]
    folder = tempfile.mkdtemp(prefix="racer-web-test-")
    passed, failed = 0, 0
    server = Server(args.server, args.site, folder)

    def check(name, body):
        nonlocal passed, failed
        started = time.time()
        try:
            body()
            passed += 1
            print("ok %s (%.0f s)" % (name, time.time() - started), flush=True)
        except Exception as error:  # a check that fails reports and the rest still run
            failed += 1
            print("FAILED %s: %s" % (name, error), flush=True)
            traceback.print_exc(limit=2)

    try:
        # At each size: the page fills the screen, a touch swipe starts a run, the run reaches the
        # fail screen; at the last size the same browser then reloads and keeps its progress.
        for width, height in sizes:
            profile = os.path.join(folder, "profile-%dx%d" % (width, height))
            phone = Phone(chromium, width, height, profile)
            try:
                def fills_and_plays():
                    phone.open(server.url + "/")
                    state = phone.state()
                    assert state["width"] >= width and state["height"] >= height, state
                    assert state.get("persistent"), "the storage was refused"
                    play_to_fail(phone, args.shots)
                check("swipe starts a run, run reaches the fail screen at %dx%d" % (width, height), fills_and_plays)
                if (width, height) == sizes[-1]:
                    def reload_keeps_progress():
                        before = phone.state()["data"]
                        coins, best = before["ints"].get("CoinCount", 0), before["ints"].get("PlayerBestScore", 0)
                        assert best > 0, "no best score after a run: %s" % before
                        phone.driver.refresh()
                        phone.open(server.url + "/")
                        after = phone.state()["data"]
                        assert after["ints"].get("CoinCount", 0) == coins, (before, after)
                        assert after["ints"].get("PlayerBestScore", 0) == best, (before, after)
                    check("a reload keeps the coins and the best score", reload_keeps_progress)

                    def hidden_tab_pauses():
                        start_run(phone)
                        time.sleep(2)
                        first = phone.driver.current_window_handle
                        phone.driver.switch_to.new_window("tab")
                        time.sleep(1.5)
                        phone.driver.close()
                        phone.driver.switch_to.window(first)
                        phone.wait_for(lambda s: "PauseScreen" in windows(s), 10, "the pause screen")
                    check("a hidden tab pauses the run", hidden_tab_pauses)

                    def sees_desktop_players():
                        out = headless_game(args.racer, server.url, DESKTOP_SESSION, folder, "desk")
                        assert "DeskAce" in out, out[-2000:]
                        phone.driver.refresh()
                        phone.open(server.url + "/")
                        play_to_fail(phone)
                        phone.tap("FailQuitButton")
                        phone.wait_for(lambda s: "MainMenu" in windows(s), 20, "the menu")
                        dismiss_ad(phone)
                        phone.tap("LeaderboardButton")
                        phone.wait_for(lambda s: any(e["name"] == "LeaderboardNameInput" for e in s["elements"]),
                                       20, "the name popup")
                        # A phone types with its on-screen keyboard, which its browser opens only
                        # for a text field of the page that the finger touches: the touch on the
                        # game's name field lands on the page's field over it. The keyboard's
                        # words come as text input, its backspace as a key.
                        phone.tap("LeaderboardNameInput")
                        focused = phone.driver.execute_script(
                            "return document.activeElement ? document.activeElement.id : '';")
                        assert focused == "text-field", "the touch on the name field focused %r: no keyboard" % focused
                        phone.cdp("Input.insertText", {"text": "WebAx"})
                        for kind in ["rawKeyDown", "keyUp"]:
                            phone.cdp("Input.dispatchKeyEvent", {"type": kind, "key": "Backspace", "code": "Backspace",
                                                                 "windowsVirtualKeyCode": 8})
                        phone.cdp("Input.insertText", {"text": "ce"})
                        phone.wait_for(lambda s: any(e["text"] == "WebAce" for e in s["elements"]), 10,
                                       "the name typed on the page's field in the game's field")
                        phone.tap("LeaderboardSubmitNameButton")
                        phone.wait_for(lambda s: any("DeskAce" in e["text"] for e in s["elements"]) and
                                       any(e["name"] == "Name" and e["text"].startswith("WebAce") for e in s["elements"]), 20,
                                       "the desktop player and the typed name on the web game's board")
                        phone.shot(args.shots, "board")
                        out = headless_game(args.racer, server.url, DESKTOP_LOOK, folder, "look")
                        assert "WebAce" in out, out[-2000:]
                    check("a web game and a desktop game on one server see each other's names and scores",
                          sees_desktop_players)

                    def storage_refused_plays_on_memory():
                        # A browser that refuses the page its storage, as some private windows do.
                        refusing = Phone(chromium, width, height, os.path.join(folder, "profile-refusing"))
                        try:
                            refusing.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": (
                                "Object.defineProperty(window, 'localStorage', {get: function () {"
                                " throw new DOMException('refused', 'SecurityError'); }});")})
                            refusing.open(server.url + "/")
                            state = refusing.state()
                            assert state.get("persistent") is False, state.get("persistent")
                            # The notice bar shows for six seconds and keeps its text when it goes
                            # (a loaded machine may take longer than that to the first frames).
                            notice = refusing.driver.execute_script(
                                "return document.getElementById('notice').textContent;")
                            assert "plays on memory" in notice, notice
                            start_run(refusing)
                        finally:
                            refusing.quit()
                    check("refused storage: the game plays on memory and says so", storage_refused_plays_on_memory)

                    def dense_screen_capped():
                        # A 3x phone screen is drawn at twice the page's size, not three times.
                        dense = Phone(chromium, width, height, os.path.join(folder, "profile-dense"), pixel_ratio=3)
                        try:
                            dense.open(server.url + "/")
                            state = dense.state()
                            assert (state["width"], state["height"]) == (2 * width, 2 * height), state
                            # The same page on a 1.5x screen (a window moved to another screen, or
                            # such a phone): drawn at that scale, and the taps land at it.
                            dense.cdp("Emulation.setDeviceMetricsOverride", {
                                "width": width, "height": height, "deviceScaleFactor": 1.5, "mobile": True})
                            at_one_and_a_half = (int(1.5 * width + 0.5), int(1.5 * height + 0.5))
                            dense.wait_for(lambda s: (s["width"], s["height"]) == at_one_and_a_half, 10,
                                           "the canvas at 1.5x")
                            dense.tap("PlayButton")
                            dense.wait_for(lambda s: windows(s) == ["CoreGameScreen"], 20, "a tap at 1.5x")
                        finally:
                            dense.quit()
                    check("a high-density screen is drawn at a capped scale, and takes taps", dense_screen_capped)

                    def offline_from_the_service_worker():
                        # The service worker kept the page's files: with the server gone the page
                        # still starts, and the boards fail without holding up a frame.
                        phone.driver.execute_async_script(
                            "const done = arguments[0]; navigator.serviceWorker.ready.then(function () {"
                            " setTimeout(done, 1500); });")
                        server.stop()
                        phone.driver.refresh()
                        phone.open(server.url + "/")
                        phone.wait_for(lambda s: "MainMenu" in windows(s), 30, "the menu, offline")
                        dismiss_ad(phone)
                        phone.tap("LeaderboardButton")
                        before = phone.state()["frames"]
                        time.sleep(3)
                        state = phone.state()
                        assert state["frames"] > before + 30, "the frames stalled offline"
                        logs = " ".join(e["message"] for e in phone.driver.get_log("browser"))
                        assert "cannot reach the back end" in logs or "ServiceUnavailable" in logs or \
                            "/v1/" in logs, logs[-1500:]
                    check("offline: the page starts from its service worker; the boards cannot be reached",
                          offline_from_the_service_worker)
            finally:
                phone.quit()
    finally:
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
