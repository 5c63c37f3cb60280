#!/usr/bin/env python3
"""Writes the between-levels content: the shop screen and its tiles, the hat and glove models,
the daily gift window, the upgrade and shop tutorials, the start hints and their icons, and the
testers' developer tools (the developer panel, its QA console, the frame-rate counter and the
advert mediation's debugging screen).

Run from anywhere: python3 scripts/make_meta_screens.py. The files it writes are committed;
edit this script, not them.
"""
import json
import math
import os
import struct
import zlib

import level_designs
import content_gen

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = content_gen.content_dir()
PREFABS = os.path.join(CONTENT, "prefabs", "meta")
SPRITES = os.path.join(CONTENT, "sprites", "meta")

# index, name, price, colour, shape of the skin slots
SKINS = [
    (0, "Scout", 0, [0.45, 0.32, 0.2], "Keep"),
    (1, "Crimson", 300, [0.75, 0.12, 0.15], "Keep"),
    (2, "Forest", 600, [0.18, 0.45, 0.2], "Keep"),
    (3, "Royal", 900, [0.2, 0.25, 0.7], "Keep"),
    (4, "Knight", 1500, [0.7, 0.72, 0.78], "Box"),
    (5, "Bubble", 2000, [0.95, 0.5, 0.75], "Keep"),
]
# index (from 1), name, file, colour
HATS = [
    (1, "Cap", "cap", [0.85, 0.15, 0.15]),
    (2, "Top Hat", "tophat", [0.12, 0.12, 0.14]),
    (3, "Crown", "crown", [1.0, 0.8, 0.15]),
    (4, "Viking", "viking", [0.6, 0.62, 0.66]),
    (5, "Party", "party", [0.95, 0.35, 0.75]),
    (6, "Chef", "chef", [0.97, 0.97, 0.95]),
]
GLOVES = [
    (1, "Boxing", "boxing", [0.85, 0.1, 0.1]),
    (2, "Leather", "leather", [0.5, 0.3, 0.15]),
    (3, "Steel", "steel", [0.72, 0.75, 0.8]),
    (4, "Gold", "gold", [1.0, 0.78, 0.1]),
]


def hexc(rgb, a=1.0):
    return "#%02x%02x%02x%02x" % tuple(int(round(max(0, min(1, v)) * 255)) for v in list(rgb) + [a])


# --- pictures -------------------------------------------------------------------------------

class Picture:
    def __init__(self, size=128):
        self.n = size
        self.w = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def widened(self, times):
        """The picture in the middle of a canvas `times` as wide, the rest transparent."""
        out = Picture(self.n)
        out.w = self.n * times
        pad = [(0, 0, 0, 0)] * (self.n * (times - 1) // 2)
        out.px = [pad + row + pad for row in self.px]
        return out

    def paint(self, inside, rgb, alpha=1.0):
        """inside(x, y) with x, y in 0..1 from the top-left; 4x4 samples per pixel."""
        n = self.n
        col = tuple(int(round(v * 255)) for v in rgb)
        for j in range(n):
            for i in range(n):
                hits = 0
                for sy in range(4):
                    for sx in range(4):
                        if inside((i + (sx + 0.5) / 4) / n, (j + (sy + 0.5) / 4) / n):
                            hits += 1
                if not hits:
                    continue
                a = hits / 16.0 * alpha
                r, g, b, a0 = self.px[j][i]
                a0 /= 255.0
                out = a + a0 * (1 - a)
                mix = lambda c, c0: int(round((c * a + c0 * a0 * (1 - a)) / out)) if out > 0 else 0
                self.px[j][i] = (mix(col[0], r), mix(col[1], g), mix(col[2], b), int(round(out * 255)))

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)
        chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
        data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.n, 8, 6, 0, 0, 0))
                + content_gen.png_note_chunk("make_meta_screens.py")
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(data)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def poly(points):
    def inside(x, y):
        c = False
        for k in range(len(points)):
            (x0, y0), (x1, y1) = points[k], points[k - 1]
            if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
                c = not c
        return c
    return inside


def shade(rgb, f):
    return [min(1, v * f) for v in rgb]


def hat_picture(kind, c):
    p = Picture()
    dark = shade(c, 0.7)
    if kind == "cap":
        p.paint(ellipse(0.5, 0.62, 0.3, 0.26), c)
        p.paint(rect(0.15, 0.6, 0.95, 0.7), dark)
        p.paint(rect(0.2, 0.62, 0.8, 0.9), (0, 0, 0), 0)  # keep the dome only above the brim
    elif kind == "tophat":
        p.paint(rect(0.3, 0.2, 0.7, 0.72), [0.25, 0.25, 0.28])
        p.paint(rect(0.3, 0.55, 0.7, 0.63), [0.8, 0.15, 0.15])
        p.paint(ellipse(0.5, 0.74, 0.38, 0.07), [0.2, 0.2, 0.22])
    elif kind == "crown":
        p.paint(poly([(0.18, 0.75), (0.18, 0.35), (0.34, 0.55), (0.5, 0.3), (0.66, 0.55), (0.82, 0.35), (0.82, 0.75)]), c)
        for x in (0.18, 0.5, 0.82):
            p.paint(ellipse(x, 0.33 if x != 0.5 else 0.28, 0.05, 0.05), [0.9, 0.2, 0.3])
        p.paint(rect(0.18, 0.66, 0.82, 0.75), dark)
    elif kind == "viking":
        p.paint(poly([(0.22, 0.55), (0.06, 0.2), (0.14, 0.18), (0.3, 0.45)]), [0.95, 0.92, 0.8])
        p.paint(poly([(0.78, 0.55), (0.94, 0.2), (0.86, 0.18), (0.7, 0.45)]), [0.95, 0.92, 0.8])
        p.paint(ellipse(0.5, 0.68, 0.32, 0.3), c)
        p.paint(rect(0.16, 0.66, 0.84, 0.78), dark)
    elif kind == "party":
        p.paint(poly([(0.5, 0.12), (0.76, 0.82), (0.24, 0.82)]), c)
        p.paint(poly([(0.42, 0.34), (0.58, 0.34), (0.63, 0.48), (0.37, 0.48)]), [1, 0.9, 0.3])
        p.paint(ellipse(0.5, 0.12, 0.07, 0.07), [0.3, 0.8, 1.0])
    elif kind == "chef":
        p.paint(rect(0.3, 0.5, 0.7, 0.82), c)
        for x, y, r in ((0.34, 0.42, 0.16), (0.66, 0.42, 0.16), (0.5, 0.32, 0.2)):
            p.paint(ellipse(x, y, r, r), c)
        p.paint(rect(0.3, 0.74, 0.7, 0.82), [0.85, 0.85, 0.82])
    return p


def glove_picture(c):
    p = Picture()
    dark = shade(c, 0.7)
    p.paint(ellipse(0.5, 0.45, 0.27, 0.3), c)
    p.paint(ellipse(0.24, 0.52, 0.1, 0.16), c)
    p.paint(rect(0.3, 0.7, 0.7, 0.88), dark)
    return p


def skin_picture(c):
    p = Picture()
    p.paint(ellipse(0.5, 0.24, 0.13, 0.13), [0.93, 0.76, 0.62])
    p.paint(rect(0.3, 0.4, 0.7, 0.72), c)
    p.paint(rect(0.16, 0.42, 0.28, 0.68), c)
    p.paint(rect(0.72, 0.42, 0.84, 0.68), c)
    p.paint(rect(0.34, 0.72, 0.46, 0.92), [0.25, 0.17, 0.12])
    p.paint(rect(0.54, 0.72, 0.66, 0.92), [0.25, 0.17, 0.12])
    return p


def lock_picture():
    p = Picture()
    ring = lambda x, y: 0.13 ** 2 <= (x - 0.5) ** 2 + (y - 0.42) ** 2 <= 0.2 ** 2 and y <= 0.5
    p.paint(ring, [0.75, 0.77, 0.8])
    p.paint(rect(0.25, 0.45, 0.75, 0.85), [0.62, 0.64, 0.7])
    p.paint(ellipse(0.5, 0.6, 0.06, 0.06), [0.2, 0.22, 0.28])
    p.paint(rect(0.48, 0.6, 0.52, 0.74), [0.2, 0.22, 0.28])
    return p


def hand_picture():
    """A pointing hand, fingertip at the top centre: the hints move it round."""
    p = Picture()
    outline, skin = [0.15, 0.15, 0.2], [1.0, 1.0, 1.0]
    for grow, col in ((0.035, outline), (0.0, skin)):
        g = grow
        p.paint(ellipse(0.42, 0.16, 0.08 + g, 0.08 + g), col)
        p.paint(rect(0.34 - g, 0.16, 0.5 + g, 0.55), col)
        p.paint(ellipse(0.58, 0.48, 0.075 + g, 0.075 + g), col)
        p.paint(ellipse(0.7, 0.52, 0.07 + g, 0.07 + g), col)
        p.paint(ellipse(0.26, 0.6, 0.07 + g, 0.12 + g), col)
        p.paint(poly([(0.3 - g, 0.5), (0.78 + g, 0.5), (0.74 + g, 0.82 + g), (0.36 - g, 0.86 + g)]), col)
    return p


def ring_picture():
    p = Picture()
    p.paint(lambda x, y: 0.38 ** 2 <= (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.47 ** 2, [1, 1, 1])
    return p


def write_pictures():
    os.makedirs(SPRITES, exist_ok=True)
    for _, _, f, c in HATS:
        hat_picture(f, c).save(os.path.join(SPRITES, "hat_%s.png" % f))
    for _, _, f, c in GLOVES:
        glove_picture(c).save(os.path.join(SPRITES, "gloves_%s.png" % f))
    for i, _, _, c, _ in SKINS:
        skin_picture(c).save(os.path.join(SPRITES, "skin_%d.png" % i))
    lock_picture().save(os.path.join(SPRITES, "lock.png"))
    hand_picture().save(os.path.join(SPRITES, "hand.png"))
    # For the sliding hints: the pivot moves the rect by its width, so the hand sits in a wide one.
    hand_picture().widened(3).save(os.path.join(SPRITES, "hand_wide.png"))
    ring_picture().save(os.path.join(SPRITES, "ring.png"))


# --- models ---------------------------------------------------------------------------------

def part(name, mesh, pos, scale, color, rot=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color}]}
    if rot:
        o["rotation"] = rot
    return o


def hat_model(kind, c):
    """A hat for a head about 0.3 wide, its base at the slot."""
    dark = shade(c, 0.75)
    if kind == "cap":
        parts = [part("Dome", "Sphere", [0, 0.02, 0], [0.31, 0.2, 0.31], c),
                 part("Brim", "Box", [0, 0.0, 0.15], [0.24, 0.02, 0.16], dark)]
    elif kind == "tophat":
        # Brim above the eyes and a low crown, so the hat stays under the form bar over the head.
        parts = [part("Brim", "Cylinder", [0, 0.05, 0], [0.38, 0.012, 0.38], [0.12, 0.12, 0.14]),
                 part("Crown", "Cylinder", [0, 0.135, 0], [0.24, 0.085, 0.24], [0.16, 0.16, 0.18]),
                 part("Band", "Cylinder", [0, 0.08, 0], [0.245, 0.025, 0.245], [0.8, 0.15, 0.15])]
    elif kind == "crown":
        parts = [part("Band", "Cylinder", [0, 0.05, 0], [0.3, 0.05, 0.3], c)]
        for k in range(5):
            a = 2 * math.pi * k / 5
            parts.append(part("Point%d" % k, "Box", [0.13 * math.sin(a), 0.13, 0.13 * math.cos(a)], [0.05, 0.09, 0.05],
                              c, [0, math.degrees(a), 45]))
        parts.append(part("Jewel", "Sphere", [0, 0.06, 0.15], [0.05, 0.05, 0.03], [0.9, 0.15, 0.3]))
    elif kind == "viking":
        horn = [0.95, 0.92, 0.8]
        parts = [part("Helmet", "Sphere", [0, 0.0, 0], [0.34, 0.26, 0.34], c),
                 part("Rim", "Cylinder", [0, 0.0, 0], [0.35, 0.02, 0.35], dark),
                 part("HornL", "Capsule", [-0.19, 0.1, 0], [0.05, 0.09, 0.05], horn, [0, 0, 40]),
                 part("HornR", "Capsule", [0.19, 0.1, 0], [0.05, 0.09, 0.05], horn, [0, 0, -40])]
    elif kind == "party":
        parts = [part("Base", "Cylinder", [0, 0.04, 0], [0.2, 0.04, 0.2], c),
                 part("Middle", "Cylinder", [0, 0.12, 0], [0.14, 0.045, 0.14], [1, 0.9, 0.3]),
                 part("Top", "Cylinder", [0, 0.2, 0], [0.08, 0.045, 0.08], c),
                 part("Pompom", "Sphere", [0, 0.27, 0], [0.07, 0.07, 0.07], [0.3, 0.8, 1.0])]
    else:  # chef
        parts = [part("Band", "Cylinder", [0, 0.05, 0], [0.27, 0.05, 0.27], [0.88, 0.88, 0.85]),
                 part("Puff", "Sphere", [0, 0.17, 0], [0.36, 0.2, 0.36], c)]
    return {"root": {"name": "Hat", "children": parts}}


def glove_model(c):
    """A glove round a fist of diameter 1 at the slot."""
    dark = shade(c, 0.7)
    return {"root": {"name": "Glove", "children": [
        part("Fist", "Sphere", [0, 0, 0], [1.2, 1.2, 1.2], c),
        part("Thumb", "Sphere", [0, 0.1, 0.5], [0.5, 0.5, 0.5], c),
        part("Cuff", "Cylinder", [0, 0.62, 0], [1.05, 0.22, 1.05], dark)]}}


# --- UI helpers ------------------------------------------------------------------------------

def rt(anchor=(0.5, 0.5), pivot=None, pos=(0, 0), size=(100, 100), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": list(size)}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot or anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(name, text, size, anchor=(0.5, 0.5), pos=(0, 0), box=(400, 100), color="#ffffffff", id=None,
          align="MiddleCenter", stretch=False, pivot=None):
    o = {"name": name, "components": [
        rt(anchor, pivot, pos, box, stretch),
        {"type": "Text", "text": text, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}]}
    if id:
        o["id"] = id
    return o


def image(name, sprite, color, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), id=None, stretch=False, active=True,
          raycast=False, pivot=None):
    o = {"name": name, "components": [rt(anchor, pivot, pos, size, stretch),
                                      {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}]}
    if id:
        o["id"] = id
    if not active:
        o["active"] = False
    return o


def backdrop(o):
    """A full-screen shade: it reaches on behind the notch and the home bar (RectTransform.bleed)."""
    o["components"][0]["bleed"] = True
    return o


def button(name, text, color, anchor, pos, size, id=None, font=56, actions=None, children=None, active=True,
           interactable=True, pivot=None):
    root = {"RectTransform": {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot or anchor),
                              "anchoredPosition": list(pos), "sizeDelta": list(size)},
            "Image": {"color": color}}
    button_fields = {}
    if actions:
        button_fields["onClick"] = actions
    if not interactable:
        button_fields["interactable"] = False
    if button_fields:
        root["Button"] = button_fields
    o = {"name": name, "prefab": "prefabs/ui/Button.json",
         "overrides": {"": root, "Label": {"Text": {"text": text, "fontSize": font}}}}
    if id:
        o["id"] = id
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def effect(name, id, color, count):
    return {"id": id, "name": name, "prefab": "prefabs/ui/Effect.json",
            "overrides": {"": {"ParticleSystem": {"startColor": color, "bursts": [{"time": 0, "count": count}]}}}}


# --- the shop --------------------------------------------------------------------------------

TILE_W, TILE_H = 250, 250
GRID = [(-280, 0), (0, 0), (280, 0), (-280, -270), (0, -270), (280, -270)]
SHEET = 880  # canvas units from the bottom: tiles and buttons, above the banner strip


def tile(kind, id, index, name, icon, price_text):
    """One tile: outline (behind), the button, the icon, the name and, for skins, the price."""
    t = {"Skin": "SkinShopItem", "Hat": "HatShopItem", "Gloves": "GlovesShopItem"}[kind]
    fields = {"type": t, "index": index, "itemName": name, "selectButton": id + "Button",
              "selectOutline": {"ref": id + "Outline", "type": "UIOutline"}, "image": id + "Icon",
              "unlockedSprite": icon, "lockedSprite": "meta/lock", "unlockVfx": id + "Vfx"}
    children = [
        {"id": id + "Outline", "name": "Outline", "active": False, "components": [
            rt(stretch=True, size=(28, 28)),
            {"type": "UIOutline", "sprite": "rounded", "color": "#ffd43bff", "raycastTarget": False,
             "_outlineWidth": 14, "_cornerRadius": 30}]},
        button("Button", "", "#2b3a67ff", (0.5, 0.5), (0, 0), (TILE_W, TILE_H), id=id + "Button",
               interactable=(kind != "Hat")),
        image("Icon", "meta/lock", "#ffffffff", (0.5, 1), (0, -14), (130, 130), id=id + "Icon", pivot=(0.5, 1)),
        label("Name", "<b>%s</b>" % name, 38, (0.5, 0), (0, 54), (TILE_W - 16, 50), pivot=(0.5, 0)),
    ]
    if price_text:
        children.append(label("Price", price_text, 36, (0.5, 0), (0, 10), (TILE_W - 16, 46), color="#ffd43bff",
                              pivot=(0.5, 0), id=id + "Price"))
        fields["priceTag"] = id + "Price"
    children.append(effect("UnlockVfx", id + "Vfx", "#ffd43bff", 24))
    if kind == "Skin":
        children.append(effect("NoMoneyVfx", id + "NoMoney", "#adb5bdff", 8))
        fields["itemCost"] = price_of(index)
        fields["notEnoughtMoneyVfx"] = id + "NoMoney"
    if kind == "Gloves":
        children.append(effect("NoAdsVfx", id + "NoAds", "#adb5bdff", 8))
        fields["noAdsVfx"] = id + "NoAds"
    return {"id": id, "name": "%s%d" % (kind, index), "components": [rt(size=(TILE_W, TILE_H)), fields],
            "children": children}


def price_of(index):
    return [s[2] for s in SKINS if s[0] == index][0]


def place(o, x, y):
    o["components"][0] = rt((0.5, 1), (0.5, 1), (x, y), (TILE_W, TILE_H))
    return o


def panel_content(id, name, tiles, active=False):
    o = {"id": id, "name": name, "components": [rt(stretch=True, size=(0, 0))], "children": tiles}
    if not active:
        o["active"] = False
    return o


def shop_canvas():
    skin_tiles = [place(tile("Skin", "skin%d" % i, i, n, "meta/skin_%d" % i,
                             "<sprite=0> %d" % p if p else "FREE"), *GRID[k])
                  for k, (i, n, p, _, _) in enumerate(SKINS)]
    hat_tiles = [place(tile("Hat", "hat%d" % i, i, n, "meta/hat_%s" % f, None), *GRID[k])
                 for k, (i, n, f, _) in enumerate(HATS)]
    glove_tiles = [place(tile("Gloves", "gloves%d" % i, i, n, "meta/gloves_%s" % f, "AD"), *GRID[k])
                   for k, (i, n, f, _) in enumerate(GLOVES)]
    grid = lambda tiles: {"name": "Grid", "components": [rt((0.5, 0), (0.5, 1), (0, SHEET - 20), (840, 520))],
                          "children": tiles}
    buy = button("BuyRandom", "", "#2f9e44ff", (0.5, 0), (-210, 190), (400, 140), id="buyHat", font=52,
                 children=[label("Caption", "<b>RANDOM HAT</b>", 40, (0.5, 1), (0, -8), (390, 56), pivot=(0.5, 1)),
                           label("Cost", "", 48, (0.5, 0), (30, 10), (300, 64), id="buyHatCost", pivot=(0.5, 0)),
                           image("Coin", "coin", "#ffffffff", (0.5, 0), (-80, 14), (54, 54), pivot=(0.5, 0))])
    tabs = [button("SkinsTab", "<b>SKINS</b>", "#364fc7ff", (0.5, 1), (-290, -190), (270, 100), id="skinTab", font=44),
            button("HatsTab", "<b>HATS</b>", "#364fc7ff", (0.5, 1), (0, -190), (270, 100), id="hatTab", font=44),
            button("GlovesTab", "<b>GLOVES</b>", "#364fc7ff", (0.5, 1), (290, -190), (270, 100), id="glovesTab", font=44)]
    panel_children = [
        # The runner shows between the two: the equipment changes on it while the shop is open.
        image("TopBar", "", "#1c2541ff", (0.5, 1), (0, 0), (4000, 320), pivot=(0.5, 1)),
        image("Sheet", "", "#1c2541ff", (0.5, 0), (0, 0), (4000, SHEET), pivot=(0.5, 0)),
        label("Title", "<b>SHOP</b>", 84, (0.5, 1), (0, -40), (500, 120), pivot=(0.5, 1)),
        label("Coins", "<sprite=0> 0", 56, (0, 1), (40, -50), (360, 100), id="shopCoins", align="MiddleLeft",
              pivot=(0, 1)),
        button("Close", "Close", "#495057ff", (1, 1), (-40, -40), (220, 110), id="shopClose", font=48, pivot=(1, 1)),
    ] + tabs + [
        panel_content("skinContent", "SkinsContent", [grid(skin_tiles)]),
        panel_content("hatContent", "HatsContent", [grid(hat_tiles), buy], active=True),
        panel_content("glovesContent", "GlovesContent", [grid(glove_tiles)]),
        button("GetGold", "", "#f08c00ff", (0.5, 0), (210, 190), (400, 140), id="getGold", font=64,
               children=[label("Amount", "", 60, stretch=True, box=(-40, 0), id="getGoldAmount"),
                         {"name": "AdMark", "prefab": "prefabs/ui/AdMark.json"}]),
    ]
    controller = {"id": "shopController", "name": "Controller", "components": [
        {"type": "HatShopPanel", "content": "hatContent", "selectButton": "hatTab",
         "shopItems": ["hat%d" % h[0] for h in HATS], "buyItemButton": "buyHat", "buyItemCostText": "buyHatCost",
         # Prices and delays are the components' own defaults: one home for each number.
         "notEnoughtMoneyVfx": "hatNoMoney"},
        {"type": "ShopController", "shopUI": "shop", "currentShopPanel": {"ref": "shopController", "type": "HatShopPanel"}},
        {"type": "CoinsLabel", "label": "shopCoins"}],
        "children": [
            {"id": "skinPanel", "name": "Skins", "components": [
                {"type": "SkinShopPanel", "content": "skinContent", "selectButton": "skinTab",
                 "shopItems": ["skin%d" % s[0] for s in SKINS]}]},
            {"id": "glovesPanel", "name": "Gloves", "components": [
                {"type": "GlovesShopPanel", "content": "glovesContent", "selectButton": "glovesTab",
                 "shopItems": ["gloves%d" % g[0] for g in GLOVES]}]},
            effect("HatNoMoneyVfx", "hatNoMoney", "#adb5bdff", 8)]}
    shop = {"id": "shop", "name": "Shop", "components": [
        rt(stretch=True, size=(0, 0)),
        {"type": "ShopUI", "hideOnInit": True, "content": "shopPanel", "closeButton": "shopClose",
         "getGoldButton": "getGold", "getGoldAmountTxt": "getGoldAmount", "getGoldButtonNoAdsVfx": "getGoldNoAds",
         "getGoldTextFormat": "<sprite=0> {0}",
         "shopPanels": [{"ref": "skinPanel", "type": "SkinShopPanel"},
                        {"ref": "shopController", "type": "HatShopPanel"},
                        {"ref": "glovesPanel", "type": "GlovesShopPanel"}]}],
        "children": [
            {"id": "shopPanel", "name": "Panel", "active": False,
             # Transparent, but it takes the touches: none may start the run while the shop is open.
             "components": [rt(stretch=True, size=(0, 0)), {"type": "Image", "color": "#00000000"}],
             "children": panel_children},
            controller,
            effect("GetGoldNoAds", "getGoldNoAds", "#adb5bdff", 8)]}
    return {"root": {"name": "ShopCanvas", "components": [{"type": "Canvas", "sortOrder": 15}], "children": [shop]}}


# --- the daily gift --------------------------------------------------------------------------

def daily_bonus():
    window = {"id": "dailyWindow", "name": "Window", "active": False,
              "components": [rt(size=(820, 760)), {"type": "Image", "sprite": "rounded", "color": "#1c2541fa"}],
              "children": [
                  label("Title", "<b>DAILY GIFT</b>", 84, (0.5, 1), (0, -50), (760, 110), pivot=(0.5, 1)),
                  image("Coin", "coin", "#ffffffff", (0.5, 0.5), (0, 60), (200, 200)),
                  label("Amount", "+1100", 100, (0.5, 0.5), (0, -110), (700, 130), id="dailyAmount",
                        color="#ffd43bff"),
                  button("Get", "<b>GET</b>", "#2f9e44ff", (0.5, 0), (0, 50), (460, 150), id="dailyGet", font=64,
                         pivot=(0.5, 0))]}
    # Under the loading cover (40), so nothing on it can be pressed while a level loads; the shade
    # takes every touch around the window until the gift is taken.
    shade = image("Shade", "", "#00000099", stretch=True, size=(0, 0), id="dailyShade", active=False, raycast=True)
    return {"root": {"name": "DailyGift", "components": [{"type": "Canvas", "sortOrder": 35}], "children": [
        {"name": "Bonus", "components": [
            rt(stretch=True, size=(0, 0)),
            {"type": "DailyBonusController", "content": "dailyWindow", "shade": "dailyShade",
             "bonusText": "dailyAmount", "bonusTextFormat": "+{0}", "getButton": "dailyGet",
             "dailyBonusAmount": 1000, "dailyBonusAmountPerLevel": 100, "dailyBonusDelayInHours": 24}],
         "children": [shade, window]}]}}


# --- the upgrade and shop tutorials ----------------------------------------------------------

def pointer(name, id, anchor, pos, text, pivot=(0.5, 0)):
    """A hand pressing at the control below it, with a word over it."""
    return {"id": id, "name": name, "active": False, "components": [rt(anchor, pivot, pos, (320, 300))],
            "children": [
                label("Word", "<b>%s</b>" % text, 60, (0.5, 1), (0, 0), (420, 80), color="#ffd43bff", pivot=(0.5, 1)),
                image("Hand", "meta/hand", "#ffffffff", (0.5, 0), (0, 0), (170, 170), pivot=(0.5, 0))]}


def meta_tutorials():
    blackout = {"name": "Blackout", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
        backdrop(image("Shade", "", "#000000a0", stretch=True, size=(0, 0), id="shopBlackout", active=False))]}
    pointers = {"name": "Pointers", "components": [{"type": "Canvas", "sortOrder": 16}], "children": [
        {"id": "upgradeOverlay", "name": "Upgrade", "active": False, "components": [rt(stretch=True, size=(0, 0))],
         "children": [
             pointer("Power", "powerPointer", (0.5, 0), (-240, 520), "TAP!"),
             pointer("Multiplier", "multiplierPointer", (0.5, 0), (240, 520), "TAP!")]},
        # Under the HUD's shop button (top right), pointing up at it.
        {"id": "shopOpenPointer", "name": "OpenShop", "active": False,
         "components": [rt((1, 1), (1, 1), (-30, -310), (340, 300))],
         "children": [{"name": "Hand", "rotation": [0, 0, 0], "components": [
             rt((0.5, 1), (0.5, 1), (60, 0), (170, 170)),
             {"type": "Image", "sprite": "meta/hand", "color": "#ffffffff", "raycastTarget": False}]},
             label("Word", "<b>SHOP!</b>", 60, (0.5, 0), (0, 30), (340, 80), color="#ffd43bff", pivot=(0.5, 0))]},
        # Pressing on the RANDOM HAT button (bottom left of the hat sheet), the word over it.
        pointer("Buy", "buyPointer", (0.5, 0), (-210, 200), "BUY!")]}
    return {"root": {"name": "MetaTutorials", "children": [
        blackout, pointers,
        {"name": "UpgradeTutorial", "components": [
            {"type": "MetaUITutorial", "content": "upgradeOverlay", "powerBoostView": "powerPointer",
             "multiplierBoostView": "multiplierPointer", "targetLevel": 5}]},
        {"name": "ShopTutorial", "components": [
            {"type": "ShopTutorial", "tutorialBlackout": "shopBlackout", "shopOpenTutorial": "shopOpenPointer",
             "purchasedTutorial": "buyPointer", "targetLevel": 8}]}]}}


# --- the start hints -------------------------------------------------------------------------

HINT_Y = 0.735  # fraction of the screen's height: the band over the titan's head


def hint(name, id, components, children):
    return {"id": id, "name": name, "active": False,
            "components": [{"type": "RectTransform", "anchorMin": [0.5, HINT_Y], "anchorMax": [0.5, HINT_Y],
                            "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [700, 300]}] + components,
            "children": children}


def hand(id, size=150, pos=(0, 0), pivot=(0.5, 0.5)):
    # The fingertip sits at the pivot's top, so the figure eight is drawn by the tip.
    return {"id": id, "name": "Hand", "components": [
        rt((0.5, 0.5), pivot, pos, (size, size)),
        {"type": "Image", "sprite": "meta/hand", "color": "#ffffffff", "raycastTarget": False}]}


def hints():
    drag = hint("DragToMove", "hintDrag", [
        {"type": "Tutorial_DragToMove", "hand": "hintDragHand", "leftInfinityCenter": "hintDragLeft",
         "rightInfinityCenter": "hintDragRight", "moveTime": 2.5}], [
        {"id": "hintDragLeft", "name": "LeftLoop", "components": [rt(pos=(-150, 0), size=(10, 10))]},
        {"id": "hintDragRight", "name": "RightLoop", "components": [rt(pos=(150, 0), size=(10, 10))]},
        hand("hintDragHand", 150, (0, 0), (0.45, 0.9))])
    hold = hint("HoldToMove", "hintHold", [
        {"type": "Tutorial_HoldToMove", "hand": "hintHoldHand", "moveTime": 1.2, "pressTime": 0.25,
         "interval": 0.4}], [
        # The pivot slides 0..1 across this wide rect, so the hand travels its width.
        {"name": "Track", "components": [rt(size=(520, 14)), {"type": "Image", "sprite": "rounded",
                                                                "color": "#ffffff55", "raycastTarget": False}]},
        {"id": "hintHoldHand", "name": "Hand", "components": [
            rt(size=(450, 150)), {"type": "Image", "sprite": "meta/hand_wide", "color": "#ffffffff", "raycastTarget": False}]}])
    swipe = hint("Swipe", "hintSwipe", [{"type": "Tutorial_Swipe", "hand": "hintSwipeHand", "moveTime": 1.4}], [
        {"id": "hintSwipeHand", "name": "Hand", "components": [
            rt(size=(600, 200)), {"type": "Image", "sprite": "meta/hand_wide", "color": "#ffffffff", "raycastTarget": False}]}])
    tap = hint("TapToPlay", "hintTap", [
        {"type": "Tutorial_TapToPlay", "hand": "hintTapHand", "circle": "hintTapRing", "moveTime": 0.4,
         "interval": 0.5}], [
        image("Ring", "meta/ring", "#ffffff00", pos=(-12, 62), size=(150, 150), id="hintTapRing"),
        {"id": "hintTapHand", "name": "Hand", "components": [
            rt(size=(150, 150)), {"type": "Image", "sprite": "meta/hand", "color": "#ffffffff", "raycastTarget": False}]}])
    # One typed warning for every level that brings something new (scripts/level_designs.py).
    texts = []
    for key, text in level_designs.HINT_TEXTS.items():
        hid = "hintType_" + key
        texts.append(hint("Type_" + key, hid, [
            {"type": "Tutorial_TypeText", "text": hid + "Text", "time": 1.5, "timeType": "FullTime"}], [
            label("Text", "<b>%s</b>" % text, 64, box=(980, 200), id=hid + "Text", color="#ffd43bff")]))
    # By level number (scripts/level_designs.py): a hand, or a typed warning where a level brings
    # something new.
    hands = {"drag": "hintDrag", "hold": "hintHold", "swipe": "hintSwipe", "tap": "hintTap"}
    items = [None]
    for design in level_designs.LEVELS:
        key = design["hint"]
        items.append(hands.get(key) or ("hintType_" + key if key else None))
    return {"root": {"name": "Hints", "components": [
        {"type": "Canvas", "sortOrder": 9}, {"type": "TutorialController", "tutorialItems": items}],
        "children": [drag, hold, tap, swipe] + texts}}


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps({"generated": content_gen.note("make_meta_screens.py"), **doc}, indent=1) + "\n")


def main():
    write_pictures()
    for _, _, f, c in HATS:
        write(os.path.join(PREFABS, "hats", f + ".json"), hat_model(f, c))
    for _, _, f, c in GLOVES:
        write(os.path.join(PREFABS, "gloves", f + ".json"), glove_model(c))
    write(os.path.join(PREFABS, "ShopCanvas.json"), shop_canvas())
    write(os.path.join(PREFABS, "DailyGift.json"), daily_bonus())
    write(os.path.join(PREFABS, "MetaTutorials.json"), meta_tutorials())
    write(os.path.join(PREFABS, "Hints.json"), hints())
    write(os.path.join(PREFABS, "Equipment.json"), equipment())
    write(os.path.join(PREFABS, "DeveloperTools.json"), developer_tools())


# --- the runner's equipment ------------------------------------------------------------------

def equipment():
    """SkinChanger with the item tables; the player prefab and the levels give it the slots."""
    return {"root": {"name": "Equipment", "components": [{
        "type": "SkinChanger",
        "hatSkins": [{"Index": i, "Model": "prefabs/meta/hats/%s.json" % f} for i, _, f, _ in HATS],
        "glovesSkins": [{"Index": i, "Model": "prefabs/meta/gloves/%s.json" % f} for i, _, f, _ in GLOVES],
        "playerSkins": [{"Index": i, "Material": {"color": c, "shape": shape}} for i, _, _, c, shape in SKINS]}]}}


# --- the developer tools ---------------------------------------------------------------------

DEV_BOX = "#1c2541f2"
DEV_BUTTON = "#495057ff"


def developer_tools():
    """The panel a five-second hold in the settings shows (the hold element sits in the services
    scene's settings, below the vibration toggle; nothing of the panel lies over it), with the QA
    console; the frame-rate counter; the mediation debugger."""
    top = (0.5, 1)

    def row(y):
        return (0, y)

    level_input = {"id": "levelInput", "name": "LevelInput", "components": [
        rt(top, None, row(-140), (560, 130)),
        {"type": "Image", "sprite": "rounded", "color": "#f8f9faff"},
        {"type": "InputField", "placeholder": "Level number", "characterLimit": 6, "textComponent": "levelInputText"}],
        "children": [dict(label("Text", "Level number", 56, color="#212529ff", stretch=True, box=(-40, 0)),
                          id="levelInputText")]}
    qa_panel = {"id": "qaPanel", "name": "QAPanel", "active": False, "components": [
        rt(top, None, (0, -660), (960, 900)),
        {"type": "Image", "sprite": "rounded", "color": DEV_BOX}],
        "children": [
            label("LevelCaption", "Go to level", 48, top, row(-40), (900, 80)),
            level_input,
            button("Load", "Load level", "#2f9e44ff", top, row(-300), (560, 130), id="loadLevel", font=52),
            label("Message", "", 40, top, row(-450), (900, 90), color="#ffd43bff", id="qaMessage"),
            label("SceneCaption", "Level scene", 40, top, (-20, -560), (420, 70), pivot=(1, 1), align="MiddleRight"),
            label("SceneName", "-", 40, top, (20, -560), (420, 70), pivot=(0, 1), align="MiddleLeft", id="qaLevelName"),
            label("IndexCaption", "Build number", 40, top, (-20, -630), (420, 70), pivot=(1, 1), align="MiddleRight"),
            label("SceneIndex", "-", 40, top, (20, -630), (420, 70), pivot=(0, 1), align="MiddleLeft", id="qaLevelNum"),
            button("AddCoins", "+1000 coins", DEV_BUTTON, (0.5, 0), (-310, 40), (290, 120), id="addCoins", font=44),
            button("ClearCoins", "Clear coins", DEV_BUTTON, (0.5, 0), (0, 40), (290, 120), id="clearCoins", font=44),
            button("FPS", "FPS counter", DEV_BUTTON, (0.5, 0), (310, 40), (290, 120), id="showFps", font=44),
        ]}
    ads_hold = {"name": "AdsDebuggerHold", "components": [
        rt(top, None, row(-290), (960, 120)),
        {"type": "Image", "sprite": "rounded", "color": "#343a40ff", "raycastTarget": True},
        {"type": "MediationDebuggerEnabler", "timeToOpen": 5}],
        "children": [label("Label", "Ads debugger: hold 5 s", 44, stretch=True, box=(0, 0))]}
    panel = {"id": "developerPanel", "name": "DeveloperPanel", "active": False, "components": [
        rt(stretch=True, size=(0, 0)),
        # Not a raycast target: the settings' hold element under it stays in reach to hide it.
        {"type": "Image", "color": "#000000e6", "raycastTarget": False}],
        "children": [
            label("Title", "Developer panel", 72, top, row(-60), (1000, 110)),
            label("Hint", "Hold 5 s in the settings again to hide", 36, top, row(-175), (1000, 60), color="#adb5bdff"),
            button("QAConsole", "QA console", DEV_BUTTON, (0.5, 1), row(-210), (460, 0), id="qaConsoleButton",
                   font=52),
            ads_hold,
            qa_panel,
        ]}
    # The QA console button sits under the title, above the advert hold strip.
    panel["children"][2]["overrides"][""]["RectTransform"].update({"anchoredPosition": [0, -255], "sizeDelta": [460, 100]})
    panel["children"][3]["components"][0]["anchoredPosition"] = [0, -380]
    fps = {"id": "fpsCounter", "name": "FPSCounter", "active": False, "components": [
        rt((0, 0), None, (30, 165), (300, 64)),
        {"type": "Text", "text": "0 FPS", "fontSize": 44, "alignment": "MiddleLeft", "color": "#ffd43bff",
         "raycastTarget": False},
        {"type": "FPSCounter", "refresh": 0.5}]}
    debugger = {"id": "mediationDebugger", "name": "MediationDebugger", "components": [
        rt(stretch=True, size=(0, 0)),
        {"type": "MediationDebuggerUI", "panel": "mediationPanel", "report": "mediationReport"}],
        "children": [{"id": "mediationPanel", "name": "Panel", "active": False, "components": [
            rt(stretch=True, size=(0, 0)), {"type": "Image", "color": "#000000e6", "raycastTarget": True}],
            "children": [{"name": "Box", "components": [
                rt(size=(960, 1100)), {"type": "Image", "sprite": "rounded", "color": "#f1f3f5ff"}],
                "children": [
                    label("Title", "Mediation debugger", 60, top, row(-50), (900, 100), color="#212529ff"),
                    label("Report", "", 40, top, row(-170), (880, 720), color="#212529ff", id="mediationReport",
                          align="UpperLeft"),
                    button("Close", "Close", DEV_BUTTON, (0.5, 0), (0, 50), (400, 130), font=56,
                           actions=[{"target": "mediationDebugger", "operation": "Close"}])]}]}]}
    qa = {"type": "QAConsole", "showQAConsoleButton": "qaConsoleButton", "qaPanel": "qaPanel",
          "levelInputField": "levelInput", "loadLevelButton": "loadLevel", "levelName": "qaLevelName",
          "levelNum": "qaLevelNum", "addCoinsButton": "addCoins", "removeCoinsButton": "clearCoins",
          "showFPSButton": "showFps", "FPSCounter": "fpsCounter", "coinAmount": 1000, "message": "qaMessage"}
    return {"root": {"name": "DeveloperTools", "components": [{"type": "Canvas", "sortOrder": 60}, qa],
                     "children": [panel, debugger, fps]}}  # the counter drawn over both


if __name__ == "__main__":
    main()
