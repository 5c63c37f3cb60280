#!/usr/bin/env python3
"""Writes the level scenes content/scenes/level01.json .. level23.json and content/build.json.

Every level is a straight track along +z: ground on the "Ground" layer, side walls on the "Wall"
layer, the player, the real camera with its brain, a directional light, the touch surface, and
the level's referee with its start phase and slow-motion service. Track items (pick-ups,
obstacles, duels, the finish) come from the functions in TRACK_ITEMS: each takes a level's
settings and returns scene objects to place on that level's track.

Run from anywhere: python3 scripts/make_levels.py
"""
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
LEVEL_COUNT = 23

GROUND_LAYER = "Ground"
WALL_LAYER = "Wall"
TRACK_WIDTH = 8.0        # ground width; the runner steers within x -2.5 .. 2.5
WALL_INNER_X = 2.9       # inner face of the side walls
WALL_THICKNESS = 0.6
WALL_HEIGHT = 1.6
START_BACK = 12.0        # ground behind the start line

# Ground tints, one per level in turn, so neighbouring levels look apart.
PALETTE = [
    ([0.46, 0.62, 0.36], [0.62, 0.58, 0.52]),
    ([0.70, 0.62, 0.44], [0.55, 0.50, 0.46]),
    ([0.40, 0.55, 0.42], [0.50, 0.52, 0.56]),
    ([0.62, 0.52, 0.40], [0.58, 0.46, 0.38]),
    ([0.52, 0.60, 0.62], [0.46, 0.50, 0.58]),
]


# The four titan forms every titan level grows through: prefab, bar header, base scale of the
# graphics, form Scale (entering factor), running speed and run style of the animator.
TITAN_FORMS = [
    ("Stupid", "Stupid Titan", 1.0, 1.0, 8.0, 1),
    ("Humanoid", "Humanoid Titan", 1.4, 1.4, 9.0, 2),
    ("Armored", "Armored Titan", 1.96, 1.4, 10.0, 3),
    ("Collosal", "Colossal Titan", 2.744, 1.4, 11.0, 3),
]
LANES = (-1.6, 0.0, 1.6)  # left, middle, right
PICKUP_SECTION = 12.0     # metres per section of the pick-up track
PICKUP_START = 10.0       # first section, ahead of the start line


def form_requirements(n):
    """Units that fill the bar in each form of level n: a little more with every few levels."""
    first = 5 + n // 4
    return [first, first + 3, first + 6, first + 9]


def level_settings(n):
    """The tuning of level n (1-based)."""
    human = n % 4 == 0  # every fourth level is played as the hunter
    return {
        "requirements": form_requirements(n),
        "canDowngrade": n % 3 == 0,            # on every third level an empty bar costs a form
        "number": n,
        "name": "level%02d" % n,
        "human": human,
        "length": 120.0 + 6.0 * n,            # metres of track ahead of the start line
        "speed": 9.0 if human else TITAN_FORMS[0][4],  # running speed until a form sets its own
        "ground": PALETTE[(n - 1) % len(PALETTE)][0],
        "wall": PALETTE[(n - 1) % len(PALETTE)][1],
    }


def box(name, position, size, color, layer=None, collider=True):
    obj = {"name": name, "position": position, "scale": size,
           "components": [{"type": "MeshRenderer", "mesh": "Box", "color": color}]}
    if layer is not None:
        obj["layer"] = layer
    if collider:
        # The collider is a unit box: the object's scale gives it its size.
        obj["components"].append({"type": "BoxCollider", "size": [1, 1, 1]})
    return obj


def track(cfg):
    length = cfg["length"]
    total = length + START_BACK
    mid_z = (length - START_BACK) / 2.0
    wall_x = WALL_INNER_X + WALL_THICKNESS / 2.0
    children = ground_pieces(cfg, -START_BACK, length) + [
        box("WallLeft", [-wall_x, WALL_HEIGHT / 2.0, mid_z], [WALL_THICKNESS, WALL_HEIGHT, total], cfg["wall"], WALL_LAYER),
        box("WallRight", [wall_x, WALL_HEIGHT / 2.0, mid_z], [WALL_THICKNESS, WALL_HEIGHT, total], cfg["wall"], WALL_LAYER),
        box("StartLine", [0, 0.01, 1.5], [5.0, 0.02, 0.4], [0.95, 0.95, 0.92], collider=False),
    ]
    # Lane marks every 8 m: read as speed on an otherwise plain track.
    z = 8.0
    while z < length:
        if in_gap(cfg, z):
            z += 8.0
            continue
        children.append(box("Mark%03d" % int(z), [0, 0.005, z], [0.12, 0.01, 2.0], [0.9, 0.88, 0.8], collider=False))
        z += 8.0
    # Posts on the walls every 16 m.
    z = 0.0
    while z < length:
        for side, x in (("L", -wall_x), ("R", wall_x)):
            children.append(box("Post%s%03d" % (side, int(z)), [x, WALL_HEIGHT + 0.2, z], [0.8, 0.4, 0.8],
                                [c * 0.85 for c in cfg["wall"]], collider=False))
        z += 16.0
    return {"name": "Track", "children": children}


# Functions (cfg) -> list of scene objects placed on a level's track; later features append here.
TRACK_ITEMS = []


def pickup(kind, name, x, z):
    return {"name": name, "prefab": "prefabs/items/%s.json" % kind, "position": [x, 0, z]}


def pickup_track(cfg):
    """Positive and negative items and bonus coins in sections along the track.

    Titan levels: even sections put three positive items in the middle lane (a runner who does
    not steer fills the first bar and reaches the second form), odd ones move them to a side lane
    and put coins in the middle; negative items stand beside the positive runs, and from the
    fifth section on some stand in the middle after a run. Hunter levels have no titan forms to
    fill: they get the coins only.
    """
    left, mid, right = LANES
    items = []
    k = 0
    z0 = PICKUP_START
    while z0 + 6.0 < cfg["length"] - 8.0:
        even = k % 2 == 0
        run_lane = mid if even else (left if k % 4 == 1 else right)
        coin_lane = right if even else mid
        side_lane = left if even else (right if run_lane == left else left)
        for i in range(3):
            z = z0 + 2.0 * i
            if not cfg["human"]:
                items.append(pickup("PositiveItem", "Positive%02d_%d" % (k, i), run_lane, z))
            items.append(pickup("BonusCoin", "Coin%02d_%d" % (k, i), coin_lane, z + 1.0))
        if not cfg["human"]:
            items.append(pickup("NegativeItem", "Negative%02d" % k, side_lane, z0 + 2.0))
            if even and k >= 4 and k % 4 == 0:
                items.append(pickup("NegativeItem", "NegativeMid%02d" % k, mid, z0 + 7.0))
        k += 1
        z0 += PICKUP_SECTION
    return items


TRACK_ITEMS.append(pickup_track)


# --- Obstacles, traps, destructibles and characters on the track ---------------------------------
# Placed in the free slots between the pick-up sections, up to OBSTACLE_END metres before the end
# of the track (the end belongs to the duel). Titan levels get things to smash (walls, houses,
# gates, cannons), people to catch and, from the second level on, traps that kill; hunter levels
# get gaps to swing across, traps and small titans.

TRACK_KIT = "prefabs/track/%s.json"
OBSTACLE_END = 30.0       # metres before the end of the track kept free
SLOT_OFFSET = 9.5         # a slot lies this far into a pick-up section, after its items
GAP_LENGTH = 8.0          # metres of track missing in a gap
GAP_BEFORE = 2.0          # a gap starts this far before its slot


def slots(cfg):
    """The z of every free slot of a level, from the first section on."""
    out = []
    z = PICKUP_START + SLOT_OFFSET
    while z < cfg["length"] - OBSTACLE_END:
        out.append(z)
        z += PICKUP_SECTION
    return out


def gap_slots(cfg):
    """Hunter levels: every third slot from the second holds a gap."""
    if not cfg["human"]:
        return []
    return [z for k, z in enumerate(slots(cfg)) if k % 3 == 1]


def gap_spans(cfg):
    return [(z - GAP_BEFORE, z - GAP_BEFORE + GAP_LENGTH) for z in gap_slots(cfg)]


def in_gap(cfg, z, margin=1.0):
    return any(a - margin <= z <= b + margin for a, b in gap_spans(cfg))


def ground_pieces(cfg, back, length):
    """The ground of the track, cut where the hunter has to swing across a gap."""
    pieces = []
    start = back
    for i, (a, b) in enumerate(gap_spans(cfg) + [(length, None)]):
        pieces.append(box("Ground" if i == 0 else "Ground%d" % i, [0, -0.5, (start + a) / 2.0],
                          [TRACK_WIDTH, 1.0, a - start], cfg["ground"], GROUND_LAYER))
        start = b
    return pieces


def kit(kind, name, x, z, overrides=None, rotation=None):
    obj = {"name": name, "prefab": TRACK_KIT % kind, "position": [x, 0, z]}
    if rotation:
        obj["rotation"] = rotation
    if overrides:
        obj["overrides"] = overrides
    return obj


def titan_slot(cfg, k, z):
    """What stands in slot k of titan level n: a cycle of patterns, shifted by the level."""
    n = cfg["number"]
    left, mid, right = LANES
    side = left if (k + n) % 2 else right
    other = right if side == left else left
    deadly = n >= 2
    pattern = (k + n) % 8
    tag = "%02d" % k
    if pattern == 0:
        # Villagers flee down their lanes into the wall and die there.
        return [kit("Villager", "Villager%sa" % tag, side, z - 3.0), kit("Villager", "Villager%sb" % tag, other, z - 4.5),
                kit("BrickWall", "Wall%s" % tag, 0, z + 1.0)]
    if pattern == 1:
        items = [kit("House", "House%sa" % tag, side * 1.1, z), kit("Villager", "Villager%s" % tag, mid, z - 2.0)]
        if deadly:
            items.append(kit("SpikesPit", "Spikes%s" % tag, other, z))
        return items
    if pattern == 2:
        # The cannon fires down its lane at the approaching runner.
        return [kit("Cannon", "Cannon%s" % tag, side, z + 1.0), kit("Doors", "Gate%s" % tag, 0, z - 3.5)]
    if pattern == 3:
        items = [kit("Hunter", "Hunter%s" % tag, 2.6, z)]
        items.append(kit("SillyTitan", "SillyTitan%s" % tag, left, z - 2.0))
        return items
    if pattern == 4:
        items = [kit("BrickWall", "Wall%s" % tag, 0, z)]
        if deadly:
            # Now and then the saw stands in the middle lane: a runner who never steers dies on it.
            items.append(kit("SawBlade", "Saw%s" % tag, mid if n % 5 == 2 else side, z - 3.0))
        return items
    if pattern == 5:
        items = [kit("FoodPeople", "Food%s" % tag, side, z - 2.0), kit("House", "House%s" % tag, other * 1.1, z)]
        return items
    if pattern == 6:
        if deadly and n >= 5:
            return [kit("LogTrap", "Log%s" % tag, 0, z)]
        return [kit("TitanHand", "Hand%s" % tag, side, z), kit("Villager", "Villager%s" % tag, other, z - 2.0)]
    items = [kit("Doors", "Gate%s" % tag, 0, z), kit("SillyTitan", "SillyTitan%s" % tag, side, z - 3.5)]
    if deadly:
        items.append(kit("SpikesPit", "Spikes%s" % tag, other, z - 3.0))
    return items


def gap(cfg, k, z):
    """A gap across the track with water below: a swing spot before it (two lanes wide, marked by
    a ring of light), posts to hook on beyond it and a landing line after it."""
    a, b = z - GAP_BEFORE, z - GAP_BEFORE + GAP_LENGTH
    tag = "%02d" % k
    lane = 0.8 if (k + cfg["number"]) % 2 else -0.8
    water = {"name": "Water", "position": [0, -1.2, 0], "scale": [TRACK_WIDTH, 0.1, GAP_LENGTH],
             "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [0.18, 0.42, 0.7, 1],
                             "emission": [0.02, 0.06, 0.12, 1], "castShadows": False}]}
    water["id"] = "water%s" % tag
    water["components"].append({"type": "Water", "waterMeshRend": {"ref": "water%s" % tag, "type": "MeshRenderer"}})
    pit = {"name": "Gap%s" % tag, "position": [0, 0, (a + b) / 2.0],
           "components": [{"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 2.0, GAP_LENGTH - 1.0],
                           "center": [0, 1.0, 0]},
                          {"type": "GapTrap"}],
           "children": [water]}
    swing = {"name": "Swing%s" % tag, "position": [lane, 0, a - 2.5],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [3.6, 2.0, 1.0], "center": [0, 1.0, 0]},
                            {"type": "SwingTrigger", "flySpeed": 20}],
             "children": [{"name": "Ring", "position": [0, 0.03, 0], "scale": [3.2, 0.03, 1.0],
                           "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [0.4, 0.85, 1.0, 1],
                                           "emission": [0.2, 0.45, 0.6, 1], "castShadows": False}]}]}
    land = {"name": "Land%s" % tag, "position": [0, 0, b + 2.0],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 2.0, 0.6], "center": [0, 1.0, 0]},
                           {"type": "LandTrigger"}]}
    flip = {"name": "Flip%s" % tag, "position": [0, 0, b + 4.0],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 2.0, 0.6], "center": [0, 1.0, 0]},
                           {"type": "FlipTrigger"}]}
    posts = []
    for side, x in (("L", -3.3), ("R", 3.3)):
        posts.append({"name": "HookPost%s%s" % (side, tag), "position": [x, 0, a + 7.0], "children": [
            {"name": "Pole", "position": [0, 3.5, 0], "scale": [0.25, 7.0, 0.25],
             "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [0.4, 0.3, 0.2, 1]}]},
            {"name": "Ring", "position": [0, 7.1, 0], "rotation": [0, 0, 90], "scale": [0.7, 0.1, 0.7],
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [0.85, 0.85, 0.9, 1]}]}]})
    return [pit, swing, land, flip] + posts


def hunter_slot(cfg, k, z):
    """Hunter levels: gaps, traps beside the way and small titans to cut down."""
    if z in gap_slots(cfg):
        return gap(cfg, k, z)
    left, mid, right = LANES
    side = left if (k + cfg["number"]) % 2 else right
    tag = "%02d" % k
    if k % 3 == 0:
        return [kit("SawBlade", "Saw%s" % tag, side, z), kit("SillyTitan", "SillyTitan%s" % tag, -side, z - 3.0)]
    if cfg["number"] >= 8 and k % 6 == 5:
        return [kit("LogTrap", "Log%s" % tag, 0, z)]
    return [kit("SpikesPit", "Spikes%s" % tag, side, z), kit("Villager", "Villager%s" % tag, mid, z - 3.0)]


def track_obstacles(cfg):
    items = []
    all_slots = slots(cfg)
    for k, z in enumerate(all_slots):
        items.extend(hunter_slot(cfg, k, z) if cfg["human"] else titan_slot(cfg, k, z))
    if not cfg["human"] and cfg["number"] >= 3 and all_slots:
        # The colossal titan kneels in the way shortly before the end.
        z = all_slots[-1] + 6.0
        items.append(kit("CollosalTitan", "CollosalTitan", 0, z))
    return items


TRACK_ITEMS.append(track_obstacles)


def titan_kit(cfg):
    """The player's titan forms: the kit prefab under the player, with this level's form table."""
    table = []
    for i, (kind, name, start, scale, speed, move) in enumerate(TITAN_FORMS, start=1):
        m = "titan/m%d" % i
        table.append({"Name": name, "Index": i, "RequiredCollectedNumber": cfg["requirements"][i - 1],
                      "TitanForm": kind, "TitanModel": m, "Camera": "titan/cam%d" % i,
                      "Animator": {"ref": m, "type": "Animator"}, "FKOffset": {"ref": m, "type": "FKOffsetSolver"},
                      "AnimatorMoveType": move, "Scale": scale, "Speed": speed, "startScale": [start, start, start],
                      "RightHand": m + "/hand"})
    return {"id": "titan", "prefab": "prefabs/titan/TitanKit.json", "overrides": {
        "": {"TransformationSettings": {"transformationsList": table},
             "TransformationController": {"canDowngrade": cfg["canDowngrade"]},
             # The hunter's own body is hidden with the forms that are not current.
             "TransformationModel": {"titansModels": ["titan/m1", "titan/m2", "titan/m3", "titan/m4", "player/body"]}},
        "ProgressBar/BarCanvas/Content/Header": {"Text": {"text": TITAN_FORMS[0][1]}}}}


def equipment_slots():
    """The shop's equipment on the hunter and on every titan form of the level."""
    forms = ["titan/m%d" % i for i in range(1, len(TITAN_FORMS) + 1)]
    return {"SkinChanger": {
        "hatsSlots": ["player/hatSlot"] + [m + "/hatSlot" for m in forms],
        "glovesSlots": ["player/gloveSlotL", "player/gloveSlotR"] + [m + s for m in forms for s in ("/gloveSlotL", "/gloveSlotR")],
        "playerSkinSlots": [{"ref": r, "type": "MeshRenderer"} for r in ("player/jacket", "player/upperArmL", "player/upperArmR")]
        + [{"ref": m + p, "type": "MeshRenderer"} for m in forms for p in ("/pelvis", "/footL", "/footR")]}}


def player(cfg):
    overrides = {"PlayerMoveHandler": {"forwardSpeed": cfg["speed"], "humanGameplay": cfg["human"]}}
    entry = {"id": "player", "name": "Player", "prefab": "prefabs/Player.json", "position": [0, 0, 0],
             "overrides": {"": overrides}}
    if not cfg["human"]:
        # The first form drives the player until the transformation hands over the next one.
        overrides["PlayerController"] = {"transformationController": {"ref": "titan", "type": "TransformationController"},
                                         "rightHand": "titan/m1/hand"}
        overrides["PlayerAnimator"] = {"animator": {"ref": "titan/m1", "type": "Animator"}}
        overrides["FKOffsetHandler"] = {"currentFKOffset": {"ref": "titan/m1", "type": "FKOffsetSolver"}}
        overrides["PlayerRotateHandler"] = {"player": "titan/gfx"}
        entry["overrides"]["Equipment"] = equipment_slots()
        entry["children"] = [titan_kit(cfg)]
    return entry


def level_scene(cfg):
    objects = [
        {"name": "Directional Light", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "intensity": 1.0, "shadows": "Soft"}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -8], "rotation": [25, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.55, 0.75, 0.95, 1]},
                        {"type": "CameraBrain"},
                        {"type": "CameraShaker"}]},
        {"name": "AudioManager", "prefab": "prefabs/presentation/AudioManager.json"},
        {"id": "shakes", "name": "ShakePresets", "prefab": "prefabs/presentation/ShakePresets.json"},
        {"name": "SlowMotion", "children": [
            {"id": "slowHit", "name": "Hit", "components": [{"type": "TimeScalePreset", "timeScale": 0.3, "duration": 0.25}]},
            {"id": "slowFinisher", "name": "Finisher", "components": [{"type": "TimeScalePreset", "timeScale": 0.2, "duration": 0.5}]}]},
        track(cfg),
        player(cfg),
        # The touch surface lies under every screen (lowest sort order), so buttons take their touches.
        {"name": "TouchInput", "components": [{"type": "Canvas", "sortOrder": -100}],
         "children": [{"name": "TouchSurface", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Image", "color": [0, 0, 0, 0]},
             {"type": "InputSystem"}]}]},
        {"id": "level", "name": "Level", "components": [
            {"type": "LevelManager", "humanGameplay": cfg["human"], "playerController": "player", "stateHandler": "player",
             "tutorial": "level", "loseLevelDelay": 1, "winLevelDelay": 1},
            {"type": "Tutorial"},
            {"type": "TimeManager"}]},
    ]
    items = []
    for make in TRACK_ITEMS:
        items.extend(make(cfg))
    if items:
        objects.append({"name": "TrackItems", "children": items})
    return {"name": cfg["name"], "objects": objects}


def dump(doc):
    text = json.dumps(doc, indent=1)
    # Short arrays of numbers on one line.
    return re.sub(r"\[\s*(-?[\d.e-]+(?:,\s*-?[\d.e-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text) + "\n"


def main():
    os.makedirs(os.path.join(CONTENT, "scenes"), exist_ok=True)
    scenes = ["scenes/boot.json"]
    for n in range(1, LEVEL_COUNT + 1):
        cfg = level_settings(n)
        path = "scenes/%s.json" % cfg["name"]
        with open(os.path.join(CONTENT, path), "w") as f:
            f.write(dump(level_scene(cfg)))
        scenes.append(path)
    with open(os.path.join(CONTENT, "build.json"), "w") as f:
        f.write(json.dumps({"scenes": scenes}, indent=2) + "\n")


if __name__ == "__main__":
    main()
