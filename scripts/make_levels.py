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
    children = [
        box("Ground", [0, -0.5, mid_z], [TRACK_WIDTH, 1.0, total], cfg["ground"], GROUND_LAYER),
        box("WallLeft", [-wall_x, WALL_HEIGHT / 2.0, mid_z], [WALL_THICKNESS, WALL_HEIGHT, total], cfg["wall"], WALL_LAYER),
        box("WallRight", [wall_x, WALL_HEIGHT / 2.0, mid_z], [WALL_THICKNESS, WALL_HEIGHT, total], cfg["wall"], WALL_LAYER),
        box("StartLine", [0, 0.01, 1.5], [5.0, 0.02, 0.4], [0.95, 0.95, 0.92], collider=False),
    ]
    # Lane marks every 8 m: read as speed on an otherwise plain track.
    z = 8.0
    while z < length:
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


# First member of every file written here; the loaders accept it and ignore it.
GENERATED = "by scripts/make_levels.py: change the script and run it again, not this file"


def main():
    os.makedirs(os.path.join(CONTENT, "scenes"), exist_ok=True)
    scenes = ["scenes/boot.json"]
    for n in range(1, LEVEL_COUNT + 1):
        cfg = level_settings(n)
        path = "scenes/%s.json" % cfg["name"]
        with open(os.path.join(CONTENT, path), "w") as f:
            f.write(dump({"generated": GENERATED, **level_scene(cfg)}))
        scenes.append(path)
    with open(os.path.join(CONTENT, "build.json"), "w") as f:
        f.write(json.dumps({"generated": GENERATED, "scenes": scenes}, indent=2) + "\n")


if __name__ == "__main__":
    main()
