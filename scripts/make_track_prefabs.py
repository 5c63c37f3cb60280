#!/usr/bin/env python3
"""Writes the prefabs of the track's obstacles and characters, content/prefabs/track/*.json.

Every model is built of primitives (boxes, spheres, capsules, cylinders) so that it reads at a
glance: a wall of staggered bricks, a house with a roof, a cannon on wheels, small people.

Run from anywhere: python3 scripts/make_track_prefabs.py
"""
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "prefabs", "track")

BRICK = [0.70, 0.30, 0.22]
BRICK_DARK = [0.60, 0.24, 0.18]
IRON = [0.18, 0.19, 0.21]
WOOD = [0.55, 0.38, 0.22]
WOOD_DARK = [0.40, 0.27, 0.15]
SKIN = [0.93, 0.76, 0.62]
STEEL = [0.78, 0.80, 0.84]
DANGER = [0.85, 0.12, 0.10]


def mesh(mesh_name, color, emission=None):
    c = {"type": "MeshRenderer", "mesh": mesh_name, "color": list(color) + [1]}
    if emission:
        c["emission"] = list(emission) + [1]
    return c


def part(name, shape, position, scale, color, rotation=None, components=None, children=None, emission=None, oid=None):
    obj = {"name": name, "position": position, "scale": scale, "components": [mesh(shape, color, emission)]}
    if rotation:
        obj["rotation"] = rotation
    if components:
        obj["components"].extend(components)
    if children:
        obj["children"] = children
    if oid:
        obj["id"] = oid
    return obj


def group(name, children, position=None, rotation=None, oid=None, components=None, active=True, scale=None):
    obj = {"name": name, "children": children}
    if position:
        obj["position"] = position
    if rotation:
        obj["rotation"] = rotation
    if scale:
        obj["scale"] = scale
    if oid:
        obj["id"] = oid
    if components:
        obj["components"] = components
    if not active:
        obj["active"] = False
    return obj


def trigger_box(size, center):
    return {"type": "BoxCollider", "isTrigger": True, "size": size, "center": center}


def burst(name, color, oid, count=14, speed=4.0, size=0.25, life=0.6, position=None, gravity=0.6):
    obj = {"id": oid, "name": name, "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.2,
        "startLifetime": life, "startSpeed": speed, "startSize": size, "startColor": list(color) + [1],
        "gravityModifier": gravity, "rateOverTime": 0, "bursts": [{"time": 0, "count": count}],
        "maxParticles": count, "spreadAngle": 80}]}
    if position:
        obj["position"] = position
    return obj


def coin(name, position, oid):
    return {"id": oid, "name": name, "prefab": "prefabs/items/CollectableCoin.json", "position": position}


def audio():
    return {"type": "AudioSource", "playOnAwake": False}


# ---------------------------------------------------------------------------------------------
def brick_wall():
    """Five staggered rows of bricks across the track; each brick its own body."""
    bricks = []
    w, h, d, gap = 1.0, 0.48, 0.45, 0.05
    half_width = 2.9
    for row in range(5):
        y = h / 2 + row * h
        offset = 0.0 if row % 2 == 0 else w / 2
        x = -half_width + offset
        i = 0
        while x < half_width - 0.05:
            right = min(x + w, half_width)
            width = right - x
            if width > 0.15:
                cx = (x + right) / 2
                color = BRICK if (row + i) % 3 else BRICK_DARK
                bricks.append({
                    "name": "Brick%d_%d" % (row, i), "id": "b%d_%d" % (row, i), "position": [cx, y, 0],
                    "components": [
                        {"type": "Rigidbody", "mass": 0.4, "isKinematic": True, "angularDrag": 0.3},
                        {"type": "BoxCollider", "size": [width - gap, h - gap, d]},
                        {"type": "Brick", "rb": "b%d_%d" % (row, i)}],
                    "children": [part("Gfx", "Box", [0, 0, 0], [width - gap, h - gap, d], color)]})
            x = right
            i += 1
    return {"root": {
        "id": "self", "name": "BrickWall", "layer": "Obstacle",
        "components": [trigger_box([5.8, 2.6, 0.9], [0, 1.3, 0]), audio(),
                       {"type": "DestructableWall", "sound": "sfx/wall", "audioSource": {"ref": "self", "type": "AudioSource"},
                        "debris": "self"},
                       {"type": "DebrisRest", "maxLifetime": 3.0}],
        "children": [group("Bricks", bricks)]}}


def house():
    """A cottage: cream walls, a red gable roof, a door and windows; broken into rubble."""
    walls = [0.93, 0.87, 0.72]
    roof = [0.72, 0.20, 0.15]
    glass = [0.45, 0.68, 0.85]
    solid = group("Solid", [
        part("Walls", "Box", [0, 1.1, 0], [2.6, 2.2, 2.4], walls),
        part("RoofL", "Box", [-0.72, 2.62, 0], [1.75, 0.16, 2.7], roof, rotation=[0, 0, 36]),
        part("RoofR", "Box", [0.72, 2.62, 0], [1.75, 0.16, 2.7], roof, rotation=[0, 0, -36]),
        part("Gable", "Box", [0, 2.45, 0], [1.6, 0.55, 2.3], walls),
        part("Ridge", "Box", [0, 3.12, 0], [0.22, 0.18, 2.75], [0.55, 0.14, 0.1]),
        part("Chimney", "Box", [0.7, 3.2, 0.5], [0.3, 0.7, 0.3], BRICK),
        part("Door", "Box", [0, 0.6, -1.21], [0.6, 1.2, 0.04], WOOD_DARK),
        part("WindowL", "Box", [-0.85, 1.35, -1.21], [0.5, 0.5, 0.04], glass),
        part("WindowR", "Box", [0.85, 1.35, -1.21], [0.5, 0.5, 0.04], glass),
    ], oid="solid")
    rubble = []
    pieces = [([-0.8, 0.3, -0.3], [1.1, 0.6, 0.9], walls, [0, 20, 12]),
              ([0.7, 0.25, 0.4], [1.0, 0.5, 1.1], walls, [8, -30, -6]),
              ([0.1, 0.45, 0.1], [1.5, 0.16, 1.6], roof, [0, 15, 22]),
              ([-0.2, 0.2, 0.9], [1.3, 0.14, 1.2], roof, [10, -25, -14]),
              ([1.1, 0.15, -0.8], [0.3, 0.3, 0.3], BRICK, [30, 10, 0]),
              ([-1.1, 0.1, 1.0], [0.6, 0.2, 0.04], WOOD_DARK, [80, 20, 0]),
              ([0.0, 0.1, -1.0], [0.4, 0.2, 0.4], walls, [0, 40, 0])]
    for i, (p, s, c, r) in enumerate(pieces):
        rubble.append(part("Rubble%d" % i, "Box", p, s, c, rotation=r))
    fractured = group("Fractured", rubble, oid="fractured", active=False)
    coins = [coin("Coin%d" % i, [(-0.5 + 0.5 * i), 1.4, 0], "coin%d" % i) for i in range(3)]
    return {"root": {
        "id": "self", "name": "House", "layer": "Obstacle",
        "components": [trigger_box([2.8, 3.0, 2.6], [0, 1.5, 0]), audio(),
                       {"type": "DestructableHouse", "solidHouse": "solid", "fracturedHouse": "fractured",
                        "coins": ["coin0", "coin1", "coin2"], "sound": "sfx/ground_smash",
                        "audioSource": {"ref": "self", "type": "AudioSource"}, "pooledVfxOffset": [0, 1, 0]}],
        # The dust comes from the level's pool (make_levels.py sets pooledVfx on each house).
        "children": [solid, fractured] + coins}}


def doors():
    """A wooden gate across the track: two posts, two doors; broken into planks on the ground."""
    solid = group("Solid", [
        part("DoorL", "Box", [-1.45, 1.1, 0], [2.8, 2.2, 0.16], WOOD),
        part("DoorR", "Box", [1.45, 1.1, 0], [2.8, 2.2, 0.16], WOOD),
        part("BandL", "Box", [-1.45, 1.6, -0.09], [2.8, 0.18, 0.03], IRON),
        part("BandR", "Box", [1.45, 1.6, -0.09], [2.8, 0.18, 0.03], IRON),
        part("BandL2", "Box", [-1.45, 0.5, -0.09], [2.8, 0.18, 0.03], IRON),
        part("BandR2", "Box", [1.45, 0.5, -0.09], [2.8, 0.18, 0.03], IRON),
    ], oid="solid")
    planks = []
    for i in range(6):
        x = -2.3 + i * 0.9
        planks.append(part("Plank%d" % i, "Box", [x, 0.08, 0.6 + (i % 3) * 0.5], [0.5, 0.1, 2.0], WOOD,
                           rotation=[0, 20 * (i % 2 and 1 or -1) + 5 * i, 4]))
    fractured = group("Fractured", planks, oid="fractured", active=False)
    posts = [part("PostL", "Box", [-2.95, 1.4, 0], [0.3, 2.8, 0.3], WOOD_DARK),
             part("PostR", "Box", [2.95, 1.4, 0], [0.3, 2.8, 0.3], WOOD_DARK),
             part("Lintel", "Box", [0, 2.75, 0], [6.2, 0.25, 0.3], WOOD_DARK)]
    return {"root": {
        "id": "self", "name": "Doors", "layer": "Obstacle",
        "components": [trigger_box([5.8, 2.4, 0.8], [0, 1.2, 0]),
                       {"type": "DestructableDoors", "solidDoors": "solid", "fracturedDoors": "fractured"}],
        "children": [solid, fractured] + posts}}


def cannon():
    """A black cannon on a wooden carriage, aimed down the track at the runner (along -z)."""
    barrel = group("Barrel", [
        part("Tube", "Cylinder", [0, 0, -0.55], [0.5, 0.75, 0.5], IRON, rotation=[90, 0, 0]),
        part("Muzzle", "Cylinder", [0, 0, -1.25], [0.62, 0.08, 0.62], IRON, rotation=[90, 0, 0]),
        part("Breech", "Sphere", [0, 0, 0.2], [0.56, 0.56, 0.56], IRON),
    ], position=[0, 0.95, 0])
    body = group("Body", [
        part("Carriage", "Box", [0, 0.55, 0.1], [0.9, 0.4, 1.5], WOOD),
        part("WheelL", "Cylinder", [-0.55, 0.45, -0.25], [0.9, 0.1, 0.9], WOOD_DARK, rotation=[0, 0, 90]),
        part("WheelR", "Cylinder", [0.55, 0.45, -0.25], [0.9, 0.1, 0.9], WOOD_DARK, rotation=[0, 0, 90]),
        part("WheelBL", "Cylinder", [-0.5, 0.3, 0.55], [0.6, 0.1, 0.6], WOOD_DARK, rotation=[0, 0, 90]),
        part("WheelBR", "Cylinder", [0.5, 0.3, 0.55], [0.6, 0.1, 0.6], WOOD_DARK, rotation=[0, 0, 90]),
    ], oid="body", components=[trigger_box([1.5, 1.6, 2.2], [0, 0.8, 0]),
                                 {"type": "CollisionHandler"}])
    ball = {"id": "ball", "name": "Ball", "position": [0, 0.95, -1.4], "scale": [0.45, 0.45, 0.45],
            "components": [mesh("Sphere", [0.08, 0.08, 0.09]),
                           {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                           {"type": "SphereCollider", "isTrigger": True, "radius": 0.9},
                           audio(),
                           {"type": "CannonBall", "meshRenderer": "ball", "trailVfx": "trail", "collideVfx": "hitVfx",
                            "sound": "sfx/hit", "audioSource": {"ref": "ball", "type": "AudioSource"}}],
            "children": [{"id": "trail", "name": "Trail", "components": [
                {"type": "TrailRenderer", "time": 0.25, "startWidth": 0.35, "endWidth": 0.0,
                 "startColor": [0.9, 0.9, 0.85, 0.8], "endColor": [0.9, 0.9, 0.85, 0.0]}]}]}
    approach = {"id": "approach", "name": "Approach", "position": [0, 0, -22],
                "components": [trigger_box([5.8, 3.0, 2.0], [0, 1.5, 0]), {"type": "CollisionHandler"}]}
    coins = [coin("Coin%d" % i, [0.3 * (i - 1), 1.0, 0.3], "coin%d" % i) for i in range(3)]
    return {"root": {
        "id": "self", "name": "Cannon", "layer": "Obstacle",
        "components": [{"type": "Animator", "controller": "animators/Cannon.json"}, audio(),
                       {"type": "CannonController", "animator": "self", "cannonBall": "ball", "shootSpeed": 10,
                        "fireVfx": "fireVfx", "destroyVfx": "destroyVfx", "coins": ["coin0", "coin1", "coin2"],
                        "approachZone": {"ref": "approach", "type": "CollisionHandler"},
                        "bodyZone": {"ref": "body", "type": "CollisionHandler"},
                        "sound": "sfx/ground_smash", "audioSource": {"ref": "self", "type": "AudioSource"}}],
        "children": [body, barrel, ball, approach,
                     burst("FireVfx", [1.0, 0.75, 0.3], "fireVfx", count=16, speed=5, position=[0, 0.95, -1.4], gravity=-0.2),
                     burst("DestroyVfx", [0.35, 0.33, 0.3], "destroyVfx", count=30, speed=6, size=0.4, position=[0, 0.8, 0]),
                     burst("HitVfx", [1.0, 0.85, 0.4], "hitVfx", count=18, speed=5, size=0.3)] + coins}}


def log_trap():
    """A heavy log hanging from a beam on two ropes, swinging across the track."""
    log = group("Pivot", [
        part("RopeF", "Box", [0, -1.9, -0.7], [0.06, 3.8, 0.06], [0.75, 0.68, 0.5]),
        part("RopeB", "Box", [0, -1.9, 0.7], [0.06, 3.8, 0.06], [0.75, 0.68, 0.5]),
        part("Log", "Cylinder", [0, -3.9, 0], [0.75, 1.0, 0.75], WOOD, rotation=[90, 0, 0]),
        part("RingF", "Cylinder", [0, -3.9, -0.9], [0.8, 0.04, 0.8], WOOD_DARK, rotation=[90, 0, 0]),
        part("RingB", "Cylinder", [0, -3.9, 0.9], [0.8, 0.04, 0.8], WOOD_DARK, rotation=[90, 0, 0]),
    ], position=[0, 5.0, 0], rotation=[0, 0, -60], oid="pivot",
        components=[{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                    trigger_box([0.8, 0.8, 2.0], [0, -3.9, 0]), audio(),
                    {"type": "LogTrap", "movableMechanism": "pivot", "moveDuration": 1.1,
                     "targetRotateAngle": [0, 0, 60], "sound": "sfx/hit",
                     "audioSource": {"ref": "pivot", "type": "AudioSource"}}])
    frame = [part("PostL", "Box", [-3.3, 2.6, 0], [0.3, 5.2, 0.3], WOOD_DARK),
             part("PostR", "Box", [3.3, 2.6, 0], [0.3, 5.2, 0.3], WOOD_DARK),
             part("Beam", "Box", [0, 5.1, 0], [6.9, 0.3, 0.3], WOOD_DARK)]
    return {"root": {"name": "LogTrap", "layer": "Obstacle", "children": frame + [log]}}


def saw_blade():
    """A spinning steel saw in a slot in the ground, teeth and all."""
    teeth = []
    for i in range(8):
        teeth.append(part("Tooth%d" % i, "Box", [0, 0, 0], [0.16, 1.75, 0.1], STEEL, rotation=[0, 0, 22.5 * i]))
    blade = group("Blade", [part("Disc", "Cylinder", [0, 0, 0], [1.6, 0.06, 1.6], STEEL, rotation=[0, 90, 90]),
                            part("Hub", "Cylinder", [0, 0, 0], [0.4, 0.12, 0.4], DANGER, rotation=[0, 90, 90])]
                  + [dict(t, position=[0, 0, 0]) for t in teeth],
                  position=[0, 0.55, 0], rotation=[0, 90, 0])
    slot = part("Slot", "Box", [0, 0.02, 0], [0.3, 0.04, 2.2], [0.12, 0.1, 0.1])
    stripes = [part("StripeF", "Box", [0, 0.015, -1.3], [1.8, 0.03, 0.25], [0.95, 0.8, 0.1]),
               part("StripeB", "Box", [0, 0.015, 1.3], [1.8, 0.03, 0.25], [0.95, 0.8, 0.1])]
    return {"root": {
        "id": "self", "name": "SawBlade", "layer": "Obstacle",
        "components": [trigger_box([1.0, 1.4, 1.6], [0, 0.7, 0]), audio(),
                       {"type": "Animator", "controller": "animators/SawBlade.json"},
                       {"type": "SawBladeTrap", "sound": "sfx/hit", "audioSource": {"ref": "self", "type": "AudioSource"}}],
        "children": [slot, blade] + stripes}}


def spikes_pit():
    """A dark pit in one lane full of steel spikes."""
    spikes = []
    for i in range(4):
        for j in range(4):
            spikes.append(part("Spike%d%d" % (i, j), "Cylinder", [-0.75 + 0.5 * i, 0.2, -0.75 + 0.5 * j],
                               [0.12, 0.4, 0.12], STEEL))
            spikes.append(part("Tip%d%d" % (i, j), "Box", [-0.75 + 0.5 * i, 0.62, -0.75 + 0.5 * j],
                               [0.07, 0.07, 0.07], [0.95, 0.95, 0.98], rotation=[45, 0, 45]))
    rim = [part("RimF", "Box", [0, 0.05, -1.1], [2.2, 0.1, 0.2], [0.35, 0.3, 0.25]),
           part("RimB", "Box", [0, 0.05, 1.1], [2.2, 0.1, 0.2], [0.35, 0.3, 0.25]),
           part("RimL", "Box", [-1.1, 0.05, 0], [0.2, 0.1, 2.4], [0.35, 0.3, 0.25]),
           part("RimR", "Box", [1.1, 0.05, 0], [0.2, 0.1, 2.4], [0.35, 0.3, 0.25])]
    return {"root": {
        "id": "self", "name": "SpikesPit", "layer": "Obstacle",
        "components": [trigger_box([1.8, 0.8, 1.8], [0, 0.4, 0]), audio(),
                       {"type": "SpikesPitTrap", "sound": "sfx/spikes", "audioSource": {"ref": "self", "type": "AudioSource"}}],
        "children": [part("Pit", "Box", [0, 0.012, 0], [2.0, 0.02, 2.0], [0.08, 0.06, 0.05])] + rim + spikes}}


# ---------------------------------------------------------------------------------------------
def limb_body(name, oid, position, size, color, mass=0.5, children=None, extra=None):
    """A ragdoll bone: a kinematic body that touches nothing until the ragdoll takes over."""
    comps = [{"type": "Rigidbody", "mass": mass, "isKinematic": True, "detectCollisions": False, "angularDrag": 0.5},
             {"type": "BoxCollider", "size": size, "center": [0, -size[1] / 2, 0]}]
    kids = [part("Gfx", "Box", [0, -size[1] / 2, 0], size, color)] + (children or [])
    obj = {"id": oid, "name": name, "position": position, "components": comps, "children": kids}
    return obj


def person(scale, shirt_colors, skin, pants, hat=None, hair=None, eyes=True, mouth=0.1):
    """Bones of a small person under its body: hips (with torso and head), two arms, two legs.

    Returns (bones, model ids, hat id, hair ids)."""
    s = scale
    shirts = []
    for i, c in enumerate(shirt_colors):
        shirts.append(part("Shirt%d" % i, "Box", [0, 0.25 * s, 0], [0.42 * s, 0.5 * s, 0.26 * s], c, oid="shirt%d" % i))
    head_kids = []
    if eyes:
        # The face is on the body's +z: a standing character is turned round to face the runner.
        head_kids += [part("EyeL", "Sphere", [-0.07 * s, 0.04 * s, 0.15 * s], [0.06 * s] * 3, [0.1, 0.1, 0.1]),
                      part("EyeR", "Sphere", [0.07 * s, 0.04 * s, 0.15 * s], [0.06 * s] * 3, [0.1, 0.1, 0.1]),
                      part("Mouth", "Box", [0, -0.07 * s, 0.155 * s], [mouth * s, 0.035 * s, 0.03 * s],
                           [0.95, 0.95, 0.9] if mouth > 0.15 else [0.35, 0.1, 0.1])]
    hat_id = None
    if hat:
        hat_id = "hat"
        head_kids.append(group("Hat", [part("Brim", "Cylinder", [0, 0.15 * s, 0], [0.42 * s, 0.03 * s, 0.42 * s], hat),
                                       part("Crown", "Cylinder", [0, 0.25 * s, 0], [0.26 * s, 0.12 * s, 0.26 * s], hat)],
                               oid="hat"))
    hair_ids = []
    for i, c in enumerate(hair or []):
        hid = "hair%d" % i
        shape = [[0.34 * s, 0.12 * s, 0.34 * s], [0.2 * s, 0.3 * s, 0.36 * s]][i % 2]
        head_kids.append(part("Hair%d" % i, "Box", [0, 0.17 * s + shape[1] / 2 - 0.05 * s, 0.02 * s], shape, c, oid=hid))
        hair_ids.append(hid)
    head = group("Head", [part("Skull", "Sphere", [0, 0, 0], [0.34 * s] * 3, skin)] + head_kids, position=[0, 0.68 * s, 0])
    hips = {"id": "hips", "name": "Hips", "position": [0, 0.62 * s, 0],
            "components": [{"type": "Rigidbody", "mass": 2.0, "isKinematic": True, "detectCollisions": False,
                            "angularDrag": 0.5},
                           {"type": "BoxCollider", "size": [0.42 * s, 0.9 * s, 0.26 * s], "center": [0, 0.4 * s, 0]}],
            "children": [part("Pelvis", "Box", [0, 0, 0], [0.4 * s, 0.16 * s, 0.24 * s], pants)] + shirts + [head,
                         limb_body("ArmL", "armL", [-0.28 * s, 0.46 * s, 0], [0.13 * s, 0.48 * s, 0.13 * s], skin),
                         limb_body("ArmR", "armR", [0.28 * s, 0.46 * s, 0], [0.13 * s, 0.48 * s, 0.13 * s], skin),
                         limb_body("LegL", "legL", [-0.11 * s, -0.04 * s, 0], [0.16 * s, 0.58 * s, 0.16 * s], pants),
                         limb_body("LegR", "legR", [0.11 * s, -0.04 * s, 0], [0.16 * s, 0.58 * s, 0.16 * s], pants)]}
    return hips, ["shirt%d" % i for i in range(len(shirt_colors))], hat_id, hair_ids


def runner_character(kind, scale, shirts, skin, pants, approach, speed, coins, sound, hat=None, hair=None, mouth=0.1):
    hips, models, hat_id, hair_ids = person(scale, shirts, skin, pants, hat=hat, hair=hair, mouth=mouth)
    coin_objs = [coin("Coin%d" % i, [0.2 * (i - 0.5), 0.8 * scale, 0], "coin%d" % i) for i in range(coins)]
    body_comps = [{"type": "Rigidbody", "mass": 1.0, "constraints": 112, "angularDrag": 0.5},
                  {"type": "CapsuleCollider", "radius": 0.24 * scale, "height": 1.4 * scale, "center": [0, 0.7 * scale, 0]},
                  # What the runner's body catches: wider than the villager, who drifts aside as it turns.
                  trigger_box([1.6 * scale, 1.4 * scale, 1.0 * scale], [0, 0.7 * scale, 0]),
                  {"type": "CollisionHandler", "collisionCollider": {"ref": "body", "type": "CapsuleCollider"}},
                  {"type": "Animator", "controller": "animators/Villager.json"},
                  {"type": "Ragdoll", "bodies": ["hips", "armL", "armR", "legL", "legR"], "hips": "hips"}]
    if kind == "Villager":
        body_comps.append({"type": "VillagerBody", "villager": "self"})
    body = {"id": "body", "name": "Body", "rotation": [0, 180, 0], "components": body_comps,
            "children": [hips] + coin_objs}
    comp = {"type": kind, "moveController": "self", "ragdollController": "self",
            "triggerCollider": {"ref": "self", "type": "BoxCollider"},
            "coins": ["coin%d" % i for i in range(coins)], "bodyZone": {"ref": "body", "type": "CollisionHandler"},
            "sound": sound, "audioSource": {"ref": "self", "type": "AudioSource"},
            "pooledVfxOffset": [0, 0.8, 0]}  # the poof comes from the level's pool (make_levels.py)
    if kind == "Villager":
        comp["collisionCollider"] = {"ref": "body", "type": "CapsuleCollider"}
        comp["models"] = models
        comp["hatModel"] = hat_id
    else:
        comp["titanModels"] = models
        comp["hairModels"] = hair_ids
    return {"root": {
        "id": "self", "name": kind, "layer": "Character",
        "components": [trigger_box([4.0, 2.0, approach], [0, 1.0, -approach / 2 - 1.0]), audio(),
                       {"type": "AIAnimatorController", "animator": "body"},
                       {"type": "AIMoveController", "animatorController": "self", "rb": "body", "forwardSpeed": speed,
                        "targetRotatiton": [0, 0, 0], "rotationTime": 0.3},
                       {"type": "AIRagdollController", "animatorController": "self", "hips": "hips", "ragdoll": "body",
                        "debris": "self", "pushForwardPower": 9 * scale, "pushUpPower": 5 * scale},
                       {"type": "DebrisRest", "maxLifetime": 3.0},
                       comp],
        "children": [body]}}


def villager():
    return runner_character("Villager", 1.0, [[0.85, 0.25, 0.2], [0.2, 0.45, 0.8], [0.3, 0.65, 0.3]],
                            SKIN, [0.3, 0.25, 0.2], approach=7.0, speed=5.0, coins=2, sound="sfx/villager",
                            hat=[0.55, 0.42, 0.2])


def silly_titan():
    return runner_character("SillyTitan", 1.7, [[0.86, 0.62, 0.52], [0.78, 0.56, 0.5]], [0.88, 0.66, 0.55],
                            [0.5, 0.35, 0.3], approach=8.0, speed=4.0, coins=3, sound="sfx/titan",
                            hair=[[0.3, 0.2, 0.1], [0.15, 0.12, 0.1]], mouth=0.24)


def hunter():
    """An enemy hunter at the right edge of the track, blade raised; the red marker shows where the
    blow lands (the right and middle lanes)."""
    model = {"id": "model", "name": "Model", "rotation": [0, -90, 0],
             "components": [{"type": "Animator", "controller": "animators/Hunter.json"}, {"type": "HunterAttackHandler"}],
             "children": [
                 part("LegL", "Box", [-0.12, 0.45, 0], [0.16, 0.9, 0.18], [0.2, 0.22, 0.28]),
                 part("LegR", "Box", [0.12, 0.45, 0], [0.16, 0.9, 0.18], [0.2, 0.22, 0.28]),
                 group("Spine", [
                     part("Torso", "Box", [0, 0.35, 0], [0.46, 0.7, 0.28], [0.35, 0.3, 0.22]),
                     part("Cape", "Box", [0, 0.3, 0.16], [0.5, 0.8, 0.04], [0.15, 0.35, 0.2]),
                     part("Head", "Sphere", [0, 0.88, 0], [0.3, 0.3, 0.3], SKIN),
                     part("Hood", "Box", [0, 0.98, 0.03], [0.33, 0.14, 0.33], [0.15, 0.35, 0.2]),
                     group("ArmR", [part("Arm", "Box", [0, -0.25, 0], [0.12, 0.5, 0.12], [0.35, 0.3, 0.22]),
                                    part("Blade", "Box", [0, -0.55, -0.45], [0.05, 0.1, 1.0], STEEL)],
                           position=[0.3, 0.66, 0]),
                     part("ArmL", "Box", [-0.3, 0.4, 0], [0.12, 0.5, 0.12], [0.35, 0.3, 0.22]),
                 ], position=[0, 0.9, 0])]}
    area = group("AttackArea", [part("Marker", "Box", [0, 0.02, 1.7], [1.8, 0.03, 3.4], DANGER, emission=[0.4, 0.0, 0.0])],
                 position=[-0.2, 0, 0], rotation=[0, -90, 0], oid="area")
    hit_zone = {"id": "hitZone", "name": "HitZone", "position": [-1.9, 0, 0],
                "components": [trigger_box([3.4, 2.2, 1.8], [0, 1.1, 0]),
                               {"type": "CollisionHandler", "collisionCollider": {"ref": "hitZone", "type": "BoxCollider"}}]}
    return {"root": {
        "id": "self", "name": "Hunter", "layer": "Character",
        "components": [trigger_box([5.8, 3.0, 3.0], [-2.4, 1.5, -8.5]), audio(),
                       {"type": "AIAnimatorController", "animator": "model"},
                       {"type": "Hunter", "animatorController": "self", "attackHandler": "model",
                        "collisionHandler": "hitZone", "attackArea": "area", "areaAppearTime": 0.7,
                        "attackVfx": "slash", "attackAreaMaxSize": 1, "attackAreaMinSize": 0,
                        "sound": "sfx/hit", "audioSource": {"ref": "self", "type": "AudioSource"}}],
        "children": [model, area, hit_zone, burst("Slash", [0.9, 0.95, 1.0], "slash", count=16, speed=6, position=[-1.9, 0.6, 0])]}}


def collosal_titan():
    """A colossal titan kneeling across the track, head low: run through its neck and the head flies."""
    muscle = [0.78, 0.28, 0.24]
    muscle_dark = [0.6, 0.18, 0.16]
    bone = [0.95, 0.9, 0.8]
    body = group("Body", [
        part("ThighL", "Box", [-1.2, 1.0, 1.5], [0.9, 0.9, 2.4], muscle, rotation=[-20, 0, 0]),
        part("ThighR", "Box", [1.2, 1.0, 1.5], [0.9, 0.9, 2.4], muscle, rotation=[-20, 0, 0]),
        part("Pelvis", "Box", [0, 1.8, 2.4], [2.8, 1.0, 1.4], muscle_dark),
        part("Torso", "Box", [0, 3.0, 1.9], [3.0, 2.4, 1.6], muscle, rotation=[35, 0, 0]),
        part("Ribs", "Box", [0, 3.0, 1.05], [2.2, 1.6, 0.1], bone, rotation=[35, 0, 0]),
        group("ArmL", [part("Arm", "Box", [0, -1.3, 0], [0.7, 2.6, 0.7], muscle)], position=[-1.9, 3.6, 1.4], rotation=[0, 0, -15]),
        group("ArmR", [part("Arm", "Box", [0, -1.3, 0], [0.7, 2.6, 0.7], muscle)], position=[1.9, 3.6, 1.4], rotation=[0, 0, 15]),
    ])
    head_parts = [part("Skull", "Box", [0, 0, 0], [1.5, 1.6, 1.5], muscle),
                  part("Jaw", "Box", [0, -0.55, -0.55], [1.3, 0.5, 0.5], bone),
                  part("EyeL", "Sphere", [-0.38, 0.25, -0.76], [0.28, 0.28, 0.1], [1, 0.95, 0.6], emission=[0.5, 0.45, 0.1]),
                  part("EyeR", "Sphere", [0.38, 0.25, -0.76], [0.28, 0.28, 0.1], [1, 0.95, 0.6], emission=[0.5, 0.45, 0.1])]
    attached = group("HeadOnBody", [group("Neck", [part("Neck", "Box", [0, 0, 0], [0.9, 0.9, 1.0], muscle_dark)],
                                          position=[0, 2.4, 0.5])] + [dict(p) for p in head_parts],
                     position=[0, 0, 0], oid="titanModel")
    for p in attached["children"][1:]:
        p["position"] = [p["position"][0], p["position"][1] + 2.0, p["position"][2] - 0.3]
    stump = group("NeckStump", [part("Stump", "Box", [0, 2.4, 0.5], [0.9, 0.6, 1.0], [0.65, 0.05, 0.05],
                                     emission=[0.3, 0, 0])], oid="headless")
    head = {"id": "head", "name": "Head", "position": [0, 2.0, -0.3],
            "components": [{"type": "Rigidbody", "mass": 3.0, "angularDrag": 0.3},
                           {"type": "BoxCollider", "size": [1.5, 1.6, 1.5]}],
            "children": head_parts}
    neck = {"id": "neck", "name": "NeckZone", "position": [0, 0, -0.2],
            "components": [trigger_box([3.0, 2.6, 1.2], [0, 1.3, 0]),
                           {"type": "CollisionHandler", "collisionCollider": {"ref": "neck", "type": "BoxCollider"}}]}
    return {"root": {
        "id": "self", "name": "CollosalTitan", "layer": "Character",
        "components": [trigger_box([5.8, 3.0, 2.0], [0, 1.5, -10.0]), audio(),
                       {"type": "Animator", "controller": "animators/CollosalTitan.json"},
                       {"type": "AIAnimatorController", "animator": "self"},
                       {"type": "CollosalTitan", "animatorController": "self", "collisionHandler": "neck",
                        "titanModel": "titanModel", "headlessModel": "headless", "head": "head", "headRb": "head",
                        "forwardForce": 14, "upwardForce": 18, "sideForce": 3, "maxTorque": 6,
                        "fallingTime": 1.2, "fallRotation": [0, 0, 75], "collisionVfx": "blood",
                        "sound": "sfx/bloody_hit", "audioSource": {"ref": "self", "type": "AudioSource"}},
                       {"type": "DebrisRest", "maxLifetime": 4.0}],
        "children": [body, attached, stump, head, neck,
                     burst("Blood", [0.75, 0.05, 0.05], "blood", count=30, speed=6, size=0.35, position=[0, 2.4, 0])]}}


def titan_hand():
    """A giant titan hand lying palm down in a lane, fingers towards the runner."""
    fingers_whole = []
    fingers_cut = []
    ids = []
    for i, x in enumerate([-0.75, -0.25, 0.25, 0.75]):
        length = 1.5  # alike, so that one push and one spin send them all off the same way
        fingers_whole.append(part("Finger%d" % i, "Box", [x, 0.3, -0.9 - length / 2], [0.38, 0.38, length], SKIN))
        fid = "finger%d" % i
        ids.append(fid)
        fingers_cut.append({"id": fid, "name": "Finger%d" % i, "position": [x, 0.3, -0.9 - length / 2],
                            "components": [{"type": "Rigidbody", "mass": 1.0, "angularDrag": 0.4},
                                           {"type": "BoxCollider", "size": [0.38, 0.38, length]}],
                            "children": [part("Gfx", "Box", [0, 0, 0], [0.38, 0.38, length], SKIN),
                                         part("Cut", "Box", [0, 0, length / 2], [0.36, 0.36, 0.04], [0.7, 0.05, 0.05])]})
    palm = part("Palm", "Box", [0, 0.35, 0], [2.0, 0.7, 1.8], SKIN)
    thumb = part("Thumb", "Box", [-1.2, 0.3, -0.3], [0.42, 0.4, 1.0], SKIN, rotation=[0, -30, 0])
    whole = group("Hand", [palm, thumb] + fingers_whole, oid="hand")
    cut_palm = group("CutPalm", [dict(palm), dict(thumb),
                                 part("Wound", "Box", [0, 0.35, -0.91], [1.9, 0.6, 0.04], [0.7, 0.05, 0.05])],
                     oid="cutPalm", active=False)
    cut_fingers = group("CutFingers", fingers_cut, oid="cutFingers", active=False)
    return {"root": {
        "id": "self", "name": "TitanHand", "layer": "Character",
        "components": [trigger_box([2.2, 1.2, 3.4], [0, 0.6, -0.6]), audio(),
                       {"type": "TitanHand", "handModel": "hand", "cutHandModels": ["cutPalm", "cutFingers"],
                        "fingersRigidbodies": ids, "collisionVfx": "blood",
                        "sound": "sfx/bloody_hit", "audioSource": {"ref": "self", "type": "AudioSource"}},
                       {"type": "DebrisRest", "maxLifetime": 3.0}],
        "children": [whole, cut_palm, cut_fingers,
                     burst("Blood", [0.75, 0.05, 0.05], "blood", count=20, speed=4, size=0.3, position=[0, 0.5, -0.9])]}}


def food_people():
    """A glowing little person: food for the titan's hand."""
    hips, models, _, _ = person(0.9, [[0.95, 0.85, 0.3]], SKIN, [0.35, 0.3, 0.25])
    glow = {"id": "glow", "name": "Glow", "position": [0, 0.8, 0], "components": [{
        "type": "ParticleSystem", "playOnAwake": True, "looping": True, "duration": 1.0, "startLifetime": 0.8,
        "startSpeed": 0.6, "startSize": 0.35, "startColor": [1.0, 0.9, 0.3, 0.7], "gravityModifier": -0.2,
        "rateOverTime": 12, "maxParticles": 16, "spreadAngle": 180}]}
    return {"root": {
        "id": "self", "name": "FoodPeople", "layer": "Character", "rotation": [0, 180, 0],
        "components": [trigger_box([1.6, 2.0, 1.6], [0, 1.0, 0]), audio(),
                       {"type": "Animator", "controller": "animators/Villager.json"},
                       {"type": "Ragdoll", "bodies": ["hips", "armL", "armR", "legL", "legR"], "hips": "hips"},
                       {"type": "AIAnimatorController", "animator": "self"},
                       {"type": "AIRagdollController", "animatorController": "self", "hips": "hips", "ragdoll": "self",
                        "debris": "self", "pushForwardPower": 12, "pushUpPower": 8, "pushSidePower": 4},
                       {"type": "DebrisRest", "maxLifetime": 3.0},
                       {"type": "FoodPeople", "ragdollController": "self", "tossDelay": 1.2, "glowVfx": "glow",
                        "bloodVfx": "blood", "sound": "sfx/bloody_hit", "audioSource": {"ref": "self", "type": "AudioSource"}}],
        "children": [hips, glow, burst("Blood", [0.75, 0.05, 0.05], "blood", count=16, speed=3, position=[0, 0.8, 0])]}}


PREFABS = {
    "BrickWall": brick_wall, "House": house, "Doors": doors, "Cannon": cannon, "LogTrap": log_trap,
    "SawBlade": saw_blade, "SpikesPit": spikes_pit, "Villager": villager, "SillyTitan": silly_titan,
    "Hunter": hunter, "CollosalTitan": collosal_titan, "TitanHand": titan_hand, "FoodPeople": food_people,
}


def dump(doc):
    text = json.dumps(doc, indent=1)
    text = re.sub(r"(-?\d+\.\d{4})\d+", r"\1", text)
    return re.sub(r"\[\s*(-?[\d.e-]+(?:,\s*-?[\d.e-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in PREFABS.items():
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            f.write(dump(make()))


if __name__ == "__main__":
    main()
