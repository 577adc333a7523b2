#!/usr/bin/env python3
"""The window's figures, measured as a user meets them, against the same run headless.

    bench/desktop/window-figures.py [BUILD_DIR]

1. Sets up a data folder as a first start leaves it (the headless first look against a fresh
   reference server: an account, a band, five days loaded), then adds ten years of generated data
   with norvane-cli dummy.
2. Idle CPU: the application in a window under Xvfb on that folder's top screen, settled, then the
   share of one core over 10 s (utime + stime from /proc).
3. The first upload of the ten years, in a window and headless: seconds from the first to the last
   "PUT /norvane/upload" in the server's output, and their ratio.

Needs Xvfb (scripts/setup installs it). NV_BENCH_PORT (default 18600) and NV_BENCH_DISPLAY
(default 91) choose the loopback ports (four in a row) and the X display. The machine may be
shared: run it twice and take the steadier figures.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else ROOT / "build"
APP = BUILD / "app/norvane/norvane"
CLI = BUILD / "app/cli/norvane-cli"
SERVER = BUILD / "tools/account-server/norvane-account-server"
PORT = int(os.environ.get("NV_BENCH_PORT", "18600"))
DISPLAY = os.environ.get("NV_BENCH_DISPLAY", "91")
KEY = (ROOT / "tools/account-server/reference-client-key").read_text().strip()


class Server:
    """The reference server; counts the upload requests with the time each was seen."""

    def __init__(self, work, db, port):
        self.port = port
        self.uploads = []
        env = dict(os.environ, NORVANE_CLIENT_KEY=KEY)
        self.proc = subprocess.Popen([str(SERVER), "--port", str(port), "--db", str(db),
                                      "--cert", str(work / "certs/server.pem"), "--key", str(work / "certs/server.key")],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        time.sleep(0.5)

    def _read(self):
        for line in self.proc.stdout:
            if "PUT /norvane/upload" in line:
                self.uploads.append(time.monotonic())

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def app_args(work, port, data):
    return [str(APP), "--server", f"https://127.0.0.1:{port}", "--ca-file", str(work / "certs/ca.pem"),
            "--data-dir", str(data), "--lang", "ja"]


def band_env(**extra):
    return dict(os.environ, NORVANE_SIMULATED_BAND_SEED="1", NORVANE_SIMULATED_SCALE_SEED="1", **extra)


def set_up(work):
    subprocess.run([str(ROOT / "scripts/make-test-cert"), str(work / "certs")], stdout=subprocess.DEVNULL, check=True)
    server = Server(work, work / "server.db", PORT)
    shots = work / "shots"
    shots.mkdir()
    subprocess.run(app_args(work, PORT, work / "data") + ["--headless", "--stress-check", "on", "--script",
                   str(ROOT / "devtools/scripts/first-look.nvs")], cwd=shots, env=band_env(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    server.stop()
    subprocess.run([str(CLI), "dummy", "--data-dir", str(work / "data")], stdout=subprocess.DEVNULL, check=True)


def copy_of(work, name):
    run = work / name
    shutil.copytree(work / "data", run / "data")
    shutil.copy(work / "server.db", run / "server.db")
    return run


def start_display():
    xvfb = subprocess.Popen(["Xvfb", ":" + DISPLAY, "-screen", "0", "1280x1024x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    return xvfb


def cpu_seconds(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cpu(work):
    run = copy_of(work, "idle")
    xvfb = start_display()
    # No server: the upload fails at once and waits an hour, as on a phone without network.
    app = subprocess.Popen(app_args(work, PORT + 3, run / "data"), env=band_env(DISPLAY=":" + DISPLAY),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(8)
    c0, t0 = cpu_seconds(app.pid), time.monotonic()
    time.sleep(10)
    c1, t1 = cpu_seconds(app.pid), time.monotonic()
    app.terminate()
    app.wait()
    xvfb.terminate()
    xvfb.wait()
    return 100 * (c1 - c0) / (t1 - t0)


def first_upload(work, mode, port):
    run = copy_of(work, "upload-" + mode)
    server = Server(work, run / "server.db", port)
    args = app_args(work, port, run / "data")
    env = band_env()
    xvfb = None
    if mode == "headless":
        (run / "wait.nvs").write_text("wait 1000000\nquit\n")
        args += ["--headless", "--script", str(run / "wait.nvs")]
    else:
        xvfb = start_display()
        env["DISPLAY"] = ":" + DISPLAY
    start = time.monotonic()
    app = subprocess.Popen(args, env=env, cwd=run, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Over once no batch has come for 4 s.
    while time.monotonic() - start < 600 and not (server.uploads and time.monotonic() - server.uploads[-1] > 4):
        time.sleep(0.2)
    app.terminate()
    app.wait()
    server.stop()
    if xvfb:
        xvfb.terminate()
        xvfb.wait()
    if not server.uploads:
        sys.exit(f"window-figures: no upload reached the server {mode}")
    return len(server.uploads), server.uploads[-1] - server.uploads[0]


def main():
    with tempfile.TemporaryDirectory(prefix="nv-window-figures.") as tmp:
        work = pathlib.Path(tmp)
        set_up(work)
        print(f"idle CPU in a window: {idle_cpu(work):.2f} % of a core over 10 s")
        batches, headless = first_upload(work, "headless", PORT + 1)
        _, window = first_upload(work, "window", PORT + 2)
        print(f"first upload of ten years ({batches} batches): headless {headless:.2f} s, window {window:.2f} s, "
              f"window / headless {window / headless:.2f}")


if __name__ == "__main__":
    main()
