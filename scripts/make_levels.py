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
import math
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

import level_designs

# The four titan forms every titan level grows through: prefab, bar header, base scale of the
# graphics, form Scale (entering factor), running speed and run style of the animator.
TITAN_FORMS = [
    ("Stupid", "Stupid Titan", 1.0, 1.0, 8.0, 1),
    ("Humanoid", "Humanoid Titan", 1.4, 1.4, 9.0, 2),
    ("Armored", "Armored Titan", 1.96, 1.4, 10.0, 3),
    ("Collosal", "Colossal Titan", 2.744, 1.4, 11.0, 3),
]
FORM_COLLIDER_MAX_RADIUS = 1.2  # the largest titan still passes a trap in the middle lane at the side


def form_requirements(n):
    """Units that fill the bar in each form of level n: one more every eight levels."""
    first = 4 + n // 8
    return [first, first + 2, first + 4, first + 6]


def level_settings(n):
    """The tuning of level n (1-based), from its description in scripts/level_designs.py."""
    design = level_designs.LEVELS[n - 1]
    assert design["number"] == n
    theme = level_designs.THEMES[design["theme"]]
    human = n % 4 == 0  # every fourth level is played as the hunter
    cfg = {
        "requirements": form_requirements(n),
        "canDowngrade": design["downgrade"],
        "number": n,
        "name": "level%02d" % n,
        "human": human,
        "speed": 9.0 if human else TITAN_FORMS[0][4],  # running speed until a form sets its own
        "ground": theme["ground"],
        "wall": theme["wall"],
        "theme": theme,
        "design": design,
    }
    cfg["layout"] = lay_out(cfg)
    cfg["length"] = cfg["layout"]["length"]
    return cfg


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
    return {"name": "Track", "children": children + scenery(cfg)}


def prop_part(name, mesh, position, scale, color, emission=None, rotation=None):
    c = {"type": "MeshRenderer", "mesh": mesh, "color": color + [1], "castShadows": False}
    if emission:
        c["emission"] = emission + [1]
    obj = {"name": name, "position": position, "scale": scale, "components": [c]}
    if rotation:
        obj["rotation"] = rotation
    return obj


def prop(kind, i, x, z, r):
    """One side prop of a group's look; r in [0, 1) varies its size and turn."""
    k = 0.8 + 0.5 * r
    if kind == "trees":
        parts = [prop_part("Trunk", "Cylinder", [0, 0.8 * k, 0], [0.35 * k, 0.8 * k, 0.35 * k], [0.42, 0.30, 0.20]),
                 prop_part("Crown", "Sphere", [0, 2.2 * k, 0], [1.8 * k, 1.6 * k, 1.8 * k], [0.30, 0.52 + 0.1 * r, 0.26])]
    elif kind == "rocks":
        parts = [prop_part("Rock", "Sphere", [0, 0.5 * k, 0], [2.0 * k, 1.3 * k, 1.6 * k], [0.70, 0.45, 0.30]),
                 prop_part("Cactus", "Capsule", [0.9 * k, 1.0 * k, 0.4], [0.35, 1.0 * k, 0.35], [0.36, 0.52, 0.30])]
    elif kind == "pines":
        parts = [prop_part("Trunk", "Cylinder", [0, 0.6 * k, 0], [0.3 * k, 0.6 * k, 0.3 * k], [0.32, 0.24, 0.18])]
        for j, (y, w) in enumerate([(1.5, 1.6), (2.4, 1.2), (3.2, 0.8)]):
            parts.append(prop_part("Needles%d" % j, "Cylinder", [0, y * k, 0], [w * k, 0.45 * k, w * k], [0.16, 0.32 + 0.05 * r, 0.24]))
    elif kind == "ice":
        parts = [prop_part("Block", "Box", [0, 0.9 * k, 0], [1.4 * k, 1.8 * k, 1.2 * k], [0.78, 0.88, 0.98],
                           emission=[0.05, 0.08, 0.12], rotation=[0, 40 * r, 8]),
                 prop_part("Snow", "Sphere", [0.8, 0.3, 0.5], [1.6 * k, 0.6, 1.4 * k], [0.96, 0.97, 1.0])]
    else:  # basalt
        parts = [prop_part("Column", "Cylinder", [0, 1.4 * k, 0], [0.9 * k, 1.4 * k, 0.9 * k], [0.20, 0.18, 0.18]),
                 prop_part("Ember", "Sphere", [0.7, 0.25, 0.4], [0.5, 0.4, 0.5], [0.9, 0.35, 0.12], emission=[0.8, 0.25, 0.05])]
    return {"name": "Prop%03d" % i, "position": [x, 0, z], "children": parts}


def scenery(cfg):
    """The land beside the walls and the props of the level's group, placed the same way every run."""
    theme = cfg["theme"]
    length = cfg["length"] + 60.0
    land = [c * 0.82 for c in theme["ground"]]
    out = []
    for side, sign in (("L", -1), ("R", 1)):
        out.append(prop_part("Land" + side, "Box", [sign * 24.0, -0.06, length / 2 - START_BACK], [40.0, 0.1, length + START_BACK],
                             land))
    z, i = 4.0, 0
    while z < length:
        for sign in (-1, 1):
            r = ((i * 37 + cfg["number"] * 11) % 100) / 100.0
            out.append(prop(theme["props"], i, sign * (5.0 + 4.0 * r), z + 3.0 * r, r))
            i += 1
        z += 9.0
    return out


# Functions (cfg) -> list of scene objects placed on a level's track; later features append here.
TRACK_ITEMS = []
# Functions (scene, cfg) that rework a finished level scene in place (other duel modes).
SCENE_PATCHES = []


def pickup(kind, name, x, z):
    return {"name": name, "prefab": "prefabs/items/%s.json" % kind, "position": [x, 0, z]}


# --- The track: beats of pick-ups, things to smash, characters and traps ---------------------------
# Each level's beats come from scripts/level_designs.py; the last OBSTACLE_END metres of the track
# belong to the duel.

TRACK_KIT = "prefabs/track/%s.json"
OBSTACLE_END = 30.0       # metres before the end of the track kept free
GAP_LENGTH = 8.0          # metres of track missing in a gap
GAP_BEFORE = 2.0          # a gap starts this far before its slot


def gap_spans(cfg):
    return [(z - GAP_BEFORE, z - GAP_BEFORE + GAP_LENGTH) for z in cfg["layout"]["gaps"]]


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


def gap(cfg, k, z, lane):
    """A gap across the track with water below: a swing spot before it (two lanes wide, marked by
    a ring of light), posts to hook on beyond it and a landing line after it."""
    a, b = z - GAP_BEFORE, z - GAP_BEFORE + GAP_LENGTH
    tag = "%02d" % k
    # The swing spot is two lanes wide: beside the named lane towards the middle.
    lane = max(-0.8, min(0.8, lane))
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


LANE_X = {"L": -1.6, "LM": -0.8, "M": 0.0, "MR": 0.8, "R": 1.6}
TRACK_START = 10.0        # first beat, ahead of the start line
# Metres of track each kind of beat takes (grow and coins: per item, plus their lead).
BEAT_LENGTH = {"neg": 5.0, "wall": 6.0, "doors": 5.0, "house": 6.0, "cannon": 7.0, "villagers": 8.0, "silly": 6.0,
               "hunter": 7.0, "food": 6.0, "hand": 6.0, "colossus": 10.0, "saw": 6.0, "spikes": 6.0, "log": 8.0,
               "gap": GAP_LENGTH + 8.0, "gate": 8.0}


def lane_x(token):
    return LANE_X[token] if token in LANE_X else float(token)


def lay_out(cfg):
    """Walks a level's beats down the track: where each one stands, its length and the gaps."""
    z = TRACK_START
    placed, gaps = [], []
    previous = z
    for line in cfg["design"]["beats"]:
        beside = line.startswith("&")
        words = line.lstrip("&").split()
        kind, args = words[0], words[1:]
        at = previous if beside else z
        if kind in ("grow", "coins"):
            length = 2.0 * int(args[1]) + 3.0 if kind == "grow" else 1.5 * int(args[1]) + 2.0
        elif kind == "rest":
            length = float(args[0])
        else:
            length = BEAT_LENGTH[kind]
        placed.append((kind, args, at))
        if kind == "gap":
            gaps.append(at + GAP_BEFORE + 2.5)
        if not beside:
            previous = z
            z += length
    return {"beats": placed, "gaps": gaps, "length": z + OBSTACLE_END}


def beat_objects(cfg, k, kind, args, z):
    """The scene objects of one beat."""
    tag = "%02d" % k
    if kind == "grow":
        x = lane_x(args[0])
        return [pickup("PositiveItem", "Positive%s_%d" % (tag, i), x, z + 2.0 * i) for i in range(int(args[1]))]
    if kind == "coins":
        x = lane_x(args[0])
        return [pickup("BonusCoin", "Coin%s_%d" % (tag, i), x, z + 1.0 + 1.5 * i) for i in range(int(args[1]))]
    if kind == "neg":
        return [pickup("NegativeItem", "Negative%s%s" % (tag, a), lane_x(a), z + 2.0) for a in args]
    if kind == "rest":
        return []
    if kind == "wall":
        return [kit("BrickWall", "Wall%s" % tag, 0, z + 3.0)]
    if kind == "doors":
        return [kit("Doors", "Gate%s" % tag, 0, z + 2.5)]
    if kind == "house":
        return [kit("House", "House%s" % tag, lane_x(args[0]) * 1.1, z + 3.0)]
    if kind == "cannon":
        return [kit("Cannon", "Cannon%s" % tag, lane_x(args[0]), z + 4.0)]
    if kind == "villagers":
        # They flee down their lanes; a wall ends the run of those the titan does not catch.
        items = [kit("Villager", "Villager%s%s" % (tag, a), lane_x(a), z + 1.0 + 1.5 * i) for i, a in enumerate(args)]
        if not cfg["human"]:
            items.append(kit("BrickWall", "Wall%s" % tag, 0, z + 7.0))
        return items
    if kind == "silly":
        return [kit("SillyTitan", "SillyTitan%s" % tag, lane_x(args[0]), z + 2.0)]
    if kind == "hunter":
        return [kit("Hunter", "Hunter%s" % tag, 2.6 if lane_x(args[0]) > 0 else -2.6, z + 4.0)]
    if kind == "food":
        return [kit("FoodPeople", "Food%s" % tag, lane_x(args[0]), z + 3.0)]
    if kind == "hand":
        return [kit("TitanHand", "Hand%s" % tag, lane_x(args[0]), z + 3.0)]
    if kind == "colossus":
        return [kit("CollosalTitan", "CollosalTitan%s" % tag, 0, z + 6.0)]
    if kind == "saw":
        return [kit("SawBlade", "Saw%s" % tag, lane_x(args[0]), z + 3.0)]
    if kind == "spikes":
        return [kit("SpikesPit", "Spikes%s%s" % (tag, a), lane_x(a), z + 3.0) for a in args]
    if kind == "log":
        return [kit("LogTrap", "Log%s" % tag, 0, z + 4.0, overrides={"Pivot": {"LogTrap": {"moveDuration": float(args[0])}}})]
    if kind == "gap":
        return gap(cfg, k, z + GAP_BEFORE + 2.5, lane_x(args[0]))
    raise ValueError("level %d: unknown beat %r" % (cfg["number"], kind))


def track_beats(cfg):
    items = []
    beats = cfg["layout"]["beats"]
    last_gate = max([k for k, (kind, _, _) in enumerate(beats) if kind == "gate"], default=-1)
    for k, (kind, args, z) in enumerate(beats):
        if kind == "gate":
            # The last gate before the duel is the level's final wall; earlier ones are form gates.
            items.extend(final_wall(cfg, "FinalWall" if k == last_gate else "FormGate%02d" % k, z + 4.0, int(args[0])))
            continue
        items.extend(beat_objects(cfg, k, kind, args, z))
    return items


TRACK_ITEMS.append(track_beats)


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
        # The contact capsule grows with the titan on screen.
        entry["children"] = [titan_kit(cfg), {"name": "FormCollider", "components": [
            {"type": "FormCollider", "body": {"ref": "player", "type": "CapsuleCollider"}, "gfx": "titan/gfx",
             "maxRadius": FORM_COLLIDER_MAX_RADIUS}]}]
    return duel_player(entry, cfg)


def level_scene(cfg):
    theme = cfg["theme"]
    objects = [
        {"name": "Directional Light", "rotation": theme["sun_dir"],
         "components": [{"type": "Light", "color": theme["sun"] + [1], "intensity": theme["intensity"], "shadows": "Soft"}]},
        # The look of the level's group: sky, horizon and shade.
        {"name": "Look", "components": [{"type": "RenderSettings", "ambient": theme["ambient"] + [1],
                                         "skyColor": theme["sky"] + [1], "fogColor": theme["fog"] + [1],
                                         "fogStart": theme["fog_range"][0], "fogEnd": theme["fog_range"][1]}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -8], "rotation": [25, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": theme["sky"] + [1]},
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
            {"type": "RunClock"},
            {"type": "TimeManager"}]},
    ]
    duel_referee(objects[-1]["components"][0])
    items = []
    for make in TRACK_ITEMS:
        items.extend(make(cfg))
    if items:
        objects.append({"name": "TrackItems", "children": items})
    scene = {"name": cfg["name"], "objects": objects}
    for patch in SCENE_PATCHES:
        patch(scene, cfg)
    effect_pools(scene)
    return scene


# Effects every object of a kind plays once when smashed or caught: a few pooled copies per level
# instead of one inside every house and character. kind: (component, pool template id).
POOLED_EFFECTS = {"House": ("DestructableHouse", "smashDust"), "Villager": ("Villager", "catchPoof"),
                  "SillyTitan": ("SillyTitan", "catchPoof")}


def pooled_burst(oid, name, color, count, speed, lifetime):
    """An inactive pool template: one burst, back in the pool after its particles are gone."""
    return {"id": oid, "name": name, "active": False, "components": [
        {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.2,
         "startLifetime": 0.6, "startSpeed": speed, "startSize": 0.25, "startColor": list(color) + [1],
         "gravityModifier": 0.6, "rateOverTime": 0, "bursts": [{"time": 0, "count": count}],
         "maxParticles": count, "spreadAngle": 80, "simulationSpace": "World"},
        {"type": "PooledEffect", "lifetime": lifetime}]}


def effect_pools(scene):
    """The level's pools, and every placed house and character pointed at its pooled effect."""
    used = {}

    def visit(o):
        for kind, (component, template) in POOLED_EFFECTS.items():
            if o.get("prefab") == TRACK_KIT % kind:
                o.setdefault("overrides", {}).setdefault("", {}).setdefault(component, {})["pooledVfx"] = template
                used[template] = used.get(template, 0) + 1
        for c in o.get("children", []):
            visit(c)

    for o in scene["objects"]:
        visit(o)
    if not used:
        return
    templates = {"smashDust": pooled_burst("smashDust", "SmashDust", [0.8, 0.74, 0.62], 20, 4.0, 1.0),
                 "catchPoof": pooled_burst("catchPoof", "CatchPoof", [0.95, 0.9, 0.8], 12, 3.0, 1.0)}
    # Three copies cover the effects of one second of the run (an effect lasts one).
    pools = [{"name": templates[t]["name"], "template": t, "count": min(used[t], 3)} for t in sorted(used)]
    scene["objects"].append({"name": "Pools", "components": [
        {"type": "PoolManager"}, {"type": "PoolGenerator", "pools": pools}],
        "children": [templates[t] for t in sorted(used)]})


def dump(doc):
    text = json.dumps(doc, indent=1)
    # Short arrays of numbers on one line.
    return re.sub(r"\[\s*(-?[\d.e-]+(?:,\s*-?[\d.e-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text) + "\n"


# First member of every file written here; the loaders accept it and ignore it.
GENERATED = "by scripts/make_levels.py: change the script and run it again, not this file"


# ---------------------------------------------------------------------------------------------
# The duel at the end of every level: the combat trigger and places, the enemy, the finish row.

DUEL_TRIGGER_BACK = 4.0     # the trigger stands this far before the end of the track
DUEL_PLAYER_AHEAD = 2.0     # the player's duel place, past the end of the track
DUEL_GAP = 4.6              # between the two fighters
DUEL_ENEMY_WAITS = 2.5      # the enemy waits this far beyond its place and walks in
FINISH_AHEAD = 7.0          # first finish segment, beyond the enemy's place (clear of where it waits)
# Enough segments that the highest REWARD upgrade (x26.0: segment 26 x 5 - 4) has one of its own,
# so every purchase moves the limit wall, and a few beyond it; short, so the row reads as a ruler.
FINISH_SEGMENTS = 130
FINISH_SEGMENT_LENGTH = 1.2
FINISH_LABEL_EVERY = 5      # a label on every segment that completes a whole multiplier
FINISH_WALL_EVERY = 10
# The throw: 5 x power + PUSH_PER_POWER x tap power metres. With power 1 a full tap passes the
# x5.0 limit wall (segment 21), so the first REWARD purchases pay at once; from about the third
# one the POWER upgrade has to keep up. At PUSH_SPEED the longest throw lasts about 5 s.
PUSH_PER_POWER = 30.0
PUSH_SPEED = 30.0
FINISH_GRADIENT = [(0.0, [0.30, 0.80, 0.35]), (0.35, [0.98, 0.85, 0.20]), (0.7, [0.98, 0.45, 0.15]),
                   (1.0, [0.85, 0.15, 0.55])]

ENEMY_SKIN = [0.58, 0.30, 0.34]
ENEMY_DARK = [0.22, 0.16, 0.20]
ENEMY_ARMOR = [0.16, 0.17, 0.22]
ENEMY_EYES = [1.0, 0.85, 0.2]


def clip(name, length, bones, events=(), loop=False):
    c = {"name": name, "length": length, "loop": loop, "bones": bones}
    if events:
        c["events"] = [{"time": t, "operation": op} for t, op in events]
    return c


def any_to(state, parameter, duration=0.08):
    return {"from": "Any", "to": state, "duration": duration, "conditions": [{"parameter": parameter, "mode": "If"}]}


def back_to(state, target="CombatIdle", duration=0.12):
    return {"from": state, "to": target, "hasExitTime": True, "exitTime": 1.0, "duration": duration}


ENEMY_PARAMETERS = [
    {"name": "IsMove", "type": "Bool", "default": False},
    {"name": "Stunned", "type": "Bool", "default": False},
    {"name": "HeadTrim", "type": "Bool", "default": False},
] + [{"name": n, "type": "Trigger"} for n in (
    "Attack", "HammerAttack", "CombatIdle", "Hit", "Death", "Floating", "Kick", "Victory", "DodgeCombat",
    "Knockdown", "Awake", "JumpAttack", "Grab", "Kneel", "HeadHit")]

WALK_BONES = {"LegL": {"x": [[0, 30], [0.4, -30], [0.8, 30]]}, "LegR": {"x": [[0, -30], [0.4, 30], [0.8, -30]]},
              "ArmL": {"x": [[0, -25], [0.4, 25], [0.8, -25]]}, "ArmR": {"x": [[0, 25], [0.4, -25], [0.8, 25]]},
              "Spine": {"x": [[0, 6], [0.4, 8], [0.8, 6]]}}
IDLE_BONES = {"Spine": {"x": [[0, 0], [1.0, 3], [2.0, 0]]}, "ArmL": {"z": [[0, 8], [1.0, 11], [2.0, 8]]},
              "ArmR": {"z": [[0, -8], [1.0, -11], [2.0, -8]]}}


def enemy_human_controller():
    return {"parameters": ENEMY_PARAMETERS, "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": clip("HumanIdle", 2.0, IDLE_BONES, loop=True)},
                       {"name": "Walk", "clip": clip("HumanWalk", 0.8, WALK_BONES, loop=True)}],
            "transitions": [
                {"from": "Idle", "to": "Walk", "duration": 0.1, "conditions": [{"parameter": "IsMove", "mode": "If"}]},
                {"from": "Walk", "to": "Idle", "duration": 0.1, "conditions": [{"parameter": "IsMove", "mode": "IfNot"}]}]}


# The bowed stance of the beaten colossus, held over a clip of this length: the lunge and the
# lowered arms, shared by its poses.
def kneeling(length):
    hold = lambda v: [[0, v], [length, v]]
    return {"LegL": {"x": hold(-35)}, "LegR": {"x": hold(25)},
            "ArmL": {"x": hold(-45), "z": hold(25)}, "ArmR": {"x": hold(-45), "z": hold(-25)}}


def enemy_titan_controller():
    guard = {"ArmL": {"x": [[0, -70], [0.5, -75], [1.0, -70]], "z": [[0, 20], [1.0, 20]]},
             "ArmR": {"x": [[0, -70], [0.5, -65], [1.0, -70]], "z": [[0, -20], [1.0, -20]]},
             "Spine": {"x": [[0, 10], [0.5, 14], [1.0, 10]]},
             "LegL": {"x": [[0, -12], [1.0, -12]]}, "LegR": {"x": [[0, 12], [1.0, 12]]}}
    states = [
        {"name": "Idle", "clip": clip("TitanIdle", 2.0, IDLE_BONES, loop=True)},
        {"name": "Walk", "clip": clip("TitanWalk", 0.8, WALK_BONES, loop=True)},
        {"name": "CombatIdle", "clip": clip("TitanGuard", 1.0, guard, loop=True)},
        # The blow lands as the fist comes through, after a visible wind-up.
        {"name": "Attack", "clip": clip("TitanPunch", 0.9, {
            "ArmR": {"x": [[0, -70], [0.3, 35], [0.45, -125], [0.9, -70]]},
            "ArmL": {"x": [[0, -70], [0.9, -70]]},
            "Spine": {"y": [[0, 0], [0.3, 25], [0.45, -30], [0.9, 0]], "x": [[0, 10], [0.45, 22], [0.9, 10]]}},
            [(0.05, "ChargeAttack"), (0.45, "Attack"), (0.45, "Hit"), (0.9, "AttackComplete")])},
        {"name": "Kick", "clip": clip("TitanKick", 0.8, {
            "LegR": {"x": [[0, 0], [0.2, 40], [0.35, -105], [0.8, 0]]},
            "Spine": {"x": [[0, 0], [0.35, -15], [0.8, 0]]},
            "ArmL": {"z": [[0, 20], [0.35, 60], [0.8, 20]]}, "ArmR": {"z": [[0, -20], [0.35, -60], [0.8, -20]]}},
            [(0.05, "ChargeAttack"), (0.35, "Attack"), (0.35, "Hit"), (0.8, "AttackComplete")])},
        {"name": "Hit", "clip": clip("TitanFlinch", 0.45, {
            "Spine": {"x": [[0, 10], [0.12, -22], [0.45, 10]]}, "Head": {"x": [[0, 0], [0.12, -30], [0.45, 0]]},
            "ArmL": {"x": [[0, -70], [0.12, -30], [0.45, -70]]}, "ArmR": {"x": [[0, -70], [0.12, -30], [0.45, -70]]}})},
        {"name": "Floating", "clip": clip("TitanFloating", 1.0, {
            "Spine": {"x": [[0, -35], [0.5, -45], [1.0, -35]]},
            "ArmL": {"z": [[0, 110], [0.5, 130], [1.0, 110]]}, "ArmR": {"z": [[0, -110], [0.5, -130], [1.0, -110]]},
            "LegL": {"z": [[0, 25], [1.0, 25]], "x": [[0, -40], [1.0, -40]]},
            "LegR": {"z": [[0, -25], [1.0, -25]], "x": [[0, -20], [1.0, -20]]}}, loop=True)},
        {"name": "Victory", "clip": clip("TitanVictory", 0.8, {
            "ArmL": {"x": [[0, -160], [0.4, -175], [0.8, -160]]}, "ArmR": {"x": [[0, -160], [0.4, -145], [0.8, -160]]},
            "Head": {"x": [[0, -15], [0.4, -25], [0.8, -15]]}}, loop=True)},
        {"name": "Death", "clip": clip("TitanDeath", 1.2, {
            "Spine": {"x": [[0, 0], [0.6, -60], [1.2, -85]]}, "Head": {"x": [[0, 0], [1.2, -20]]},
            "ArmL": {"z": [[0, 0], [1.2, 70]]}, "ArmR": {"z": [[0, 0], [1.2, -70]]}})},
        {"name": "HammerAttack", "clip": clip("TitanHammer", 1.4, {
            "ArmL": {"x": [[0, -70], [0.6, -170], [0.9, -30], [1.4, -70]]},
            "ArmR": {"x": [[0, -70], [0.6, -170], [0.9, -30], [1.4, -70]]},
            "Spine": {"x": [[0, 10], [0.6, -15], [0.9, 35], [1.4, 10]]}},
            [(0.1, "ChargeAttack"), (0.9, "Attack"), (0.95, "TargetReached"), (1.4, "AttackComplete")])},
        {"name": "DodgeCombat", "clip": clip("TitanStance", 1.0, guard, loop=True)},
        {"name": "Stunned", "clip": clip("TitanStunned", 1.0, {
            "Head": {"z": [[0, -15], [0.5, 15], [1.0, -15]]}, "Spine": {"x": [[0, 20], [1.0, 20]]},
            "ArmL": {"z": [[0, 10], [1.0, 10]]}, "ArmR": {"z": [[0, -10], [1.0, -10]]}}, loop=True)},
        {"name": "Knockdown", "clip": clip("TitanKnockdown", 0.8, {
            "Spine": {"x": [[0, 10], [0.8, 70]]}, "LegL": {"x": [[0, 0], [0.8, -80]]}, "LegR": {"x": [[0, 0], [0.8, -80]]}})},
        {"name": "Down", "clip": clip("TitanDown", 1.0, {
            "Spine": {"x": [[0, 70], [1.0, 70]]}, "LegL": {"x": [[0, -80], [1.0, -80]]}, "LegR": {"x": [[0, -80], [1.0, -80]]},
            "Head": {"x": [[0, 10], [0.5, 20], [1.0, 10]]}}, loop=True)},
        {"name": "Awake", "clip": clip("TitanAwake", 0.8, {
            "Spine": {"x": [[0, 70], [0.8, 10]]}, "LegL": {"x": [[0, -80], [0.8, 0]]}, "LegR": {"x": [[0, -80], [0.8, 0]]}})},
        {"name": "JumpAttack", "clip": clip("TitanJumpAttack", 1.2, {
            "LegL": {"x": [[0, 0], [0.4, -70], [0.8, 0]]}, "LegR": {"x": [[0, 0], [0.4, -70], [0.8, 0]]},
            "ArmL": {"x": [[0, -70], [0.4, -175], [0.8, -20], [1.2, -70]]},
            "ArmR": {"x": [[0, -70], [0.4, -175], [0.8, -20], [1.2, -70]]}},
            [(0.1, "ChargeAttack"), (0.8, "Attack"), (0.85, "TargetReached"), (1.2, "AttackComplete")])},
        {"name": "Grab", "clip": clip("TitanGrab", 1.0, {
            "ArmL": {"x": [[0, -70], [0.5, -100], [1.0, -90]]}, "ArmR": {"x": [[0, -70], [0.5, -100], [1.0, -90]]}})},
        # Wounded at the knee, the titan sinks into a wide lunge and bows towards the runner.
        {"name": "Kneel", "clip": clip("TitanKneel", 1.0, {
            "LegL": {"x": [[0, 0], [1.0, -35]]}, "LegR": {"x": [[0, 0], [1.0, 25]]},
            "Spine": {"x": [[0, 10], [1.0, 38]]}, "Head": {"x": [[0, 0], [1.0, -18]]},
            "ArmL": {"x": [[0, -90], [1.0, -45]], "z": [[0, 0], [1.0, 25]]},
            "ArmR": {"x": [[0, -90], [1.0, -45]], "z": [[0, 0], [1.0, -25]]}})},
        {"name": "Kneeling", "clip": clip("TitanKneeling", 1.0, dict(kneeling(1.0), **{
            "Spine": {"x": [[0, 38], [0.5, 41], [1.0, 38]]}, "Head": {"x": [[0, -18], [0.5, -14], [1.0, -18]]}}), loop=True)},
        {"name": "HeadTrim", "clip": clip("TitanHeadTrim", 0.6, dict(kneeling(0.6), **{
            "Head": {"x": [[0, 20], [0.3, 32], [0.6, 20]]}, "Spine": {"x": [[0, 42], [0.6, 42]]}}), loop=True)},
        {"name": "HeadHit", "clip": clip("TitanHeadHit", 0.5, dict(kneeling(0.5), **{
            "Head": {"x": [[0, -18], [0.15, -50], [0.5, -18]]}, "Spine": {"x": [[0, 38], [0.15, 30], [0.5, 38]]}}))},
    ]
    transitions = [
        any_to("Death", "Death"), any_to("Floating", "Floating"), any_to("Victory", "Victory", 0.2),
        any_to("Kick", "Kick"), any_to("Attack", "Attack", 0.05), any_to("HammerAttack", "HammerAttack"),
        any_to("JumpAttack", "JumpAttack"), any_to("Knockdown", "Knockdown"), any_to("Awake", "Awake"),
        any_to("Grab", "Grab"), any_to("Kneel", "Kneel"), any_to("HeadHit", "HeadHit"),
        any_to("CombatIdle", "CombatIdle", 0.15), any_to("DodgeCombat", "DodgeCombat", 0.15),
        any_to("Stunned", "Stunned", 0.15), any_to("HeadTrim", "HeadTrim", 0.15),
        # A flinch never cuts a blow short: only a fighter on guard (or already flinching) reels.
        {"from": "CombatIdle", "to": "Hit", "duration": 0.05, "conditions": [{"parameter": "Hit", "mode": "If"}]},
        {"from": "Hit", "to": "Hit", "duration": 0.05, "conditions": [{"parameter": "Hit", "mode": "If"}]},
        {"from": "DodgeCombat", "to": "Hit", "duration": 0.05, "conditions": [{"parameter": "Hit", "mode": "If"}]},
        {"from": "Idle", "to": "Walk", "duration": 0.1, "conditions": [{"parameter": "IsMove", "mode": "If"}]},
        {"from": "Walk", "to": "Idle", "duration": 0.1, "conditions": [{"parameter": "IsMove", "mode": "IfNot"}]},
        {"from": "Stunned", "to": "DodgeCombat", "duration": 0.15, "conditions": [{"parameter": "Stunned", "mode": "IfNot"}]},
        {"from": "HeadTrim", "to": "Kneeling", "duration": 0.15, "conditions": [{"parameter": "HeadTrim", "mode": "IfNot"}]},
        back_to("Attack"), back_to("Kick"), back_to("Hit"), back_to("HammerAttack", "DodgeCombat"),
        back_to("JumpAttack", "DodgeCombat"), back_to("Knockdown", "Down", 0.05), back_to("Awake", "DodgeCombat"),
        back_to("Kneel", "Kneeling", 0.05), back_to("HeadHit", "Kneeling"),
    ]
    return {"parameters": ENEMY_PARAMETERS, "defaultState": "Idle", "states": states, "transitions": transitions}


def part(name, position, scale, mesh, color, extra=None):
    obj = {"name": name, "position": position, "scale": scale,
           "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color}]}
    if extra:
        obj.update(extra)
    return obj


def bone(name, position, children, body=None):
    obj = {"name": name, "position": position, "children": children}
    if body is not None:
        obj["layer"] = "Ragdoll"
        obj["components"] = [{"type": "Rigidbody", "mass": body[0], "isKinematic": True, "drag": 0.4, "angularDrag": 0.6},
                             body[1]]
    return obj


def enemy_titan_figure():
    """The rival titan: taller and heavier set than the player's first form, crimson skin under
    dark armour plates, horns and glowing eyes, so that it reads as the enemy at any size."""
    cap = lambda r, h, c=(0, 0, 0): {"type": "CapsuleCollider", "radius": r, "height": h, "center": list(c)}
    leg = lambda side, x: bone("Leg" + side, [x, 0, 0], [
        part("Thigh" + side, [0, -0.3, 0], [0.3, 0.3, 0.3], "Capsule", ENEMY_SKIN),
        part("Greave" + side, [0, -0.42, 0.1], [0.26, 0.22, 0.1], "Box", ENEMY_ARMOR),
        part("Foot" + side, [0, -0.56, 0.08], [0.32, 0.1, 0.46], "Box", ENEMY_DARK)],
        (6, cap(0.15, 0.62, (0, -0.3, 0))))
    arm = lambda side, x, z_sign: bone("Arm" + side, [x, 1.0, 0], [
        part("UpperArm" + side, [0, -0.4, 0], [0.24, 0.4, 0.24], "Capsule", ENEMY_SKIN),
        part("Pauldron" + side, [0, 0.02, 0], [0.36, 0.2, 0.36], "Sphere", ENEMY_ARMOR),
        part("Fist" + side, [0, -0.82, 0.04], [0.3, 0.3, 0.3], "Sphere", ENEMY_DARK)],
        (5, cap(0.14, 0.9, (0, -0.42, 0))))
    head = bone("Head", [0, 1.12, 0], [
        part("Skull", [0, 0.2, 0], [0.42, 0.44, 0.42], "Sphere", ENEMY_SKIN),
        part("Jaw", [0, 0.08, 0.08], [0.34, 0.14, 0.3], "Box", ENEMY_DARK),
        part("EyeL", [-0.09, 0.24, 0.19], [0.09, 0.05, 0.04], "Box", ENEMY_EYES),
        part("EyeR", [0.09, 0.24, 0.19], [0.09, 0.05, 0.04], "Box", ENEMY_EYES),
        part("HornL", [-0.16, 0.42, 0.02], [0.07, 0.2, 0.07], "Capsule", [0.9, 0.86, 0.75], {"rotation": [0, 0, 25]}),
        part("HornR", [0.16, 0.42, 0.02], [0.07, 0.2, 0.07], "Capsule", [0.9, 0.86, 0.75], {"rotation": [0, 0, -25]})],
        (4, {"type": "SphereCollider", "radius": 0.22, "center": [0, 0.2, 0]}))
    spine = bone("Spine", [0, 0.05, 0], [
        part("Belly", [0, 0.42, 0.02], [0.86, 0.8, 0.62], "Sphere", ENEMY_SKIN),
        part("Chest", [0, 0.88, 0], [1.0, 0.55, 0.66], "Box", ENEMY_ARMOR),
        part("ChestPlate", [0, 0.9, 0.3], [0.7, 0.36, 0.08], "Box", [0.45, 0.1, 0.14]),
        head, arm("L", -0.56, 1), arm("R", 0.56, -1)],
        (14, {"type": "BoxCollider", "size": [0.9, 0.9, 0.6], "center": [0, 0.62, 0]}))
    hips = bone("Hips", [0, 0.66, 0], [
        part("Pelvis", [0, 0, 0], [0.78, 0.28, 0.5], "Box", ENEMY_DARK),
        leg("L", -0.24), leg("R", 0.24), spine],
        (12, {"type": "BoxCollider", "size": [0.7, 0.3, 0.45]}))
    return {"id": "enemyTitan", "name": "Titan", "components": [
        {"type": "Animator", "controller": "animators/EnemyTitan.json"},
        {"type": "AttackHandler"},
        {"type": "Ragdoll", "hips": "enemyHips"}],
        "children": [dict(hips, id="enemyHips")]}


def enemy_human_figure():
    """The enemy before the duel: a small cloaked figure in the rival's colours."""
    leg = lambda side, x: {"name": "Leg" + side, "position": [x, 0, 0], "children": [
        part("Shin" + side, [0, -0.2, 0], [0.1, 0.2, 0.1], "Capsule", ENEMY_DARK)]}
    arm = lambda side, x: {"name": "Arm" + side, "position": [x, 0.42, 0], "children": [
        part("Sleeve" + side, [0, -0.17, 0], [0.09, 0.18, 0.09], "Capsule", ENEMY_ARMOR)]}
    spine = {"name": "Spine", "position": [0, 0, 0], "children": [
        part("Cloak", [0, 0.22, 0], [0.34, 0.3, 0.22], "Capsule", [0.45, 0.1, 0.14]),
        {"name": "Head", "position": [0, 0.5, 0], "children": [
            part("Face", [0, 0.1, 0], [0.2, 0.22, 0.2], "Sphere", [0.85, 0.66, 0.55]),
            part("Hood", [0, 0.14, -0.03], [0.24, 0.22, 0.24], "Sphere", ENEMY_ARMOR)]},
        arm("L", -0.2), arm("R", 0.2)]}
    return {"id": "enemyHuman", "name": "Human", "components": [
        {"type": "Animator", "controller": "animators/EnemyHuman.json"}],
        "children": [{"name": "Hips", "position": [0, 0.42, 0], "children": [leg("L", -0.08), leg("R", 0.08), spine]}]}


def burst(name, color, count=24, size=0.3, speed=4.0, lifetime=0.6, looping=False, y=1.2):
    return {"id": "enemy" + name, "name": name, "position": [0, y, 0], "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "looping": looping, "duration": 0.6 if not looping else 1.0,
        "startLifetime": lifetime, "startSpeed": speed, "startSize": size, "startColor": color + [1],
        "gravityModifier": 0.0, "rateOverTime": 12 if looping else 0,
        "bursts": [] if looping else [{"time": 0, "count": count}], "maxParticles": max(count, 24),
        "spreadAngle": 180, "endSize": 0.05}]}


ENEMY_VFX = [("transformationVfx", "TransformationVfx", [0.85, 0.25, 0.35], 48, 0.45, 5.0),
             ("hitVfx", "HitVfx", [1.0, 0.85, 0.3], 20, 0.28, 4.0),
             ("chargeAttackVfx", "ChargeVfx", [1.0, 0.5, 0.1], 12, 0.2, 1.5),
             ("groundSmashVfx", "GroundSmashVfx", [0.55, 0.45, 0.35], 30, 0.4, 5.0),
             ("stunnedVfx", "StunnedVfx", [1.0, 0.95, 0.4], 6, 0.18, 0.8),
             ("awakeVfx", "AwakeVfx", [0.8, 0.8, 1.0], 20, 0.25, 3.0),
             ("hitToChest", "ChestHitVfx", [1.0, 0.3, 0.2], 20, 0.25, 4.0),
             ("hitToNeckVfx", "NeckHitVfx", [1.0, 0.25, 0.2], 20, 0.25, 4.0),
             ("kneeBleedVfx", "KneeBleedVfx", [0.7, 0.05, 0.05], 16, 0.2, 2.0),
             ("faceBleedVfx", "FaceBleedVfx", [0.7, 0.05, 0.05], 16, 0.2, 2.0),
             ("neckBleedVfx", "NeckBleedVfx", [0.7, 0.05, 0.05], 24, 0.22, 2.5)]


def enemy_prefab():
    vfx = [burst(n, c, k, s, v, looping=(f == "stunnedVfx"), y=(0.2 if f == "groundSmashVfx" else 1.4))
           for f, n, c, k, s, v in ENEMY_VFX]
    vfx_fields = {f: "enemy" + n for f, n, *_ in ENEMY_VFX}
    return {"root": {
        "id": "enemy", "name": "Enemy", "tag": "Enemy", "layer": "Enemy", "rotation": [0, 180, 0],
        "components": [
            # The body that finish segments and walls feel; it rides the throw.
            {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.7, "height": 2.4, "center": [0, 1.2, 0]},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "EnemyController", "enemyAnimator": "enemy", "enemyMovement": "enemy",
             "enemyCombatController": "enemy", "enemyTransformation": "enemy", "vfxManager": "enemy"},
            # Short enough that the enemy is a titan on guard when the runner reaches its own place.
            {"type": "EnemyMovement", "moveDuration": 0.4},
            {"type": "EnemyAnimator", "humanAnimator": {"ref": "enemyHuman", "type": "Animator"},
             "titanAnimator": {"ref": "enemyTitan", "type": "Animator"}},
            dict({"type": "EnemyVfxManager"}, **vfx_fields),
            {"type": "HealthHandler", "maxHealth": 100},
            {"type": "EnemyCombatController", "healthHandler": "enemy", "enemyController": "enemy",
             "combatStates": [{"State": "TapCombat", "Behavior": {"ref": "enemy", "type": "EnemyTapCombat"}},
                              {"State": "DodgeCombat", "Behavior": {"ref": "enemy", "type": "EnemyTapCombat"}},
                              {"State": "BonusCombat", "Behavior": {"ref": "enemy", "type": "EnemyTapCombat"}}]},
            {"type": "EnemyTapCombat", "attackHandler": {"ref": "enemyTitan", "type": "AttackHandler"},
             "rigidbodyHips": {"ref": "enemyHips", "type": "Rigidbody"}},
            {"type": "EnemyTapTimeCombat"},
            {"type": "EnemyTransformation", "humanForm": "enemyHuman", "titanForm": "enemyTitan", "gfx": "enemyGfx",
             "minScale": [2, 2, 2], "hideTitanOnStart": True}],
        "children": [{"id": "enemyGfx", "name": "Gfx", "children": [enemy_human_figure(), enemy_titan_figure()]},
                     {"name": "Vfx", "children": vfx}]}}


def finish_segment_prefab():
    return {"root": {"name": "Segment", "layer": "Finish", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 2.0, FINISH_SEGMENT_LENGTH], "center": [0, 1.0, 0]},
        {"type": "FinishSegment", "meshRenderer": {"ref": "stripe", "type": "MeshRenderer"}}],
        "children": [
            {"name": "Floor", "position": [0, -0.25, 0], "scale": [TRACK_WIDTH, 0.5, FINISH_SEGMENT_LENGTH - 0.12],
             "layer": "Ground", "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [0.9, 0.9, 0.88]},
                                                {"type": "BoxCollider", "size": [1, 1, 1]}]},
            {"id": "stripe", "name": "Stripe", "position": [0, 0.012, 0], "scale": [TRACK_WIDTH - 0.6, 0.02, FINISH_SEGMENT_LENGTH - 0.5],
             "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [0.6, 0.6, 0.6]}]}]}}


def write_duel_assets():
    for path, doc in (("animators/EnemyHuman.json", enemy_human_controller()),
                      ("animators/EnemyTitan.json", enemy_titan_controller()),
                      ("prefabs/enemy/Enemy.json", enemy_prefab()),
                      ("prefabs/finish/Segment.json", finish_segment_prefab())):
        full = os.path.join(CONTENT, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(dump(doc))


def gradient_at(t):
    keys = FINISH_GRADIENT
    for (t0, c0), (t1, c1) in zip(keys, keys[1:]):
        if t <= t1:
            k = (t - t0) / (t1 - t0)
            return [a + (b - a) * k for a, b in zip(c0, c1)]
    return keys[-1][1]


def duel_layout(cfg):
    end = cfg["length"]
    player_z = end + DUEL_PLAYER_AHEAD
    enemy_z = player_z + DUEL_GAP
    first = enemy_z + FINISH_AHEAD
    return {"end": end, "trigger": end - DUEL_TRIGGER_BACK, "player": player_z, "lose": player_z - 1.2,
            "enemy": enemy_z, "enemyWaits": enemy_z + DUEL_ENEMY_WAITS, "first": first,
            "last": first + FINISH_SEGMENT_LENGTH * (FINISH_SEGMENTS - 1)}


def duel_arena(cfg):
    """Everything of the level's end: the arena floor, the trigger and places, the duel camera,
    the enemy and the finish row with its walls, labels and the limit wall."""
    lay = duel_layout(cfg)
    far = lay["last"] + FINISH_SEGMENT_LENGTH / 2 + 12.0
    arena_len = lay["first"] - FINISH_SEGMENT_LENGTH / 2 - lay["end"]
    wall_x = WALL_INNER_X + WALL_THICKNESS / 2.0
    floor = [box("ArenaFloor", [0, -0.5, lay["end"] + arena_len / 2], [TRACK_WIDTH, 1.0, arena_len], cfg["ground"], GROUND_LAYER),
             box("RunOut", [0, -0.5, (lay["last"] + far) / 2 + FINISH_SEGMENT_LENGTH / 4], [TRACK_WIDTH, 1.0, far - lay["last"]],
                 cfg["ground"], GROUND_LAYER)]
    for side, x in (("L", -wall_x), ("R", wall_x)):
        length = far - lay["end"]
        floor.append(box("FinishWall" + side, [x, WALL_HEIGHT / 2.0, lay["end"] + length / 2], [WALL_THICKNESS, WALL_HEIGHT, length],
                         cfg["wall"], WALL_LAYER))
    places = [
        {"id": "duelPlayerPlace", "name": "PlayerPlace", "position": [0, 0, lay["player"]], "components": [{"type": "CombatPlace"}]},
        {"id": "duelLosePlace", "name": "PlayerLosePlace", "position": [0, 0, lay["lose"]], "components": [{"type": "CombatPlace"}]},
        {"id": "duelEnemyPlace", "name": "EnemyPlace", "position": [0, 0, lay["enemy"]], "components": [{"type": "CombatPlace"}]},
    ]
    mid = (lay["player"] + lay["enemy"]) / 2
    # The rig takes the player's size when the duel starts, so the framing fits any form.
    camera = {"id": "duelRig", "name": "DuelCamera", "position": [0, 0, mid],
              "components": [{"type": "CombatCameraRig", "player": "player", "humanScale": 1.6}],
              "children": [{"id": "duelLook", "name": "LookAt", "position": [0, 1.5, 0.4]},
                           {"id": "duelCamera", "name": "Camera", "position": [3.6, 3.1, -5.2], "active": False,
                            "components": [{"type": "VirtualCamera", "priority": 10, "lookAt": "duelLook",
                                            "lens": {"fieldOfView": 60}, "blend": {"style": "EaseInOut", "time": 0.8}},
                                           {"type": "CameraNoise", "amplitudeGain": 0}]}]}
    trigger = {"name": "CombatTrigger", "position": [0, 1, lay["trigger"]], "layer": "Interactable",
               "components": [{"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 2.0, 1.0]},
                              {"type": "CombatTrigger", "triggerState": "TapCombat", "playerCombatPlace": "duelPlayerPlace",
                               "playerLosePlace": "duelLosePlace", "enemyCombatPlace": "duelEnemyPlace",
                               "combatCamera": "duelCamera", "failTransformation": fail_form(cfg)}]}
    foe = cfg["design"]["enemy"]
    enemy_overrides = {"": {"EnemyTransformation": {"humanGameplay": cfg["human"],
                                                     "minScale": [1.3, 1.3, 1.3] if cfg["human"] else [2, 2, 2]},
                            "HealthHandler": {"maxHealth": foe["health"]},
                            "EnemyTapCombat": {"hitCameraShake": "shakes/hit", "timeScalePreset": "slowFinisher",
                                               "damage": foe["damage"], "delayToNextAttack": foe["delay"],
                                               "minPushDistance": PUSH_PER_POWER, "pushSpeed": PUSH_SPEED}}}
    enemy = {"id": "enemy", "name": "Enemy", "prefab": "prefabs/enemy/Enemy.json", "position": [0, 0, lay["enemyWaits"]],
             "overrides": enemy_overrides}
    segments, labels = [], []
    for i in range(FINISH_SEGMENTS):
        z = lay["first"] + i * FINISH_SEGMENT_LENGTH
        tint = [c * 0.55 + 0.25 for c in gradient_at(i / (FINISH_SEGMENTS - 1))]
        segments.append({"id": "segment%02d" % i, "name": "Segment%02d" % i, "prefab": "prefabs/finish/Segment.json",
                         "position": [0, 0, z], "overrides": {"Stripe": {"MeshRenderer": {"color": tint}}}})
        if (i + 1) % FINISH_LABEL_EVERY:
            continue
        labels.append({"name": "Label%02d" % i, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [260, 90]},
            {"type": "FinishLabel", "target": "segment%02d" % i, "limit": "limitWall"},
            {"type": "Text", "text": "x%.1f" % (1.0 + 0.2 * (i + 1)), "fontSize": 64, "alignment": "MiddleCenter",
             "color": [1, 1, 1, 0.9], "raycastTarget": False}]})
    walls = []
    for i in range(FINISH_WALL_EVERY - 1, FINISH_SEGMENTS, FINISH_WALL_EVERY):
        z = lay["first"] + i * FINISH_SEGMENT_LENGTH
        walls.append(segment_wall("SegmentWall%02d" % i, z, gradient_at(i / (FINISH_SEGMENTS - 1))))
    limit = {"id": "limitWall", "name": "LimitWall", "position": [0, 0, lay["first"]], "layer": "Finish",
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 4.0, 0.8], "center": [0, 2.0, 0]},
                            {"type": "LimitWall", "cameraShakePreset": "shakes/heavy"}],
             "children": [box("Slab", [0, 1.6, 0.6], [TRACK_WIDTH - 0.4, 3.2, 0.5], [0.2, 0.22, 0.3], collider=False),
                          box("Band", [0, 3.0, 0.3], [TRACK_WIDTH - 0.6, 0.3, 0.2], [0.98, 0.8, 0.15], collider=False),
                          {"id": "limitLabelPoint", "name": "LabelPoint", "position": [0, 3.6, 0.3]}]}
    labels.append({"id": "limitLabel", "name": "LimitLabel", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [340, 120]},
        {"type": "FinishLabel", "target": "limitLabelPoint", "referenceDistance": 16, "maxDistance": 120},
        {"type": "Text", "text": "x5.0", "fontSize": 96, "alignment": "MiddleCenter", "color": [1, 0.85, 0.2, 1],
         "raycastTarget": False}]})
    finish = {"id": "finish", "name": "Finish", "components": [
        {"type": "Finish", "segments": ["segment%02d" % i for i in range(FINISH_SEGMENTS)],
         "segmentInstance": {"ref": "segment00/stripe", "type": "MeshRenderer"},
         "colorGradient": {"keys": [{"time": t, "color": c} for t, c in FINISH_GRADIENT]},
         "multipliersStep": 0.2, "limitWall": "limitWall", "limitWallText": {"ref": "limitLabel", "type": "Text"},
         "walls": [w["id"] for w in walls], "triggeredMultiplier": 1.0, "defaultMultiplierBoost": 5.0}],
        "children": segments + walls + [limit]}
    label_canvas = {"name": "FinishLabels", "components": [{"type": "Canvas", "sortOrder": -50}], "children": [
        {"name": "Labels", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
         "children": labels}]}
    return [{"name": "Duel", "children": floor + places + [camera, trigger, enemy, finish, label_canvas]}]


def segment_wall(name, z, color):
    """A low brick wall across a finish segment, burst by the thrown enemy."""
    wid = name[0].lower() + name[1:]
    bricks, refs = [], []
    rows, cols = 3, 6
    width = (TRACK_WIDTH - 0.8) / cols
    for r in range(rows):
        for c in range(cols):
            bid = "%sBrick%d%d" % (wid, r, c)
            x = -TRACK_WIDTH / 2 + 0.4 + width * (c + 0.5) + (0.25 * width if r % 2 else 0)
            shade = [min(1.0, v * (0.85 + 0.1 * ((r + c) % 2))) for v in color]
            bricks.append({"id": bid, "name": "Brick%d%d" % (r, c), "position": [x, 0.3 + 0.6 * r, 0], "layer": "Obstacle",
                           "scale": [width * 0.96, 0.56, 0.5],
                           "components": [{"type": "MeshRenderer", "mesh": "Box", "color": shade},
                                          {"type": "BoxCollider", "size": [1, 1, 1]},
                                          {"type": "Rigidbody", "mass": 2, "isKinematic": True}]})
            refs.append({"ref": bid, "type": "Rigidbody"})
    return {"id": wid, "name": name, "position": [0, 0, z], "layer": "Finish", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 2.0, 1.0], "center": [0, 1.0, 0]},
        {"type": "FinishSegmentWall", "bricks": refs, "cameraShakePreset": "shakes/medium", "audioSource": wid,
         "audioClip": "sfx/wall"},
        {"type": "AudioSource", "playOnAwake": False}], "children": bricks}


def final_wall(cfg, name, z, form):
    """A heavy gate on the track that tests the runner's form: a titan below `form` dies on it;
    every form breaks it. The bars on its plate show the form it asks for."""
    stone, dark = [0.55, 0.52, 0.5], [0.36, 0.33, 0.32]
    wid = name[0].lower() + name[1:]
    bars = [box("Bar%d" % i, [(i - (form - 1) / 2.0) * 0.36, 2.4, -0.52], [0.18, 0.7, 0.06], [0.15, 0.12, 0.1], collider=False)
            for i in range(form)]
    solid = {"id": wid + "Solid", "name": "Solid", "children": [
        box("Gate", [0, 1.8, 0], [TRACK_WIDTH - 2.2, 3.6, 0.8], stone, collider=False),
        box("Lintel", [0, 3.8, 0], [TRACK_WIDTH - 1.6, 0.5, 1.0], dark, collider=False),
        box("Sign", [0, 2.4, -0.45], [0.5 + 0.36 * form, 1.0, 0.1], [0.95, 0.75, 0.2], collider=False)] + bars}
    chunks = []
    for i, (x, y, zz, sx) in enumerate([(-2.0, 0.3, 0.6, 1.1), (-0.6, 0.25, 1.4, 0.9), (0.8, 0.35, 0.9, 1.2),
                                        (2.1, 0.3, 1.6, 1.0), (-1.3, 0.2, 2.3, 0.7), (1.5, 0.2, 2.8, 0.8)]):
        chunks.append(box("Chunk%d" % i, [x, y, zz], [sx, y * 2, sx * 0.8], stone if i % 2 else dark, collider=False))
    fractured = {"id": wid + "Fractured", "name": "Fractured", "active": False, "children": chunks}
    return [{"name": name, "position": [0, 0, z], "layer": "Interactable", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 3.0, 0.8], "center": [0, 1.5, 0]},
        {"type": "FinalWall", "solidDoor": wid + "Solid", "fracturedDoor": wid + "Fractured",
         "requiredTransformation": form, "cameraShake": "shakes/heavy", "sound": "sfx/wall", "audioSource": wid + "Audio"}],
        "children": [solid, fractured, {"id": wid + "Audio", "name": "Audio",
                                        "components": [{"type": "AudioSource", "playOnAwake": False}]}]}]


def duel_player(entry, cfg):
    """The player's side of the duel: its health and tap duel on a child of the player, the duel
    behaviour in the player's combat map, and the follow-the-enemy camera aimed at the enemy."""
    handlers = ["player/model"] if cfg["human"] else ["titan/m%d" % i for i in range(1, 5)] + ["player/model"]
    entry.setdefault("children", []).append({"id": "playerDuel", "name": "Duel", "components": [
        {"type": "HealthHandler", "maxHealth": 100},
        {"type": "PlayerTapCombat", "attackHandlers": [{"ref": h, "type": "AttackHandler"} for h in handlers],
         "hitCameraShake": "shakes/hit", "timeScalePreset": "slowFinisher",
         "formDamage": [] if cfg["human"] else level_designs.FORM_DAMAGE}]})
    overrides = entry["overrides"]
    overrides.setdefault("", {})["PlayerCombatController"] = {
        "healthHandler": {"ref": "playerDuel", "type": "HealthHandler"},
        "combatStates": [{"State": s, "Behavior": {"ref": "playerDuel", "type": "PlayerTapCombat"}}
                         for s in ("TapCombat", "DodgeCombat", "BonusCombat")]}
    overrides["Cameras/FollowEnemyCamera"] = {"VirtualCamera": {"follow": "enemy", "lookAt": "enemy",
                                                                 "followOffset": [5.0, 7.5, -11.0],
                                                                 "lookAtOffset": [0, 1.5, 7.0]}}
    return entry


def fail_form(cfg):
    """The combat trigger's threshold: the form below the one the level's duel asks for."""
    return -1 if cfg["human"] else cfg["design"]["need"] - 1


def duel_referee(manager):
    manager["enemyController"] = "enemy"
    manager["finish"] = "finish"


TRACK_ITEMS.append(duel_arena)


# ---------------------------------------------------------------------------------------------
# The dodge duel: instead of the tap duel and its finish row, a row of three linked places before
# the enemy, who brings its fists down on the place the runner stands on. No finish: the reward
# multiplier is the one earned on the knocked-down enemy.

DODGE_LEVELS = (3, 7, 11, 15, 19)
DODGE_SIDE = 2.6            # between neighbouring places
DODGE_ARENA_WIDTH = 14.0
DODGE_ARENA_LENGTH = 16.0
DODGE_PAD = [0.86, 0.82, 0.70]
DODGE_WARNING = [1.0, 0.18, 0.12]


def dodge_place_camera(name, x):
    """A camera behind and above the runner on the place at x, looking past it at the enemy."""
    look = {"id": "dodgeLook" + name, "name": "LookAt" + name, "position": [x * 0.4, 1.5, 2.2]}
    camera = {"id": "dodgeCamera" + name, "name": "Camera" + name, "position": [x * 0.5 + 1.4, 4.2, -5.6], "active": False,
              "components": [{"type": "VirtualCamera", "priority": 10, "lookAt": "dodgeLook" + name,
                              "lens": {"fieldOfView": 60}, "blend": {"style": "EaseInOut", "time": 0.35}},
                             {"type": "CameraNoise", "amplitudeGain": 0}]}
    return [look, camera]


def dodge_place(name, x, z, enemy_z, left=None, right=None):
    yaw = math.degrees(math.atan2(-x, enemy_z - z))  # each place faces the enemy
    place = {"type": "CombatPlace", "combatCamera": "dodgeCamera" + name,
             "warningVfx": {"ref": "dodgeWarning" + name, "type": "ParticleSystem"}}
    if left:
        place["leftSidePlace"] = "dodgePlace" + left
    if right:
        place["righSidePlace"] = "dodgePlace" + right
    warning = {"id": "dodgeWarning" + name, "name": "Warning", "position": [0, 0.1, 0], "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.6, "startLifetime": 0.7,
        "startSpeed": 3.0, "startSize": 0.35, "startColor": DODGE_WARNING + [1], "gravityModifier": 0.0,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 36}], "maxParticles": 40, "spreadAngle": 40,
        "endSize": 0.05}]}
    pad = box("Pad", [0, 0.01, 0], [1.8, 0.02, 1.8], DODGE_PAD, collider=False)
    return {"id": "dodgePlace" + name, "name": "Place" + name, "position": [x, 0, z], "rotation": [0, yaw, 0],
            "components": [place], "children": [pad, warning]}


def dodge_arena(cfg):
    lay = duel_layout(cfg)
    foe = cfg["design"]["dodge"]
    start = lay["end"]
    mid_z = start + DODGE_ARENA_LENGTH / 2
    wall_x = DODGE_ARENA_WIDTH / 2 + WALL_THICKNESS / 2
    floor = [box("ArenaFloor", [0, -0.5, mid_z], [DODGE_ARENA_WIDTH, 1.0, DODGE_ARENA_LENGTH], cfg["ground"], GROUND_LAYER)]
    for side, x in (("L", -wall_x), ("R", wall_x)):
        floor.append(box("ArenaWall" + side, [x, WALL_HEIGHT / 2, mid_z], [WALL_THICKNESS, WALL_HEIGHT, DODGE_ARENA_LENGTH],
                         cfg["wall"], WALL_LAYER))
    floor.append(box("ArenaBack", [0, WALL_HEIGHT, start + DODGE_ARENA_LENGTH], [DODGE_ARENA_WIDTH + 2 * WALL_THICKNESS,
                                                                                  2 * WALL_HEIGHT, WALL_THICKNESS],
                     cfg["wall"], WALL_LAYER))
    # Wings joining the narrow track to the wide arena.
    wing = (DODGE_ARENA_WIDTH - TRACK_WIDTH) / 2
    for side, sign in (("L", -1), ("R", 1)):
        floor.append(box("ArenaWing" + side, [sign * (TRACK_WIDTH / 2 + wing / 2), WALL_HEIGHT / 2, start],
                         [wing, WALL_HEIGHT, WALL_THICKNESS], cfg["wall"], WALL_LAYER))
    pz, ez = lay["player"], lay["enemy"]
    places = [dodge_place("Left", -DODGE_SIDE, pz, ez, right="Middle"),
              dodge_place("Middle", 0.0, pz, ez, left="Left", right="Right"),
              dodge_place("Right", DODGE_SIDE, pz, ez, left="Middle"),
              {"id": "dodgeLosePlace", "name": "PlayerLosePlace", "position": [0, 0, lay["lose"]],
               "components": [{"type": "CombatPlace"}]},
              {"id": "dodgeEnemyPlace", "name": "EnemyPlace", "position": [0, 0, ez], "components": [{"type": "CombatPlace"}]}]
    cameras = []
    for name, x in (("Left", -DODGE_SIDE), ("Middle", 0.0), ("Right", DODGE_SIDE)):
        cameras.extend(dodge_place_camera(name, x))
    # Scaled with the runner's form, as the tap duel's rig is, around the runner's row.
    rig = {"id": "dodgeRig", "name": "DodgeCameras", "position": [0, 0, pz],
           "components": [{"type": "CombatCameraRig", "player": "player", "humanScale": 1.6}], "children": cameras}
    trigger = {"name": "CombatTrigger", "position": [0, 1, lay["trigger"]], "layer": "Interactable",
               "components": [{"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 2.0, 1.0]},
                              {"type": "CombatTrigger", "triggerState": "DodgeCombat", "playerCombatPlace": "dodgePlaceMiddle",
                               "playerLosePlace": "dodgeLosePlace", "enemyCombatPlace": "dodgeEnemyPlace",
                               "combatCamera": "dodgeCameraMiddle", "failTransformation": fail_form(cfg)}]}
    enemy = {"id": "enemy", "name": "Enemy", "prefab": "prefabs/enemy/Enemy.json", "position": [0, 0, lay["enemyWaits"]],
             "overrides": {"": {
                 "EnemyTransformation": {"humanGameplay": cfg["human"],
                                         "minScale": [1.3, 1.3, 1.3] if cfg["human"] else [2, 2, 2]},
                 "EnemyTapCombat": {"hitCameraShake": "shakes/hit", "timeScalePreset": "slowFinisher"},
                 "HealthHandler": {"maxHealth": foe["health"]},
                 "EnemyCombatController": {"combatStates": [
                     {"State": "DodgeCombat", "Behavior": {"ref": "enemyDodge", "type": "EnemyDodgeCombat"}},
                     {"State": "TapCombat", "Behavior": {"ref": "enemy", "type": "EnemyTapCombat"}}]}}},
             "children": [{"id": "enemyDodge", "name": "Dodge", "components": [
                 {"type": "EnemyDodgeCombat", "attackHandler": {"ref": "enemy/enemyTitan", "type": "AttackHandler"},
                  "groundShakePreset": "shakes/medium", "hitCameraShake": "shakes/hit", "timeScalePreset": "slowHit",
                  "damage": foe["damage"], "maxAttackCount": foe["attacks"], "stunDuration": foe["stun"]}]}]}
    return {"name": "Duel", "children": floor + places + [rig, trigger, enemy]}


def dodge_player(scene, cfg):
    player = next(o for o in scene["objects"] if o.get("id") == "player")
    handlers = ["player/model"] if cfg["human"] else ["titan/m%d" % i for i in range(1, 5)] + ["player/model"]
    player["children"].append({"id": "playerDodge", "name": "Dodge", "components": [
        {"type": "PlayerDodgeCombat", "attackHandlers": [{"ref": h, "type": "AttackHandler"} for h in handlers],
         "hitCameraShake": "shakes/hit", "timeScalePreset": "slowHit"}]})
    fighter = player["overrides"][""]["PlayerCombatController"]
    for entry in fighter["combatStates"]:
        if entry["State"] == "DodgeCombat":
            entry["Behavior"] = {"ref": "playerDodge", "type": "PlayerDodgeCombat"}


def dodge_duel(scene, cfg):
    """Levels of DODGE_LEVELS end in a dodge duel instead of the tap duel."""
    if cfg["number"] not in DODGE_LEVELS:
        return
    items = next(o for o in scene["objects"] if o.get("name") == "TrackItems")
    items["children"] = [dodge_arena(cfg) if o.get("name") == "Duel" else o for o in items["children"]]
    dodge_player(scene, cfg)
    level = next(o for o in scene["objects"] if o.get("id") == "level")
    # Without a finish line the referee pays the duel's own multiplier.
    level["components"][0].pop("finish", None)


SCENE_PATCHES.append(dodge_duel)


# ---------------------------------------------------------------------------------------------
# The bonus finish: on a few hunter levels a colossal titan waits at the end of the track. The
# runner swings along a chain of eleven places around it, striking on the way; two timing taps
# and two right swipes in slow motion, then a burst of taps, and the head comes off. No finish
# row: the taps' multiplier is the reward multiplier.

BONUS_LEVELS = (8, 16)
# Multiplier of each final-phase blow: about twenty blows in the 4 s, so a good finish pays about
# three times an un-upgraded tap level (x5.4) and about what a fully upgraded finish row does.
BONUS_TAP_STEP = 0.5
BONUS_TITAN_SCALE = 4.5
BONUS_ARENA_WIDTH = 40.0
BONUS_ARENA_LENGTH = 44.0
BONUS_SKIN = [0.74, 0.33, 0.28]
BONUS_MUSCLE = [0.55, 0.18, 0.17]
BONUS_BONE = [0.88, 0.80, 0.66]
BONUS_BLOOD = [0.62, 0.03, 0.05]
# Root of the runner at each place, relative to the titan's feet (the titan faces -z, towards the
# runner); the swinging hunter hangs 1.6 above its root.
BONUS_PLACES = [
    (0.0, 0.0, -12.0),    # P0: where the duel starts
    (2.4, 0.0, -2.6),     # P1: at the left shin: blade fury
    (5.2, 3.2, -5.5),     # P2: out to the side: first timing tap
    (-2.6, 0.6, -2.2),    # P3: at the right knee: whirl charge, the titan bows
    (-6.0, 5.0, -8.0),    # P4: back flip up and away
    (5.5, 6.5, -8.5),     # P5: across the front: first swipe
    (5.5, 8.0, -3.0),     # P6: beside the head: second timing tap
    (1.2, 3.9, -7.0),     # P7: before the face: slash combo
    (-5.5, 9.5, -4.0),    # P8: up to the left: second swipe
    (0.0, 11.0, 0.5),     # P9: over the head
    (0.0, 5.8, -1.6),     # P10: on the nape: the final cuts
]
BONUS_HEAD = (0.0, 7.9, -3.5)  # the bowed titan's head: every place faces it
# Per camera: the point it looks at and where it looks from (horizontal direction away from that
# point, distance, height above it), all relative to the titan's feet. A place's camera is made
# live when the runner leaves it, so it frames the next jump and what happens after the landing.
BONUS_CAMERAS = {
    "Intro": ((1.0, 3.5, -5.0), (0.45, -1.0), 15.0, 1.0),
    1: ((1.5, 3.5, -4.0), (0.05, -1.0), 20.0, 1.5),
    3: ((-4.0, 4.5, -6.5), (-0.2, -1.0), 14.0, 0.5),
    4: ((2.5, 6.0, -6.0), (0.3, -1.0), 15.0, 0.5),
    5: ((3.0, 7.5, -3.0), (1.0, -0.5), 15.0, 1.0),
    6: ((0.6, 6.3, -5.8), (0.6, -1.0), 10.0, 0.5),
    7: ((-3.0, 9.0, -4.0), (-1.0, -0.6), 13.0, 1.0),
    8: ((0.0, 9.5, -1.5), (-0.6, -1.0), 13.0, 2.0),
    9: ((-0.5, 8.5, -3.0), (-1.0, -0.6), 14.0, 2.5),
}
BONUS_MOVES = [("to the shin", 0.9), ("out to the side", 0.8), ("to the knee", 0.8), ("back flip up", 0.9),
               ("across the front", 0.9), ("beside the head", 0.8), ("before the face", 0.8), ("up to the left", 0.9),
               ("over the head", 0.8), ("onto the nape", 0.7)]


def recolor(node, colors):
    for c in node.get("components", []):
        if c.get("type") == "MeshRenderer" and tuple(c["color"]) in colors:
            c["color"] = colors[tuple(c["color"])]
    for child in node.get("children", []):
        recolor(child, colors)


def strip_bodies(node):
    """The colossus is never a ragdoll: its bones carry no bodies, so nothing pushes the loose head."""
    node["components"] = [c for c in node.get("components", [])
                          if c["type"] not in ("Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "Ragdoll")]
    node.pop("layer", None)
    for child in node.get("children", []):
        strip_bodies(child)


def find_node(node, name):
    if node.get("name") == name:
        return node
    for child in node.get("children", []):
        found = find_node(child, name)
        if found:
            return found
    return None


def bonus_burst(name, position, color, count, size, speed):
    b = burst(name, color, count, size, speed)
    b["id"] = "colossus" + name
    b["position"] = position
    return b


def colossus_figure():
    figure = enemy_titan_figure()
    strip_bodies(figure)
    figure["components"] = [c for c in figure["components"] if c["type"] != "AttackHandler"]
    recolor(figure, {tuple(ENEMY_SKIN): BONUS_SKIN, tuple(ENEMY_ARMOR): BONUS_MUSCLE, tuple(ENEMY_DARK): BONUS_MUSCLE})
    head = find_node(figure, "Head")
    parts = head["children"]
    loose = json.loads(json.dumps(parts))
    head["children"] = [
        {"id": "colossusHeadModel", "name": "HeadModel", "children": parts},
        {"id": "colossusStump", "name": "Stump", "active": False, "children": [
            part("Wound", [0, 0.03, 0], [0.3, 0.06, 0.3], "Sphere", BONUS_BLOOD),
            part("Bone", [0, 0.05, -0.02], [0.08, 0.05, 0.08], "Sphere", BONUS_BONE)]},
        # Rides on the head until the cut, then flies free as a body of its own.
        {"id": "colossusLooseHead", "name": "LooseHead", "active": False, "layer": "Character",
         "components": [{"type": "Rigidbody", "mass": 3.0, "drag": 0.1, "angularDrag": 0.3},
                        {"type": "BoxCollider", "size": [0.42, 0.46, 0.42], "center": [0, 0.2, 0]}],
         "children": loose},
        bonus_burst("FaceBleedVfx", [0, 0.2, 0.25], BONUS_BLOOD, 30, 0.5, 4.0),
        bonus_burst("NeckBleedVfx", [0, 0.0, -0.1], BONUS_BLOOD, 36, 0.55, 5.0),
        bonus_burst("NeckHitVfx", [0, 0.02, -0.15], [1.0, 0.85, 0.6], 24, 0.45, 6.0),
    ]
    leg = find_node(figure, "LegR")
    leg["children"].append(bonus_burst("KneeBleedVfx", [0, -0.3, 0.12], BONUS_BLOOD, 30, 0.5, 4.0))
    return figure


def colossus_prefab():
    """The bonus level's enemy: a colossal titan, already a titan when the level starts, that the
    finishing sequence brings to its knees and beheads."""
    figure = colossus_figure()
    vfx_fields = {"kneeBleedVfx": "colossusKneeBleedVfx", "faceBleedVfx": "colossusFaceBleedVfx",
                  "neckBleedVfx": "colossusNeckBleedVfx", "hitToNeckVfx": "colossusNeckHitVfx",
                  "transformationVfx": "colossusStompVfx"}
    return {"root": {
        "id": "colossus", "name": "Colossus", "tag": "Enemy", "rotation": [0, 180, 0],
        "components": [
            {"type": "EnemyController", "enemyAnimator": "colossus", "enemyMovement": "colossus",
             "enemyCombatController": "colossus", "enemyTransformation": "colossus", "vfxManager": "colossus"},
            {"type": "EnemyMovement", "moveDuration": 0.4},
            # Never human: both animators are the titan's.
            {"type": "EnemyAnimator", "humanAnimator": {"ref": "enemyTitan", "type": "Animator"},
             "titanAnimator": {"ref": "enemyTitan", "type": "Animator"}},
            dict({"type": "EnemyVfxManager"}, **vfx_fields),
            {"type": "HealthHandler", "maxHealth": 100},
            {"type": "EnemyCombatController", "healthHandler": "colossus", "enemyController": "colossus",
             "combatStates": [{"State": "BonusCombat", "Behavior": {"ref": "colossus", "type": "EnemyBonusCombat"}}]},
            {"type": "EnemyBonusCombat", "collosalTitan": "colossus"},
            {"type": "EnemyTransformation", "humanGameplay": True, "titanForm": "enemyTitan", "gfx": "colossusGfx",
             "minScale": [BONUS_TITAN_SCALE] * 3},
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "CollosalTitan", "titanModel": "colossusHeadModel", "headlessModel": "colossusStump",
             "head": "colossusLooseHead", "headRb": {"ref": "colossusLooseHead", "type": "Rigidbody"},
             "forwardForce": -6, "upwardForce": 20, "sideForce": -4, "maxTorque": 20, "fallingTime": 1.6,
             "fallRotation": [-78, 180, 0], "collisionVfx": "colossusNeckBleedVfx", "sound": "sfx/bloody_hit",
             "audioSource": {"ref": "colossus", "type": "AudioSource"}},
            {"type": "DebrisRest", "maxLifetime": 4.0}],
        "children": [{"id": "colossusGfx", "name": "Gfx", "children": [figure]},
                     bonus_burst("StompVfx", [0, 0.3, 0], [0.6, 0.5, 0.4], 40, 0.8, 6.0)]}}


def write_bonus_assets():
    full = os.path.join(CONTENT, "prefabs/enemy/Colossus.json")
    with open(full, "w") as f:
        f.write(dump(colossus_prefab()))


def bonus_layout(cfg):
    lay = duel_layout(cfg)
    titan_z = lay["player"] - BONUS_PLACES[0][2]  # P0 is the duel's usual player place
    return lay, titan_z


def bonus_world(titan_z, offset):
    x, y, z = offset
    return [x, y, titan_z + z]


def bonus_camera(name, titan_z, focus, direction, distance, rise):
    look_at = bonus_world(titan_z, focus)
    dx, dz = direction
    n = math.hypot(dx, dz)
    eye = [look_at[0] + dx / n * distance, look_at[1] + rise, look_at[2] + dz / n * distance]
    look = {"id": "bonusLook" + str(name), "name": "LookAt" + str(name), "position": look_at}
    camera = {"id": "bonusCamera" + str(name), "name": "Camera" + str(name), "position": eye, "active": False,
              "components": [{"type": "VirtualCamera", "priority": 10, "lookAt": "bonusLook" + str(name),
                              "lens": {"fieldOfView": 60}, "blend": {"style": "EaseInOut", "time": 0.6}},
                             {"type": "CameraNoise", "amplitudeGain": 0}]}
    return [look, camera]


def bonus_arena(cfg):
    lay, titan_z = bonus_layout(cfg)
    start = lay["end"]
    mid_z = start + BONUS_ARENA_LENGTH / 2
    floor = [box("ArenaFloor", [0, -0.5, mid_z], [BONUS_ARENA_WIDTH, 1.0, BONUS_ARENA_LENGTH], cfg["ground"], GROUND_LAYER)]
    # Broken pillars around the titan's ground, to give the swings something to read against.
    # They stand behind and far beside it, out of the cameras' way.
    for i, (x, z, h) in enumerate([(-17, -2, 8.0), (18, 0, 10.0), (-13, 10, 11.0), (12, 12, 7.0), (-5, 16, 9.0), (6, 18, 12.0)]):
        floor.append(box("Pillar%d" % i, [x, h / 2, titan_z + z], [2.2, h, 2.2], [c * 0.9 for c in cfg["wall"]]))
    head = bonus_world(titan_z, BONUS_HEAD)
    places = []
    for i, offset in enumerate(BONUS_PLACES):
        pos = bonus_world(titan_z, offset)
        yaw = math.degrees(math.atan2(head[0] - pos[0], head[2] - pos[2]))
        comp = {"type": "CombatPlace"}
        if i + 1 < len(BONUS_PLACES):
            comp["nextPlace"] = "bonusPlace%d" % (i + 1)
        if i in BONUS_CAMERAS:
            comp["combatCamera"] = "bonusCamera%d" % i
        places.append({"id": "bonusPlace%d" % i, "name": "Place%02d" % i, "position": pos, "rotation": [0, round(yaw, 2), 0],
                       "components": [comp]})
    places.append({"id": "bonusEnemyPlace", "name": "EnemyPlace", "position": [0, 0, titan_z],
                   "components": [{"type": "CombatPlace"}]})
    cameras = []
    for name, (focus, direction, distance, rise) in BONUS_CAMERAS.items():
        cameras.extend(bonus_camera(name, titan_z, focus, direction, distance, rise))
    trigger = {"name": "CombatTrigger", "position": [0, 1, lay["trigger"]], "layer": "Interactable",
               "components": [{"type": "BoxCollider", "isTrigger": True, "size": [TRACK_WIDTH, 2.0, 1.0]},
                              {"type": "CombatTrigger", "triggerState": "BonusCombat", "playerCombatPlace": "bonusPlace0",
                               "playerLosePlace": "bonusPlace0", "enemyCombatPlace": "bonusEnemyPlace",
                               "combatCamera": "bonusCameraIntro", "failTransformation": -1}]}
    enemy = {"id": "enemy", "name": "Colossus", "prefab": "prefabs/enemy/Colossus.json", "position": [0, 0, titan_z]}
    return {"name": "Duel", "children": floor + places + [{"name": "BonusCameras", "children": cameras}, trigger, enemy]}


def bonus_player(scene, cfg):
    player = next(o for o in scene["objects"] if o.get("id") == "player")
    curve = {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                      {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}
    player["children"].append({"id": "playerBonus", "name": "Bonus", "components": [
        {"type": "PlayerBonusCombat", "actionHandler": {"ref": "player/model", "type": "ActionHandler"},
         "attackHandler": {"ref": "player/model", "type": "AttackHandler"},
         "moves": [{"Description": d, "Curve": curve, "Duration": t} for d, t in BONUS_MOVES],
         "knockdownDuration": 4, "slashCameraShake": "shakes/hit", "multiplierStep": BONUS_TAP_STEP, "attackCooldown": 0.2,
         "hitCameraShake": "shakes/medium", "timeScalePreset": "slowHit"}]})
    fighter = player["overrides"][""]["PlayerCombatController"]
    for entry in fighter["combatStates"]:
        if entry["State"] == "BonusCombat":
            entry["Behavior"] = {"ref": "playerBonus", "type": "PlayerBonusCombat"}


def bonus_duel(scene, cfg):
    """Levels of BONUS_LEVELS end in the bonus finish instead of the tap duel."""
    if cfg["number"] not in BONUS_LEVELS:
        return
    items = next(o for o in scene["objects"] if o.get("name") == "TrackItems")
    items["children"] = [bonus_arena(cfg) if o.get("name") == "Duel" else o for o in items["children"]]
    bonus_player(scene, cfg)
    level = next(o for o in scene["objects"] if o.get("id") == "level")
    # Without a finish line the referee pays the duel's own multiplier.
    level["components"][0].pop("finish", None)


SCENE_PATCHES.append(bonus_duel)


# --- Checks of the level set ---------------------------------------------------------------------

MAX_SHARED = 0.30    # share of deadly things and set pieces two levels may have at the same place
ITEM_MARGIN = 1.3    # positive items on a titan level against the units its duel's form needs


PLACED_KINDS = {"LogTrap": "log", "SawBlade": "saw", "SpikesPit": "spikes", "Cannon": "cannon", "BrickWall": "wall",
                "House": "house", "Doors": "doors", "TitanHand": "titan_hand", "Hunter": "hunter",
                "CollosalTitan": "collosal_titan"}


def placements(cfg):
    """What a player meets where: deadly things and set pieces by kind and position on the track."""
    out = []
    for o in track_beats(cfg):
        prefab = o.get("prefab", "")
        kind = PLACED_KINDS.get(prefab[len("prefabs/track/"):-len(".json")]) if prefab.startswith("prefabs/track/") else None
        if o["name"].startswith("Gap"):
            kind = "gap"
        if kind:
            out.append((kind, o["position"][0], o["position"][2]))
    if cfg["number"] in BONUS_LEVELS:
        out.append(("collosal_titan", 0.0, bonus_layout(cfg)[1]))
    return out


def shared_share(a, b):
    """Share of two levels' placements at the same place: same kind, within 2 m along and 0.8 m
    across, counted over both levels."""
    used = [False] * len(b)
    matched = 0
    for kind, x, z in a:
        for j, (k2, x2, z2) in enumerate(b):
            if not used[j] and k2 == kind and abs(z2 - z) <= 2.0 and abs(x2 - x) <= 0.8:
                used[j] = True
                matched += 1
                break
    return 2.0 * matched / (len(a) + len(b)) if a and b else 0.0


def check_levels(configs):
    faults = []
    seen = {n: placements(c) for n, c in configs.items()}
    for a in configs:
        for b in configs:
            if a < b:
                shared = shared_share(seen[a], seen[b])
                if shared > MAX_SHARED:
                    faults.append("levels %d and %d share %.0f%% of their layout" % (a, b, 100 * shared))
    for n, cfg in configs.items():
        if cfg["human"]:
            continue
        need = cfg["design"]["need"]
        units = sum(cfg["requirements"][:need - 1])
        items = sum(int(args[1]) for kind, args, _ in cfg["layout"]["beats"] if kind == "grow")
        if items < units * ITEM_MARGIN:
            faults.append("level %d: %d positive items for the %d units form %d needs" % (n, items, units, need))
        for kind, args, _ in cfg["layout"]["beats"]:
            if kind == "spikes" and "L" in args and "R" in args:
                faults.append("level %d: spike pits in both side lanes leave a big titan no way" % n)
    if faults:
        raise SystemExit("make_levels.py: " + "; ".join(faults))


def main():
    configs = {n: level_settings(n) for n in range(1, LEVEL_COUNT + 1)}
    check_levels(configs)
    os.makedirs(os.path.join(CONTENT, "scenes"), exist_ok=True)
    write_duel_assets()
    write_bonus_assets()
    scenes = ["scenes/boot.json"]
    for n, cfg in configs.items():
        path = "scenes/%s.json" % cfg["name"]
        with open(os.path.join(CONTENT, path), "w") as f:
            f.write(dump({"generated": GENERATED, **level_scene(cfg)}))
        scenes.append(path)
    with open(os.path.join(CONTENT, "build.json"), "w") as f:
        f.write(json.dumps({"generated": GENERATED, "scenes": scenes}, indent=2) + "\n")


if __name__ == "__main__":
    main()
