"""The 23 levels as a designer writes them: per level its idea, look, duel tuning and the beats of its
track, read by scripts/make_levels.py.

A beat is one line: a kind, then its lanes or numbers. Beats follow each other down the track, each
taking the metres its kind needs; a line starting with "&" stands beside the previous beat (same z).
Lanes: L, M, R (the three lanes), LM and MR (between two), or a number (x in metres).

  grow LANE N       N positive items, 2 m apart          coins LANE N    N bonus coins
  neg LANE...       negative items                        rest N          N metres of open track
  wall              a brick wall across the track         doors           a gate of planks
  house LANE        a house with coins                    cannon LANE     a cannon firing down its lane
  villagers LANE... villagers who flee (into a wall)      silly LANE      a small titan who flees
  hunter LANE       a hunter striking at the runner       food LANE       a person the titan eats
  hand LANE         a giant titan hand to cut             colossus        a colossal titan to behead
  saw LANE          a saw blade (kills)                   spikes LANE...  spike pits (kill)
  log SECONDS       a log swinging across (kills)         gap LANE        a gap to swing over (kills)
  gate FORM         a gate that kills a titan below FORM

Deadly things stand so that a free lane and its neighbour's half are left (the largest titan is
about 2.4 m wide): never in both side lanes at once.
"""

# Looks: ground, side walls, sky (zenith), horizon fog, ambient, sun colour and strength, sun
# direction, and the props beside the track.
THEMES = {
    "vale": dict(title="Green Vale", ground=[0.46, 0.62, 0.36], wall=[0.62, 0.58, 0.52], sky=[0.45, 0.68, 0.95],
                 fog=[0.74, 0.85, 0.96], ambient=[0.45, 0.5, 0.6], sun=[1.0, 0.97, 0.9], intensity=1.0,
                 sun_dir=[50, -30, 0], fog_range=(40, 160), props="trees"),
    "canyon": dict(title="Sun Canyon", ground=[0.80, 0.64, 0.42], wall=[0.68, 0.44, 0.30], sky=[0.86, 0.58, 0.36],
                   fog=[0.97, 0.80, 0.60], ambient=[0.55, 0.45, 0.40], sun=[1.0, 0.86, 0.66], intensity=1.1,
                   sun_dir=[35, -60, 0], fog_range=(45, 170), props="rocks"),
    "marsh": dict(title="Pine Marsh", ground=[0.30, 0.44, 0.34], wall=[0.40, 0.40, 0.36], sky=[0.40, 0.52, 0.52],
                  fog=[0.60, 0.68, 0.66], ambient=[0.40, 0.47, 0.47], sun=[0.85, 0.95, 0.90], intensity=0.85,
                  sun_dir=[60, 20, 0], fog_range=(25, 120), props="pines"),
    "frost": dict(title="Frost Pass", ground=[0.70, 0.78, 0.86], wall=[0.46, 0.54, 0.68], sky=[0.42, 0.56, 0.80],
                  fog=[0.72, 0.80, 0.90], ambient=[0.52, 0.56, 0.66], sun=[0.92, 0.96, 1.0], intensity=0.85,
                  sun_dir=[40, 30, 0], fog_range=(35, 150), props="ice"),
    "ember": dict(title="Ember Wastes", ground=[0.30, 0.24, 0.23], wall=[0.42, 0.27, 0.22], sky=[0.36, 0.12, 0.12],
                  fog=[0.55, 0.26, 0.20], ambient=[0.48, 0.32, 0.30], sun=[1.0, 0.62, 0.45], intensity=1.05,
                  sun_dir=[25, -45, 0], fog_range=(30, 130), props="basalt"),
}

# Player blows per titan form in the tap duel (form 1 first): growing hits harder.
FORM_DAMAGE = [25, 35, 50, 70]


def level(n, theme, idea, new, beats, need=2, enemy=None, downgrade=False, hint=None, dodge=None):
    """need: the titan form the duel asks for (a smaller one is bound to lose); enemy: health, blow
    damage and seconds between blows of the tap duel's enemy; dodge: the dodge duel's enemy."""
    return dict(number=n, theme=theme, idea=idea, new=new, need=need, downgrade=downgrade, hint=hint,
                enemy=enemy or dict(health=100, damage=19, delay=2.0), dodge=dodge,
                beats=[b.strip() for b in beats.strip().splitlines() if b.strip()])


LEVELS = [
    level(1, "vale", "First steps: steer into the items, grow, smash", "steering, growing, walls and houses", """
        grow M 5
        & coins R 4
        rest 4
        wall
        grow L 4
        & coins M 3
        house R
        villagers L R
        wall
        grow R 4
        & coins L 3
        doors
        silly M
        grow M 4
        house L
        """, need=2, enemy=dict(health=100, damage=19, delay=2.0), hint="drag"),
    level(2, "vale", "Mind the saw", "the saw blade (first in a lane you need not take)", """
        grow M 5
        & coins L 4
        saw R
        rest 3
        wall
        grow L 4
        house R
        saw L
        & coins M 4
        villagers M R
        wall
        grow R 5
        saw M
        & coins R 3
        doors
        grow M 4
        house L
        """, need=2, enemy=dict(health=125, damage=19, delay=2.0), hint="hold"),
    level(3, "vale", "The hammer: dodge the enemy's blows", "the dodge duel", """
        rest 3
        grow M 5
        & coins R 4
        doors
        house L
        grow R 4
        saw L
        villagers L M
        wall
        grow L 5
        & coins M 3
        silly R
        saw M
        grow M 4
        wall
        """, need=2, dodge=dict(health=100, damage=50, attacks=2, stun=2.0), hint="swipe"),
    level(4, "vale", "Hunter's leap: swing over the gaps", "gaps, crossed on the swing hook", """
        coins M 5
        rest 4
        gap M
        coins L 4
        silly R
        villagers M
        rest 4
        gap L
        coins R 4
        saw L
        silly M
        doors
        rest 3
        gap R
        coins M 4
        saw R
        doors
        """, need=0, enemy=dict(health=100, damage=16, delay=2.0), hint="swing"),
    level(5, "vale", "Spike pits and cannons", "spike pits; cannons cost progress", """
        grow M 5
        & coins L 4
        cannon R
        spikes L
        grow R 4
        house L
        wall
        grow M 5
        cannon L
        spikes M
        & coins R 3
        villagers L R
        wall
        grow L 5
        spikes R
        doors
        """, need=2, enemy=dict(health=150, damage=20, delay=1.9), hint="spikes"),
    level(6, "canyon", "The gate: only a grown titan breaks it", "the final gate (form 2); red items", """
        grow L 5
        & coins R 4
        house M
        saw R
        grow R 5
        wall
        spikes L
        villagers M R
        neg M
        grow M 4
        & coins L 3
        cannon R
        gate 2
        grow M 4
        doors
        """, need=2, enemy=dict(health=175, damage=20, delay=1.8), hint="gate"),
    level(7, "canyon", "Swinging logs", "the log trap (it starts with the run)", """
        grow M 5
        & coins R 4
        wall
        log 1.2
        grow L 5
        house R
        spikes M
        grow R 4
        & coins L 3
        villagers L M
        log 1.1
        grow M 5
        wall
        doors
        """, need=3, dodge=dict(health=125, damage=50, attacks=2, stun=2.0), hint="log"),
    level(8, "canyon", "The colossus: a finishing sequence", "the bonus duel", """
        coins M 5
        rest 7
        gap L
        coins R 4
        spikes L
        silly M
        saw M
        rest 3
        gap M
        coins L 4
        saw R
        villagers L
        doors
        rest 3
        gap R
        coins M 5
        """, need=0, hint="bonus"),
    level(9, "canyon", "Shrinking: red items cost a form", "form drops; hunters strike on the way", """
        grow M 6
        & coins L 4
        neg L R
        hunter R
        grow L 5
        wall
        neg M
        spikes R
        grow R 5
        & coins M 3
        hunter L
        house M
        grow M 5
        neg L R
        saw L
        wall
        grow M 4
        """, need=3, downgrade=True, enemy=dict(health=300, damage=22, delay=1.8), hint="shrink"),
    level(10, "canyon", "Behead the colossus on the road", "the colossal titan on the track", """
        grow L 5
        & coins R 4
        cannon M
        grow R 5
        saw M
        house L
        villagers L M
        grow M 5
        & coins L 3
        spikes R
        log 1.1
        grow L 5
        wall
        colossus
        doors
        """, need=3, enemy=dict(health=325, damage=22, delay=1.8), hint="tap"),
    level(11, "marsh", "Marsh run: traps close together", "a faster dodge enemy", """
        grow R 5
        & coins L 4
        spikes L
        saw M
        grow M 5
        hunter L
        log 1.0
        grow L 5
        spikes R
        & coins M 3
        house M
        saw L
        grow R 5
        spikes M
        wall
        grow M 4
        """, need=3, dodge=dict(health=150, damage=50, attacks=2, stun=1.8)),
    level(12, "marsh", "Double leaps", "two gaps in a row", """
        coins L 5
        saw R
        rest 2
        gap R
        rest 2
        gap L
        coins M 4
        spikes R
        silly L
        log 1.2
        coins R 4
        rest 2
        gap M
        rest 2
        gap R
        coins L 4
        """, need=0, enemy=dict(health=150, damage=18, delay=1.8), hint="double"),
    level(13, "marsh", "The hands of giants", "titan hands; the gate asks for form 3", """
        grow M 6
        & coins R 4
        hand L
        food R
        grow L 5
        spikes M
        hand R
        grow R 6
        & coins L 3
        food L
        saw M
        grow M 5
        hunter R
        grow L 5
        gate 3
        wall
        """, need=3, enemy=dict(health=400, damage=24, delay=1.7), hint="gate3"),
    level(14, "marsh", "Cannon barrage", "cannons in every lane; a ball at an empty bar costs a form", """
        grow L 6
        & coins M 4
        cannon R
        cannon M
        grow R 6
        spikes L
        cannon L
        grow M 6
        & coins R 3
        cannon R
        saw L
        house M
        grow L 5
        log 1.0
        grow M 5
        wall
        """, need=3, downgrade=True, enemy=dict(health=425, damage=24, delay=1.7)),
    level(15, "marsh", "Slalom of pits", "longer hammer series", """
        rest 3
        grow M 6
        & coins L 4
        spikes R
        grow L 5
        spikes M
        spikes R
        grow R 6
        spikes L
        spikes M
        & coins R 3
        rest 4
        villagers L R
        wall
        grow L 5
        saw R
        spikes M
        grow M 5
        """, need=3, dodge=dict(health=175, damage=50, attacks=3, stun=1.8), hint="hammer3"),
    level(16, "frost", "The frost colossus", "the bonus duel on a harder road", """
        coins R 5
        log 1.1
        rest 2
        gap M
        coins L 4
        spikes M
        saw L
        rest 2
        gap R
        coins M 4
        silly R
        spikes L
        rest 2
        gap L
        coins R 5
        """, need=0),
    level(17, "frost", "Avalanche of logs", "logs one after another; the duel asks for form 4", """
        grow M 6
        & coins R 4
        log 1.2
        grow L 6
        wall
        log 0.9
        grow R 6
        & coins M 3
        house L
        log 1.0
        grow M 6
        spikes L
        grow R 6
        saw M
        wall
        grow M 5
        """, need=4, enemy=dict(health=500, damage=26, delay=1.6), hint="form4"),
    level(18, "frost", "Hunters' ambush", "a hunter at every turn", """
        grow L 7
        & coins M 4
        hunter R
        house L
        grow R 7
        hunter L
        saw M
        grow M 7
        & coins L 3
        neg L R
        hunter R
        grow L 6
        spikes R
        hunter L
        spikes M
        grow M 6
        gate 3
        grow R 5
        """, need=4, enemy=dict(health=525, damage=26, delay=1.6)),
    level(19, "frost", "The ice gate", "the gate asks for form 4", """
        grow M 6
        & coins L 4
        saw L
        grow R 6
        spikes M
        grow L 6
        & coins R 3
        log 1.0
        grow M 6
        cannon L
        spikes R
        grow R 6
        saw M
        grow M 6
        gate 4
        wall
        """, need=4, dodge=dict(health=200, damage=50, attacks=3, stun=1.6), hint="gate4"),
    level(20, "frost", "The long swing", "four gaps, traps on the landings", """
        coins M 5
        rest 2
        gap L
        spikes L
        coins R 4
        rest 2
        gap M
        saw M
        silly L
        rest 2
        gap R
        log 1.0
        coins L 4
        rest 2
        gap M
        spikes R
        coins M 4
        """, need=0, enemy=dict(health=200, damage=20, delay=1.6)),
    level(21, "ember", "Ember road", "everything at once, faster", """
        grow R 6
        & coins L 4
        spikes M
        cannon L
        grow L 6
        log 0.9
        grow M 6
        saw R
        & coins R 3
        hunter L
        grow R 6
        spikes L
        spikes M
        saw R
        grow L 6
        colossus
        grow M 6
        wall
        """, need=4, enemy=dict(health=575, damage=28, delay=1.5), hint="ember"),
    level(22, "ember", "Fire gauntlet", "saws and pits in turn, two gates", """
        grow M 6
        & coins R 4
        saw M
        grow L 6
        gate 2
        spikes R
        food L
        grow R 6
        saw L
        saw M
        grow M 6
        & coins L 3
        log 0.9
        grow L 6
        spikes M
        grow R 6
        gate 3
        grow M 6
        """, need=4, enemy=dict(health=600, damage=28, delay=1.5)),
    level(23, "ember", "Last stand", "the strongest enemy, the gate of form 4", """
        grow L 6
        & coins M 4
        spikes R
        log 0.9
        grow R 6
        hand L
        saw M
        grow M 6
        & coins R 3
        cannon L
        spikes M
        grow L 6
        hunter R
        log 0.8
        grow R 6
        spikes L
        grow M 6
        gate 4
        colossus
        """, need=4, enemy=dict(health=650, damage=30, delay=1.4), hint="last"),
]

# Start hints: the hands (drag on level 1, hold to steer finely on the saw's level, swipe before the
# first dodge duel, tap before a tougher duel) and the typed warnings of the levels that bring
# something new.
HINT_TEXTS = {
    "swing": "STEER INTO THE BLUE RING TO SWING!",
    "spikes": "SPIKE PITS KILL: STEER AROUND!",
    "gate": "GROW BEFORE THE GATE!",
    "log": "WATCH THE LOGS SWING!",
    "bonus": "TAP IN TIME, SWIPE RIGHT!",
    "shrink": "RED ITEMS SHRINK YOU!",
    "double": "TWO GAPS IN A ROW: KEEP TO THE RINGS!",
    "gate3": "THIS GATE NEEDS FORM 3!",
    "hammer3": "THE HAMMER FALLS THREE TIMES NOW!",
    "form4": "GROW TO FORM 4 FOR THE DUEL!",
    "gate4": "ONLY FORM 4 BREAKS THIS GATE!",
    "ember": "EVERYTHING AT ONCE: STAY SHARP!",
    "last": "THE LAST STAND: GROW TO THE TOP!",
}
