#!/usr/bin/env python3
"""Two games meet through a relay on loopback and play a friend match to its end.

Starts `flail relay` and two headless `flail drive` games (each with a profile of its own in a
fresh folder), joins both to one room through the hub's friend-match panel, and plays a first-to-
three match with scripted sticks: in each round one player stands at its wall while the other
walks over and circles its stick, so its sword whirls into the other. Then checks that both games
ran the same frames with the same body hash after every one, named the same winner, went back to
the hub, and that every round each kept plays back frame for frame under `flail replay`.

    online_match.py FLAIL WORKDIR [--kill client|silent|relay | --bad-network [--delay FRAMES]]

--kill client: the second game is killed mid-match (its connection drops without a goodbye, and
the relay says it is lost); the first wins by forfeit after 10 s and goes back to the hub. --kill
silent: the second game is stopped (SIGSTOP: its connection stays open, it only says nothing); the
same forfeit after 10 s. (One that leaves on purpose loses at once: tests/app/online_controls_test.) --kill relay: the relay is killed mid-match; both go back to the hub with a message.
--bad-network (root; vde_switch, wirefilter and nft): the relay and each game in a network namespace
of its own, joined by VDE switches; each game's link delays 50 ms +- 20 ms each way and nftables
drops 2 % of its packets each way; the match is played at the pace of play (50 frames a second).
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import time

FLAIL, WORK = sys.argv[1], sys.argv[2]
KILL = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--kill" else ""
BAD = "--bad-network" in sys.argv[3:]
DELAY = ["--delay", sys.argv[sys.argv.index("--delay") + 1]] if "--delay" in sys.argv[3:] else []
NETNS = {"relay": ("olrelay", "10.77.0.1"), "first": ("olfirst", "10.77.0.2"), "second": ("olsecond", "10.77.0.3")}
WRAP = {}  # process name -> command prefix that runs it in its namespace
CODE = "4321"
ONLINE = "Menu/100.Online"
PANEL = "HubCanvas/friendMatch/friendPanel"


def fail(why):
    print("FAIL: " + why, flush=True)
    sys.exit(1)


class Drive:
    def __init__(self, name, relay):
        self.name = name
        folder = os.path.join(WORK, name)
        os.makedirs(folder)
        self.replays = os.path.join(folder, "replays")
        self.p = subprocess.Popen(WRAP.get(name, []) + [FLAIL, "drive", "--profile", os.path.join(folder, "profile.db"),
                                   "--relay", relay, "--seed", "3"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, **c):
        self.p.stdin.write(json.dumps(c, ensure_ascii=False) + "\n")
        self.p.stdin.flush()

    def answer(self):
        line = self.p.stdout.readline()
        if not line:
            fail(self.name + ": the game ended (exit %s)" % self.p.poll())
        a = json.loads(line)
        if not a.get("ok"):
            fail(self.name + ": " + a.get("error", line))
        return a

    def cmd(self, **c):
        self.send(**c)
        return self.answer()


def both(games, **c):
    for g in games:
        g.send(**c)
    return [g.answer() for g in games]


def to_hub(g, arena=None):
    g.cmd(cmd="clock", now="2026-12-23T10:00:00")
    g.cmd(cmd="prefs.set", key="dailyRew5", value=23)  # no daily panel over the hub
    g.cmd(cmd="prefs.set", key="weekDay4", value=23)
    g.cmd(cmd="load", scene="Loading")
    g.cmd(cmd="frames", n=3, dt=0.02)
    g.cmd(cmd="prefs.set", key="StoryLevel", type="string", value="20")  # the online page is open
    if arena is not None:
        g.cmd(cmd="prefs.set", key="versusArena", value=arena)
    g.cmd(cmd="load", scene="MainMenu")
    g.cmd(cmd="frames", n=3, dt=0.02)
    g.cmd(cmd="pointer", path="TabBar/b_online", action="tap")
    g.cmd(cmd="frames", n=2, dt=0.02)


def join(g):
    g.cmd(cmd="pointer", path=ONLINE + "/b_friend", action="tap")
    g.cmd(cmd="frames", n=2, dt=0.02)
    g.cmd(cmd="text", path=PANEL + "/t_roomCode", value=CODE)
    g.cmd(cmd="pointer", path=PANEL + "/b_friendJoin", action="tap")
    g.cmd(cmd="frames", n=2, dt=0.02)


def steer(g, x, y):
    g.cmd(cmd="pad", pad=1, x=x, y=y)


# The attacker's stick goes round: up, forward, down, back, with a step more forward than back.
def whirl(forward):
    return [(0, 1), (forward, 1), (forward, 0), (forward, 0), (forward, -1), (0, -1), (-forward, -1),
            (-forward, 0), (-forward, 1)]


def run(games, n):
    return both(games, cmd="online.frames", n=n, timeout=600, paced=BAD)


def body_x(g, fighter):
    found = g.cmd(cmd="find", name=fighter + "/_BodyMain")
    return found["position"][0] if found["exists"] else None


def play_round(games, attacker, rounds_before):
    """One round: the defender backs off to its wall and stands; the attacker walks up to it and
    whirls its sword there. Both games run the same frames, so reading the fighters' places in the
    first is reading them in both."""
    a, d = games[attacker], games[1 - attacker]
    run(games, 150)  # the countdown
    steer(d, 1 if attacker == 0 else -1, 0)
    run(games, 40)
    steer(d, 0, 0)
    step = 0
    for _ in range(3000):
        me = body_x(games[0], "HERO" if attacker == 0 else "HERO2")
        other = body_x(games[0], "HERO2" if attacker == 0 else "HERO")
        if me is None or other is None:  # a fighter fell: the round is ending
            steer(a, 0, 0)
        elif abs(other - me) > 2.5:
            steer(a, 1 if other > me else -1, 0)
        else:
            steer(a, *whirl(1 if other > me else -1)[step % 9])
            step += 1
        reports = run(games, 3)
        if len(reports[0]["rounds"]) > rounds_before or reports[0]["phase"] != "playing":
            steer(a, 0, 0)
            return reports
    fail("round %d did not end" % (rounds_before + 1))


def kept_rounds(g, scene):
    if not os.path.isdir(g.replays):
        return []
    return sorted(os.path.join(g.replays, f) for f in os.listdir(g.replays) if scene in f)


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    games = []
    try:
        return match(games)
    finally:
        for g in games:
            if g.p.poll() is None:
                g.p.kill()
        if BAD:
            network_down()


def match(games):
    if BAD:
        network_up()
        relay = subprocess.Popen(WRAP["relay"] + [FLAIL, "relay", "--port", "0", "--seed", "11", "--bind",
                                                  NETNS["relay"][1]] + DELAY, stdout=subprocess.PIPE, text=True)
    else:
        # The scripted games run as fast as they compute, beyond the rate of play.
        relay = subprocess.Popen([FLAIL, "relay", "--port", "0", "--seed", "11", "--rate", "100000"],
                                 stdout=subprocess.PIPE, text=True)
    line = relay.stdout.readline()
    if "listening on" not in line:
        fail("the relay did not start: " + line)
    address = line.split()[-1]
    games.extend([Drive("first", address), Drive("second", address)])
    try:
        to_hub(games[0], arena=1)  # the first seat picks the hall
        to_hub(games[1], arena=3)
        join(games[0])
        status = games[0].cmd(cmd="online.status")
        if status["phase"] not in ("connecting", "waiting"):
            fail("the first game is not in the room: %s" % status)
        for _ in range(1000):  # the connection takes real time (up to 10 s on a busy machine)
            if games[0].cmd(cmd="online.status")["phase"] != "connecting":
                break
            games[0].cmd(cmd="frames", n=1, dt=0.02)
            time.sleep(0.01)
        if games[0].cmd(cmd="online.status")["phase"] != "waiting":
            fail("the first game is not waiting for its friend: %s" % games[0].cmd(cmd="online.status"))
        join(games[1])
        if KILL:
            return faults(games, relay)
        reports = []
        r = 0
        while True:
            reports = play_round(games, r % 2, r)
            r += 1
            if reports[0]["phase"] != "playing":
                break
            if r > 7:
                fail("no winner after 7 rounds")
        # the winner's pause, then both are back at the hub
        for g, rep in zip(games, reports):
            if rep["phase"] == "playing":
                rep.update(g.cmd(cmd="online.frames", n=100000, timeout=60))
        first, second = reports
        print("first:  %s" % json.dumps(first, ensure_ascii=False))
        print("second: %s" % json.dumps(second, ensure_ascii=False))
        if first["rounds"] != second["rounds"] or first["end"] != second["end"] or not first["end"].startswith("won by"):
            fail("the two games saw different matches")
        if first["frames"] != second["frames"] or first["hashesCompared"] < first["frames"] // 30 - 1:
            fail("the two games ran %d and %d frames, %d hashes compared" % (first["frames"], second["frames"], first["hashesCompared"]))
        for g in games:
            if g.cmd(cmd="frames", n=2, dt=0.02)["scene"] != "MainMenu":
                fail(g.name + " is not back at the hub")
        hashes = []
        for g in games:
            f = os.path.join(WORK, g.name + ".hashes")
            g.cmd(cmd="online.hashes", file=f)
            hashes.append(open(f).read().split())
        if hashes[0] != hashes[1] or len(hashes[0]) != first["frames"]:
            diff = next((i for i, (x, y) in enumerate(zip(*hashes)) if x != y), None)
            fail("the body hashes differ, first at frame %s" % diff)
        waited = first["waits"] + second["waits"]
        print("%d frames, the same body hash after every one; %d waits for input (%.2f%% of the frames), "
              "longest %.3f s" % (first["frames"], waited, 100.0 * waited / (2 * first["frames"]),
                                  max(first["longestWait"], second["longestWait"])))
        for g in games:
            g.p.stdin.close()
            if g.p.wait(timeout=30) != 0:
                fail("%s ended with exit code %d" % (g.name, g.p.returncode))
        for g in games:
            files = kept_rounds(g, first["scene"])
            if len(files) != len(first["rounds"]):
                fail("%s kept %d rounds of %d" % (g.name, len(files), len(first["rounds"])))
            for f in files:
                out = subprocess.run([FLAIL, "replay", f], capture_output=True, text=True, timeout=120)
                if out.returncode != 0:
                    fail("%s does not play back: %s %s" % (f, out.stdout, out.stderr))
            print("%s: %d rounds kept, each plays back frame for frame" % (g.name, len(files)))
        print("PASS")
    finally:
        for g in games:
            if g.p.poll() is None:
                g.p.kill()
        if relay.poll() is None:
            relay.terminate()
            relay.wait(timeout=10)
        if BAD:
            network_down()


NET_PROCS = []


def sh(*cmd):
    subprocess.run(list(cmd), check=True)


def network_up():
    """Three namespaces, each with a tap on a VDE switch of its own; a wirefilter joins each to a
    central switch (the games' with the delay); nftables drops the games' packets."""
    network_down()
    if os.geteuid() != 0 or not all(shutil.which(t) for t in ("vde_switch", "wirefilter", "nft", "ip")):
        print("SKIP: needs root, vde_switch, wirefilter, nft and ip")
        sys.exit(77)
    socks = os.path.join(WORK, "vde")
    os.makedirs(socks)
    central = os.path.join(socks, "central")
    NET_PROCS.append(subprocess.Popen(["vde_switch", "--hub", "--sock", central], stdin=subprocess.PIPE,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
    time.sleep(0.3)
    for name, (ns, address) in NETNS.items():
        sh("ip", "netns", "add", ns)
        sh("ip", "-n", ns, "link", "set", "lo", "up")
        WRAP[name] = ["ip", "netns", "exec", ns]
        sock = os.path.join(socks, name)
        NET_PROCS.append(subprocess.Popen(WRAP[name] + ["vde_switch", "--hub", "--tap", "tap0", "--sock", sock],
                                          stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL, start_new_session=True))
        for _ in range(50):
            if subprocess.run(["ip", "-n", ns, "link", "show", "tap0"], capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        sh("ip", "-n", ns, "addr", "add", address + "/24", "dev", "tap0")
        sh("ip", "-n", ns, "link", "set", "tap0", "up")
        delay = [] if name == "relay" else ["-d", "50+20"]
        NET_PROCS.append(subprocess.Popen(["wirefilter", "-v", sock + ":" + central] + delay, stdin=subprocess.PIPE,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                          start_new_session=True))
        if name != "relay":
            rules = ("table inet loss {\n"
                     "  chain inbound { type filter hook input priority 0; numgen random mod 100 < 2 drop; }\n"
                     "  chain outbound { type filter hook output priority 0; numgen random mod 100 < 2 drop; }\n}\n")
            subprocess.run(WRAP[name] + ["nft", "-f", "-"], input=rules, text=True, check=True)
    time.sleep(0.5)


def network_down():
    for p in NET_PROCS:
        if p.poll() is None:
            p.kill()
            p.wait()
    NET_PROCS.clear()
    for ns, _ in NETNS.values():
        subprocess.run(["ip", "netns", "del", ns], capture_output=True)


def faults(games, relay):
    run(games, 300)
    start = time.monotonic()
    if KILL in ("client", "silent"):
        # Killed, the game's connection drops without a goodbye and the relay says it is lost;
        # stopped, it only goes silent. Either way the forfeit comes after 10 s, then its message
        # shows for 3 s.
        if KILL == "client":
            games[1].p.kill()
            games[1].p.wait()
        else:
            games[1].p.send_signal(signal.SIGSTOP)
        rep = games[0].cmd(cmd="online.frames", n=100000, timeout=40)
        took = time.monotonic() - start
        want = "forfeit: the other side was silent"
        if rep["phase"] != "idle" or not rep["end"].startswith(want) or rep["rounds"][-1:] != ["player 1"]:
            fail("no forfeit (%s): %s" % (want, rep))
        lo, hi = 12.5, 30
        if not lo <= took <= hi:
            fail("back at the hub %.1f s after the %s, not within %g..%g s" % (took, "kill" if KILL == "client" else "stop", lo, hi))
        if games[0].cmd(cmd="frames", n=2, dt=0.02)["scene"] != "MainMenu":
            fail("the winner is not back at the hub")
        print("back at the hub %.1f s after the %s: %s" % (took, "kill" if KILL == "client" else "stop", rep["status"]))
    else:
        relay.send_signal(signal.SIGKILL)
        relay.wait()
        for g in games:
            rep = g.cmd(cmd="online.frames", n=100000, timeout=30)
            if rep["phase"] != "idle" or "relay" not in rep["end"]:
                fail("%s did not notice the relay go: %s" % (g.name, rep))
            if g.cmd(cmd="frames", n=2, dt=0.02)["scene"] != "MainMenu":
                fail(g.name + " is not back at the hub")
            print("%s: %s" % (g.name, rep["status"]))
    print("PASS")


if __name__ == "__main__":
    main()
