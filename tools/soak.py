#!/usr/bin/env python3
"""Kills the game at random moments and checks that the progress store survives.

Plays autopilot runs of random levels on one store file and kills each with
SIGKILL after a random wait, until it has killed the game --kills times. After
every run it checks the store: the file passes PRAGMA integrity_check, every
value is a whole number, the balance never goes down, an unlocked level stays
unlocked, no key goes missing, and nothing was moved aside. Runs that end
before their kill must end with exit code 0.

    tools/soak.py [--kills 200] [--game build/furrow] [--seed N] [--keep]

Prints one line per failure and a summary; exits 1 when anything failed.
"""

import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

LEVELS = range(1, 24)
# Headless autopilot runs take 0.3 to 0.7 seconds here; waits up to this long
# land anywhere in a run, its opening commits and its win among them.
LONGEST_WAIT = 0.8


def read_store(path):
    """The integrity verdict and the store's rows (key, value, type), read after
    SQLite's own recovery of an interrupted commit. A game killed before it had
    set up the store leaves no file or an empty one: no rows."""
    if not os.path.exists(path):
        return "ok", []
    db = sqlite3.connect(f"file:{path}?mode=rw", uri=True)
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        tables = db.execute("SELECT count(*) FROM sqlite_master WHERE name = 'progress'")
        if tables.fetchone()[0] == 0:
            return verdict, []
        rows = db.execute("SELECT key, value, typeof(value) FROM progress").fetchall()
    finally:
        db.close()
    return verdict, rows


def check(before, rows):
    """What went wrong between two readings of the store."""
    problems = []
    now = {}
    for key, value, kind in rows:
        if kind != "integer":
            problems.append(f"{key} holds a {kind}: {value!r}")
        now[key] = value
    for key, old in before.items():
        if key not in now:
            problems.append(f"{key} is gone (was {old})")
        elif key == "Cash" and now[key] < old:
            problems.append(f"Cash went down from {old} to {now[key]}")
        elif key.startswith("LevelUnlocked") and old == 1 and now[key] != 1:
            problems.append(f"{key} was locked again")
    return problems, now


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--game", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                       "furrow"))
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--keep", action="store_true", help="keep the store folder afterwards")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    folder = tempfile.mkdtemp(prefix="furrow-soak-")
    store = os.path.join(folder, "progress.db")

    values = {}
    kills = finished = saved_wins = 0
    failures = []
    started = time.monotonic()
    while kills < args.kills:
        level = rng.choice(LEVELS)
        wait = rng.uniform(0.0, LONGEST_WAIT)
        game = subprocess.Popen(
            [args.game, "--headless", "--store", store, "--level", str(level), "--autoplay"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            code = game.wait(timeout=wait)
            finished += 1
            if code != 0:
                failures.append(f"level {level} ended with exit code {code}")
        except subprocess.TimeoutExpired:
            game.send_signal(signal.SIGKILL)
            game.wait()
            kills += 1

        run = f"run {kills + finished} (level {level}, {wait:.3f} s)"
        verdict, rows = read_store(store)
        if verdict != "ok":
            failures.append(f"{run}: integrity_check says {verdict}")
        problems, now = check(values, rows)
        failures.extend(f"{run}: {p}" for p in problems)
        if now.get("Cash", 0) > values.get("Cash", 0):
            saved_wins += 1
        values = now
        moved = [name for name in os.listdir(folder) if ".corrupt-" in name]
        if moved:
            failures.append(f"{run}: the store was moved aside: {moved}")
            break

    for failure in failures:
        print(failure)
    unlocked = sum(1 for k, v in values.items() if k.startswith("LevelUnlocked") and v == 1)
    print(f"{kills} kills and {finished} finished runs in {time.monotonic() - started:.0f} s "
          f"(seed {seed}): {len(failures)} failures; {saved_wins} runs raised Cash to "
          f"{values.get('Cash', 0)}, {unlocked} levels unlocked")
    if args.keep:
        print(f"store kept in {folder}")
    else:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
