#!/usr/bin/env python3
"""Writes docs/levels.md: the table of the 23 levels from scripts/level_designs.py and the scenes'
layout, the bot's figures from docs/levels/check.txt (the output of `stompline --check-levels`)
and the economy of a good player against the prices of the upgrades and the shop.

Run from anywhere: python3 scripts/make_levels_doc.py
"""
import os
import re

import level_designs
import make_levels

ROOT = make_levels.ROOT
DOC = os.path.join(ROOT, "docs", "levels.md")
CHECK = os.path.join(ROOT, "docs", "levels", "check.txt")
# `stompline --headless --autoplay --shop --levels 23`: the bot plays the 23 levels in a row from a
# fresh save, buying the upgrades its coins pay for before each run.
SEQUENCE = os.path.join(ROOT, "docs", "levels", "sequence.txt")

# Upgrade rules of the upgrade panel (MetaStatsController's defaults) and the shop's prices.
START_PRICE, PRICE_STEP = 50, 100
REWARD_START, REWARD_STEP, REWARD_MAX = 5.0, 0.6, 26.0
SKINS = [300, 600, 900, 1500, 2000]
RANDOM_HAT = 1000


def bot_figures(path=CHECK):
    """level -> (seconds, coins, multiplier, form, deaths) from the bot's lines."""
    out = {}
    if not os.path.exists(path):
        return out
    pattern = re.compile(r"level(\d+): won in ([\d.]+) s, coins (-?\d+), x([\d.]+), form (\d+), deaths (\d+)")
    for line in open(path):
        m = pattern.search(line)
        if m:
            n = int(m.group(1))
            out[n] = (float(m.group(2)), int(m.group(3)), float(m.group(4)), int(m.group(5)), int(m.group(6)))
    return out


def price(bought):
    return START_PRICE if bought == 0 else PRICE_STEP * bought


def finish_multiplier(power, reward):
    """Segments the thrown enemy passes at full tap power, held by the limit wall."""
    distance = 5 * power + make_levels.PUSH_PER_POWER
    first = make_levels.FINISH_AHEAD - make_levels.FINISH_SEGMENT_LENGTH / 2 - 0.7  # the enemy's body
    reach = int((distance - first) / make_levels.FINISH_SEGMENT_LENGTH) + 1 if distance > first else 0
    wall = min(round(reward * 5 - 4), make_levels.FINISH_SEGMENTS - 1)
    return 1 + 0.2 * min(reach, wall + 1), reach <= wall


def economy(figures):
    """A good player: wins each level once, takes the reward without the advert and buys, as soon
    as it can, the upgrade that holds its throw back (the wall, or the throw's length)."""
    rows = []
    bank, power, reward, p_bought, r_bought = 0, 1, REWARD_START, 0, 0
    for design in level_designs.LEVELS:
        n = design["number"]
        kind = duel_kind(n)
        seconds, coins, mult, _, _ = figures.get(n, (0, 0, 1.0, 0, 0))
        base = min(10 * n, 70)
        track = max(0, coins - int(base * mult))  # what the bot picked up besides the reward
        if kind == "tap":
            mult, _ = finish_multiplier(power, reward)
        earned = int(base * mult) + track
        bank += earned
        bought = []
        while True:
            _, throw_short = finish_multiplier(power, reward)
            if not throw_short and reward < REWARD_MAX and bank >= price(r_bought):
                bank -= price(r_bought)
                r_bought += 1
                reward = min(REWARD_MAX, round(reward + REWARD_STEP, 1))
                bought.append("R")
            elif throw_short and bank >= price(p_bought):
                bank -= price(p_bought)
                p_bought += 1
                power += 1
                bought.append("P")
            else:
                break
        rows.append((n, kind, mult, earned, "".join(bought), power, reward, bank))
    return rows


def duel_kind(n):
    if n in make_levels.BONUS_LEVELS:
        return "bonus"
    if n in make_levels.DODGE_LEVELS:
        return "dodge"
    return "tap"


def deadly_list(cfg):
    names = {"saw": "saw", "spikes": "spikes", "log": "log", "gap": "gap", "gate": "gate"}
    counts = {}
    for kind, args, _ in cfg["layout"]["beats"]:
        if kind in names:
            k = names[kind] if kind != "gate" else "gate %s" % args[0]
            counts[k] = counts.get(k, 0) + (len(args) if kind == "spikes" else 1)
    return ", ".join("%d %s" % (v, k) for k, v in counts.items()) or "none"


def enemy_text(cfg):
    d = cfg["design"]
    if d["dodge"]:
        e = d["dodge"]
        return "dodge: %d hp, %d a blow, series of %d, stun %.1f s" % (e["health"], e["damage"], e["attacks"], e["stun"])
    if cfg["number"] in make_levels.BONUS_LEVELS:
        return "colossus (bonus)"
    e = d["enemy"]
    return "%d hp, %d a blow every %.1f s" % (e["health"], e["damage"], e["delay"])


def main():
    figures = bot_figures()
    lines = ["# The levels", "",
             "Written by scripts/make_levels_doc.py from scripts/level_designs.py (the levels as designed) and",
             "docs/levels/check.txt (`stompline --check-levels`: the bot plays every level from a fresh save,",
             "so without upgrades). Each level has an idea of its own and brings at most one new deadly",
             "thing, warned of by its start hint or first met where it cannot kill.", ""]
    groups = {}
    for d in level_designs.LEVELS:
        groups.setdefault(d["theme"], []).append(d["number"])
    lines.append("Groups: " + "; ".join("%s (levels %d-%d)" % (level_designs.THEMES[t]["title"], v[0], v[-1])
                                        for t, v in groups.items()) + ". Each has its own ground, walls, sky, "
                 "horizon, light and props beside the track.")
    lines += ["", "| # | group | idea | length | new | deadly objects | form needed | enemy | bot's time | coins | multiplier |",
              "|---|---|---|---|---|---|---|---|---|---|---|"]
    for d in level_designs.LEVELS:
        n = d["number"]
        cfg = make_levels.level_settings(n)
        f = figures.get(n)
        need = "hunter" if cfg["human"] else "form %d" % d["need"]
        bot = ("%.1f s" % f[0], str(f[1]), "x%.1f" % f[2]) if f else ("not won", "-", "-")
        lines.append("| %d | %s | %s | %d m | %s | %s | %s | %s | %s | %s | %s |" % (
            n, level_designs.THEMES[d["theme"]]["title"], d["idea"], round(cfg["length"]), d["new"], deadly_list(cfg),
            need, enemy_text(cfg), bot[0], bot[1], bot[2]))
    lines += ["", "Duels: dodge on 3, 7, 11, 15 and 19, the bonus finish on 8 and 16, the tap duel elsewhere. A titan "
              "below the form the duel asks for is bound to lose it; above it, each form strikes harder in the tap "
              "duel (%s a blow in forms 1 to 4). Logs swing from the first touch on, so what kills does not depend on "
              "how long the player waited before touching." % ", ".join(str(x) for x in level_designs.FORM_DAMAGE), ""]
    lines += ["## Openings", "", "Each level a second after the first touch, at 540x960:", ""]
    row = []
    for d in level_designs.LEVELS:
        row.append("![level %d](levels/level%02d.png)" % (d["number"], d["number"]))
    for i in range(0, len(row), 4):
        lines.append(" ".join(row[i:i + 4]))
        lines.append("")
    lines += ["## Played", "",
              "Levels 7, 13 and 17 played by the bot in the window (`--autoplay`), at 540x960 and 450x975, at "
              "several frames of the run: the dodge duel of level 7, the throw down the finish row of level 13 "
              "(labels every whole multiplier, the limit wall at x5.0) and its win screen, the colossal titan of "
              "level 17 on the frost road. After the win the window goes on to the next level of the saved game.", ""]
    shots = sorted(f for f in os.listdir(os.path.join(ROOT, "docs", "levels", "play")) if f.endswith(".png"))
    lines += [" ".join("![%s](levels/play/%s)" % (f[:-4], f) for f in shots), ""]
    lines += ["## Economy", "",
              "The finish row has %d segments of %.1f m; the REWARD upgrade puts the limit wall on segment round(5 x value"
              " - 4), so each of its 35 purchases (x5.0 to x26.0) moves the wall three segments, and x26.0 stands on "
              "segment 126 of its own. The throw flies 5 x POWER + %d x tap power metres at %d m/s: with POWER 1 a "
              "full tap passes the x5.0 wall, so the first REWARD purchases pay at once, and from the third one on "
              "POWER has to keep up (POWER 21 carries a throw to x26.0). The longest throw takes %.1f s to watch." % (
                  make_levels.FINISH_SEGMENTS, make_levels.FINISH_SEGMENT_LENGTH, make_levels.PUSH_PER_POWER,
                  make_levels.PUSH_SPEED, (126 * make_levels.FINISH_SEGMENT_LENGTH + make_levels.FINISH_AHEAD)
                  / make_levels.PUSH_SPEED), "",
              "Prices: each upgrade costs 50, then 100 x the purchases made (all 35 REWARD purchases: 59,550 coins; "
              "POWER to 21: 21,050). Shop: skins %s, a random hat %d." % (", ".join(str(s) for s in SKINS), RANDOM_HAT), "",
              "A good player, level by level: wins each level once, takes the reward without the advert, and buys the "
              "upgrade that holds its throw back as soon as it can pay (tap levels at full tap power; dodge and bonus "
              "multipliers and the coins picked up on the track as the bot earned them).", "",
              "| # | duel | multiplier | coins earned | bought | POWER | REWARD | coins left |", "|---|---|---|---|---|---|---|---|"]
    total = 0
    for n, kind, mult, earned, bought, power, reward, bank in economy(figures):
        total += earned
        lines.append("| %d | %s | x%.1f | %d | %s | %d | x%.1f | %d |" % (n, kind, mult, earned, bought or "-", power, reward, bank))
    played = bot_figures(SEQUENCE)
    if played:
        lines += ["", "Measured: the bot plays the 23 levels in a row from a fresh save and, before each run, buys the "
                  "upgrades its coins pay for (`--autoplay --shop`, docs/levels/sequence.txt):", "",
                  "| # | time | finish multiplier | coins won less upgrades bought | balance |", "|---|---|---|---|---|"]
        running = 0
        for n in sorted(played):
            seconds, coins, mult, _, _ = played[n]
            running += coins
            lines.append("| %d | %.1f s | x%.1f | %d | %d |" % (n, seconds, mult, coins, running))
    lines += ["", "Over the 23 levels the modelled player earns %d coins. The bonus finish (x14 for a good player) pays about "
              "2.6 times an un-upgraded tap level (x5.4) and about half of what a fully upgraded finish row pays; "
              "with two blows of multiplier per final tap it paid x41 (2,881 coins, 7.6 times a tap level and more "
              "than the first seven levels together), so a final blow now adds 0.5." % total, ""]
    with open(DOC, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
