#!/usr/bin/env python3
"""Runs the Windows host under Wine: the cross-built program with the stand-in engine, and
the probe program that drives the host's classes. Exit code 77 when Wine cannot start."""

import argparse
import ctypes
import os
import signal
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

SKIP = 77
TITLE = "Veltora - Yönetici Paneli"
PLUGINS = [
    "CloudFirestorePluginCApi",
    "FileSelectorPlugin",
    "FirebaseAuthPluginCApi",
    "FirebaseCorePluginCApi",
    "FirebaseStoragePluginCApi",
    "UrlLauncherPlugin",
]
WM_FONTCHANGE = 0x001D


def utf16_hex(text):
    return text.encode("utf-16-le").hex()


def escaped(text):
    """The probe's argument form: every character but letters and digits as \\uXXXX, so
    that any UTF-16 unit (even a lone surrogate) passes through unchanged."""
    units = text.encode("utf-16-le", "surrogatepass")
    out = []
    for i in range(0, len(units), 2):
        unit = units[i] | (units[i + 1] << 8)
        char = chr(unit)
        out.append(char if char.isascii() and char.isalnum() else "\\u%04x" % unit)
    return "".join(out)


def end_with_parent():
    """Runs in the child before exec: the virtual display goes away with this script, also
    when the script is killed."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Run:
    def __init__(self, code, out, err, log):
        self.code = code
        self.out = out
        self.err = err
        self.log = log

    def lines(self, prefix):
        return [line for line in self.log if line.split(" ")[0] == prefix]

    def index(self, line):
        return self.log.index(line)

    def describe(self):
        return "exit %s\nstdout:\n%s\nstderr:\n%s\nlog:\n%s" % (
            self.code, self.out, self.err[-2000:], "\n".join(self.log))


class WineSession:
    def __init__(self, bin_dir, work_dir):
        self.bin_dir = bin_dir
        self.work_dir = work_dir
        self.xvfb = None
        self.env = None
        self.runs = 0

    def start(self):
        """Answers None when Wine is ready, else the reason it cannot start."""
        wine = shutil.which("wine") or shutil.which("wine64")
        if not wine:
            return "wine is not installed"
        self.wine = wine
        shutil.rmtree(self.work_dir, ignore_errors=True)
        os.makedirs(os.path.join(self.work_dir, "logs"))

        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "2560x1600x24",
             "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=end_with_parent)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")

        env = dict(os.environ)
        env.update({
            "WINEPREFIX": os.path.join(self.work_dir, "prefix"),
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "DISPLAY": ":" + display,
            "LC_ALL": "C.UTF-8",
        })
        for name in list(env):
            if name.startswith("VELTORA_STANDIN_"):
                del env[name]
        self.env = env
        try:
            boot = subprocess.run([wine, "wineboot", "--init"], env=env, timeout=400,
                                  capture_output=True, text=True, errors="replace")
            subprocess.run(["wineserver", "-w"], env=env, timeout=120)
        except (OSError, subprocess.TimeoutExpired) as error:
            return "wineboot failed: %s" % error
        if boot.returncode != 0:
            return "wineboot exited with %d: %s" % (boot.returncode, boot.stderr[-500:])
        return None

    def stop(self):
        if self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=60,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait(timeout=30)

    def run(self, program, args=(), settings=None, timeout=90):
        self.runs += 1
        log_path = os.path.join(self.work_dir, "logs", "run%03d.txt" % self.runs)
        env = dict(self.env)
        env["VELTORA_STANDIN_LOG"] = "Z:" + log_path.replace("/", "\\")
        env.update(settings or {})
        try:
            done = subprocess.run([self.wine, os.path.join(self.bin_dir, program), *args],
                                  cwd=self.bin_dir, env=env, timeout=timeout,
                                  capture_output=True)
            code = done.returncode
            out = done.stdout.decode("utf-8", "replace")
            err = done.stderr.decode("utf-8", "replace")
        except subprocess.TimeoutExpired as expired:
            code = "timeout"
            out = (expired.stdout or b"").decode("utf-8", "replace")
            err = (expired.stderr or b"").decode("utf-8", "replace")
        log = []
        if os.path.exists(log_path):
            with open(log_path, encoding="utf-8") as file:
                log = file.read().splitlines()
        return Run(code, out, err, log)

    def probe(self, *args, settings=None):
        return self.run("host_win_probe.exe", args, settings)

    def program(self, arguments, settings=None):
        """Starts veltora_admin.exe with exact UTF-16 arguments, through the probe."""
        return self.probe("spawn", "veltora_admin.exe", *[escaped(a) for a in arguments],
                          settings=settings)


SESSION = None


def probe_values(run, prefix):
    values = {}
    for line in run.out.splitlines():
        parts = line.split(" ")
        if parts[0] == prefix and len(parts) >= 3:
            values[parts[1]] = parts[2]
    return values


class TopLevelWindowTest(unittest.TestCase):
    def test_window_is_created_hidden_at_the_scaled_position_and_size(self):
        cases = [
            # dpi, origin and size in logical pixels, expected rectangle in pixels
            (96, (10, 10, 1280, 720), (10, 10, 1280, 720)),
            (120, (10, 10, 1280, 720), (12, 12, 1600, 900)),
            (144, (10, 10, 1280, 720), (15, 15, 1920, 1080)),
            # Each coordinate is truncated toward zero.
            (144, (7, 9, 1001, 333), (10, 13, 1501, 499)),
        ]
        for dpi, logical, expected in cases:
            with self.subTest(dpi=dpi, logical=logical):
                run = SESSION.probe("geometry", *map(str, logical),
                                    settings={"VELTORA_STANDIN_DPI": str(dpi)})
                self.assertIn("opened 1 visible 0", run.out, run.describe())
                self.assertIn("rect %d %d %d %d" % expected, run.out, run.describe())
                self.assertIn("monitor-dpi %d" % dpi, run.log)

    def test_window_keeps_its_minimum_client_area(self):
        run = SESSION.probe("minimum")
        self.assertIn("client-after-shrink ", run.out, run.describe())
        width, height = map(int, run.out.split("client-after-shrink ")[1].split()[:2])
        self.assertGreaterEqual(width, 1024, run.describe())
        self.assertGreaterEqual(height, 640, run.describe())

    def test_title_bar_follows_the_app_theme(self):
        dark = "attribute=20 value=1 size=4 own-window=1"
        light = "attribute=20 value=0 size=4 own-window=1"
        cases = [
            # registry state at start, then the states announced by theme changes;
            # expected title-bar setting per phase (None: the attribute is not touched)
            (["0"], [dark]),
            (["1"], [light]),
            (["none"], [None]),
            (["text"], [None]),
            (["1", "0", "none", "1"], [light, dark, None, light]),
            (["none", "0"], [None, dark]),
        ]
        for states, expected in cases:
            with self.subTest(states=states):
                run = SESSION.probe("theme", *states)
                self.assertEqual(run.code, 0, run.describe())
                phases = ["open"] + ["change-" + state for state in states[1:]]
                for phase, setting in zip(phases, expected):
                    if setting is None:
                        self.assertIn("%s calls=0" % phase, run.out, run.describe())
                    else:
                        self.assertIn("%s calls=1" % phase, run.out, run.describe())
                        self.assertIn("%s %s" % (phase, setting), run.out, run.describe())

    def test_content_fills_the_client_area_and_follows_dpi_changes(self):
        run = SESSION.probe("layout")
        lines = run.out.splitlines()
        for expected in ["content-parent-is-window 1", "content-focused 1", "attached fills=1",
                         "dpi-changed-rect 100 50 800 650", "dpi-changed fills=1"]:
            self.assertIn(expected, lines, run.describe())

    def test_second_open_destroys_the_first_window_before_creating_the_next(self):
        run = SESSION.probe("reopen")
        events = [line[len("event "):] for line in run.out.splitlines()
                  if line.startswith("event ")]
        self.assertIn("created 1", events, run.describe())
        self.assertIn("created 2 window1-exists=0", events, run.describe())
        first = events.index("created 1")
        second = events.index("created 2 window1-exists=0")
        between = events[first + 1:second]
        self.assertIn("wm-destroy 1", between, run.describe())
        self.assertEqual(between[0], "on-window-destroyed", run.describe())


class EngineWindowTest(unittest.TestCase):
    def assert_revealed_after_frame(self, run):
        callbacks = [i for i, line in enumerate(run.log) if line.startswith("callback-ran ")]
        self.assertEqual(len(callbacks), 1, run.describe())
        before = run.log[:callbacks[0]]
        frames = [line for line in before if line.startswith("frame ")]
        self.assertTrue(frames, run.describe())
        for line in frames:
            self.assertTrue(line.endswith("root-visible=0"), run.describe())
        self.assertIn("root-visible=1", run.log[callbacks[0]], run.describe())
        self.assertGreater(callbacks[0], run.index("callback-armed"), run.describe())
        return run.log[callbacks[0]]

    def test_start_registers_plugins_and_shows_the_window_after_the_first_frame(self):
        run = SESSION.program([], settings={"VELTORA_STANDIN_DPI": "144",
                                            "VELTORA_STANDIN_CLOSE": "1"})
        self.assertIn("exit 0", run.out, run.describe())
        engine = run.lines("engine-create")
        self.assertEqual(len(engine), 1, run.describe())
        self.assertIn("assets=" + utf16_hex("data\\assets"), engine[0])
        self.assertIn("icu=" + utf16_hex("data\\icudtl.dat"), engine[0])
        self.assertIn("app=" + utf16_hex("data\\app.so"), engine[0])
        self.assertIn("entry=- options=0,0,0,0 flag=0 args=0", engine[0])

        expected_plugins = []
        for name in PLUGINS:
            expected_plugins += ["registrar " + name,
                                 "plugin-entry %s registrar=%s" % (name, name)]
        plugin_lines = [line for line in run.log
                        if line.startswith(("registrar ", "plugin-entry "))]
        self.assertEqual(plugin_lines, expected_plugins, run.describe())

        order = ["engine-create", "controller-create", "registrar " + PLUGINS[0],
                 "callback-armed", "force-redraw", "controller-destroy"]
        positions = []
        for step in order:
            found = [i for i, line in enumerate(run.log) if line.startswith(step)]
            self.assertTrue(found, "no %s\n%s" % (step, run.describe()))
            positions.append(found[0])
        self.assertEqual(positions, sorted(positions), run.describe())
        self.assertGreater(positions[3], run.index("plugin-entry UrlLauncherPlugin "
                                                   "registrar=UrlLauncherPlugin"))

        revealed = self.assert_revealed_after_frame(run)
        self.assertIn("rect=15,15,1920,1080", revealed)
        self.assertIn("title=" + utf16_hex(TITLE), revealed)
        self.assertIn("view-parent-is-root=1", revealed)
        self.assertEqual(run.log[-1], "controller-destroy", run.describe())

    def test_window_shows_when_the_first_frame_came_before_the_callback(self):
        run = SESSION.program([], settings={"VELTORA_STANDIN_EARLY_FRAME": "1",
                                            "VELTORA_STANDIN_CLOSE": "1"})
        self.assertIn("exit 0", run.out, run.describe())
        self.assertLess(run.index("frame 1 root-visible=0"), run.index("callback-armed"))
        self.assert_revealed_after_frame(run)

    def test_refused_view_controller_ends_with_exit_code_1_before_any_loop(self):
        # Without a view the window never shows, so a message loop would never end.
        run = SESSION.run("veltora_admin.exe",
                          settings={"VELTORA_STANDIN_REFUSE_VIEW": "1"}, timeout=60)
        self.assertEqual(run.code, 1, run.describe())
        self.assertIn("Failed to create view controller.", run.err, run.describe())
        self.assertIn("controller-refused", run.log)
        self.assertEqual(run.lines("registrar"), [])
        self.assertNotIn("callback-armed", run.log)
        self.assertEqual(run.log[-1], "engine-destroy", run.describe())

    def test_closing_the_window_ends_the_run_and_unregisters_the_class(self):
        run = SESSION.probe("entry", settings={"VELTORA_STANDIN_CLOSE": "1"})
        self.assertIn("class-registered-before 0", run.out, run.describe())
        self.assertIn("exit 0", run.out, run.describe())
        self.assertIn("class-registered-after 0", run.out, run.describe())
        self.assertIn("controller-destroy", run.log)

    def test_arguments_reach_the_engine_as_utf8_in_order(self):
        cases = [
            ([], []),
            (["birinci", "çığöşü İ"], ["birinci", "çığöşü İ"]),
            # A lone surrogate cannot be UTF-8: it arrives as an empty text, in its place.
            (["a", "\ud800", "b"], ["a", "", "b"]),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                run = SESSION.program(arguments, settings={"VELTORA_STANDIN_CLOSE": "1"})
                self.assertIn("exit 0", run.out, run.describe())
                self.assertIn("args=%d" % len(expected), run.lines("engine-create")[0])
                received = [line.split(" ")[2] for line in run.lines("arg")]
                self.assertEqual(received, [text.encode("utf-8").hex() or "-"
                                            for text in expected])

    def test_top_level_messages_are_offered_to_the_engine_first(self):
        cases = [
            # what the engine claims, the message's result, the calls it sees
            (None, 0, ["top-level-message %d" % WM_FONTCHANGE, "reload-fonts"]),
            ("0x1D:42", 42, ["top-level-message-claimed %d" % WM_FONTCHANGE]),
        ]
        for claim, result, calls in cases:
            with self.subTest(claim=claim):
                settings = {"VELTORA_STANDIN_CLAIM": claim} if claim else {}
                run = SESSION.probe("messages", settings=settings)
                self.assertIn("font-change-result %d" % result, run.out, run.describe())
                seen = [line for line in run.log
                        if line.startswith(("top-level-message", "reload-fonts"))]
                self.assertEqual(seen, calls, run.describe())


class ProcessUtilitiesTest(unittest.TestCase):
    def test_wide_to_utf8(self):
        expected = {
            "none": "-",
            "empty": "-",
            "ascii": "abc".encode().hex(),
            "turkish": "çığöşü İ".encode().hex(),
            "pair": "\U0001F600".encode().hex(),
            "lone-high": "-",
            "lone-low": "-",
            "high-at-end": "-",
        }
        run = SESSION.probe("utf8")
        self.assertEqual(probe_values(run, "utf8"), expected, run.describe())


    def test_debug_console_takes_over_the_standard_streams(self):
        run = SESSION.probe("console")
        self.assertEqual(run.code, 0, run.describe())
        self.assertIn("cout-before", run.out.splitlines(), run.describe())
        for text in ["printf-after", "cout-after"]:
            self.assertNotIn(text, run.out, run.describe())
        self.assertNotIn("stderr-after", run.err, run.describe())
        self.assertEqual(run.log, ["resync-output-streams", "console-window 1"])


class ResourcesTest(unittest.TestCase):
    def test_program_carries_icon_manifest_and_version_block(self):
        run = SESSION.probe("resources", "veltora_admin.exe")
        self.assertIn("icon-group images=1", run.out, run.describe())
        self.assertIn("icon-image 256x256", run.out, run.describe())
        self.assertIn("fixed file=1.0.5.5 product=1.0.5.5", run.out, run.describe())
        strings = {
            "CompanyName": "Veltora",
            "FileDescription": "veltora_admin",
            "FileVersion": "1.0.5+5",
            "InternalName": "veltora_admin",
            "OriginalFilename": "veltora_admin.exe",
            "ProductName": "veltora_admin",
            "ProductVersion": "1.0.5+5",
        }
        for name, value in strings.items():
            self.assertIn("string %s=%s" % (name, value), run.out.splitlines())

        manifest_hex = next(line.split(" ")[1] for line in run.out.splitlines()
                            if line.startswith("manifest "))
        self.assertNotEqual(manifest_hex, "missing")
        root = ElementTree.fromstring(bytes.fromhex(manifest_hex).rstrip(b"\0"))
        levels = [e.get("level") for e in root.iter()
                  if e.tag.endswith("requestedExecutionLevel")]
        self.assertEqual(levels, ["asInvoker"])
        awareness = [e.text for e in root.iter() if e.tag.endswith("}dpiAwareness")]
        self.assertEqual(awareness, ["PerMonitorV2"])
        systems = [e.get("Id") for e in root.iter() if e.tag.endswith("supportedOS")]
        self.assertEqual(systems, ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"])

    def test_program_exports_the_cloud_entries_and_imports_the_libraries(self):
        objdump = shutil.which("x86_64-w64-mingw32-objdump")
        if not objdump:
            self.skipTest("x86_64-w64-mingw32-objdump is not installed")
        dump = subprocess.run([objdump, "-p", os.path.join(SESSION.bin_dir,
                                                           "veltora_admin.exe")],
                              capture_output=True, text=True, check=True).stdout
        exports = dump.split("[Ordinal/Name Pointer] Table")[-1]
        for name in PLUGINS:
            if "CApi" in name:
                self.assertIn(name + "RegisterWithRegistrar", exports)
        imported = {line.split(":")[1].strip().lower() for line in dump.splitlines()
                    if "DLL Name:" in line}
        for library in ["veltora_engine.dll", "file_selector_plugin.dll",
                        "url_launcher_plugin.dll", "dwmapi.dll"]:
            self.assertIn(library, imported)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("tests", nargs="*", help="names of tests to run (default: all)")
    options = parser.parse_args()

    for name in ["veltora_admin.exe", "host_win_probe.exe", "veltora_engine.dll"]:
        if not os.path.exists(os.path.join(options.bin_dir, name)):
            print("FAIL: %s was not built in '%s' (is mingw-w64 installed?)"
                  % (name, options.bin_dir))
            return 1

    global SESSION
    SESSION = WineSession(options.bin_dir, options.work_dir)
    try:
        reason = SESSION.start()
        if reason:
            print("SKIP: Wine cannot start: " + reason)
            return SKIP
        program = unittest.main(argv=[sys.argv[0], "-v", *options.tests], exit=False)
        return 0 if program.result.wasSuccessful() else 1
    finally:
        SESSION.stop()


if __name__ == "__main__":
    sys.exit(main())
